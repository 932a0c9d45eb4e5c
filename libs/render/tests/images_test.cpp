#include "gl_fixture.hpp"

#include "kelvra/render/images.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <thread>

namespace kelvra::render {
namespace {

namespace fs = std::filesystem;

fs::path write_png(const fs::path& folder, const std::string& name, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    const fs::path path = folder / name;
    image.save(QString::fromStdString(path.string()), "PNG");
    return path;
}

TEST(ImageCache, DecodesOnThreadsAndTrimsToFourSpares)
{
    testing::use_gl();
    const fs::path folder = testing::temp_folder();
    ImageCache cache;
    std::vector<fs::path> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(write_png(folder, "p" + std::to_string(i) + ".png", 8, 4, Qt::blue));
    for (const fs::path& p : paths)
        cache.enqueue(p, true);
    EXPECT_TRUE(cache.is_pending(paths[0]));
    std::size_t landed = 0;
    for (int i = 0; i < 3000 && landed < paths.size(); ++i) {
        landed += cache.poll().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(landed, paths.size());
    const auto picture = cache.get(paths[2]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 8u);
    cache.trim({});
    EXPECT_FALSE(cache.get(paths[0])) << "the oldest request is forgotten";
    EXPECT_TRUE(cache.get(paths[1]));
    EXPECT_EQ(cache.recent().size(), 4u);
}

}
}
