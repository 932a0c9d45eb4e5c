/*
 * Moves church settings from the old per-machine record into the library's settings file.
 * `plan_church` reads the library file's state and the legacy values. It decides which keys to
 * fill, whether to write library.json and whether to clear the machine's copy. `open_church`
 * carries out that plan. It copies an absolute logo path into the library as "logo.<ext>", saves
 * the library and only then tidies machine.json. `logo_file` turns a stored logo path back into a
 * file and refuses relative paths that resolve outside the library.
 */
#include "kelvra/appcore/settings/church.hpp"

#include "text/ascii.hpp"
#include "saving/file_text.hpp"

#include "kelvra/appcore/saving/atomic_file.hpp"
#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/json_value.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/model/store_error.hpp"

#include <algorithm>
#include <array>

namespace kelvra::appcore {

namespace {

// A library file that lacks any of these keys is rewritten. `church_name` has no legacy value, but
// its absence still counts.
constexpr std::array<std::string_view, 5> church_keys = {
    "church_name", "ccli_licence", "default_theme", "logo_path", "default_lines_per_slide",
};

bool is_present(const std::vector<std::string>& present, std::string_view key)
{
    return std::ranges::find(present, key) != present.end();
}

bool is_utf8(std::string_view text)
{
    // Leans on the compact JSON writer: the text counts as valid when writing it as a JSON string
    // lets `finish` succeed.
    json::Writer writer(json::Layout::Compact);
    writer.string(text);
    return writer.finish().has_value();
}

std::string logo_extension(const std::filesystem::path& source)
{
    const std::string name = source.filename().string();
    const std::size_t dot = name.rfind('.');
    // No dot, a leading dot or a trailing dot all give "png". For example, "logo", ".logo" and
    // "logo." all become "png", while "Logo.JPG" becomes "jpg".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return "png";
    const std::string extension = name.substr(dot + 1);
    if (!is_utf8(extension))
        return "png";
    return ascii_lower(extension);
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // An error, such as a target that doesn't exist yet, counts as not the same file.
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool lies_within(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    // Compares whole components, so "/lib" holds "/lib/logo.png" but not "/library/logo.png".
    return std::ranges::mismatch(folder, path).in1 == folder.end();
}

}

void fill_church(LibrarySettings& settings, const LegacyChurch& legacy, const std::vector<std::string>& present)
{
    if (!is_present(present, "ccli_licence"))
        settings.ccli_licence = legacy.ccli_licence;
    if (!is_present(present, "default_theme"))
        settings.default_theme = legacy.default_theme;
    if (!is_present(present, "logo_path"))
        settings.logo_path = legacy.logo_path;
    // Only 1 to 4 lines are taken from legacy; for example, a legacy 5 leaves the setting as it
    // was.
    if (!is_present(present, "default_lines_per_slide") && legacy.default_lines_per_slide
        && *legacy.default_lines_per_slide >= 1 && *legacy.default_lines_per_slide <= 4)
        settings.default_lines_per_slide = *legacy.default_lines_per_slide;
}

ChurchPlan unknown_church(const LegacyChurch& legacy)
{
    ChurchPlan plan;
    // An empty present list copies every legacy value over default settings, and the plan's flags
    // keep their defaults.
    fill_church(plan.settings, legacy, {});
    return plan;
}

ChurchPlan plan_church(const LibraryFile& file, const LegacyChurch& legacy)
{
    ChurchPlan plan;
    std::vector<std::string> present;
    // Only a present or missing file is trusted; both unreadable settings and any other state get
    // the legacy-over-defaults plan.
    if (file.state == LibraryFile::State::Present) {
        std::expected<LibrarySettings, json::Error> settings = read_settings_value(file.object);
        if (!settings)
            return unknown_church(legacy);
        plan.settings = std::move(*settings);
        for (const std::string_view key : church_keys) {
            if (json::find(file.object, key) != nullptr)
                present.emplace_back(key);
        }
    } else if (file.state != LibraryFile::State::Missing) {
        return unknown_church(legacy);
    }
    // Without legacy values the plan is the file's own settings, with nothing to write or tidy.
    if (!legacy.has_value())
        return plan;
    fill_church(plan.settings, legacy, present);
    // For example, with 3 of the 5 keys present the library is rewritten; with all 5 present it
    // isn't.
    plan.write_library = present.size() < church_keys.size();
    plan.tidy_machine = true;
    return plan;
}

LibrarySettings open_church(const std::filesystem::path& library, MachineSettings& machine,
                            const std::filesystem::path& profile, bool keep_machine_file)
{
    ChurchPlan plan = plan_church(LibraryFile::read(library), machine.legacy);
    if (plan.write_library) {
        std::optional<std::string>& logo = plan.settings.logo_path;
        // An absolute path is local to this computer, so the logo is copied into the library. If
        // the copy fails, the path is dropped rather than kept.
        if (logo && logo->starts_with('/')) {
            std::expected<std::string, std::string> imported = import_logo(library, *logo);
            if (imported) {
                logo = std::move(*imported);
            } else {
                base::log("[church] old logo not moved: {}", imported.error());
                logo.reset();
            }
        }
        // Returning before tidying keeps the legacy values in machine.json, so the move is tried
        // again next time.
        if (std::expected<void, CoreError> saved = plan.settings.save(library); !saved) {
            base::log("[church] could not move settings to library.json: {}", to_string(saved.error()));
            return plan.settings;
        }
        base::log("[church] moved church settings from machine.json to library.json");
    }
    if (plan.tidy_machine) {
        // The in-memory legacy is cleared even when the file is kept; only the write is skipped.
        machine.legacy = LegacyChurch {};
        if (!keep_machine_file) {
            if (std::expected<void, CoreError> saved = machine.save(profile); !saved)
                base::log("[church] could not tidy machine.json: {}", to_string(saved.error()));
        }
    }
    return plan.settings;
}

std::expected<std::string, std::string> import_logo(const std::filesystem::path& library,
                                                    const std::filesystem::path& source)
{
    const std::string name = "logo." + logo_extension(source);
    const std::filesystem::path target = library / name;
    // When the source already is the library's logo file, no copy is made.
    if (same_file(source, target))
        return name;
    const std::expected<std::string, base::ReadError> bytes = read_whole_file(source);
    if (!bytes)
        return std::unexpected(model::display_path(source) + ": " + base::to_string(bytes.error()));
    if (std::expected<void, CoreError> written = write_atomic(target, *bytes); !written)
        return std::unexpected(to_string(written.error()));
    return name;
}

std::optional<std::filesystem::path> logo_file(const std::filesystem::path& library, const std::string& logo_path)
{
    // Absolute paths are returned without any check.
    if (logo_path.starts_with('/'))
        return std::filesystem::path(logo_path);
    const std::filesystem::path relative = std::filesystem::path(logo_path).lexically_normal();
    // Normalising first catches escapes such as "a/../../x", which becomes "../x" and is refused.
    if (relative.empty() || *relative.begin() == ".." || relative.has_root_path())
        return std::nullopt;
    const std::filesystem::path file = library / relative;
    // A link inside the library may still point out of it.
    std::error_code error;
    // `weakly_canonical` resolves links in the parts that exist, so the check compares real
    // locations.
    const std::filesystem::path real_library = std::filesystem::weakly_canonical(library, error);
    const std::filesystem::path real_file = std::filesystem::weakly_canonical(file, error);
    if (error || !lies_within(real_library, real_file))
        return std::nullopt;
    return file;
}

}
