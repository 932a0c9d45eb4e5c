/*
 * Tests import_image, which copies a picture into the library's media folder and wraps it in a
 * one-slide Presentation. It also tests how import_files treats a picture given directly compared
 * with one inside a dropped folder. Fixtures come from the KELVRA_TEST_DATA pictures folder and
 * are copied under new names, because the title is taken from the file name.
 */
#include "kelvra/appcore/import/file_import.hpp"
#include "kelvra/appcore/import/picture_files.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>


namespace kelvra::appcore {
namespace {

namespace fs = std::filesystem;

const fs::path pictures = fs::path(KELVRA_TEST_DATA) / "pictures";

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        i18n::set_current_language(i18n::Lang::En);
        fs::create_directories(folder / "in");
        fs::create_directories(folder / "library");
        // The library is opened only after its folder exists; it is held in an optional so that it
        // can be assigned here, after the fixture is constructed.
        library = model::Library::open(folder / "library").value();
    }

    fs::path copy(const std::string& fixture, const std::string& name) const
    {
        const auto path = folder / "in" / name;
        fs::copy_file(pictures / fixture, path);
        return path;
    }

    fs::path write(const std::string& name, std::string_view bytes) const
    {
        const fs::path path = folder / "in" / name;
        testing::write_file(path, std::string(bytes));
        return path;
    }

    testing::TempFolder temp;
    fs::path folder = temp.path();
    std::optional<model::Library> library;
};

TEST_F(PictureFiles, APictureBecomesOneFullSlide)
{
    // The title is the file stem. A stem of only spaces, and the fourth name, fall back to
    // "Bilde", while the spaces around a real stem are kept.
    const struct {
        const char* fixture;
        const char* name;
        const char* title;
    } cases[] = {
        { "upright.jpg", "Morning light at sea.jpg", "Morning light at sea" },
        { "wide.png", "   .png", "Bilde" },
        { "wide.png", "  padded .PNG", "  padded " },
        { "upright.jpg", "caf\xE9.jpeg", "Bilde" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto presentation = import_image(copy(c.fixture, c.name), *library);
        ASSERT_TRUE(presentation.has_value()) << presentation.error();
        EXPECT_EQ(presentation->title, c.title);
        ASSERT_EQ(presentation->slides.size(), 1u);
        const auto& slide = presentation->slides[0];
        EXPECT_EQ(slide.background.kind, model::CanvasBackground::Case::Theme);
        EXPECT_TRUE(slide.notes.empty());
        ASSERT_EQ(slide.elements.size(), 1u);
        const auto& element = slide.elements[0];
        // The image fills a 1920 by 1080 frame with Contain fit, so its aspect ratio is kept
        // inside the slide.
        EXPECT_EQ(element.frame, (model::Frame { 0, 0, 1920, 1080 }));
        EXPECT_EQ(element.rotation, 0);
        const auto& image = std::get<model::CanvasImage>(element.kind.value);
        EXPECT_EQ(image.fit, model::ImageFit::Contain);
        // The stored path is relative to the library's media folder and sits under a folder named
        // for the presentation id.
        EXPECT_TRUE(image.path.starts_with("presentations/" + model::to_string(presentation->id) + "/"))
            << image.path;
        EXPECT_TRUE(fs::is_regular_file(folder / "library" / "media" / image.path)) << image.path;
    }
}

TEST_F(PictureFiles, FailuresSayWhetherThePictureOrTheFileWasAtFault)
{
    // A .heic file with bad bytes fails while decoding the picture, while a .png with the same
    // bytes fails as a file read error; a missing file gives the plain not-found text.
    const std::pair<fs::path, std::string> cases[] = {
        { write("photo.heic", "not a picture at all"), "Couldn't read the picture: " },
        { write("broken.png", "not a picture at all"), "Could not read the file: " },
        { folder / "in" / "missing.heic", "File not found" },
    };
    for (const auto& [path, start] : cases) {
        const auto presentation = import_image(path, *library);
        ASSERT_FALSE(presentation.has_value()) << path;
        EXPECT_TRUE(presentation.error().starts_with(start)) << presentation.error();
    }
    // A failed import leaves no copy behind: the presentations folder is either absent or empty.
    const auto stored = folder / "library" / "media" / "presentations";
    EXPECT_TRUE(!fs::exists(stored) || fs::is_empty(stored));
}

TEST_F(PictureFiles, ADroppedPictureIsImportedButOneInAFolderIsNot)
{
    const auto loose = copy("wide.png", "loose.png");
    fs::create_directories(folder / "in" / "drop");
    fs::copy_file(pictures / "wide.png", folder / "in" / "drop" / "inner.png");
    // The picture given directly is imported and titled by its stem. The one inside the dropped
    // folder is skipped by the folder walk, so there is only one result.
    const auto results = import_files({ loose, folder / "in" / "drop" }, ImportContext::create(*library));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].result.has_value());
    EXPECT_EQ(std::get<model::Presentation>(results[0].result->front()).title, "loose");
}

}
}
