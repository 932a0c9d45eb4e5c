// The arms that change the machine settings of this computer and the
// settings the library shares; each appends one save job, and a setting
// the outputs show also reaches the show or the renderer.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/live/stage_labels.hpp"
#include "kelvra/appcore/settings/screens.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/appcore/text/song_text.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// The trimmed text; absent when nothing remains.
std::optional<std::string> trimmed(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    const std::string_view kept = lyrics::trim(*text);
    return kept.empty() ? std::nullopt : std::optional<std::string>(kept);
}

}

// Handles the settings commands only; any other command sets handled to false and returns empty
// effects. machine_save and library_save each append the matching settings job.
Effects AppCore::handle_settings(Command& command, const show::Now& now, bool& handled)
{
    Effects effects;
    handled = true;
    const auto machine_save = [&] { effects.saves.push_back(settings_op()); };
    const auto library_save = [&] { effects.saves.push_back(library_settings_op()); };
    std::visit(
        base::overloaded {
            [&](command::AssignScreens& assign) {
                ipc::ScreenAssignment screens = std::move(assign.screens);
                // The operator's own display is taken out of the assignment before it is stored
                // and sent to the renderer.
                if (operator_display)
                    screens = without_display(screens, *operator_display);
                settings.screens = screens;
                effects.renderer.emplace_back(std::in_place_type<ipc::renderer_command::Assign>, std::move(screens));
                machine_save();
            },
            [&](command::SetLanguage& set) {
                settings.language = set.lang;
                // The language is set both for text made in the core and for the labels the show
                // puts on outputs.
                i18n::set_current_language(set.lang);
                show.set_labels(output_labels(set.lang), now);
                machine_save();
            },
            [&](command::SetAppearance& set) {
                // An unchanged appearance appends no save; the same holds for remote_enabled.
                if (settings.appearance == set.appearance)
                    return;
                settings.appearance = set.appearance;
                machine_save();
            },
            [&](command::SetLibraryPath& set) {
                settings.library_path = std::move(set.path);
                machine_save();
            },
            [&](command::SetRemoteEnabled& set) {
                if (settings.remote_enabled == set.on)
                    return;
                settings.remote_enabled = set.on;
                machine_save();
            },
            [&](command::PracticeDone& done) {
                // insert reports false for a lesson already done, so only a newly done lesson is
                // saved.
                if (settings.practice.done.insert(std::string(done.lesson)).second)
                    machine_save();
            },
            [&](command::ResetPractice&) {
                if (settings.practice.done.empty())
                    return;
                settings.practice.done.clear();
                machine_save();
            },
            [&](command::SetTheme& set) {
                // A theme id not in themes is ignored.
                if (std::ranges::find(themes, set.theme, &model::Theme::id) == themes.end())
                    return;
                library_settings.default_theme = set.theme;
                // refocus runs so the focused item is shown with the new default theme; an open
                // preview is redrawn in it too.
                refocus();
                library_save();
                if (show.previewing())
                    show.preview(look_sample(), set.theme, now);
            },
            [&](command::SetDefaultLinesPerSlide& set) {
                // Only 1 to 4 lines are accepted; for example 0 or 5 changes nothing and saves
                // nothing.
                if (set.lines < 1 || set.lines > 4)
                    return;
                library_settings.default_lines_per_slide = set.lines;
                library_save();
            },
            [&](command::SetLogo& set) {
                library_settings.logo_path = set.path;
                effects.renderer.emplace_back(std::in_place_type<ipc::renderer_command::SetLogo>, std::move(set.path));
                library_save();
            },
            [&](command::SetCcliLicence& set) {
                // A licence of only spaces is stored as absent; any other licence is stored as
                // given, untrimmed.
                const bool blank = !set.licence || lyrics::trim(*set.licence).empty();
                library_settings.ccli_licence = blank ? std::nullopt : std::move(set.licence);
                library_save();
            },
            [&](command::SetChurchName& set) {
                // The name is trimmed, and one with nothing left, such as "  ", is stored as
                // absent; the show gets the same value.
                library_settings.church_name = trimmed(set.name);
                show.set_church_name(library_settings.church_name, now);
                library_save();
            },
            [&](command::SetTechContact& set) {
                library_settings.tech_contact_name = trimmed(set.name);
                library_settings.tech_contact_phone = trimmed(set.phone);
                library_save();
            },
            [&](auto&) { handled = false; },
        },
        command);
    return effects;
}

}
