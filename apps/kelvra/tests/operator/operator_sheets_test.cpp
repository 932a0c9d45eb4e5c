// The Operator's imports and the sheets it opens, in the console window on
// the offscreen platform.

#include "operator_fixture.hpp"
#include "widget_test_support.hpp"

#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;

// Adds a folder for the files the tests drop, created under the same temporary folder as the
// profile and the library.
class OperatorSheetsTest : public OperatorFixture {
protected:
    void SetUp() override
    {
        OperatorFixture::SetUp();
        // The folder has to exist before write is called, since writing through an ofstream does
        // not create missing directories.
        fs::create_directories(dropped_);
    }

    // Writes text into a file of that name in the dropped folder, truncating any earlier content,
    // and returns its full path for a drop or an import_paths call.
    fs::path write(const std::string& name, const std::string& text)
    {
        std::ofstream(dropped_ / name, std::ios::binary) << text;
        return dropped_ / name;
    }

    fs::path dropped_ = folder_ / "dropped";
};

TEST_F(OperatorSheetsTest, FilesDroppedOnTheWindowAreImportedAndTheSongCanJoinTheRunningOrder)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    // Taken before the drop, so later checks count from the seeded library and service rather than
    // from fixed numbers.
    const std::size_t songs = controller->core().songs.list().size();
    const std::size_t entries = controller->core().open_service_record()->entries.size();

    // A drop on the window reaches the Operator.
    QMimeData dropped;
    // The drop carries one local file URL, which is why the log below must read one path.
    dropped.setUrls({ QUrl::fromLocalFile(QString::fromStdString(write("Hymn.cho", "{title: Morning Hymn}\nline\n").string())) });
    QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(QPointF(600, 400), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QWidget* root = window.centralWidget();
    ASSERT_TRUE(root);
    ::testing::internal::CaptureStderr();
    QApplication::sendEvent(root, &enter);
    QApplication::sendEvent(root, &drop);
    const std::string asked = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(asked.find("[import] 1 path(s)"), std::string::npos) << asked;
    // The drop only starts the import. It finishes on the next pump because the fixture runs
    // imports in place.
    ASSERT_TRUE(controller->imports().running());

    ::testing::internal::CaptureStderr();
    controller->pump();
    const std::string finished = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(finished.find("[import] 1 imported, 0 failed"), std::string::npos) << finished;
    ASSERT_EQ(controller->core().songs.list().size(), songs + 1);
    EXPECT_TRUE(controller->finished_import_offers_item());

    // The add button puts the song into the running order.
    controller->add_imported();
    // Adding takes up the finished import: afterwards none is reported as finished.
    EXPECT_FALSE(controller->imports().finished());
    ASSERT_EQ(controller->core().open_service_record()->entries.size(), entries + 1);
    // std::get throws if the last entry is not an ItemEntry, so a wrong kind of entry fails the
    // test.
    const auto& added = std::get<model::ItemEntry>(controller->core().open_service_record()->entries.back().value);
    EXPECT_EQ(added.item, controller->core().songs.list().back().id);

    // Nothing dropped, nothing started.
    ::testing::internal::CaptureStderr();
    controller->import_paths({});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(controller->imports().running());
}

TEST_F(OperatorSheetsTest, AnImportMarkedForTheServiceAddsItsItemsWhenItEnds)
{
    auto controller = open();
    const std::size_t entries = controller->core().open_service_record()->entries.size();
    // Nothing runs: the mark has nothing to go on.
    controller->add_running_import_to_service();
    EXPECT_FALSE(controller->imports().running());

    controller->import_paths({ write("Hymn.cho", "{title: Morning Hymn}\nline\n") });
    ASSERT_TRUE(controller->imports().running());
    // This mark applies to the import now running.
    controller->add_running_import_to_service();
    // Files dropped while it runs start nothing and leave its mark alone.
    controller->import_paths({ write("Other.cho", "{title: Evening Hymn}\nline\n") });
    ASSERT_TRUE(controller->imports().running());
    // The second call found an import running, so the first one and its add_to_service flag are
    // unchanged.
    EXPECT_TRUE(controller->imports().running()->add_to_service);

    // One pump ends the marked import, and its song joins the running order without an
    // add_imported call.
    controller->pump();
    ASSERT_FALSE(controller->imports().running());
    ASSERT_EQ(controller->core().open_service_record()->entries.size(), entries + 1);
    const auto& added = std::get<model::ItemEntry>(controller->core().open_service_record()->entries.back().value);
    EXPECT_EQ(added.item, controller->core().songs.list().back().id);
    EXPECT_FALSE(controller->finished_import_offers_item()) << "added already, not offered";
}

TEST_F(OperatorSheetsTest, TheTemplatesSheetOpensPicksAndClosesWithEscape)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);

    controller->open_templates(false);
    // settle runs the queued renders, so the sheet's region exists before find looks for it.
    settle();
    EXPECT_TRUE(controller->sheets().templates);
    QWidget* sheet = find(window, "templates-sheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(find(window, "template:10"));
    views::testing::save_png(window.grab().toImage(), QStringLiteral("console-templates-sheet"));
    const std::size_t presentations = controller->core().presentations.list().size();
    // A pick closes the sheet and adds one presentation to the library.
    views::testing::click(*find(window, "template:4"));
    settle();
    EXPECT_FALSE(controller->sheets().templates);
    EXPECT_FALSE(find(window, "templates-sheet"));
    EXPECT_EQ(controller->core().presentations.list().size(), presentations + 1);

    // Opened with true this time. Closing without a pick leaves templates_into_service false.
    controller->open_templates(true);
    settle();
    ASSERT_TRUE(find(window, "templates-sheet"));
    controller->close_sheets();
    settle();
    EXPECT_FALSE(find(window, "templates-sheet"));
    EXPECT_FALSE(controller->templates_into_service());
}

TEST_F(OperatorSheetsTest, TheYouVersionPickerFollowsTheCoreAndClosesWithEscape)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);

    // The picker opens through a core command, and the Operator's sheet state follows the core's
    // view.
    controller->dispatch(appcore::command::OpenYouVersionPicker {});
    settle();
    ASSERT_TRUE(controller->view().bible.youversion.picker);
    EXPECT_TRUE(controller->sheets().youversion_picker);
    ASSERT_TRUE(find(window, "youversion-sheet-scrim"));
    views::testing::save_png(window.grab().toImage(), QStringLiteral("console-youversion-sheet"));
    // Closing the sheets through the Operator also clears the picker in the core's view.
    controller->close_sheets();
    settle();
    EXPECT_FALSE(controller->view().bible.youversion.picker);
    EXPECT_FALSE(find(window, "youversion-sheet-scrim"));
}

}
}
