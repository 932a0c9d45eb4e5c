/*
 * Tests the photo rules. photo_side turns a shown size into a bucketed pixel side. photo_key and
 * small_copy_path name a cached small copy from a file's size, modification time and side.
 * load_photo reduces large pictures and writes, reuses or rebuilds that copy. Photos is then
 * checked as the shared front end: it loads each key once on a thread pool and returns nothing
 * until that load is done. Each fixture test writes its own pictures into a temporary folder.
 */
#include "pictures/photos.hpp"

#include "kelvra/base/testing/temp_folder.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::console::pictures {
namespace {

TEST(PhotoSide, TwiceTheShownSizeRoundedUpToABucket)
{
    // The cases take twice the shown size, rounded up to a power of two and kept between 256 and
    // 2048. 100 and 128 give 256, 129 gives 512 (258 rounded up), 512 gives 1024, 600 gives 2048
    // (1200 rounded up), and 0 and 5000 are held at the ends.
    const std::pair<double, std::uint32_t> cases[]
        = { { 100, 256 }, { 128, 256 }, { 129, 512 }, { 600, 2048 }, { 0, 256 }, { 5000, 2048 }, { 512, 1024 } };
    for (const auto& [points, side] : cases)
        EXPECT_EQ(photo_side(points), side) << points;
}

TEST(PhotoKey, TheSmallCopysNameFollowsTheFileAndTheSide)
{
    base::testing::TempFolder folder;
    const auto path = folder / "photo.jpg";
    // Five bytes are written, so the key's size must be 5.
    std::ofstream(path) << "bytes";
    const PhotoKey key = photo_key(path, 512);
    EXPECT_EQ(key.size, 5u);
    EXPECT_GT(key.modified, 0u);
    const auto copy = small_copy_path("/profile/thumbs", key);
    EXPECT_EQ(copy.parent_path(), "/profile/thumbs");
    // The copy's file name is 20 characters for these keys. The same key gives the same path, and
    // another side gives another path.
    EXPECT_EQ(copy.filename().string().size(), 20u);
    EXPECT_EQ(copy, small_copy_path("/profile/thumbs", photo_key(path, 512)));
    EXPECT_NE(copy, small_copy_path("/profile/thumbs", photo_key(path, 1024)));
    // A missing file yields a key with size and modified at 0 rather than an error.
    const PhotoKey missing = photo_key(folder / "gone.jpg", 512);
    EXPECT_EQ(missing.size, 0u);
    EXPECT_EQ(missing.modified, 0u);
}

struct PhotoTest : ::testing::Test {
    base::testing::TempFolder folder;

    // Writes a solid picture of the given size, in the format its file extension selects, and
    // returns its path.
    std::filesystem::path picture(const std::string& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 100, 50));
        const auto path = folder / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
        return path;
    }
};

TEST_F(PhotoTest, ACameraPictureIsReducedAndKeptAsASmallCopy)
{
    const auto source = picture("camera.jpg", 4000, 3000);
    const PhotoRequest request { source, 512, folder / "thumbs" / "copy.png" };
    const PhotoResult first = load_photo(request);
    ASSERT_TRUE(first) << first.error();
    // A 4000 x 3000 picture with side 512 keeps its 4:3 shape: the longer side becomes 512 and the
    // other 384.
    EXPECT_EQ((*first)->size(), QSize(512, 384));
    EXPECT_EQ((*first)->format(), QImage::Format_ARGB32);
    ASSERT_TRUE(std::filesystem::exists(*request.small_copy));

    // The next start reads only the copy.
    std::filesystem::remove(source);
    // With the source deleted, this load can only succeed by reading the small copy written above.
    const PhotoResult second = load_photo(request);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ((*second)->size(), QSize(512, 384));
}

TEST_F(PhotoTest, ASmallPictureIsUsedAsItIsWithoutACopy)
{
    // A 300 x 200 picture already fits within 512, so it is used unchanged and no copy is written.
    const PhotoRequest request { picture("small.png", 300, 200), 512, folder / "thumbs" / "copy.png" };
    const PhotoResult result = load_photo(request);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)->size(), QSize(300, 200));
    EXPECT_FALSE(std::filesystem::exists(*request.small_copy));
}

TEST_F(PhotoTest, ADamagedCopyIsRebuiltFromTheSource)
{
    const PhotoRequest request { picture("camera.png", 2000, 1000), 256, folder / "copy.png" };
    // Text in place of a PNG makes the copy unreadable. load_photo must go back to the 2000 x 1000
    // source and overwrite the copy at 256 x 128.
    std::ofstream(*request.small_copy) << "damaged";
    const PhotoResult result = load_photo(request);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)->size(), QSize(256, 128));
    EXPECT_EQ(QImage(QString::fromStdString(request.small_copy->string())).size(), QSize(256, 128));
}

TEST_F(PhotoTest, WithoutACacheFolderThePictureIsStillReduced)
{
    const PhotoRequest request { picture("camera.png", 2000, 1000), 256, std::nullopt };
    const PhotoResult result = load_photo(request);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)->size(), QSize(256, 128));
    // Only the source picture is in the folder, so nothing was written when there was no copy
    // path.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(PhotoTest, AMissingFileIsAnErrorWithoutACopy)
{
    const PhotoResult result = load_photo(PhotoRequest { folder / "gone.jpg", 256, folder / "copy.png" });
    EXPECT_FALSE(result);
}

TEST_F(PhotoTest, ViewsAskingForOneKeyShareOneLoad)
{
    const auto source = picture("camera.png", 1600, 1200);
    QThreadPool pool;
    std::atomic<int> loads = 0;
    // The callback counts finished loads. Sizes 200 and 150 both map to side 512 (400 and 300
    // rounded up), so both share one key and one load.
    Photos photos(pool, folder / "thumbs", [&] { ++loads; });
    EXPECT_FALSE(photos.photo(source, 200));
    photos.photo(source, 150); // the same bucket: no second load
    pool.waitForDone();
    EXPECT_EQ(loads, 1);
    // 256 doubles to exactly 512, so the earlier load is reused: 1600 x 1200 reduced to 512 x 384.
    const auto shown = photos.photo(source, 256);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), QSize(512, 384));
    // Another size in the same bucket gets the same shared pointer back.
    EXPECT_EQ(shown, photos.photo(source, 200));
    EXPECT_FALSE(photos.photo(folder / "gone.png", 200));
    pool.waitForDone();
    // A failed load is still stored. result gives an outcome for the key, here a failure, which
    // differs from having no outcome at all.
    const auto gone = photos.result(photo_key(folder / "gone.png", 512));
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
}

}
}
