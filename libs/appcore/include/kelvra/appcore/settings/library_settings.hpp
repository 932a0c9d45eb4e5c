#pragma once

// "library.json": the settings that belong to a library and its church rather
// than to one computer. A library folder may be shared by several computers,
// so the record keeps every top-level key it does not know and is normally
// saved by a three-way merge with what the file holds at that moment.

#include "kelvra/appcore/bible/bible_view.hpp"
#include "kelvra/appcore/core/core_error.hpp"
#include "kelvra/base/json.hpp"
#include "kelvra/model/ids.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

// When run sheets are also read by the AI service.
enum class PlanAi { Auto, Always, Never };

// Top-level keys of the file that this version does not know, with their
// values, in file order. Compared as JSON values.
struct ExtraKeys {
    std::vector<json::Member> members;

    friend bool operator==(const ExtraKeys& a, const ExtraKeys& b);
};

struct LibrarySettings {
    std::uint32_t schema = 3;
    std::optional<std::string> default_bible;
    std::optional<std::string> church_name;
    std::optional<std::string> ccli_licence;
    std::optional<std::string> tech_contact_name;
    std::optional<std::string> tech_contact_phone;
    std::optional<model::ItemId> default_theme;
    // A file name inside the library folder, or an absolute path.
    std::optional<std::string> logo_path;
    std::uint8_t default_lines_per_slide = 2;
    std::vector<SavedPassage> saved_passages;
    std::optional<model::ItemId> scripture_theme;
    bool verse_numbers = true;
    PlanAi plan_ai = PlanAi::Auto;
    bool plan_ai_disclosed = false;
    std::vector<kelvra::bible::Version> youversion;
    ExtraKeys extra;

    friend bool operator==(const LibrarySettings&, const LibrarySettings&) = default;

    // The settings in the library folder; the defaults when the file cannot
    // be read, with one "[library] ignoring {}: {}" line when it is not valid
    // settings. Never fails.
    static LibrarySettings load(const std::filesystem::path& library);

    // Replaces "library.json" without merging: for a file that is new or
    // owned by the caller.
    std::expected<void, CoreError> save(const std::filesystem::path& library) const;

    // Writes what changed since `base` on top of what the file holds now and
    // returns the settings as written, which the caller takes as its new
    // base. Nothing is written when the file is not downloaded, cannot be
    // read, or the merge holds a value this version cannot read.
    std::expected<LibrarySettings, CoreError> save_merged(const std::filesystem::path& library,
                                                          const LibrarySettings& base) const;
};

// Reads settings from a document tree. A repeated known key is refused;
// a repeated unknown key keeps its first place and its last value.
json::Status read(const json::Value& value, LibrarySettings& out);

// Reads settings from a tree that did not come from text: the error carries
// no position.
std::expected<LibrarySettings, json::Error> read_settings_value(const json::Value& value);

// Reads the text of "library.json"; the error ends with its line and column.
std::expected<LibrarySettings, json::Error> read_settings_text(std::string_view text);

// The settings object: exactly the keys, order, omissions and values that
// `save` writes, the unknown keys last.
std::expected<json::Value, CoreError> to_map(const LibrarySettings& settings);

// The indented text of a settings object, with no line end after the final
// brace.
std::expected<std::string, CoreError> settings_text(const json::Value& object);

// Applies what `ours` changed since `base` on top of `theirs`, key by key.
// Lists that all three hold are merged element by element.
json::Value merge3(const json::Value& base, const json::Value& ours, const json::Value& theirs);

// The settings to keep after a merged save of `sent` came back as `merged`
// while the current settings may have changed again.
LibrarySettings rebase(const LibrarySettings& sent, const LibrarySettings& current, const LibrarySettings& merged);

// What a library folder's "library.json" is on disk.
struct LibraryFile {
    enum class State { Missing, NotDownloaded, Present, Unreadable };
    State state = State::Missing;
    json::Value object; // Present: the file's object, each key once

    static LibraryFile read(const std::filesystem::path& library);
};

}
