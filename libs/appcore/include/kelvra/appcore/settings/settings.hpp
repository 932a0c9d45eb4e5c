#pragma once

// "machine.json": the settings that belong to this computer rather than to the
// library, in the profile folder.

#include "kelvra/appcore/core/core_error.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/json_read.hpp"
#include "kelvra/ipc/protocol.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/show/clock.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace kelvra::appcore {

enum class Appearance { Light, Dark, System };

struct PracticeProgress {
    std::set<std::string> done; // practice steps marked done
    std::optional<show::Instant> last_present_at;

    friend bool operator==(const PracticeProgress&, const PracticeProgress&) = default;
};

// Church settings that earlier versions kept in "machine.json"; they are moved
// into the library's settings once.
struct LegacyChurch {
    std::optional<std::string> logo_path;
    std::optional<std::string> ccli_licence;
    std::optional<model::ItemId> default_theme;
    std::optional<std::uint8_t> default_lines_per_slide;

    bool has_value() const { return logo_path || ccli_licence || default_theme || default_lines_per_slide; }

    friend bool operator==(const LegacyChurch&, const LegacyChurch&) = default;
};

struct MachineSettings {
    std::uint32_t schema = 3;
    ipc::ScreenAssignment screens;
    i18n::Lang language = i18n::Lang::Nb;
    std::optional<std::filesystem::path> library_path;
    bool remote_enabled = false;
    std::optional<std::string> audio_device;
    bool spotify_linked = false;
    PracticeProgress practice;
    Appearance appearance = Appearance::System;
    LegacyChurch legacy;

    friend bool operator==(const MachineSettings&, const MachineSettings&) = default;

    // The settings in the profile folder; nothing when it holds no
    // "machine.json". A file that does not read is the settings error
    // "{path}: {reader's message at line and column}".
    static std::expected<std::optional<MachineSettings>, CoreError> load(const std::filesystem::path& profile);

    // Creates the folder when needed and replaces "machine.json" atomically.
    std::expected<void, CoreError> save(const std::filesystem::path& profile) const;
};

// Reads the document of "machine.json". Keys it does not know are dropped,
// except the four old church keys, which go into `legacy`.
json::Status read(const json::Value& value, MachineSettings& out);

// The indented text of the settings, keys in file order.
std::expected<std::string, CoreError> machine_settings_text(const MachineSettings& settings);

}
