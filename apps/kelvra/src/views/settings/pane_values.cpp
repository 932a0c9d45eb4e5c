// What the panes show that is worked out from the settings rather than read
// straight from them.

#include "views/settings/panes.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "window/kit/text.hpp"

#include <algorithm>

namespace kelvra::views::settings {
namespace {

QString filled(std::string_view key, std::string_view name, const std::string& value)
{
    // `tf` fills the placeholder `name` in the text of `key` with `value`.
    return qt_text(appcore::i18n::tf(key, {{name, value}}));
}

const show::AudioDevice* device_of(const std::vector<show::AudioDevice>& devices, const std::string& uid)
{
    // A linear search by uid that returns the first match; the pointer stays valid only while the
    // vector is unchanged.
    const auto found = std::find_if(devices.begin(), devices.end(),
        [&](const show::AudioDevice& device) { return device.uid == uid; });
    return found == devices.end() ? nullptr : &*found;
}

// The names along a path; a trailing separator adds none.
std::vector<std::filesystem::path> parts_of(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> parts;
    for (const auto& part : path) {
        // A trailing separator yields an empty element, skipped so "a/b/" and "a/b" give the same
        // parts.
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

} // namespace

std::filesystem::path shown_library_folder(const appcore::MachineSettings& machine,
    const std::filesystem::path& library_folder)
{
    // A chosen folder wins even when it names the open library.
    return machine.library_path ? *machine.library_path : library_folder;
}

bool needs_restart(const appcore::MachineSettings& machine, const std::filesystem::path& library_folder)
{
    // A chosen "/x/lib/" against an open "/x/lib" gives equal parts, so no restart; parts are
    // compared as written, without resolving "." or "..".
    return parts_of(shown_library_folder(machine, library_folder)) != parts_of(library_folder);
}

QString audio_device_label(const std::optional<std::string>& device, const std::vector<show::AudioDevice>& devices)
{
    if (!device)
        return tr_key("settings.audio_device.default");
    const auto* listed = device_of(devices, *device);
    // An id that no listed output has, such as an unplugged device, is shown as stored.
    return qt_text(listed ? listed->name : *device);
}

QString audio_check_line(const appcore::AudioCheck& check, const std::vector<show::AudioDevice>& devices)
{
    using Case = appcore::AudioCheckState::Case;
    // Playing and Failed return at once; only WentTo reaches the device lookup below.
    switch (check.state.kind) {
    case Case::Playing:
        return tr_key("audio_check.pending");
    case Case::Failed:
        return tr_key(check.state.key);
    case Case::WentTo:
        break;
    }
    const auto& device = check.state.device;
    // No device means the default output, named by its translated label.
    if (!device)
        return filled("audio_check.went_to", "device", tr_key("settings.audio_device.default").toStdString());
    const auto* listed = device_of(devices, *device);
    // Unlike `audio_device_label`, an unlisted device gets its own message instead of its id.
    if (!listed)
        return tr_key("audio_check.device_missing");
    return filled("audio_check.went_to", "device", listed->name);
}

QString youversion_hint(const SettingsSnapshot& snapshot)
{
    // A status text takes precedence over the list of versions.
    if (snapshot.youversion_status)
        return qt_text(*snapshot.youversion_status);
    const auto& versions = snapshot.library.youversion;
    if (versions.empty())
        return tr_key("settings.youversion_hint");
    std::string names;
    // Two versions with abbreviations A and B give "A, B".
    for (const auto& version : versions) {
        if (!names.empty())
            names += ", ";
        names += version.abbrev();
    }
    return filled("settings.youversion_added", "versions", names);
}

const ThemeRow* shown_theme(const std::optional<model::ItemId>& default_theme, const std::vector<ThemeRow>& themes)
{
    // Null only for an empty list.
    if (themes.empty())
        return nullptr;
    // An unset default, or one no row lists, falls through to the first row.
    if (default_theme) {
        const auto found = std::find_if(themes.begin(), themes.end(),
            [&](const ThemeRow& row) { return row.id == *default_theme; });
        if (found != themes.end())
            return &*found;
    }
    return &themes.front();
}

} // namespace kelvra::views::settings
