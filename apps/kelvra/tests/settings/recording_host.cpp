/*
 * Test doubles for the settings views. RecordingHost appends one text line to calls for each host
 * request, keeps dispatched commands, and serves photos from a map. HeldServices records each
 * file-chooser request so a test can answer it later, and gives audio outputs from a fixed device
 * list.
 */
#include "recording_host.hpp"

namespace kelvra::views::settings::testing {
namespace {

// Returns the devices it was built with on every call.
class ListedOutputs : public media::AudioOutputs {
public:
    explicit ListedOutputs(std::vector<show::AudioDevice> devices)
        : devices_(std::move(devices))
    {
    }
    std::vector<show::AudioDevice> output_devices() override { return devices_; }

private:
    std::vector<show::AudioDevice> devices_;
};

} // namespace

std::shared_ptr<const QImage> RecordingHost::photo(const std::filesystem::path& path, double points)
{
    // Logs the path and point size, then returns the registered image, or null when the path has
    // none.
    calls << QStringLiteral("photo %1 %2").arg(QString::fromStdString(path.string())).arg(points);
    const auto found = pictures.find(path);
    return found == pictures.end() ? nullptr : found->second;
}

void RecordingHost::dispatch(const appcore::Command& command)
{
    // Records the command's kind name in calls and the command itself in sent.
    calls << QStringLiteral("dispatch ") + QString::fromStdString(std::string(appcore::kind_name(command)));
    sent.push_back(command);
}

void RecordingHost::show_toast(const std::string& text)
{
    calls << QStringLiteral("toast ") + QString::fromStdString(text);
}

void RecordingHost::identify_briefly()
{
    calls << QStringLiteral("identify_briefly");
}

void RecordingHost::settings_closed()
{
    calls << QStringLiteral("settings_closed");
}

void RecordingHost::raise_main_window()
{
    calls << QStringLiteral("raise_main_window");
}

void RecordingHost::sync_appearance(std::uint8_t)
{
    calls << QStringLiteral("sync_appearance");
}

void RecordingHost::install_menus()
{
    calls << QStringLiteral("install_menus");
}

void RecordingHost::set_remote_language(appcore::i18n::Lang language)
{
    // Only En prints as "en"; any other language prints as "nb".
    calls << QStringLiteral("set_remote_language %1").arg(language == appcore::i18n::Lang::En ? "en" : "nb");
}

void RecordingHost::start_remote()
{
    calls << QStringLiteral("start_remote");
}

void RecordingHost::refresh_pairing()
{
    calls << QStringLiteral("refresh_pairing");
}

void RecordingHost::stop_remote()
{
    calls << QStringLiteral("stop_remote");
}

void RecordingHost::print_shortcuts()
{
    calls << QStringLiteral("print_shortcuts");
}

bool RecordingHost::request_quit()
{
    calls << QStringLiteral("request_quit");
    // A test sets quit_allowed to decide whether quitting goes ahead.
    return quit_allowed;
}

void RecordingHost::quit()
{
    calls << QStringLiteral("quit");
}

// Does nothing once cancelled; otherwise passes the path to chosen, if one is set.
void HeldWait::finish(std::optional<std::filesystem::path> path) const
{
    if (cancelled())
        return;
    if (chosen)
        chosen(std::move(path));
}

SheetServices HeldServices::services()
{
    SheetServices services;
    // Each choose call records the kind, prompt, callback and a fresh QObject handle, then returns
    // the handle. No dialog is shown; the test answers through the stored callback.
    services.choose = [this](PickKind kind, const QString& prompt, QWidget*,
                          std::function<void(std::optional<std::filesystem::path>)> done) {
        auto handle = std::make_shared<QObject>();
        dialogs.push_back({kind, prompt, std::move(done), handle});
        return handle;
    };
    // The audio outputs list the devices held at the moment services() is called.
    services.audio = std::make_shared<ListedOutputs>(devices);
    return services;
}

} // namespace kelvra::views::settings::testing
