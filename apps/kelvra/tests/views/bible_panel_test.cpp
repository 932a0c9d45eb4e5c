/*
 * Exercises BiblePanel and its passage pane through RecordingOperator. The Panel fixture puts a
 * BibleView into the operator's state and shows the panel at a fixed size; `sync` then redraws it
 * and drains the event queue. Assertions look up children by object name and compare the commands
 * the operator recorded. Some cases skip the widget and call the free helpers (reference_chip,
 * look_menu, show_now, verse_labels, pick_scripture_look) directly on an operator. Most visual
 * cases run under both palettes and save pictures when an output folder is set.
 */
#include "views/bible/bible_panel.hpp"
#include "views/bible/hit_list.hpp"
#include "views/bible/passage_pane.hpp"
#include "window/kit/popup_button.hpp"
#include "window/kit/popup_menu.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/toggles.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include "shell/search_inputs.hpp"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra::views::bible {
namespace {

using namespace views::testing;
using Sent = RecordingOperator::Sent;

// The base view most tests extend. Its one translation is also the active one, which is what the
// translation menu ticks.
appcore::BibleView one_translation()
{
    appcore::BibleView bible;
    bible.translations = { { true, "n78", "Bibelen 1978", "N78", std::nullopt } };
    bible.active = "n78";
    return bible;
}

// A hit with empty text counts as a reference hit. The chip cases build their reference hits this
// way.
appcore::bible::BibleHit hit(std::string label, std::string text, std::vector<kelvra::bible::Highlight> marks = {})
{
    appcore::bible::BibleHit hit;
    hit.label = std::move(label);
    hit.text = std::move(text);
    hit.highlights = std::move(marks);
    hit.is_reference = hit.text.empty();
    return hit;
}

// The marks of the first hit lie after the Norwegian "å", which is two bytes
// in UTF-8 and one unit in UTF-16.
appcore::BibleView norwegian_hits()
{
    appcore::BibleView bible = one_translation();
    bible.query = "elsket verden";
    bible.hits_open = true;
    // Highlights are byte ranges with an exclusive end: 16..22 is "elsket" after the two-byte "å".
    // The second verse is plain ASCII, so its 47..53 ("elsker") has the same offsets in both
    // encodings.
    bible.hits = { hit("Johannes 3,16", "For så har Gud elsket verden at han gav sin Sønn, den enbårne",
                       { { 16, 22 }, { 23, 29 } }),
                   hit("Salme 23,1", "Herren er min hyrde, jeg mangler ikke noe. Gud elsker verden.",
                       { { 47, 53 } }) };
    return bible;
}

appcore::bible_view::VerseLine verse(std::uint16_t chapter, std::uint16_t number, std::string text)
{
    return { chapter, number, std::move(text) };
}

// `calls` is declared first, so it is built before `panel` and destroyed after it; the panel holds
// it by reference. The fixed 900×700 size keeps grab() from falling back to the size hint and
// gives the slide grid a known width.
struct Panel {
    RecordingOperator calls;
    BiblePanel panel { calls };

    Panel(appcore::BibleView bible, bool presenting)
    {
        calls.state.view.bible = std::move(bible);
        calls.state.presenting = presenting;
        panel.resize(900, 700);
        panel.show();
    }

    void sync(const theme::Palette& palette, PassageContext context = {})
    {
        panel.sync(palette, context);
        // Layout and visibility changes may be posted rather than applied at once, so the events
        // are drained before any assertion.
        QApplication::processEvents();
    }

    template <typename T = QWidget>
    T* find(const QString& id) const
    {
        // Searches all descendants by object name. It returns null when the name is absent or the
        // widget is of another type.
        return panel.findChild<T*>(id);
    }

    bool shows(const QString& id) const
    {
        QWidget* widget = find(id);
        // Asks about visibility relative to the panel, so hidden ancestors inside the panel count.
        // A missing widget counts as not shown.
        return widget && widget->isVisibleTo(&panel);
    }
};

void add_passage(appcore::ViewState& view, std::size_t slides)
{
    view.focused_passage = true;
    // Four verses spanning chapters 3 and 4. These also feed the chapter-change labels.
    view.bible.screen.passage = appcore::bible_view::PassageText {
        "King James Version", "KJV",
        { verse(3, 35, "The Father loveth the Son."), verse(3, 36, "He that believeth on the Son hath everlasting life."),
          verse(4, 1, "When therefore the Lord knew"), verse(4, 2, "(Though Jesus himself baptized not)") }
    };
    // Only the count of slides matters here. Zero slides leaves a passage with nothing ready,
    // which shows "bible-pending".
    view.focused_slides.resize(slides);
    view.bible.screen.look = appcore::bible_view::LookSwatch { "Evening", { 20, 30, 60, 255 } };
}

TEST(BiblePanel, WithoutTranslationsOnlyTheEmptyStateShows)
{
    Panel w(appcore::BibleView {}, false);
    w.sync(light);
    EXPECT_TRUE(w.shows("bible-empty"));
    EXPECT_FALSE(w.shows("bible-search"));
    EXPECT_FALSE(w.shows("bible-translation"));
}

TEST(BiblePanel, TheChipShowsHitZerosLabelOnlyWhenItIsAReference)
{
    struct Case {
        std::string query;
        std::vector<appcore::bible::BibleHit> hits;
        std::optional<QString> chip;
    };
    // The chip needs a non-blank query, at least one hit and a first hit that is a reference. The
    // last case has a reference hit, but only at index 1.
    const Case cases[] = {
        { "Joh 3,16", { hit("Johannes 3,16", "") }, QStringLiteral("Johannes 3,16") },
        { "   ", { hit("Johannes 3,16", "") }, std::nullopt },
        { "Joh 3,16", {}, std::nullopt },
        { "elsket", { hit("Johannes 3,16", "For så har Gud elsket verden"), hit("Johannes 3", "") }, std::nullopt },
    };
    for (const Case& c : cases) {
        appcore::BibleView bible = one_translation();
        bible.query = c.query;
        bible.hits = c.hits;
        EXPECT_EQ(reference_chip(bible), c.chip) << c.query;
        Panel w(bible, true);
        w.sync(light);
        EXPECT_EQ(w.shows("bible-chip"), c.chip.has_value()) << c.query;
        if (c.chip) {
            EXPECT_EQ(w.find<QLabel>("bible-chip")->text(), *c.chip);
        }
    }
}

TEST(BiblePanel, TextHitsMarkTheirHighlightsInUtf16Positions)
{
    const appcore::BibleView bible = norwegian_hits();
    // "For så har Gud " is 16 bytes and 15 UTF-16 units: the marks move back
    // by one after the "å".
    HitText text(bible.hits[0].text, bible.hits[0].highlights, light);
    // TextSpan is start and length. The byte range 16..22 becomes start 15 and length 6, and
    // 23..29 becomes start 22 and length 6.
    EXPECT_EQ(text.marks(), (std::vector<TextSpan> { { 15, 6 }, { 22, 6 } }));
    EXPECT_EQ(text.text().mid(15, 6), QStringLiteral("elsket"));
    EXPECT_EQ(text.text().mid(22, 6), QStringLiteral("verden"));
    // A range past the verse is cut to it; an empty one marks nothing.
    HitText cut("Gud", { { 1, 40 }, { 2, 2 } }, light);
    // The end of 40 is clipped to the 3 code units of "Gud", giving start 1 and length 2. The 2..2
    // range is dropped.
    EXPECT_EQ(cut.marks(), (std::vector<TextSpan> { { 1, 2 } }));
    for (const theme::Palette* palette : { &light, &dark }) {
        Panel w(bible, true);
        w.sync(*palette);
        ASSERT_TRUE(w.shows("bible-hits"));
        EXPECT_FALSE(w.shows("bible-note"));
        save_png(grab(w.panel, *palette), QStringLiteral("bible-hits-") + scheme_name(*palette));
    }
}

TEST(BiblePanel, AClickOnAHitOpensItAndGivesTheFocusBack)
{
    Panel w(norwegian_hits(), true);
    w.sync(light);
    w.calls.clear();
    click(*w.find("bible-hit-1"));
    // The hit's object name carries its zero-based index, which the command repeats. The last
    // recorded call shows the focus is handed back after the hit is opened.
    EXPECT_EQ(w.calls.sent, (std::vector<Sent> { { "act", appcore::command::OpenBibleHit { 1 } } }));
    EXPECT_EQ(w.calls.calls.back(), QStringLiteral("focus_main"));
}

TEST(BiblePanel, TheNotesAndTheImportCardByPhase)
{
    appcore::BibleView bible = one_translation();
    bible.query = "  Jeremias 99  ";
    Panel present(bible, true);
    present.sync(light);
    // The query is trimmed before it is quoted. The fixture copies `bible`, so changing the query
    // afterwards does not affect `present`.
    EXPECT_EQ(present.find<QLabel>("bible-note")->text(), QStringLiteral("Nothing found for “Jeremias 99”"));
    EXPECT_FALSE(present.shows("bible-import"));
    bible.query = "";
    Panel prepare(bible, false);
    prepare.sync(light);
    EXPECT_EQ(prepare.find<QLabel>("bible-note")->text(),
              QStringLiteral("Type a reference or a few words and pick a result. Click a slide to show it."));
    EXPECT_TRUE(prepare.shows("bible-import"));
}

TEST(BiblePanel, TheTranslationMenuPicksTheDefaultBible)
{
    appcore::BibleView bible = one_translation();
    // A translation with a source gets that source after a dot in its label. The tick follows
    // `active` ("n78"), not list order.
    bible.translations.push_back({ false, "yv-29", "Norsk Bibel 88/07", "NB88", "YouVersion" });
    for (const auto* palette : { &light, &dark }) {
        Panel w(bible, false);
        w.sync(*palette);
        click(*w.find("bible-translation"));
        // QPointer becomes null if the menu deletes itself on closing. This is why the check after
        // the pick accepts either a deleted or a hidden menu.
        QPointer<PopupMenu> menu = w.panel.findChild<PopupMenu*>("bible-translation-menu");
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->isVisible());
        ASSERT_EQ(menu->row_count(), 2u);
        EXPECT_TRUE(menu->item(0).checked);
        EXPECT_FALSE(menu->item(1).checked);
        EXPECT_EQ(menu->item(0).label, QStringLiteral("Bibelen 1978 (N78)"));
        EXPECT_EQ(menu->item(1).label, QStringLiteral("Norsk Bibel 88/07 (NB88)  ·  YouVersion"));
        save_png(grab(*menu, *palette), QStringLiteral("bible-translation-menu-") + scheme_name(*palette));
        w.calls.clear();
        click(*menu, menu->row_rect(1).center());
        // Lets a deferred close or deletion happen before the menu is checked.
        QApplication::processEvents();
        EXPECT_EQ(w.calls.sent, (std::vector<Sent> { { "dispatch", appcore::command::SetDefaultBible { "yv-29" } } }));
        EXPECT_TRUE(!menu || !menu->isVisible()) << "a chosen row closes the menu";
    }
}

TEST(PassagePane, TheLookMenuOutlivesARedrawAndPicksALook)
{
    for (const auto* palette : { &light, &dark }) {
        Panel w(one_translation(), false);
        add_passage(w.calls.state.view, 2);
        w.calls.state.view.themes = { { model::ItemId {}, "Evening" }, { model::ItemId {}, "Classic" } };
        // Changing one byte keeps the two theme ids apart, so the command can be shown to carry
        // the Classic one.
        w.calls.state.view.themes[1].first.bytes[15] = 1;
        w.sync(*palette);
        click(*w.find("bible-look"));
        QPointer<PopupMenu> menu = w.panel.findChild<PopupMenu*>("bible-look-menu");
        ASSERT_TRUE(menu);
        // The rows are the default look, a separator, then one row per theme, so Evening is row 2
        // and Classic is row 3.
        ASSERT_EQ(menu->row_count(), 4u);
        EXPECT_TRUE(menu->item(1).separator);
        EXPECT_TRUE(menu->item(2).checked) << "the passage's look is Evening";
        save_png(grab(*menu, *palette), QStringLiteral("bible-look-menu-") + scheme_name(*palette));
        // The header with the look picker is rebuilt; the open menu stays.
        w.sync(*palette);
        // The menu object itself survived the rebuild, not just a new menu with the same name.
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->isVisible());
        w.calls.clear();
        click(*menu, menu->row_rect(1).center());
        EXPECT_TRUE(w.calls.sent.empty()) << "the separator picks nothing";
        click(*menu, menu->row_rect(3).center());
        QApplication::processEvents();
        EXPECT_EQ(w.calls.sent, (std::vector<Sent> { { "dispatch",
                                    appcore::command::SetScriptureTheme { w.calls.state.view.themes[1].first } } }));
        EXPECT_TRUE(!menu || !menu->isVisible());
    }
}

TEST(PassagePane, VerseLabelsAcrossChapters)
{
    // A label gains its chapter only where the chapter changes between verses. For 3:35, 3:36,
    // 4:1, 4:2 only the third label reads "4:1". A lone verse shows just its number.
    const std::vector<QString> labels = verse_labels({ verse(3, 35, "a"), verse(3, 36, "b"), verse(4, 1, "c"),
                                                       verse(4, 2, "d") });
    EXPECT_EQ(labels, (std::vector<QString> { "35", "36", "4:1", "2" }));
    EXPECT_EQ(verse_labels({ verse(23, 4, "a") }), (std::vector<QString> { "4" }));
}

TEST(PassagePane, OneAndFiveSlidesTwoToARow)
{
    // Both counts are odd, so the last tile sits alone in its row.
    for (const std::size_t count : { std::size_t { 1 }, std::size_t { 5 } }) {
        Panel w(one_translation(), false);
        add_passage(w.calls.state.view, count);
        w.sync(light);
        EXPECT_EQ(w.find<QLabel>("bible-slide-count")->text(),
                  count == 1 ? QStringLiteral("1 slide") : QStringLiteral("5 slides"));
        QWidget* first = w.find("bible-slide-0");
        QWidget* last = w.find(QStringLiteral("bible-slide-%1").arg(count - 1));
        ASSERT_NE(last, nullptr);
        // The last tile of an odd count keeps half the width.
        EXPECT_NEAR(last->width(), first->width(), 1);
        // Half the grid width plus 1 allows for rounding when the width is split in two.
        EXPECT_LT(last->width(), w.find("bible-slides")->width() / 2 + 1);
    }
}

TEST(PassagePane, TheLiveMarkFollowsTheCover)
{
    struct Case {
        std::optional<show::Override> cover;
        QString mark;
    };
    const Case cases[] = { { std::nullopt, "Live" }, { show::Override::Black, "Behind Black" },
                           { show::Override::Logo, "Behind Logo" } };
    for (const Case& c : cases) {
        for (const theme::Palette* palette : { &light, &dark }) {
            Panel w(one_translation(), true);
            add_passage(w.calls.state.view, 3);
            w.calls.state.view.live_slide = 1;
            // Slide 1 is live. The cover in the context decides how its mark reads.
            w.sync(*palette, PassageContext { c.cover, "Classic", nullptr });
            EXPECT_EQ(w.find("bible-slide-1")->toolTip(), QStringLiteral("Click to show"));
            // Only the live tile carries a mark.
            EXPECT_EQ(w.find("bible-slide-1")->accessibleName(), c.mark);
            EXPECT_EQ(w.find("bible-slide-0")->accessibleName(), QString());
            if (c.cover == show::Override::Black)
                save_png(grab(w.panel, *palette), QStringLiteral("bible-passage-present-behind-black-") + scheme_name(*palette));
        }
    }
}

TEST(PassagePane, ButtonsByPhaseAndSlides)
{
    struct Case {
        bool presenting;
        std::size_t slides;
        bool saved;
    };
    // Each case clicks both buttons. The expected list below holds exactly what those clicks may
    // send.
    for (const Case c : { Case { false, 3, false }, Case { true, 3, true }, Case { true, 0, false } }) {
        Panel w(one_translation(), c.presenting);
        add_passage(w.calls.state.view, c.slides);
        w.calls.state.view.bible.screen.is_saved = c.saved;
        w.sync(light);
        EXPECT_EQ(w.shows("bible-show"), c.presenting);
        EXPECT_EQ(w.shows("bible-pending"), c.slides == 0);
        EXPECT_EQ(w.shows("bible-slide-count"), c.slides > 0);
        w.calls.clear();
        click(*w.find("bible-add"));
        click(*w.find("bible-save"));
        std::vector<Sent> expected;
        // Adding needs slides. Saving also needs the passage not to be saved yet.
        if (c.slides > 0)
            expected.push_back({ "act", appcore::command::AddScriptureToService {} });
        if (c.slides > 0 && !c.saved)
            expected.push_back({ "act", appcore::command::SavePassage {} });
        EXPECT_EQ(w.calls.sent, expected);
        if (!c.presenting)
            save_png(grab(w.panel, light), QStringLiteral("bible-passage-prepare-light"));
    }
}

TEST(PassagePane, ShowNowChecksTheFocusAndGoesToPracticeWhilePractising)
{
    struct Case {
        bool passage;
        std::size_t slides;
        bool practising;
        std::vector<Sent> sent;
    };
    // Triggering slide 0 goes through `dispatch` normally and through `act` while a practice page
    // is open. Nothing is sent without a focused passage or without slides.
    const Case cases[] = {
        { true, 2, false, { { "dispatch", appcore::command::Trigger { 0 } } } },
        { true, 2, true, { { "act", appcore::command::Trigger { 0 } } } },
        { false, 2, false, {} },
        { true, 0, true, {} },
    };
    for (const Case& c : cases) {
        RecordingOperator calls;
        add_passage(calls.state.view, c.slides);
        // This overrides the focus that add_passage set, so the no-passage case really has none.
        calls.state.view.focused_passage = c.passage;
        if (c.practising)
            calls.state.practice_page = shell::LearnPage {};
        show_now(calls);
        EXPECT_EQ(calls.sent, c.sent);
    }
    // The button follows the same path as the first case.
    Panel w(one_translation(), true);
    add_passage(w.calls.state.view, 2);
    w.sync(light);
    w.calls.clear();
    click(*w.find("bible-show"));
    EXPECT_EQ(w.calls.sent, (std::vector<Sent> { { "dispatch", appcore::command::Trigger { 0 } } }));
}

TEST(PassagePane, TheLookMenuTicksEveryThemeOfTheLooksName)
{
    appcore::ViewState view;
    // Two themes share the name "Evening". Looks are matched by name, so both get ticks while the
    // Classic row does not.
    view.themes = { { model::ItemId {}, "Evening" }, { model::ItemId {}, "Classic" }, { model::ItemId {}, "Evening" } };
    view.themes[1].first.bytes[15] = 1;
    view.bible.screen.look = appcore::bible_view::LookSwatch { "Evening", {} };
    std::vector<LookItem> items = look_menu(view, "Classic");
    ASSERT_EQ(items.size(), 5u);
    // The default row names the default theme in parentheses. With no default given, the
    // parentheses stay empty.
    EXPECT_EQ(items[0].text, QStringLiteral("Default Look (Classic)"));
    EXPECT_FALSE(items[0].ticked);
    EXPECT_TRUE(items[1].separator);
    EXPECT_TRUE(items[2].ticked);
    EXPECT_FALSE(items[3].ticked);
    EXPECT_TRUE(items[4].ticked);
    EXPECT_EQ(look_label(view.bible.screen, "Classic"), QStringLiteral("Look: Evening"));
    // Once the default look is in use, only the default row is ticked.
    view.bible.screen.default_look = true;
    items = look_menu(view, std::nullopt);
    EXPECT_EQ(items[0].text, QStringLiteral("Default Look ()"));
    EXPECT_TRUE(items[0].ticked);
    EXPECT_FALSE(items[2].ticked || items[4].ticked);
    EXPECT_EQ(look_label(view.bible.screen, std::nullopt), QStringLiteral("Look: Default Look ()"));

    RecordingOperator calls;
    calls.state.view = view;
    // The argument is a menu row. Row 1 is the separator and sends nothing, row 3 maps to
    // themes[1], and no row means the default look. This is why three calls produce two commands.
    pick_scripture_look(calls, 1);
    pick_scripture_look(calls, 3);
    pick_scripture_look(calls, std::nullopt);
    EXPECT_EQ(calls.sent, (std::vector<Sent> { { "dispatch", appcore::command::SetScriptureTheme { view.themes[1].first } },
                                               { "dispatch", appcore::command::SetScriptureTheme { std::nullopt } } }));
}

TEST(PassagePane, NoticesWhenTheTextIsMissing)
{
    struct Case {
        std::optional<appcore::PendingText> pending;
        QString text;
    };
    // Without pending text the notice says the translation is missing. Otherwise it repeats the
    // pending text exactly.
    const Case cases[] = {
        { std::nullopt, "This translation is not installed" },
        { appcore::PendingText { "Fetching the text from YouVersion …", true }, "Fetching the text from YouVersion …" },
    };
    for (const Case& c : cases) {
        Panel w(one_translation(), false);
        add_passage(w.calls.state.view, 0);
        // Removing the passage is what brings up the notice. With zero slides, "bible-pending"
        // shows as well.
        w.calls.state.view.bible.screen.passage.reset();
        w.calls.state.view.pending_text = c.pending;
        w.sync(light);
        QWidget* notice = w.find("bible-notice");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->findChild<QLabel*>()->text(), c.text);
        EXPECT_TRUE(w.shows("bible-pending"));
    }
}

}
}
