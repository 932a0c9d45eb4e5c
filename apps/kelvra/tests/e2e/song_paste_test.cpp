// A song made from the clipboard in the real console, with the real renderer
// and picture worker, as a new user makes one: the lyrics copied from
// elsewhere are pasted with Paste Song, a third section is written in the
// lyrics field, the sung order is built from the section chips, and on the
// slides a word is fixed where it stands. Quit at once, the song's file
// holds all of it, and a new start shows it.

#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"

#include "console_driver.hpp"
// After the driver, whose test framework Xlib's macros would hit.
#include "clipboard_text.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace kelvra::console {
namespace {

using namespace testing;

// As copied from a song sheet: headings on lines of their own.
constexpr const char* copied_lyrics = "Verse 1\n"
                                      "Morning light on every hill\n"
                                      "Every field is waking still\n"
                                      "\n"
                                      "Chorus\n"
                                      "Sing to the maker of the day\n"
                                      "Sing and never fade away\n";

// The third section as the user writes it below the pasted ones, with a
// slip in its last word.
constexpr const char* written_section = "\n\n[Verse 2]\nEvening falls on every shore\nWe will sing for evermroe";
constexpr const char* slipped_line = "We will sing for evermroe";
constexpr const char* fixed_line = "We will sing for evermore";
constexpr std::size_t slipped_words = 5;

bool bright(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xff) > 180 && ((pixel >> 8) & 0xff) > 180 && (pixel & 0xff) > 180;
}

// Spans [first, last) of the indices where `filled` holds, with gaps of at
// most `bridge` closed.
std::vector<std::pair<int, int>> spans(const std::vector<bool>& filled, int bridge)
{
    std::vector<std::pair<int, int>> found;
    for (int at = 0; at < static_cast<int>(filled.size()); ++at) {
        if (!filled[static_cast<std::size_t>(at)])
            continue;
        if (!found.empty() && at - found.back().second <= bridge)
            found.back().second = at + 1;
        else
            found.emplace_back(at, at + 1);
    }
    return found;
}

// The rows of white text on a slide picture: one span per text line. The
// window's own background shows at the rounded corners.
std::vector<std::pair<int, int>> text_lines(const Picture& picture)
{
    constexpr int corner = 8;
    std::vector<bool> filled(static_cast<std::size_t>(picture.height), false);
    for (int y = corner; y < picture.height - corner; ++y)
        for (int x = corner; x < picture.width - corner && !filled[static_cast<std::size_t>(y)]; ++x)
            filled[static_cast<std::size_t>(y)] = bright(picture.at(x, y));
    return spans(filled, 3);
}

// The columns of the words of one text line, given how many words it has:
// the widest gaps between inked columns are the spaces.
std::vector<std::pair<int, int>> words_of(const Picture& picture, std::pair<int, int> line, std::size_t words)
{
    std::vector<bool> inked(static_cast<std::size_t>(picture.width), false);
    for (int x = 0; x < picture.width; ++x)
        for (int y = line.first; y < line.second && !inked[static_cast<std::size_t>(x)]; ++y)
            inked[static_cast<std::size_t>(x)] = bright(picture.at(x, y));
    const std::vector<std::pair<int, int>> runs = spans(inked, 0);
    if (runs.size() < words)
        return {};
    std::vector<std::size_t> gaps(runs.size() - 1);
    for (std::size_t at = 0; at < gaps.size(); ++at)
        gaps[at] = at;
    std::sort(gaps.begin(), gaps.end(), [&](std::size_t a, std::size_t b) {
        return runs[a + 1].first - runs[a].second > runs[b + 1].first - runs[b].second;
    });
    gaps.resize(words - 1);
    std::sort(gaps.begin(), gaps.end());
    std::vector<std::pair<int, int>> found;
    std::size_t first = 0;
    for (const std::size_t gap : gaps) {
        found.emplace_back(runs[first].first, runs[gap].second);
        first = gap + 1;
    }
    found.emplace_back(runs[first].first, runs.back().second);
    return found;
}

// The smallest box around the pixels that differ between two pictures of one size.
std::optional<Element> changed(const Picture& before, const Picture& after)
{
    if (before.width != after.width || before.height != after.height)
        return std::nullopt;
    int left = after.width;
    int top = after.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (before.at(x, y) == after.at(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return std::nullopt;
    return Element { left, top, right - left + 1, bottom - top + 1 };
}

// Writes the picture as a PPM file under KELVRA_TEST_OUT, to look at when a
// step fails.
void keep(const Picture& picture, const std::string& name)
{
    const char* out = std::getenv("KELVRA_TEST_OUT");
    if (!out || !*out)
        return;
    fs::create_directories(out);
    std::ofstream file(fs::path(out) / (name + ".ppm"), std::ios::binary);
    file << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (const std::uint32_t pixel : picture.pixels) {
        const char rgb[] = { static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel) };
        file.write(rgb, 3);
    }
}

std::size_t bright_pixels(const Picture& picture)
{
    return static_cast<std::size_t>(std::count_if(picture.pixels.begin(), picture.pixels.end(), bright));
}

class SongPasteEndToEnd : public DrivenConsole {
protected:
    void SetUp() override
    {
        DrivenConsole::SetUp();
        ::setenv("KELVRA_BUILDER_MAP", "1", 1);
    }

    std::optional<Element> element(const std::string& id)
    {
        const std::optional<Element> found = wait_for_element(map_, id);
        if (!found)
            ADD_FAILURE() << "no element " << id << " in\n" << read_text(map_);
        return found;
    }

    bool click(Keyboard& keyboard, const std::string& id, double across = 0.5)
    {
        return keyboard.focus("Kelvra") && keyboard.click_element("Kelvra", map_, id, across);
    }

    // The song made from the clipboard, as stored: the one holding the
    // pasted chorus.
    std::optional<model::Song> pasted_song() const
    {
        const auto songs = model::Library::open(library_).value().list_songs();
        if (!songs)
            return std::nullopt;
        for (const model::Song& song : songs->items) {
            for (const model::Section& section : song.sections) {
                if (std::find(section.lines.begin(), section.lines.end(), "Sing and never fade away") != section.lines.end())
                    return song;
            }
        }
        return std::nullopt;
    }

    // Waits until the stored song satisfies `holds`; the song when it does.
    template <typename Holds> std::optional<model::Song> wait_for_song(Holds holds) const
    {
        std::optional<model::Song> found;
        eventually([&] {
            found = pasted_song();
            return found && holds(*found);
        });
        return found && holds(*found) ? found : std::nullopt;
    }

    // The picture inside the frame of filmstrip slide `k`, without its
    // caption and its selection border.
    Picture thumb(Keyboard& keyboard, std::size_t k)
    {
        const auto found = elements(map_);
        const auto it = found.find("lys-thumb-" + std::to_string(k));
        if (it == found.end())
            return {};
        const Element& at = it->second;
        return keyboard.grab("Kelvra", Element { at.x + 8, at.y + 8, 112, 56 });
    }

    // Waits until the filmstrip shows four slides, each with its picture,
    // the chorus's twice in the second and fourth place; their pictures.
    std::optional<std::array<Picture, 4>> filmstrip(Keyboard& keyboard)
    {
        if (!element("lys-thumb-3"))
            return std::nullopt;
        std::array<Picture, 4> shown;
        const bool drawn = eventually([&] {
            for (std::size_t k = 0; k < shown.size(); ++k)
                shown[k] = thumb(keyboard, k);
            const bool pictured = std::all_of(shown.begin(), shown.end(), [](const Picture& p) { return bright_pixels(p) > 40; });
            return pictured && !elements(map_).contains("lys-thumb-4") && shown[1] == shown[3] && shown[0] != shown[1]
                && shown[0] != shown[2] && shown[1] != shown[2];
        });
        if (!drawn) {
            ADD_FAILURE() << "the filmstrip shows Verse 1, Chorus, Verse 2, Chorus, each with its picture\n" << read_text(map_);
            for (std::size_t k = 0; k < shown.size(); ++k)
                std::cout << "slide " << k << ": " << bright_pixels(shown[k]) << " bright pixels\n";
            return std::nullopt;
        }
        return shown;
    }

    // The slide canvas once its picture shows `lines` lines of text, unlike
    // the picture `unlike` when one is given, and has held still for a while.
    std::optional<Picture> canvas_with_lines(
        Keyboard& keyboard, const Element& canvas, std::size_t lines, const Picture* unlike = nullptr)
    {
        auto [last, shown] = still_area(keyboard, canvas,
            [&](const Picture& now) { return text_lines(now).size() == lines && (!unlike || now != *unlike); });
        if (!shown) {
            keep(last, "song-paste-canvas");
            std::cout << "the stage shows " << text_lines(last).size() << " lines of text\n";
            return std::nullopt;
        }
        return last;
    }
};

TEST_F(SongPasteEndToEnd, APastedSongWrittenOrderedAndFixedOnItsSlideIsKeptAtAQuitAndShownAfterANewStart)
{
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    std::array<Picture, 4> first_strip;
    {
        const std::unique_ptr<ConsoleProcess> console = start();

        // The lyrics copied from a song sheet, pasted with Paste Song: the
        // editor opens on the new song's text.
        {
            ClipboardText copied(copied_lyrics);
            ASSERT_TRUE(copied.owned());
            ASSERT_TRUE(keyboard.focus("Kelvra"));
            keyboard.press(XK_v, true, true);
            ASSERT_TRUE(wait_for_song([](const model::Song& song) { return song.sections.size() == 2; }))
                << "Paste Song stores the two sections copied\n" << console->log();
        }
        ASSERT_TRUE(element("lyrics"));

        // The third section written at the end of the text.
        ASSERT_TRUE(click(keyboard, "lyrics"));
        keyboard.press(XK_End, true);
        keyboard.type(written_section);
        const auto written = wait_for_song([](const model::Song& song) {
            return song.sections.size() == 3 && song.sections[2].label == "Verse 2"
                && song.sections[2].lines == std::vector<std::string> { "Evening falls on every shore", slipped_line };
        });
        ASSERT_TRUE(written) << "the section written reaches the song's file\n" << console->log();

        // The sung order: the three sections as they stand, and the chorus's
        // chip added at its end.
        ASSERT_TRUE(element("arrangement-chip-2"));
        ASSERT_TRUE(element("section-chip-2"));
        ASSERT_TRUE(click(keyboard, "section-chip-1"));
        const auto ordered = wait_for_song([](const model::Song& song) { return song.arrangement.size() == 4; });
        ASSERT_TRUE(ordered) << "the chip adds the chorus to the order\n" << console->log();
        const std::vector<model::SectionId> order { ordered->sections[0].id, ordered->sections[1].id,
            ordered->sections[2].id, ordered->sections[1].id };
        EXPECT_EQ(ordered->arrangement, order) << "Verse 1, Chorus, Verse 2, Chorus";

        // The slides, in that order, each with its picture.
        ASSERT_TRUE(click(keyboard, "editor-mode", 0.25));
        const auto strip = filmstrip(keyboard);
        ASSERT_TRUE(strip) << console->log();
        first_strip = *strip;

        // The third slide, Verse 2, on the stage.
        const auto canvas = element("lys-canvas");
        ASSERT_TRUE(canvas);
        const auto first_slide = canvas_with_lines(keyboard, *canvas, 2);
        ASSERT_TRUE(first_slide) << "the first slide's two lines on the stage";
        ASSERT_TRUE(click(keyboard, "lys-thumb-2"));
        const auto third = canvas_with_lines(keyboard, *canvas, 2, &*first_slide);
        ASSERT_TRUE(third) << "the third slide on the stage";

        // A click into the slipped word: the caret stands there, in that line.
        const auto lines = text_lines(*third);
        const auto words = words_of(*third, lines[1], slipped_words);
        ASSERT_EQ(words.size(), slipped_words) << "the words of the second line";
        const auto [word_start, word_end] = words.back();
        const int line_y = (lines[1].first + lines[1].second) / 2;
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        ASSERT_TRUE(keyboard.click("Kelvra", canvas->x + word_start + (word_end - word_start) / 3, canvas->y + line_y));
        std::optional<Element> caret;
        ASSERT_TRUE(eventually([&] {
            caret = changed(*third, keyboard.grab("Kelvra", *canvas));
            return caret.has_value();
        })) << "a caret shows";
        EXPECT_LE(caret->width, 6) << "only a caret is drawn";
        EXPECT_GE(caret->x + caret->width, word_start) << "the caret stands in the word clicked";
        EXPECT_LE(caret->x, word_end);
        const int caret_middle = caret->y + caret->height / 2;
        EXPECT_GT(caret_middle, lines[1].first) << "in the line clicked, not the one above";
        EXPECT_LT(caret_middle, lines[1].second);

        // The word chosen with a double click a little further in, and typed
        // anew; quit at once.
        ASSERT_TRUE(keyboard.double_click("Kelvra", canvas->x + word_start + (word_end - word_start) * 2 / 3, canvas->y + line_y));
        keyboard.type("evermore");
        keyboard.press(XK_q, true);
        EXPECT_EQ(console->wait_exit(60s), 0) << console->log();
        EXPECT_TRUE(console->says("[app] shut down cleanly", 0s)) << console->log();
    }

    // The song's file: three sections, the order and the fix.
    const std::optional<model::Song> kept = pasted_song();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->sections.size(), 3u);
    EXPECT_EQ(kept->sections[0].label, "Verse 1");
    EXPECT_EQ(kept->sections[1].label, "Chorus");
    EXPECT_EQ(kept->sections[2].label, "Verse 2");
    EXPECT_EQ(kept->sections[2].lines, (std::vector<std::string> { "Evening falls on every shore", fixed_line }))
        << "the fix typed just before the quit";
    EXPECT_EQ(kept->arrangement, (std::vector<model::SectionId> { kept->sections[0].id, kept->sections[1].id,
                                     kept->sections[2].id, kept->sections[1].id }));

    // A new start: the song's entry in the service opens in the editor on
    // the same slides, the third with its fix.
    const auto services = model::Library::open(library_).value().list_services();
    ASSERT_TRUE(services);
    std::optional<std::size_t> entry;
    for (const model::Service& service : services->items) {
        for (std::size_t at = 0; at < service.entries.size(); ++at) {
            const auto* item = std::get_if<model::ItemEntry>(&service.entries[at].value);
            if (item && item->item == kept->id)
                entry = at;
        }
    }
    ASSERT_TRUE(entry) << "the song was pasted into the open service";
    const std::unique_ptr<ConsoleProcess> again = start();
    ASSERT_TRUE(click(keyboard, "program-row-" + std::to_string(*entry)));
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_e, true);
    ASSERT_TRUE(element("arrangement-chip-3"));
    EXPECT_FALSE(elements(map_).contains("arrangement-chip-4")) << read_text(map_);
    EXPECT_FALSE(elements(map_).contains("section-chip-3")) << read_text(map_);
    const auto strip = filmstrip(keyboard);
    ASSERT_TRUE(strip) << again->log();
    EXPECT_EQ((*strip)[0], first_strip[0]);
    EXPECT_EQ((*strip)[1], first_strip[1]);
    EXPECT_NE((*strip)[2], first_strip[2]) << "the third slide shows the fix";
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_q, true);
    EXPECT_EQ(again->wait_exit(60s), 0) << again->log();
}

}
}
