/*
 * Records the Operator calls a view makes instead of acting on them. Most methods log one line
 * naming the call and its arguments through record; some also keep the argument in a list (sent,
 * navigations, toast_actions, practice_keys, imported) or answer from the test-set state.
 * dispatch, dispatch_real and act differ only in the route name stored with the command, so a test
 * can tell how a command went out. The checklist methods change state, so a view reading state
 * back sees their effect. clear empties the logs but leaves state and output_reads alone.
 */
#include "recording_operator.hpp"

namespace kelvra::views::testing {
namespace {

// Converts a std::string to QString for log lines.
QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Spells a bool as true or false in log lines.
QString yes_no(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Empties calls and each argument list; state and output_reads keep their values.
void RecordingOperator::clear()
{
    calls.clear();
    sent.clear();
    toast_actions.clear();
    navigations.clear();
    practice_keys.clear();
    imported.clear();
}

void RecordingOperator::dispatch(const appcore::Command& command)
{
    // Logs the command's kind name and keeps the whole command with route "dispatch", which
    // SongEditorTest checks as via.
    record(QStringLiteral("dispatch ") + text(std::string(appcore::kind_name(command))));
    sent.push_back({QStringLiteral("dispatch"), command});
}

void RecordingOperator::dispatch_real(const appcore::Command& command)
{
    record(QStringLiteral("dispatch_real ") + text(std::string(appcore::kind_name(command))));
    sent.push_back({QStringLiteral("dispatch_real"), command});
}

void RecordingOperator::act(const appcore::Command& command)
{
    record(QStringLiteral("act ") + text(std::string(appcore::kind_name(command))));
    sent.push_back({QStringLiteral("act"), command});
}

void RecordingOperator::navigate(const Navigation& request)
{
    record(QStringLiteral("navigate"));
    navigations.push_back(request);
}

void RecordingOperator::find(bool quick)
{
    record(QStringLiteral("find ") + yes_no(quick));
}

void RecordingOperator::open_in_bible(const std::string& reference, bool open_first_hit)
{
    record(QStringLiteral("open_in_bible ") + text(reference) + QLatin1Char(' ') + yes_no(open_first_hit));
}

void RecordingOperator::focus_main()
{
    record(QStringLiteral("focus_main"));
}

void RecordingOperator::focus_library_search()
{
    record(QStringLiteral("focus_library_search"));
}

void RecordingOperator::focus_bible_search()
{
    record(QStringLiteral("focus_bible_search"));
}

void RecordingOperator::set_search_focused(bool focused)
{
    record(QStringLiteral("set_search_focused ") + yes_no(focused));
}

void RecordingOperator::set_hovered_entry(std::optional<std::size_t> entry)
{
    record(QStringLiteral("set_hovered_entry ") + (entry ? QString::number(*entry) : QStringLiteral("none")));
}

void RecordingOperator::show_toast(const std::string& message)
{
    record(QStringLiteral("show_toast ") + text(message));
}

void RecordingOperator::run_toast_action(const appcore::ToastAction& action)
{
    // Logs the action's variant index, not its content, and keeps the action itself.
    record(QStringLiteral("run_toast_action %1").arg(action.index()));
    toast_actions.push_back(action);
}

void RecordingOperator::close_sticky_toast()
{
    record(QStringLiteral("close_sticky_toast"));
}

void RecordingOperator::dismiss_recap_banner()
{
    record(QStringLiteral("dismiss_recap_banner"));
}

void RecordingOperator::toggle_recap()
{
    record(QStringLiteral("toggle_recap"));
}

void RecordingOperator::close_recap()
{
    record(QStringLiteral("close_recap"));
}

bool RecordingOperator::practice_key(const appcore::KeyAction& key)
{
    record(QStringLiteral("practice_key"));
    practice_keys.push_back(key);
    // The test sets practice_takes_keys to choose whether practice claims the key.
    return state.practice_takes_keys;
}

void RecordingOperator::open_keyboard_help()
{
    record(QStringLiteral("open_keyboard_help"));
}

void RecordingOperator::close_keyboard_help()
{
    record(QStringLiteral("close_keyboard_help"));
}

void RecordingOperator::close_sheets()
{
    record(QStringLiteral("close_sheets"));
}

void RecordingOperator::close_finished_import()
{
    record(QStringLiteral("close_finished_import"));
}

void RecordingOperator::open_templates(bool into_service)
{
    record(QStringLiteral("open_templates ") + yes_no(into_service));
}

void RecordingOperator::close_templates()
{
    record(QStringLiteral("close_templates"));
}

void RecordingOperator::open_pairing()
{
    record(QStringLiteral("open_pairing"));
}

void RecordingOperator::open_inbox()
{
    record(QStringLiteral("open_inbox"));
}

void RecordingOperator::open_package_sheet()
{
    record(QStringLiteral("open_package_sheet"));
}

void RecordingOperator::open_plan_import()
{
    record(QStringLiteral("open_plan_import"));
}

void RecordingOperator::close_plan_import()
{
    record(QStringLiteral("close_plan_import"));
}

void RecordingOperator::paste_song()
{
    record(QStringLiteral("paste_song"));
}

void RecordingOperator::paste_song_into_service()
{
    record(QStringLiteral("paste_song_into_service"));
}

void RecordingOperator::open_import()
{
    record(QStringLiteral("open_import"));
}

void RecordingOperator::import_paths(const std::vector<std::filesystem::path>& paths)
{
    // Logs only the count; the full path list goes into imported, one entry per call.
    record(QStringLiteral("import_paths %1").arg(paths.size()));
    imported.push_back(paths);
}

void RecordingOperator::add_running_import_to_service()
{
    record(QStringLiteral("add_running_import_to_service"));
}

void RecordingOperator::add_imported()
{
    record(QStringLiteral("add_imported"));
}

void RecordingOperator::open_package_file()
{
    record(QStringLiteral("open_package_file"));
}

void RecordingOperator::open_settings()
{
    record(QStringLiteral("open_settings"));
}

void RecordingOperator::open_practice_home()
{
    record(QStringLiteral("open_practice_home"));
}

void RecordingOperator::close_practice()
{
    record(QStringLiteral("close_practice"));
}

void RecordingOperator::on_about()
{
    record(QStringLiteral("on_about"));
}

void RecordingOperator::on_export_song()
{
    record(QStringLiteral("on_export_song"));
}

void RecordingOperator::on_export_library()
{
    record(QStringLiteral("on_export_library"));
}

void RecordingOperator::add_heading()
{
    record(QStringLiteral("add_heading"));
}

bool RecordingOperator::request_quit()
{
    record(QStringLiteral("request_quit"));
    // The answer is chosen by the test through state.quit_allowed.
    return state.quit_allowed;
}

void RecordingOperator::quit()
{
    record(QStringLiteral("quit"));
}

void RecordingOperator::reimport_deck()
{
    record(QStringLiteral("reimport_deck"));
}

void RecordingOperator::set_pasted_song(std::optional<model::ItemId> song)
{
    record(QStringLiteral("set_pasted_song ") + (song ? text(model::to_string(*song)) : QStringLiteral("none")));
}

std::vector<show::AudioDevice> RecordingOperator::audio_outputs() const
{
    // Counts reads even though the method is const, so tests can tell how often outputs were asked
    // for; output_reads must be mutable for this to compile.
    ++output_reads;
    return state.audio_outputs;
}

std::optional<std::string> RecordingOperator::default_audio_output() const
{
    ++output_reads;
    return state.default_audio_output;
}

void RecordingOperator::toggle_check(appcore::checklist::Item item)
{
    record(QStringLiteral("toggle_check ") + QString::number(static_cast<int>(item)));
    // Toggles the item in state's checklist for state.today, so a view rendering from state again
    // shows the change.
    state.checklist.toggle(item, state.today);
}

void RecordingOperator::hide_checklist()
{
    record(QStringLiteral("hide_checklist"));
    // Hiding the checklist also closes its popover.
    state.checklist.hide(state.today);
    state.checklist_popover.reset();
}

void RecordingOperator::set_checklist_popover(std::optional<std::pair<int, int>> anchor)
{
    record(anchor ? QStringLiteral("set_checklist_popover %1 %2").arg(anchor->first).arg(anchor->second)
                  : QStringLiteral("set_checklist_popover none"));
    // Stores the anchor, or clears it when there is none.
    state.checklist_popover = anchor;
}

void RecordingOperator::identify_briefly()
{
    record(QStringLiteral("identify_briefly"));
}

void RecordingOperator::open_notification_settings()
{
    record(QStringLiteral("open_notification_settings"));
}

} // namespace kelvra::views::testing
