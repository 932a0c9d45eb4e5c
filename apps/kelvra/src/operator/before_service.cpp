/*
 * Operator members for the time before a service: the day's checklist and its popover anchor, a
 * cached list of sound outputs, a timed showing of display numbers, and launching the desktop's
 * notification settings. Checklist changes are keyed to today's local date and end in notify().
 */
#include "operator/operator.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/media/audio_devices.hpp"

#include <QProcess>
#include <QStandardPaths>

namespace kelvra::console {

namespace {

// The sound outputs are read again at most this often: listing them starts
// a player of their own.
constexpr std::chrono::seconds outputs_max_age { 10 };
// How long identify_briefly keeps the numbers shown after its most recent call.
constexpr std::chrono::seconds identify_for { 3 };

}

std::optional<std::pair<QString, QStringList>> notification_settings_program()
{
    // Fixed arguments, started without a shell.
    const std::pair<QString, QStringList> known[] {
        { QStringLiteral("gnome-control-center"), { QStringLiteral("notifications") } },
        { QStringLiteral("systemsettings"), { QStringLiteral("kcm_notifications") } },
    };
    // Programs are tried in the listed order, and the first one found on PATH wins.
    for (const auto& [program, arguments] : known) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            return std::pair(path, arguments);
    }
    return std::nullopt;
}

std::optional<std::size_t> Operator::insert_point() const
{
    const model::Service* open = core_.open_service_record();
    // An insert point left over from a service other than the open one gives none.
    if (!open || !core_.insert_point || core_.insert_point->first != open->id)
        return std::nullopt;
    return core_.insert_point->second;
}

model::Date Operator::today() const
{
    return appcore::program::local_date(options_.now());
}

bool Operator::checklist_in_prepare() const
{
    // Hidden while setup, practice or presenting is up. Otherwise it shows only when the program
    // is dated today and the checklist is not hidden for today.
    if (setup_open_ || practice_page() || presenting())
        return false;
    const auto& program = core_.view.program;
    const model::Date day = today();
    return program && program->date == day && !before_service_.checklist.hidden_on(day);
}

std::vector<show::AudioDevice> Operator::audio_outputs() const
{
    const auto now = std::chrono::steady_clock::now();
    auto& read = before_service_.outputs_read;
    // The list is read again on the first call or once more than ten seconds have passed. Calls at
    // 0 s, 4 s and 11 s read at 0 s and 11 s, and the 4 s call gets the cached list.
    if (!read || now - *read > outputs_max_age) {
        before_service_.outputs = media::SystemAudio::from_environment().output_devices();
        read = now;
    }
    return before_service_.outputs;
}

std::optional<std::string> Operator::default_audio_output() const
{
    // Not cached: the system is asked on each call.
    return media::SystemAudio::from_environment().default_output();
}

void Operator::toggle_check(appcore::checklist::Item item)
{
    before_service_.checklist.toggle(item, today());
    notify();
}

void Operator::hide_checklist()
{
    before_service_.checklist.hide(today());
    before_service_.popover.reset();
    notify();
}

void Operator::set_checklist_popover(std::optional<std::pair<int, int>> anchor)
{
    before_service_.popover = anchor;
    notify();
}

void Operator::identify_briefly()
{
    if (!link_)
        return;
    link_->identify(true);
    // Replacing the wait cancels the earlier one: the numbers stay until
    // three seconds after the last call, wherever it came from.
    before_service_.identify_end = options_.timers->after(identify_for, [this] {
        // link_ is checked again because shutdown can empty it before the wait ends.
        if (link_)
            link_->identify(false);
    });
}

void Operator::stop_identifying()
{
    before_service_.identify_end.reset();
    if (link_)
        link_->identify(false);
}

bool Operator::can_open_notification_settings() const
{
    return notification_settings_program().has_value();
}

void Operator::open_notification_settings()
{
    if (const auto program = notification_settings_program())
        QProcess::startDetached(program->first, program->second);
}

}
