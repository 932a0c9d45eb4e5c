#pragma once

// The church's own settings (CCLI licence, default theme, logo, lines per
// slide) live in the library's settings. Earlier versions kept four of them in
// "machine.json"; opening a library moves them over once.

#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/settings/settings.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

struct ChurchPlan {
    LibrarySettings settings;
    bool write_library = false; // "library.json" must be written
    bool tidy_machine = false;  // the old keys must leave "machine.json"
};

// What to do with the library file as it stands and the old machine values.
ChurchPlan plan_church(const LibraryFile& file, const LegacyChurch& legacy);

// For a library file that cannot be used: the old values serve in memory
// only, and nothing is written anywhere.
ChurchPlan unknown_church(const LegacyChurch& legacy);

// Copies the old values of the church keys that the library file lacks.
// `present` names the church keys the file holds.
void fill_church(LibrarySettings& settings, const LegacyChurch& legacy, const std::vector<std::string>& present);

// The library's settings, with the old machine values moved into the library
// and out of the machine file once. Never fails: problems are logged under
// "[church] ". With `keep_machine_file` the machine settings are tidied in
// memory only.
LibrarySettings open_church(const std::filesystem::path& library, MachineSettings& machine,
                            const std::filesystem::path& profile, bool keep_machine_file);

// Copies a picture into the library as "logo.<extension>" and gives that
// name, or the error message.
std::expected<std::string, std::string> import_logo(const std::filesystem::path& library,
                                                    const std::filesystem::path& source);

// The logo's file: an absolute stored path stands for itself, a relative one
// lies in the library folder. A relative path that leads out of the library
// folder is refused.
std::optional<std::filesystem::path> logo_file(const std::filesystem::path& library, const std::string& logo_path);

}
