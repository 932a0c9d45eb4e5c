/*
 * Turns the state of the setup pages into what those pages show: which variant of the screens page
 * to use, the display numbers that hold each role, the built-in looks and the current one, the
 * songs preview panel, and the summary lines of the final page. Each function maps its inputs,
 * plus strings in the language current at call time, to a result without keeping any state. Screen
 * numbers shown to the user are 1-based positions in the displays span, and roles and theme ranks
 * come from the shared setup helpers.
 */
#include "kelvra/appcore/settings/setup_pages.hpp"

#include "text/ascii.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>
#include <array>

namespace kelvra::appcore {

namespace {

// The same case-insensitive id match used by the setup helpers, private to this file.
bool same_display(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string number_text(std::size_t number)
{
    return std::to_string(number);
}

std::string text(std::string_view key)
{
    // Looks the key up in the language that is current at call time and copies the result into an
    // owned string.
    return std::string(i18n::t_in(i18n::current_language(), key));
}

// The fixed titles used for the sample library; the songs panel counts exactly these three.
constexpr std::array<std::string_view, 3> sample_titles = { "Morgenlys", "Here in the Quiet", "Nåde over nåde" };

}

model::ItemId recommended_look_id()
{
    // recommended_look must parse as a UUID, because the optional result is dereferenced without a
    // check.
    return { *model::parse_uuid(recommended_look) };
}

ScreensPageState screens_page_state(std::span<const ipc::DisplayInfo> displays,
    const std::optional<std::string>& console_display, const RendererStatus& renderer)
{
    // With no displays, a live renderer means there is no projector, and any other renderer status
    // gives the waiting state.
    if (displays.empty())
        return renderer.kind == RendererStatus::Case::Live ? ScreensPageState::NoProjector : ScreensPageState::Waiting;
    if (!console_display)
        return ScreensPageState::Displays;
    // If every display is the console display there is nothing to project onto, so this also
    // counts as no projector. The span is non-empty here, so all_of cannot be true by default.
    const bool only_console = std::ranges::all_of(
        displays, [&](const ipc::DisplayInfo& display) { return same_display(display.id, *console_display); });
    return only_console ? ScreensPageState::NoProjector : ScreensPageState::Displays;
}

RoleNumbers role_numbers(const ipc::ScreenAssignment& assignment, std::span<const ipc::DisplayInfo> displays)
{
    RoleNumbers numbers;
    // Records the 1-based position of the first display in each role; later displays with the same
    // role are ignored.
    for (std::size_t index = 0; index < displays.size(); ++index) {
        const Role role = Role::of(assignment, displays[index].id);
        if (role.kind == Role::Kind::Audience && !numbers.audience)
            numbers.audience = index + 1;
        if (role.kind == Role::Kind::Stage && !numbers.stage)
            numbers.stage = index + 1;
    }
    return numbers;
}

bool screens_confirmed(const std::optional<ipc::ScreenAssignment>& confirmed, const ipc::ScreenAssignment& current)
{
    // True only when a confirmation exists and equals the current assignment exactly, so any
    // change made after confirming makes this false.
    return confirmed && *confirmed == current;
}

std::vector<model::ItemId> listed_looks(ThemeNames themes)
{
    std::vector<std::pair<std::uint8_t, model::ItemId>> ranked;
    // Themes that are not built-in are left out. The rest are ordered by table rank, and the
    // stable sort keeps input order for equal ranks.
    for (const auto& [id, name] : themes) {
        if (const std::optional<std::uint8_t> rank = setup_rank(id))
            ranked.emplace_back(*rank, id);
    }
    std::ranges::stable_sort(ranked, {}, &std::pair<std::uint8_t, model::ItemId>::first);
    std::vector<model::ItemId> looks;
    for (const auto& entry : ranked)
        looks.push_back(entry.second);
    return looks;
}

std::optional<model::ItemId> current_look(const std::optional<model::ItemId>& default_theme, ThemeNames themes)
{
    // The default theme is kept only while it is still among the themes. Otherwise the first
    // built-in look in rank order is used, or nothing if there is none.
    if (default_theme && std::ranges::any_of(themes, [&](const auto& theme) { return theme.first == *default_theme; }))
        return default_theme;
    const std::vector<model::ItemId> looks = listed_looks(themes);
    if (looks.empty())
        return std::nullopt;
    return looks.front();
}

std::string on_air_line(const ipc::ScreenAssignment& assignment, std::span<const ipc::DisplayInfo> displays)
{
    // Names the screen by its 1-based position. If there is no audience display, or it is not
    // among the known displays, the window line is used instead.
    if (!assignment.audience.empty()) {
        const auto found = std::ranges::find_if(
            displays, [&](const ipc::DisplayInfo& display) { return same_display(display.id, assignment.audience.front()); });
        if (found != displays.end())
            return i18n::tf("setup.theme.on_air", { { "n", number_text(static_cast<std::size_t>(found - displays.begin()) + 1) } });
    }
    return text("setup.theme.on_air_window");
}

std::span<const std::string_view> sample_song_titles()
{
    return sample_titles;
}

SongsPanel songs_panel(const LibraryChoice& choice, const std::optional<LibraryPreview>& preview)
{
    using Kind = LibraryChoice::Kind;
    SongsPanel panel;
    panel.caption = text(choice.kind == Kind::Shared ? "setup.library.preview_title" : "setup.library.samples");
    // The shared preview is used only when a folder has been chosen and its preview succeeded.
    const bool shared_preview = choice.kind == Kind::Shared && choice.folder && preview;
    if (choice.kind == Kind::Samples) {
        for (const std::string_view title : sample_titles)
            panel.titles.emplace_back(title);
        // A Local choice fills in neither titles nor number, so it always gets the empty text
        // below.
        panel.number = sample_titles.size();
    } else if (shared_preview) {
        panel.titles = preview->songs;
        panel.number = preview->song_count;
    }
    if (panel.titles.empty()) {
        // A Shared choice with no folder yet gets the prompt to pick one; every other empty case
        // gets the "none" text.
        const bool asking = choice.kind == Kind::Shared && !choice.folder;
        panel.empty_text = text(asking ? "setup.library.preview_pick" : "setup.library.preview_none");
    }
    // For example, 12 songs with 4 titles shown gives a "more" line with n = 8. There is no line
    // when every title fits.
    if (panel.number > panel.titles.size())
        panel.more = i18n::tf("setup.library.preview_more", { { "n", number_text(panel.number - panel.titles.size()) } });
    if (shared_preview) {
        // The date title is inserted lowercased.
        panel.program = preview->latest_program
            ? i18n::tf("setup.library.preview_last", { { "date", lyrics::to_lower(program::date_title(*preview->latest_program)) } })
            : text("setup.library.preview_none");
    }
    return panel;
}

std::string done_screens_line(const ipc::ScreenAssignment& assignment, std::span<const ipc::DisplayInfo> displays)
{
    // With no displays, or no display in the audience role, the windows line is used.
    if (displays.empty())
        return text("setup.done.screens_windows");
    const RoleNumbers numbers = role_numbers(assignment, displays);
    if (!numbers.audience)
        return text("setup.done.screens_windows");
    if (numbers.stage)
        return i18n::tf("setup.done.screens",
            { { "audience", number_text(*numbers.audience) }, { "stage", number_text(*numbers.stage) } });
    return i18n::tf("setup.done.screens_audience", { { "audience", number_text(*numbers.audience) } });
}

std::string done_look_line(const std::optional<model::ItemId>& default_theme, ThemeNames themes)
{
    std::string name;
    // Falls back to the first theme's name when no default is set or the default is missing. With
    // no themes at all, the name is empty.
    const auto named = default_theme
        ? std::ranges::find_if(themes, [&](const auto& theme) { return theme.first == *default_theme; })
        : themes.end();
    if (named != themes.end())
        name = named->second;
    else if (!themes.empty())
        name = themes.front().second;
    return i18n::tf("setup.done.theme", { { "name", name } });
}

std::string done_songs_line(const LibraryChoice& choice, const std::optional<LibraryPreview>& preview)
{
    switch (choice.kind) {
    case LibraryChoice::Kind::Samples:
        return text("setup.done.songs_samples");
    case LibraryChoice::Kind::Local:
        return text("setup.done.songs_local");
    case LibraryChoice::Kind::Shared:
        break;
    }
    // A Shared choice reports the preview's full song count, or 0 when there is no preview.
    return i18n::tf("setup.done.songs_shared", { { "n", number_text(preview ? preview->song_count : 0) } });
}

std::optional<std::string> logo_file_name(const std::optional<std::string>& logo_path)
{
    if (!logo_path)
        return std::nullopt;
    const std::filesystem::path path(*logo_path);
    const std::filesystem::path name = path.filename();
    // Paths with no real file name, such as "" or ones ending in a separator, as well as "." and
    // "..", give no name.
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    return name.string();
}

std::string done_logo_line(const std::optional<std::string>& logo_path)
{
    if (const std::optional<std::string> file = logo_file_name(logo_path))
        return i18n::tf("setup.done.logo_set", { { "file", *file } });
    return text("setup.done.logo_none");
}

}
