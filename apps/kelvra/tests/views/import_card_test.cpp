/*
 * Tests the Bible import card and the empty state that holds it. ImportCard is synced with a
 * prominent flag, the Bible view and a palette. That flag decides whether the add button is
 * painted as primary, and the YouVersion status in the view feeds a status line. Both buttons
 * report to the RecordingOperator, and EmptyState is checked for its texts and for a card wired
 * the same way.
 */
#include "views/bible/empty_state.hpp"
#include "views/bible/import_card.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"
#include "window/kit/push_button.hpp"

#include <QLabel>

#include <gtest/gtest.h>

namespace kelvra::views::bible {
namespace {

using namespace views::testing;

// A default BibleView has no YouVersion status, so the status line is hidden. Once a status is
// set, the line shows it word for word.
TEST(ImportCard, ProminentOrPlainWithItsStatusLine)
{
    RecordingOperator calls;
    ImportCard card(calls);
    appcore::BibleView bible;
    card.sync(true, bible, light);
    EXPECT_TRUE(card.status().isHidden());
    bible.youversion.status = "Kelvra has no YouVersion key, so text cannot be fetched from there.";
    card.sync(false, bible, light);
    EXPECT_FALSE(card.status().isHidden());
    EXPECT_EQ(card.status().text(), QString::fromStdString(*bible.youversion.status));
}

// The YouVersion button is always plain, so it is the reference: a pixel inside the add button
// differs from it only when the card is prominent.
TEST(ImportCard, TheAddButtonIsPrimaryOnlyWhenProminent)
{
    RecordingOperator calls;
    ImportCard card(calls);
    card.resize(720, 120);
    for (const bool prominent : {true, false}) {
        card.sync(prominent, {}, light);
        card.show();
        const auto image = grab(card.import_button(), light);
        // Four pixels in from the left edge at mid-height lies on the button's fill for both
        // buttons.
        const QPoint inside(4, card.import_button().height() / 2);
        const QRgb plain = grab(card.youversion_button(), light).pixel(inside);
        EXPECT_EQ(image.pixel(inside) != plain, prominent);
    }
}

// The add button asks the operator to open the import, and the YouVersion button dispatches the
// picker command, in click order.
TEST(ImportCard, ButtonsOpenTheImportOrTheYouVersionPicker)
{
    RecordingOperator calls;
    ImportCard card(calls);
    card.resize(720, 120);
    card.sync(false, {}, light);
    card.show();
    click(card.import_button());
    click(card.youversion_button());
    EXPECT_EQ(calls.calls, QStringList({QStringLiteral("open_import"), QStringLiteral("dispatch OpenYouVersionPicker")}));
}

TEST(ImportCard, Pictures)
{
    RecordingOperator calls;
    appcore::BibleView bible;
    bible.youversion.status = "Kelvra has no YouVersion key, so text cannot be fetched from there.";
    for (const auto* palette : {&light, &dark}) {
        for (const bool prominent : {true, false}) {
            ImportCard card(calls);
            card.resize(720, 130);
            card.sync(prominent, bible, *palette);
            save_png(grab(card, *palette),
                QStringLiteral("import_card_%1_%2").arg(prominent ? "prominent" : "plain", scheme_name(*palette)));
        }
    }
}

// Checks the heading and explanation labels and clicks the embedded card's add button in each
// palette. A fresh EmptyState per palette means the count of 2 shows each instance's card is
// wired.
TEST(EmptyState, ShowsTheBookTheTextsAndTheProminentCard)
{
    RecordingOperator calls;
    for (const auto* palette : {&light, &dark}) {
        EmptyState empty(calls);
        empty.resize(760, 420);
        empty.sync(*palette);
        QStringList texts;
        for (const auto* label : empty.findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("No Bible Installed")));
        EXPECT_TRUE(texts.contains(
            QStringLiteral("Add a translation your church may use, then search and show scripture here.")));
        click(empty.card().import_button());
        save_png(grab(empty, *palette), QStringLiteral("bible_empty_%1").arg(scheme_name(*palette)));
    }
    EXPECT_EQ(calls.calls.count(QStringLiteral("open_import")), 2);
}

} // namespace
} // namespace kelvra::views::bible
