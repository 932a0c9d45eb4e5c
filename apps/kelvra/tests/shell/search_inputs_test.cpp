/*
 * Tests the library and Bible search fields made by library_search and bible_search, and what
 * library_search_return does on Return. Each test puts rows or a scripture reference into the
 * RecordingOperator's state, builds a field and sets its text. It then clears the log, so only the
 * effects of the Return or the keystroke under test remain. Commands are compared by value; other
 * side effects are read as strings from calls.
 */
#include "shell/search_inputs.hpp"

#include "recording_operator.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kelvra::shell {
namespace {

using Of = appcore::LibraryKind::Of;
using views::testing::RecordingOperator;
namespace c = appcore::command;

// Builds a minimal library row of the given kind and title. Unless an id is passed, each row gets
// a freshly generated one, so rows never share an id by accident.
appcore::LibraryRow row(Of kind, std::string title, model::ItemId id = model::ItemId::generate())
{
    appcore::LibraryRow r;
    r.kind.of = kind;
    r.title = std::move(title);
    r.id = id;
    return r;
}

void set_rows(RecordingOperator& op, std::vector<appcore::LibraryRow> rows)
{
    // The library is held as a shared pointer to a const vector. Swapping the pointer is how a
    // test replaces the rows the field sees.
    op.state.view.library_rows.rows = std::make_shared<const std::vector<appcore::LibraryRow>>(std::move(rows));
}

TEST(SearchInputs, EveryChangeSendsTheWholeTextAndFocusIsReported)
{
    RecordingOperator op;
    std::unique_ptr<SearchInput> field(library_search(op));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Search songs, the Bible and more"));
    // Typing " ab" sends SetSearch three times, once per keystroke. The third send carries the
    // whole text " ab" with its leading space, so the field does not trim what it sends.
    QTest::keyClicks(field.get(), QStringLiteral(" ab"));
    ASSERT_EQ(op.sent.size(), 3u);
    EXPECT_EQ(op.sent[2].command, appcore::Command(c::SetSearch{" ab"}));
    // A synthetic FocusIn, sent directly, is enough for the field to report set_search_focused
    // true.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(field.get(), &in);
    EXPECT_EQ(op.calls.last(), QStringLiteral("set_search_focused true"));
}

TEST(SearchInputs, ReturnAddsTheFirstSongThenASlideSetThenMedia)
{
    const auto song = row(Of::Song, "Amazing Grace");
    const auto deck = row(Of::Deck, "Announcements");
    const auto clip = row(Of::Media, "Intro video");
    const auto service = row(Of::Service, "Sunday");
    struct Case {
        const char* name;
        std::vector<appcore::LibraryRow> rows;
        std::optional<appcore::LibraryRow> added;
    };
    // Return prefers a song, then a slide deck, then media, and never adds a service. In the first
    // case the song comes last in the list and is still picked, so list order does not decide.
    // With only a service, nothing is added.
    const Case cases[] = {
        {"song first", {service, clip, deck, song}, song},
        {"slide set before media", {clip, deck}, deck},
        {"media", {service, clip}, clip},
        {"only services", {service}, std::nullopt},
    };
    for (const auto& test : cases) {
        RecordingOperator op;
        set_rows(op, test.rows);
        std::unique_ptr<SearchInput> field(library_search(op));
        field->setText(QStringLiteral("a"));
        // setText may itself log a search update; clearing here leaves only what Return does.
        op.clear();
        library_search_return(op, *field, false);
        // With no target, Return only hands focus back and leaves the typed "a" in the field.
        if (!test.added) {
            EXPECT_EQ(op.calls, QStringList{QStringLiteral("focus_main")}) << test.name;
            EXPECT_EQ(field->text(), QStringLiteral("a"));
            continue;
        }
        ASSERT_GE(op.sent.size(), 1u) << test.name;
        EXPECT_EQ(op.sent[0].command, appcore::Command(c::AddToService{test.added->id})) << test.name;
        // The second logged call is the toast naming the added title in curly quotes.
        EXPECT_EQ(op.calls[1], QString::fromStdString("show_toast Added “" + test.added->title + "” to the service"));
        EXPECT_TRUE(field->text().isEmpty());
        // After an add, the last command is an empty SetSearch, so the core's query empties along
        // with the field.
        EXPECT_EQ(op.sent.back().command, appcore::Command(c::SetSearch{""})) << "the core's search empties too";
    }
}

TEST(SearchInputs, ReturnShowsOrAddsARecognisedReference)
{
    // A recognised reference with one default range. Its translation and ranges are copied into
    // the expected FocusScripture and AddScripture.
    const appcore::SearchScripture psalm{"Psalm 23", "kjv", {kelvra::bible::RefRange{}}};
    struct Case {
        const char* name;
        bool presenting;
        bool command;
        bool ready;
        std::vector<appcore::Command> sent;
        bool focus_back;
    };
    const c::FocusScripture focus{psalm.translation, psalm.ranges};
    const c::AddScripture add{psalm.translation, psalm.ranges};
    // Presenting without Ctrl and with a ready show: the passage is focused, Trigger{0} is sent
    // and focus returns. Without ready slides only the focus is sent. Ctrl, or not presenting,
    // adds the passage instead, and in those cases focus is not handed back.
    const Case cases[] = {
        {"present shows it", true, false, true, {focus, c::Trigger{0}}, true},
        {"present without slides", true, false, false, {focus}, true},
        {"present with ctrl adds", true, true, true, {add}, false},
        {"prepare adds", false, false, true, {add}, false},
    };
    for (const auto& test : cases) {
        RecordingOperator op;
        // A deck row is present too, yet the reference wins over it as the Return target in every
        // case.
        set_rows(op, {row(Of::Deck, "Psalm slides")});
        op.state.view.search_scripture = psalm;
        op.state.presenting = test.presenting;
        op.state.show_now_ready = test.ready;
        std::unique_ptr<SearchInput> field(library_search(op));
        field->setText(QStringLiteral("Sal 23"));
        op.clear();
        library_search_return(op, *field, test.command);
        // SetSearch sends are filtered out, so the comparison covers only the actions Return took.
        std::vector<appcore::Command> sent;
        for (const auto& one : op.sent)
            if (!std::holds_alternative<c::SetSearch>(one.command))
                sent.push_back(one.command);
        EXPECT_EQ(sent, test.sent) << test.name;
        EXPECT_TRUE(field->text().isEmpty()) << test.name;
        EXPECT_EQ(op.calls.contains(QStringLiteral("focus_main")), test.focus_back) << test.name;
    }
}

TEST(SearchInputs, ReturnInABlankFieldOnlyGivesTheFocusBack)
{
    RecordingOperator op;
    set_rows(op, {row(Of::Song, "Amazing Grace")});
    std::unique_ptr<SearchInput> field(library_search(op));
    // Text made only of spaces counts as blank. Even with a song in the library, a real Return key
    // only gives the focus back.
    field->setText(QStringLiteral("   "));
    op.clear();
    QTest::keyClick(field.get(), Qt::Key_Return);
    EXPECT_EQ(op.calls, QStringList{QStringLiteral("focus_main")});
}

TEST(SearchInputs, BibleReturnOpensTheFirstHitAndAddsOrShowsIt)
{
    RecordingOperator op;
    std::unique_ptr<SearchInput> field(bible_search(op));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Search the Bible"));
    // With zero Bible hits, Return only gives focus back.
    QTest::keyClick(field.get(), Qt::Key_Return);
    EXPECT_EQ(op.calls, QStringList{QStringLiteral("focus_main")}) << "no hits";

    op.state.bible_hit_count = 2;
    op.clear();
    // With hits, Ctrl+Return opens the first hit and adds it to the service, then focuses the
    // console.
    QTest::keyClick(field.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(op.calls, (QStringList{QStringLiteral("dispatch OpenBibleHit"), QStringLiteral("dispatch AddScriptureToService"),
                            QStringLiteral("focus_main")}));

    op.state.presenting = true;
    op.state.show_now_ready = true;
    op.clear();
    // While presenting with a ready show, a plain Return opens the hit and triggers it instead of
    // adding.
    QTest::keyClick(field.get(), Qt::Key_Return);
    EXPECT_EQ(op.calls, (QStringList{QStringLiteral("dispatch OpenBibleHit"), QStringLiteral("dispatch Trigger"),
                            QStringLiteral("focus_main")}));

    // Text the Operator puts in sends no query of itself.
    op.clear();
    field->setText(QStringLiteral("John 3:16"));
    EXPECT_TRUE(op.calls.isEmpty());
    // One typed key after setText sends SetBibleQuery with the whole text, "John 3:16a", not just
    // the new character.
    QTest::keyClicks(field.get(), QStringLiteral("a"));
    EXPECT_EQ(op.sent.back().command, appcore::Command(c::SetBibleQuery{"John 3:16a"}));
}

} // namespace
} // namespace kelvra::shell
