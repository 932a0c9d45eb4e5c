/*
 * Supplies the helpers behind first-run setup: matching display ids without regard to case,
 * working out each display's role in a screen assignment, building and reassigning those roles,
 * previewing an existing library folder, and mapping built-in theme ids to a rank, a description
 * key and a scripture flag. Screen assignments are handled as values, so assign and swap_audience
 * return a changed copy and leave their input alone. The library preview opens the folder through
 * the model store and reads only song titles and service dates. A theme counts as built-in only
 * when its id text is a fixed prefix plus one last character found in a ten-entry table.
 */
#include "kelvra/appcore/settings/setup.hpp"

#include "text/ascii.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"
#include "kelvra/base/json_read.hpp"

#include <algorithm>
#include <array>

namespace kelvra::appcore {

namespace {

// Compares two display ids byte by byte with ASCII case folded, so ids that differ only in letter
// case count as the same display; strings of different length never match.
bool same_display(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool listed(const std::vector<std::string>& ids, std::string_view id)
{
    return std::ranges::any_of(ids, [&](const std::string& entry) { return same_display(entry, id); });
}

void remove_display(std::vector<std::string>& ids, std::string_view id)
{
    // Removes every matching entry, not just the first, so case-variant duplicates all go.
    std::erase_if(ids, [&](const std::string& entry) { return same_display(entry, id); });
}

std::string numbered_display(std::uint32_t number)
{
    const std::string digits = std::to_string(number);
    // The localized template receives the number as text under "number"; display 2 passes "2".
    return i18n::tf("setup.screens.display", { { "number", digits } });
}

// What the library preview reads of a song file: the fields that make it a
// song of this library (schema, id) and the title it shows. The rest of the
// file is checked as JSON but not built.
struct SongTitle {
    std::uint32_t schema = 0;
    model::ItemId id;
    std::string title;
};

// These nested shapes describe the JSON that read() accepts: a record of schema, id and a meta
// record holding title. The field order here fixes the index handed to the read callback: 0 is
// schema, 1 is id and 2 is meta.
constexpr json::Field title_fields[] = { { "title" } };
constexpr json::RecordShape title_shape { "struct SongMeta", title_fields, 1 };
constexpr json::Shape title_record { json::Shape::Form::Record, &title_shape };
constexpr json::Field song_title_fields[] = { { "schema" }, { "id" }, { "meta", true, &title_record } };
constexpr json::RecordShape song_title_shape { "struct Song", song_title_fields, 3 };

// Overload picked by the type tag; it returns the same record shape that read() below uses.
json::RecordShape shape_of(std::type_identity<SongTitle>)
{
    return song_title_shape;
}

json::Status read(const json::Value& value, SongTitle& out)
{
    // read_record calls the lambda with each field's index. Index 2 (meta) is read as a nested
    // record, and only its title is stored.
    return json::read_record(value, song_title_shape, [&](std::size_t field, const json::Value& v) -> json::Status {
        switch (field) {
        case 0: return json::read(v, out.schema);
        case 1: return model::read(v, out.id);
        default:
            return json::read_record(v, title_shape, [&](std::size_t, const json::Value& title) { return json::read(title, out.title); });
        }
    });
}

// Only id text made of this prefix followed by exactly one more character can be a built-in theme.
constexpr std::string_view builtin_prefix = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d100";

struct BuiltinLook {
    char last_digit;
    std::string_view description_key;
    bool shows_scripture;
};

// A theme's position in this table is its setup rank, from 0 for last character '1' up to 9 for
// 'a'. Only the entry for '3' shows scripture.
constexpr std::array<BuiltinLook, 10> builtin_looks = { {
    { '1', "setup.theme.desc.kveld", false },
    { '2', "setup.theme.desc.lys", false },
    { '3', "setup.theme.desc.skrift", true },
    { '4', "setup.theme.desc.tavle", false },
    { '5', "setup.theme.desc.stillhet", false },
    { '6', "setup.theme.desc.arena", false },
    { '7', "setup.theme.desc.kontrast", false },
    { '8', "setup.theme.desc.fjord", false },
    { '9', "setup.theme.desc.bjork", false },
    { 'a', "setup.theme.desc.advent", false },
} };

std::optional<std::size_t> builtin_index(const model::ItemId& theme)
{
    // Matching works on the text form of the id, so it depends on how model::to_string spells that
    // id, letter case included.
    const std::string text = model::to_string(theme);
    if (!text.starts_with(builtin_prefix) || text.size() != builtin_prefix.size() + 1)
        return std::nullopt;
    // Looks up the final character. A suffix of '3' gives index 2, while a suffix with no entry,
    // such as '0', gives nullopt.
    const auto found = std::ranges::find(builtin_looks, text.back(), &BuiltinLook::last_digit);
    if (found == builtin_looks.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - builtin_looks.begin());
}

}

// A display listed in both roles is reported as Audience, because that list is checked first.
Role Role::of(const ipc::ScreenAssignment& assignment, std::string_view display_id)
{
    if (listed(assignment.audience, display_id))
        return { Kind::Audience };
    if (listed(assignment.stage, display_id))
        return { Kind::Stage };
    return { Kind::NotUsed };
}

std::string display_title(std::uint32_t number, const ipc::DisplayInfo& display)
{
    // A blank or whitespace-only name falls back to the numbered label on its own.
    const std::string_view name = lyrics::trim(display.name);
    if (name.empty())
        return numbered_display(number);
    // For example, number 1 with the name " Main " gives the numbered label followed by " · Main".
    return numbered_display(number) + " · " + std::string(name);
}

std::vector<DisplayRow> assigned_rows(const ipc::ScreenAssignment& assignment,
                                      std::span<const ipc::DisplayInfo> displays)
{
    std::vector<DisplayRow> rows;
    // Display numbers are 1-based positions in the displays span, so they keep matching that order
    // even when unused displays are skipped.
    for (std::size_t index = 0; index < displays.size(); ++index) {
        const Role role = Role::of(assignment, displays[index].id);
        if (role.kind == Role::Kind::NotUsed)
            continue;
        const auto number = static_cast<std::uint32_t>(index + 1);
        const std::string_view name = lyrics::trim(displays[index].name);
        // Unlike display_title, a named display shows only its trimmed name here, without the
        // numbered label.
        rows.push_back({ number, name.empty() ? numbered_display(number) : std::string(name), role });
    }
    // Puts audience rows before stage rows, then orders by display number. For example, stage 1
    // and audience 3 come out as audience 3, then stage 1.
    std::ranges::stable_sort(rows, {}, [](const DisplayRow& row) {
        return std::pair(row.role.kind != Role::Kind::Audience, row.number);
    });
    return rows;
}

ipc::ScreenAssignment assign(const ipc::ScreenAssignment& assignment, std::string_view display_id, Role role)
{
    // The id is cleared from both lists first, so a display holds at most one role. NotUsed just
    // leaves it removed, and any other role appends it at the end of that list.
    ipc::ScreenAssignment result = assignment;
    remove_display(result.audience, display_id);
    remove_display(result.stage, display_id);
    if (role.kind == Role::Kind::Audience)
        result.audience.emplace_back(display_id);
    else if (role.kind == Role::Kind::Stage)
        result.stage.emplace_back(display_id);
    return result;
}

ipc::ScreenAssignment swap_audience(const ipc::ScreenAssignment& assignment,
                                    std::span<const ipc::DisplayInfo> displays,
                                    const std::optional<std::string>& console_display)
{
    // When both lists are filled, the result is built straight from the two lists in exchanged
    // positions, and the displays span is not looked at.
    if (!assignment.audience.empty() && !assignment.stage.empty())
        return { assignment.stage, assignment.audience };

    // Otherwise the audience cycles through every display except the console one, in the order of
    // the displays span.
    std::vector<std::string> candidates;
    for (const ipc::DisplayInfo& display : displays) {
        if (!console_display || !same_display(display.id, *console_display))
            candidates.push_back(display.id);
    }
    if (candidates.empty())
        return assignment;

    std::string next = candidates.front();
    // Moves to the candidate after the current first audience display, wrapping round. With
    // candidates A, B and C, audience B gives C and audience C gives A. If the audience is empty
    // or its display is not a candidate, the first candidate is used.
    if (!assignment.audience.empty()) {
        const auto current = std::ranges::find_if(candidates, [&](const std::string& id) {
            return same_display(id, assignment.audience.front());
        });
        if (current != candidates.end())
            next = std::next(current) == candidates.end() ? candidates.front() : *std::next(current);
    }
    // assign also removes next from stage. The next line then replaces the whole audience list,
    // leaving exactly one audience display.
    ipc::ScreenAssignment result = assign(assignment, next, { Role::Kind::Audience });
    result.audience = { next };
    return result;
}

void sort_titles(std::vector<std::string>& titles)
{
    // Orders by lowercased title; stable sorting keeps titles that compare equal in their input
    // order.
    std::ranges::stable_sort(titles, {}, [](const std::string& title) { return lyrics::to_lower(title); });
}

std::optional<LibraryPreview> preview_library(const std::filesystem::path& folder)
{
    std::error_code error;
    // The error_code overload keeps filesystem errors from throwing, and any such error makes the
    // folder count as having no songs subfolder.
    if (!std::filesystem::is_directory(folder / "songs", error))
        return std::nullopt;
    const std::expected<model::Library, model::StoreError> library = model::Library::open(folder);
    if (!library)
        return std::nullopt;

    LibraryPreview preview;
    // If listing songs fails, the preview still goes ahead with no songs; a failed service listing
    // is skipped the same way below.
    if (auto songs = library->list_items<SongTitle>(model::songs_folder)) {
        // song_count keeps the full total while only the first four sorted titles are kept, so a
        // caller can tell how many are left out.
        preview.song_count = songs->items.size();
        preview.songs.reserve(songs->items.size());
        for (SongTitle& song : songs->items)
            preview.songs.push_back(std::move(song.title));
        sort_titles(preview.songs);
        if (preview.songs.size() > 4)
            preview.songs.resize(4);
    }
    if (auto services = library->list_items<model::Service>(model::services_folder)) {
        for (const model::Service& service : services->items) {
            // Services without a date are skipped, and latest_program stays empty if none of them
            // has a date.
            if (service.date && (!preview.latest_program || *service.date > *preview.latest_program))
                preview.latest_program = service.date;
        }
    }
    return preview;
}

std::optional<std::uint8_t> setup_rank(const model::ItemId& theme)
{
    const std::optional<std::size_t> index = builtin_index(theme);
    if (!index)
        return std::nullopt;
    return static_cast<std::uint8_t>(*index);
}

std::optional<std::string_view> theme_description_key(const model::ItemId& theme)
{
    const std::optional<std::size_t> index = builtin_index(theme);
    if (!index)
        return std::nullopt;
    // The key refers to a string literal in the constant table, so it stays valid for the whole
    // run of the program.
    return builtin_looks[*index].description_key;
}

bool theme_shows_scripture(const model::ItemId& theme)
{
    const std::optional<std::size_t> index = builtin_index(theme);
    return index && builtin_looks[*index].shows_scripture;
}

std::string numbered_title(std::string_view base, std::span<const std::string> existing)
{
    // Titles are compared exactly and with case, unlike display ids.
    const auto taken = [&](const std::string& candidate) { return std::ranges::find(existing, candidate) != existing.end(); };
    std::string candidate(base);
    // Tries base, then "base 2", "base 3" and so on. With "Song" and "Song 2" taken the result is
    // "Song 3"; if only "Song 2" is taken, "Song" itself is returned.
    for (std::uint64_t number = 2; taken(candidate); ++number)
        candidate = std::string(base) + " " + std::to_string(number);
    return candidate;
}

}
