// The summary's figures and not-ready lines, the day's checklist in the
// summary and its popover, ticks across days, Hide for today, the sound
// item and every line of the sound check.

#include "builder_fixture.hpp"

#include "views/builder/service_day.hpp"

#include "window/kit/text.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace kelvra::views::builder::testing {
namespace {

using namespace appcore::command;
using appcore::checklist::Item;

class ServiceDayTest : public BuilderTest {
protected:
    ServiceDayTest()
    {
        calls.state.checklist_in_prepare = true;
        calls.state.view.displays.resize(1);
    }
    // Returns the demo service with no row focused, so a click on a not-ready line is what brings
    // focus, which the first test checks through the FocusEntry it sends.
    ProgramView unfocused()
    {
        ProgramView view = demo_service();
        for (auto& row : view.rows)
            row.focused = false;
        return view;
    }
    // Looks a label up by object name and yields the "(none)" marker when it is missing, so a
    // failed comparison shows the absence instead of crashing on a null pointer.
    QString text_of(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("(none)");
    }
};

// With row 0 a heading and row 4 found, the summary counts four items, three of them ready, and
// lists only row 2; headings and ready rows get no row widget.
TEST_F(ServiceDayTest, TheSummaryCountsAndListsWhatIsNotReady)
{
    ProgramView view = unfocused();
    view.rows[4].readiness = Readiness::Found; // a found run-sheet need is ready
    view.rows[0].readiness = Readiness::NoText; // headings are never listed
    // With the checklist off, the summary leaves out its checklist title, as checked at the end of
    // this block.
    calls.state.checklist_in_prepare = false;
    open(view);
    // Runs queued events so the labels hold their updated text before they are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(text_of(QStringLiteral("program-summary-items-value")), QStringLiteral("4"));
    EXPECT_EQ(text_of(QStringLiteral("program-summary-length-value")), QStringLiteral("about 20 min"));
    EXPECT_EQ(text_of(QStringLiteral("program-summary-ready-value")), QStringLiteral("3 / 4"));
    EXPECT_NE(find(QStringLiteral("program-summary-row-2")), nullptr);
    EXPECT_EQ(find(QStringLiteral("program-summary-row-0")), nullptr);
    EXPECT_EQ(find(QStringLiteral("program-summary-row-4")), nullptr);
    EXPECT_EQ(find(QStringLiteral("program-summary-checklist-title")), nullptr);

    // A not-ready line opens its entry's inspector.
    builder->findChild<QWidget*>(QStringLiteral("program-readiness"));
    // Clicking the not-ready line sends act with FocusEntry 2 and leaves the summary view.
    click_widget(QStringLiteral("program-summary-row-2"));
    EXPECT_EQ(calls.sent.back(), (RecordingOperator::Sent { QStringLiteral("act"), FocusEntry { 2 } }));
    EXPECT_FALSE(builder->show_summary());

    // With no length, the length figure shows a dash; with row 2 now ready, nothing is unready, so
    // the all-ready line shows instead of a list.
    view.length.reset();
    view.rows[2].readiness = Readiness::Ready;
    open(view);
    QCoreApplication::processEvents();
    EXPECT_EQ(text_of(QStringLiteral("program-summary-length-value")), QStringLiteral("–"));
    EXPECT_NE(find(QStringLiteral("program-summary-all-ready")), nullptr);
}

TEST_F(ServiceDayTest, TicksBelongToTheDayAndTheSoundIsJudged)
{
    // One output is present and no device is chosen, so the sound item already counts as done: one
    // of four before any tick.
    calls.state.audio_outputs = { { "hdmi", "HDMI" } };
    open(unfocused());
    QCoreApplication::processEvents();
    EXPECT_EQ(text_of(QStringLiteral("program-summary-checklist-title")), QStringLiteral("Before the service 1 of 4"));
    save(QStringLiteral("builder_summary_checklist"));
    palette = views::testing::dark;
    sync();
    save(QStringLiteral("builder_summary_checklist_dark"));
    click_widget(QStringLiteral("program-summary-check-0"));
    // The sound item is judged from the outputs, not ticked, so its click records nothing; only
    // Restart and Dnd land in the checklist, in click order.
    click_widget(QStringLiteral("program-summary-check-2")); // the sound: no click
    click_widget(QStringLiteral("program-summary-check-3"));
    EXPECT_EQ(calls.state.checklist.items, (std::vector { Item::Restart, Item::Dnd }));
    sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(text_of(QStringLiteral("program-summary-checklist-title")), QStringLiteral("Before the service 3 of 4"));
    // The next day yesterday's ticks count for nothing.
    calls.state.today = { 2026, 3, 9 };
    sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(text_of(QStringLiteral("program-summary-checklist-title")), QStringLiteral("Before the service 1 of 4"));
    // A chosen output that is unplugged is not done.
    calls.state.view.settings.audio_device = "usb";
    sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(text_of(QStringLiteral("program-summary-checklist-title")), QStringLiteral("Before the service 0 of 4"));
    // Buttons in a line take their own clicks.
    calls.clear();
    // The identify button sits inside a checklist line; its click records identify_briefly alone
    // and does not reach the line.
    click_widget(QStringLiteral("check-identify"));
    EXPECT_EQ(calls.calls, QStringList { QStringLiteral("identify_briefly") });
}

TEST_F(ServiceDayTest, ThePopoverTicksHidesAndCloses)
{
    calls.state.audio_outputs = { { "hdmi", "HDMI" } };
    open(unfocused());
    // Built straight on the builder and driven by sync(palette), which reads calls.state anew each
    // time.
    ChecklistPopover popover(calls, builder.get());
    popover.sync(palette);
    EXPECT_FALSE(popover.isVisible());
    // Any value set here makes the next sync show the popover; while it is empty the popover stays
    // hidden.
    calls.state.checklist_popover = std::pair(40, 80);
    popover.sync(palette);
    ASSERT_TRUE(popover.isVisible());
    EXPECT_EQ(popover.findChild<QLabel*>(QStringLiteral("checklist-progress"))->text(), QStringLiteral("1 of 4 ready"));
    QCoreApplication::processEvents();
    views::testing::save_png(views::testing::grab(*builder, palette), QStringLiteral("builder_checklist_popover"));

    auto* restart = popover.findChild<QWidget*>(QStringLiteral("check-checklist.restart"));
    ASSERT_NE(restart, nullptr);
    views::testing::click(*restart);
    // ticked_on checks the tick against the current day held in the state.
    EXPECT_TRUE(calls.state.checklist.ticked_on(Item::Restart, calls.state.today));
    // The notification settings button does not tick its row.
    calls.clear();
    views::testing::click(*popover.findChild<QWidget*>(QStringLiteral("check-focus-open")));
    EXPECT_EQ(calls.calls, QStringList { QStringLiteral("open_notification_settings") });
    // When notification settings can't be opened, the next sync removes that button altogether.
    calls.state.can_open_notification_settings = false;
    popover.sync(palette);
    EXPECT_EQ(popover.findChild<QWidget*>(QStringLiteral("check-focus-open")), nullptr);

    // Escape clears checklist_popover in the state, so the popover's open flag lives in the shared
    // state and not only in the widget.
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_FALSE(calls.state.checklist_popover);
    calls.state.checklist_popover = std::pair(40, 80);
    popover.sync(palette);
    // Hide records today as hidden in the checklist and also clears the popover state.
    views::testing::click(*popover.findChild<QWidget*>(QStringLiteral("checklist-hide")));
    EXPECT_TRUE(calls.state.checklist.hidden_on(calls.state.today));
    EXPECT_FALSE(calls.state.checklist_popover);
}

// Run in both palettes: each label must be tall enough for its wrapped text and lie inside its
// row, rows must not overlap, and the last row must fit in the popover.
TEST_F(ServiceDayTest, LongDetailsWrapAndPushTheNextRowDown)
{
    // A chosen output that is not there: the detail names its long id.
    calls.state.view.settings.audio_device
        = "pulse/alsa_output.usb-Focusrite_Scarlett_18i20_USB_balcony-mixer-left-and-right-00.multichannel-output";
    open(unfocused());
    ChecklistPopover popover(calls, builder.get());
    calls.state.checklist_popover = std::pair(40, 80);
    for (const theme::Palette& look : { views::testing::light, views::testing::dark }) {
        palette = look;
        sync();
        popover.sync(palette);
        // Several event passes let layout requests settle before any geometry is measured.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        std::vector<QWidget*> rows;
        // Rows are looked up as "check-" plus each item's label key, in ITEMS order, so neighbours
        // compare top to bottom.
        for (const Item item : appcore::checklist::ITEMS)
            rows.push_back(popover.findChild<QWidget*>(QStringLiteral("check-") + QString::fromStdString(std::string(appcore::checklist::label_key(item)))));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_NE(rows[i], nullptr);
            // The row rectangle is mapped into popover coordinates so rows and labels with
            // different parents compare directly.
            const QRect row(rows[i]->mapTo(&popover, QPoint(0, 0)), rows[i]->size());
            // Every line of the row's texts lies inside the row.
            for (QLabel* text : rows[i]->findChildren<QLabel*>()) {
                // heightForWidth gives the height the wrapped text needs at its current width;
                // anything less would cut lines off.
                EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
                // QRect::bottom() is top plus height minus one, hence the +1 when comparing the
                // label's mapped bottom edge.
                EXPECT_LE(text->mapTo(&popover, QPoint(0, text->height())).y(), row.bottom() + 1) << text->text().toStdString();
            }
            if (i + 1 < rows.size())
                EXPECT_LE(row.bottom(), rows[i + 1]->mapTo(&popover, QPoint(0, 0)).y()) << i;
            else
                EXPECT_LE(row.bottom(), popover.height()) << "the popover holds its last row";
        }
        views::testing::save_png(views::testing::grab(*builder, palette),
            look == views::testing::light ? QStringLiteral("builder_checklist_popover_long")
                                          : QStringLiteral("builder_checklist_popover_long_dark"));
    }
}

TEST_F(ServiceDayTest, EveryLineOfTheSoundCheck)
{
    calls.state.audio_outputs = { { "hdmi", "HDMI Output" } };
    open(unfocused());
    ChecklistPopover popover(calls, builder.get());
    calls.state.checklist_popover = std::pair(40, 80);
    // Re-syncs the popover and then reads the sound line, returning an empty string when that
    // label is absent.
    auto line = [&] {
        popover.sync(palette);
        auto* label = popover.findChild<QLabel*>(QStringLiteral("check-sound-line"));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(line(), QString()); // no test yet: where the sound goes
    // Each call replaces the whole audio_check with the given state and start time.
    auto run = [&](appcore::AudioCheckState state, int second) {
        appcore::AudioCheck check;
        check.state = std::move(state);
        check.started = show::Instant(std::chrono::seconds(second));
        calls.state.view.audio_check = check;
    };
    using State = appcore::AudioCheckState;
    run({ State::Case::Playing, std::nullopt, {} }, 100);
    EXPECT_EQ(line(), QStringLiteral("Playing test sound…"));
    auto* button = popover.findChild<QWidget*>(QStringLiteral("check-test-tone"));
    ASSERT_NE(button, nullptr);
    // While the check is Playing the button is disabled, so its click sends nothing.
    views::testing::click(*button); // disabled while a tone is pending
    EXPECT_TRUE(calls.sent.empty());
    // With the output id "hdmi" the line names the output by its label from audio_outputs.
    run({ State::Case::WentTo, "hdmi", {} }, 100);
    EXPECT_EQ(line(), QStringLiteral("Sound went to: HDMI Output"));
    QCoreApplication::processEvents();
    auto* play = popover.findChild<QWidget*>(QStringLiteral("check-test-tone"));
    views::testing::click(*play);
    // Exactly one send is expected; on failure the message prints the button's size and
    // visibility.
    ASSERT_EQ(calls.sent.size(), 1u) << play->width() << "x" << play->height() << " " << play->isVisible();
    EXPECT_EQ(calls.sent.back(), (RecordingOperator::Sent { QStringLiteral("dispatch"), PlayTestTone {} }));
    // Each failure key is shown as its translated text.
    for (const char* key : { "audio_check.no_renderer", "audio_check.busy", "audio_check.no_file", "audio_check.not_played" }) {
        run({ State::Case::Failed, std::nullopt, key }, 101);
        EXPECT_EQ(line(), tr_key(key)) << key;
    }
    // Without an id and with no default output known, the line reports that the chosen output
    // isn't connected.
    run({ State::Case::WentTo, std::nullopt, {} }, 102); // the default output, unknown here
    EXPECT_EQ(line(), QStringLiteral("The sound output you chose isn't connected. Pick another in Settings."));
    // Once the default output names hdmi, the same result resolves to its label.
    calls.state.default_audio_output = "hdmi";
    run({ State::Case::WentTo, std::nullopt, {} }, 103);
    EXPECT_EQ(line(), QStringLiteral("Sound went to: HDMI Output"));
}

}
}
