/*
 * Reads and writes the per-computer machine.json. `read` maps known keys to fields by their place
 * in `machine_keys`. It sets the other keys aside and reads from them the four old church keys
 * into `legacy`. `write_settings` writes `legacy` keys only while they are set, so clearing
 * `legacy` and saving removes them from the file. Other unknown keys are neither kept nor written,
 * so a load and save drops them. `load` reports a missing file as no settings, and `save` creates
 * the profile folder before an atomic write.
 */
#include "kelvra/appcore/settings/settings.hpp"

#include "saving/file_text.hpp"

#include "kelvra/appcore/saving/atomic_file.hpp"
#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/model/store_error.hpp"

#include <array>
#include <cerrno>
#include <span>
#include <vector>

namespace kelvra::appcore {

namespace {

// Both arrays follow their enums' order, since `read_enum` and `write_settings` cast between index
// and value.
constexpr std::array<std::string_view, 2> language_names = { "nb", "en" };
constexpr std::array<std::string_view, 3> appearance_names = { "light", "dark", "system" };

// Order matches `read_machine_key`'s cases, and the first three keys (schema, screens and
// language) are required.
constexpr std::array<std::string_view, 9> machine_keys = {
    "schema", "screens", "language", "library_path", "remote_enabled",
    "audio_device", "spotify_linked", "practice", "appearance",
};
// Order matches `read_legacy_key`'s cases.
constexpr std::array<std::string_view, 4> legacy_keys = {
    "logo_path", "ccli_licence", "default_theme", "default_lines_per_slide",
};

// `read_screens` gets the field's place here: 0 for audience and 1 for stage.
constexpr json::Field screen_fields[] = { { "audience" }, { "stage" } };
constexpr json::RecordShape screen_shape { "struct ScreenAssignment", screen_fields, 2 };

constexpr json::Field practice_fields[] = { { "done", false }, { "last_present_at", false } };
constexpr json::RecordShape practice_shape { "struct PracticeProgress", practice_fields, 0 };

std::optional<std::size_t> index_in(std::span<const std::string_view> names, std::string_view key)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == key)
            return i;
    }
    return std::nullopt;
}

template <typename Enum, std::size_t N>
json::Status read_enum(const json::Value& value, const std::array<std::string_view, N>& names,
                       std::string_view expected, Enum& out)
{
    // The name's index in `names` becomes the enum value.
    const std::expected<std::size_t, json::Error> index = json::read_name(value, names, expected);
    if (!index)
        return std::unexpected(index.error());
    out = static_cast<Enum>(*index);
    return {};
}

json::Status read_screens(const json::Value& value, ipc::ScreenAssignment& out)
{
    return json::read_record(value, screen_shape, [&](std::size_t field, const json::Value& v) {
        return json::read(v, field == 0 ? out.audience : out.stage);
    });
}

json::Status read_instant(const json::Value& value, std::optional<show::Instant>& out)
{
    // Null clears the time; a non-string is a type error, and an unparsable string is a value
    // error.
    if (value.kind == json::Kind::Null) {
        out.reset();
        return {};
    }
    if (value.kind != json::Kind::String)
        return std::unexpected(json::invalid_type(value, "an RFC 3339 formatted date and time string"));
    out = show::parse_rfc3339(value.text);
    if (!out)
        return std::unexpected(json::invalid_value(value, "an RFC 3339 formatted date and time string"));
    return {};
}

json::Status read_practice(const json::Value& value, PracticeProgress& out)
{
    return json::read_record(value, practice_shape, [&](std::size_t field, const json::Value& v) -> json::Status {
        if (field == 1)
            return read_instant(v, out.last_present_at);
        // Read as a list first, then copied into whatever container `done` is.
        std::vector<std::string> done;
        if (json::Status status = json::read(v, done); !status)
            return status;
        out.done = { done.begin(), done.end() };
        return {};
    });
}

json::Status read_library_path(const json::Value& value, std::optional<std::filesystem::path>& out)
{
    std::optional<std::string> text;
    if (json::Status status = json::read(value, text); !status)
        return status;
    // Null gives no path; any string becomes a path.
    out = text ? std::optional<std::filesystem::path>(*text) : std::nullopt;
    return {};
}

json::Status read_machine_key(std::size_t index, const json::Value& v, MachineSettings& out)
{
    switch (index) {
    case 0: return json::read(v, out.schema);
    case 1: return read_screens(v, out.screens);
    case 2: return read_enum(v, language_names, "enum Lang", out.language);
    case 3: return read_library_path(v, out.library_path);
    case 4: return json::read(v, out.remote_enabled);
    case 5: return json::read(v, out.audio_device);
    case 6: return json::read(v, out.spotify_linked);
    case 7: return read_practice(v, out.practice);
    default: return read_enum(v, appearance_names, "enum Appearance", out.appearance);
    }
}

json::Status read_legacy_key(std::size_t index, const json::Value& v, LegacyChurch& out)
{
    switch (index) {
    // `default` handles index 3, default_lines_per_slide.
    case 0: return json::read(v, out.logo_path);
    case 1: return json::read(v, out.ccli_licence);
    case 2: return json::read(v, out.default_theme);
    default: return json::read(v, out.default_lines_per_slide);
    }
}

// The old church keys are read after the object, from the keys it set aside.
json::Status read_legacy(const std::vector<const json::Member*>& set_aside, LegacyChurch& out)
{
    std::array<bool, legacy_keys.size()> seen {};
    for (const json::Member* member : set_aside) {
        const std::optional<std::size_t> index = index_in(legacy_keys, member->key);
        if (!index)
            continue;
        // A repeated legacy key is an error, like a repeated machine key.
        if (seen[*index])
            return std::unexpected(json::duplicate_field(member->key, member->key_end));
        seen[*index] = true;
        if (json::Status status = read_legacy_key(*index, member->value, out); !status)
            return status;
    }
    return {};
}

void write_settings(json::Writer& writer, const MachineSettings& settings)
{
    writer.begin_object();
    writer.key("schema");
    json::write(writer, settings.schema);
    writer.key("screens");
    writer.begin_object();
    writer.key("audience");
    json::write(writer, settings.screens.audience);
    writer.key("stage");
    json::write(writer, settings.screens.stage);
    writer.end_object();
    writer.key("language");
    writer.string(language_names[static_cast<std::size_t>(settings.language)]);
    writer.key("library_path");
    // An unset library path is written as null, while an unset audio device is left out.
    if (settings.library_path)
        writer.path(settings.library_path->string());
    else
        writer.null();
    writer.key("remote_enabled");
    writer.boolean(settings.remote_enabled);
    if (settings.audio_device) {
        writer.key("audio_device");
        writer.string(*settings.audio_device);
    }
    writer.key("spotify_linked");
    writer.boolean(settings.spotify_linked);
    writer.key("practice");
    writer.begin_object();
    writer.key("done");
    writer.begin_array();
    for (const std::string& step : settings.practice.done)
        writer.string(step);
    writer.end_array();
    if (settings.practice.last_present_at) {
        writer.key("last_present_at");
        writer.string(show::format_rfc3339(*settings.practice.last_present_at));
    }
    writer.end_object();
    writer.key("appearance");
    writer.string(appearance_names[static_cast<std::size_t>(settings.appearance)]);
    // Legacy church keys follow the machine keys and appear only while set.
    const LegacyChurch& legacy = settings.legacy;
    if (legacy.logo_path) {
        writer.key("logo_path");
        writer.string(*legacy.logo_path);
    }
    if (legacy.ccli_licence) {
        writer.key("ccli_licence");
        writer.string(*legacy.ccli_licence);
    }
    if (legacy.default_theme) {
        writer.key("default_theme");
        model::write(writer, *legacy.default_theme);
    }
    if (legacy.default_lines_per_slide) {
        writer.key("default_lines_per_slide");
        json::write(writer, *legacy.default_lines_per_slide);
    }
    writer.end_object();
}

}

json::Status read(const json::Value& value, MachineSettings& out)
{
    if (value.kind != json::Kind::Object)
        return std::unexpected(json::invalid_type(value, "struct MachineSettings"));
    // Resetting first gives absent optional keys their defaults.
    out = MachineSettings {};
    std::array<bool, machine_keys.size()> seen {};
    std::vector<const json::Member*> set_aside;
    for (const json::Member& member : value.members) {
        const std::optional<std::size_t> index = index_in(machine_keys, member.key);
        if (!index) {
            // Pointers into `value.members` stay valid because `read_legacy` runs before this
            // function returns.
            set_aside.push_back(&member);
            continue;
        }
        if (seen[*index])
            return std::unexpected(json::duplicate_field(member.key, member.key_end));
        seen[*index] = true;
        if (json::Status status = read_machine_key(*index, member.value, out); !status)
            return status;
    }
    // Only schema, screens and language must be present.
    for (std::size_t required = 0; required < 3; ++required) {
        if (!seen[required])
            return std::unexpected(json::missing_field(machine_keys[required], value.end));
    }
    return read_legacy(set_aside, out.legacy);
}

std::expected<std::string, CoreError> machine_settings_text(const MachineSettings& settings)
{
    json::Writer writer(json::Layout::Pretty);
    write_settings(writer, settings);
    std::expected<std::string, json::Error> text = writer.finish();
    if (!text)
        return std::unexpected(CoreError::settings(text.error().text()));
    return std::move(*text);
}

std::expected<std::optional<MachineSettings>, CoreError> MachineSettings::load(const std::filesystem::path& profile)
{
    const std::filesystem::path path = profile / "machine.json";
    const std::expected<std::string, base::ReadError> text = read_whole_file(path);
    if (!text) {
        // A missing file means no settings yet, which differs from a read failure.
        if (text.error().error_number == ENOENT)
            return std::nullopt;
        return std::unexpected(CoreError::io(base::to_string(text.error())));
    }
    std::expected<MachineSettings, json::Error> settings = json::read_text<MachineSettings>(*text);
    if (!settings)
        return std::unexpected(CoreError::settings(model::display_path(path) + ": " + settings.error().text()));
    return std::move(*settings);
}

std::expected<void, CoreError> MachineSettings::save(const std::filesystem::path& profile) const
{
    std::error_code error;
    // The profile folder may not exist yet on first save.
    std::filesystem::create_directories(profile, error);
    if (error)
        return std::unexpected(CoreError::io(base::system_error_text(error.value())));
    const std::expected<std::string, CoreError> text = machine_settings_text(*this);
    // A text error is reported again as an I/O error with the same message.
    if (!text)
        return std::unexpected(CoreError::io(text.error().message));
    return write_atomic(profile / "machine.json", *text);
}

}
