/*
 * Tests the YouVersion translation sheet. render builds a scrim-wrapped sheet inside a host window
 * from a PickerView, and sync later updates the same sheet from new view models. The helpers make
 * VersionRow values, gather every shown text from QLabel and ElidedText children, and flush
 * deferred deletions so that widgets replaced by a sync disappear before lookups. The tests find
 * widgets by objectName and check the commands that the recording operator captures from clicks.
 * Pixel tests sample the frame's colour and save pictures for the light and dark palettes.
 */
#include "window/sheets/youversion_sheet.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include "window/kit/elided_text.hpp"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

// The name and abbreviation are copied into the version before they are moved into the row's own
// fields, so the two assignment orders cannot be swapped. The language tag and language are the
// same for every row.
appcore::VersionRow version_row(std::uint32_t id, std::string name, std::string abbreviation, bool added)
{
    appcore::VersionRow row;
    row.version.id = id;
    row.version.title = name;
    row.version.abbreviation = abbreviation;
    row.version.language_tag = "nb";
    row.name = std::move(name);
    row.abbreviation = std::move(abbreviation);
    row.language = "Norwegian (Bokmål)";
    row.added = added;
    return row;
}

std::vector<appcore::VersionRow> two_rows()
{
    // Row 0 is not added and row 1 is added, so only index 0 gets an add button.
    return {version_row(29, "Norsk Bibel 88/07", "NB88", false), version_row(121, "Bibelen 2011", "N11BM", true)};
}

QStringList texts_of(QWidget& widget)
{
    QStringList texts;
    for (auto* label : widget.findChildren<QLabel*>()) {
        // Every label must use plain text, so names from the view model are shown as written and
        // are never read as markup.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        texts << label->text();
    }
    // ElidedText has no meta-object of its own, so it is told by its type.
    for (auto* child : widget.findChildren<QWidget*>())
        if (auto* line = dynamic_cast<ElidedText*>(child))
            texts << line->text();
    return texts;
}

// The frames a sync replaced are deleted on the next turn of the event loop.
void settle()
{
    QApplication::processEvents();
    // Deleting directly makes sure the replaced frames are destroyed before the next findChild,
    // even if processEvents left some of those events posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// This fixture owns the host window and the operator that records sent commands. It also keeps a
// non-owning pointer to the sheet that render placed in the window.
struct Sheet {
    QWidget window;
    RecordingOperator calls;
    youversion_sheet::YouVersionSheet* sheet = nullptr;

    explicit Sheet(const appcore::PickerView& picker, const theme::Palette& palette = light)
    {
        // A fixed window size keeps the frame geometry and the sampled pixel positions the same on
        // every run.
        window.resize(1320, 820);
        sheet = youversion_sheet::render(window, picker, palette, calls);
        window.show();
        // Events are processed after show, so layout has run before tests read sizes.
        QApplication::processEvents();
    }

    // The lookup searches the whole window by objectName and returns nullptr when no widget has
    // that name.
    QWidget* child(const QString& id) { return window.findChild<QWidget*>(id); }
};

TEST(YouVersionSheet, TheBodyShowsLoadingTheErrorOrTheList)
{
    const QString lead = QStringLiteral("Choose the translations your church uses. The text is fetched when a passage is added.");
    // Each case holds a trace name, the view model, the object name of the single body expected,
    // and whether the lead sentence shows.
    const struct {
        const char* name;
        appcore::PickerView picker;
        const char* body;
        bool lead;
    } cases[] = {
        {"loading hides rows from before", {true, false, std::nullopt, two_rows()}, "youversion-loading", true},
        {"an error hides the list", {false, false, "No network. Try again when this computer is online.", two_rows()},
            "youversion-error", true},
        {"the list", {false, false, std::nullopt, two_rows()}, "youversion-rows", true},
        {"an empty list", {false, false, std::nullopt, {}}, "youversion-rows", true},
        {"no key: no lead", {false, true, "Kelvra has no YouVersion key.", {}}, "youversion-error", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet(c.picker);
        auto* frame = sheet.child(QStringLiteral("youversion-sheet"));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width(), 520);
        EXPECT_EQ(sheet.sheet->objectName(), QStringLiteral("youversion-sheet-scrim"));
        // Exactly one body exists in each case. The other two are absent from the widget tree, not
        // merely hidden.
        for (const char* body : {"youversion-loading", "youversion-error", "youversion-rows"})
            EXPECT_EQ(sheet.child(QString::fromLatin1(body)) != nullptr, std::string_view(body) == c.body) << body;
        const QStringList texts = texts_of(*frame);
        EXPECT_TRUE(texts.contains(QStringLiteral("Translations from YouVersion")));
        EXPECT_EQ(texts.contains(lead), c.lead);
        // The message is required only when the error body is the one shown.
        if (c.picker.message && std::string_view(c.body) == "youversion-error") {
            EXPECT_TRUE(texts.contains(QString::fromStdString(*c.picker.message)));
        }
        // Row names appear only in the rows body with at least one row. The loading and error
        // bodies hide rows that the view model still carries.
        const bool rows_shown = std::string_view(c.body) == "youversion-rows" && !c.picker.rows.empty();
        EXPECT_EQ(texts.contains(QStringLiteral("Norsk Bibel 88/07")), rows_shown);
        EXPECT_TRUE(sheet.child(QStringLiteral("youversion-done")));
    }
}

TEST(YouVersionSheet, RowsAddTheirVersionOrShowThatItIsAdded)
{
    Sheet sheet({false, false, std::nullopt, two_rows()});
    // The second line joins the abbreviation and the language with a middle dot, U+00B7.
    EXPECT_TRUE(texts_of(*sheet.child(QStringLiteral("youversion-rows")))
                    .contains(QStringLiteral("NB88 \u00B7 Norwegian (Bokmål)")));
    // Add buttons are named by row index. Row 1 is already added, so only row 0 has one.
    ASSERT_TRUE(sheet.child(QStringLiteral("youversion-add:0")));
    EXPECT_FALSE(sheet.child(QStringLiteral("youversion-add:1"))) << "an added row has no button";
    EXPECT_TRUE(texts_of(*sheet.child(QStringLiteral("youversion-rows"))).contains(QStringLiteral("Added")));

    click(*sheet.child(QStringLiteral("youversion-add:0")));
    ASSERT_EQ(sheet.calls.sent.size(), 1u);
    // The add button sends AddYouVersion carrying that row's version, which is compared with a
    // fresh two_rows() copy.
    EXPECT_EQ(sheet.calls.sent[0].command, appcore::Command(appcore::command::AddYouVersion{two_rows()[0].version}));
    click(*sheet.child(QStringLiteral("youversion-done")));
    ASSERT_EQ(sheet.calls.sent.size(), 2u);
    EXPECT_EQ(sheet.calls.sent[1].command, appcore::Command(appcore::command::CloseYouVersionPicker{}));
    // The dimmed area takes clicks and does nothing with them.
    click(*sheet.sheet, QPoint(5, 5));
    // A click on the scrim leaves the count of sent commands at two.
    EXPECT_EQ(sheet.calls.sent.size(), 2u);
}

TEST(YouVersionSheet, TheListIsAtMost380PixelsHigh)
{
    std::vector<appcore::VersionRow> many;
    // Thirty rows give a list taller than the cap.
    for (std::uint32_t id = 1; id <= 30; ++id)
        many.push_back(version_row(id, "Version " + std::to_string(id), "V" + std::to_string(id), false));
    Sheet sheet({false, false, std::nullopt, many});
    auto* list = sheet.window.findChild<QScrollArea*>(QStringLiteral("youversion-rows"));
    ASSERT_TRUE(list);
    // The scroll area stops at exactly 380 pixels.
    EXPECT_EQ(list->height(), 380);

    Sheet few({false, false, std::nullopt, two_rows()});
    // Two rows stay below the cap, so the list is only as tall as its content.
    EXPECT_LT(few.window.findChild<QScrollArea*>(QStringLiteral("youversion-rows"))->height(), 380);
}

TEST(YouVersionSheet, ASyncFollowsTheViewModel)
{
    Sheet sheet({true, false, std::nullopt, {}});
    ASSERT_TRUE(sheet.child(QStringLiteral("youversion-loading")));
    // Going from loading to a list replaces the body. settle then deletes the old frames so the
    // loading widget is really gone.
    sheet.sheet->sync({false, false, std::nullopt, two_rows()}, light);
    settle();
    EXPECT_FALSE(sheet.child(QStringLiteral("youversion-loading")));
    ASSERT_TRUE(sheet.child(QStringLiteral("youversion-add:0")));

    // The same view model again keeps the widgets as they are.
    QWidget* frame = sheet.child(QStringLiteral("youversion-sheet"));
    sheet.sheet->sync({false, false, std::nullopt, two_rows()}, light);
    // The same view model keeps the same frame pointer, so nothing was rebuilt and no settle is
    // needed.
    EXPECT_EQ(sheet.child(QStringLiteral("youversion-sheet")), frame);

    // The added translation shows as added.
    auto rows = two_rows();
    // Row 0 is marked as added so that its add button goes on the next sync.
    rows[0].added = true;
    sheet.sheet->sync({false, false, std::nullopt, rows}, light);
    settle();
    EXPECT_FALSE(sheet.child(QStringLiteral("youversion-add:0")));
}

TEST(YouVersionSheet, PicturesLightAndDark)
{
    for (const auto* palette : {&light, &dark}) {
        Sheet list({false, false, std::nullopt, two_rows()}, *palette);
        const QImage image = grab(list.window, *palette);
        const QRect frame = list.child(QStringLiteral("youversion-sheet"))->geometry();
        // The pixel is six pixels inside the frame's left edge at half its height. The expected
        // colour is the sheet colour over the scrim over the background, with a tolerance of 4.
        EXPECT_TRUE(near(image.pixel(frame.left() + 6, frame.top() + frame.height() / 2),
            blended(palette->sheet, blended(palette->scrim, palette->bg)), 4));
        save_png(image, QStringLiteral("youversion-sheet-") + scheme_name(*palette));
        Sheet loading({true, false, std::nullopt, {}}, *palette);
        save_png(grab(loading.window, *palette), QStringLiteral("youversion-sheet-loading-") + scheme_name(*palette));
        // The second flag set with a message renders the no-key error state.
        Sheet failed({false, true, "Kelvra has no YouVersion key.", {}}, *palette);
        save_png(grab(failed.window, *palette), QStringLiteral("youversion-sheet-no-key-") + scheme_name(*palette));
    }
}

} // namespace
} // namespace kelvra::views
