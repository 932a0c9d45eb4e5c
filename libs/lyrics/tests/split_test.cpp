/*
 * Tests split_slides: the slide size is clamped to 1 to 4, and lines keep their order and content
 * unchanged.
 */
#include "kelvra/lyrics/split.hpp"

#include <gtest/gtest.h>

namespace kelvra::lyrics {
namespace {

std::vector<std::size_t> sizes(const std::vector<std::vector<std::string>>& slides)
{
    std::vector<std::size_t> out;
    for (const auto& slide : slides)
        out.push_back(slide.size());
    return out;
}

TEST(SplitSlides, CutsIntoGroupsOfClampedSize)
{
    const std::vector<std::string> five = { "a", "b", "", "  d ", "e" };
    struct Case {
        std::uint8_t lines_per_slide;
        std::vector<std::size_t> sizes;
    };
    // Five lines at size 0 or 1 give five single slides. Sizes 9 and 255 behave like 4 and give
    // slides of 4 and 1.
    const Case cases[] = {
        { 2, { 2, 2, 1 } }, { 0, { 1, 1, 1, 1, 1 } }, { 1, { 1, 1, 1, 1, 1 } },
        { 4, { 4, 1 } },    { 9, { 4, 1 } },          { 255, { 4, 1 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizes(split_slides(five, c.lines_per_slide)), c.sizes) << int(c.lines_per_slide);
}

TEST(SplitSlides, KeepsLinesAsTheyAreInOrder)
{
    // Blank lines and padding survive untouched, and an empty input gives no slides at all.
    const std::vector<std::string> lines = { "a", "", "  c " };
    const auto slides = split_slides(lines, 2);
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0], (std::vector<std::string> { "a", "" }));
    EXPECT_EQ(slides[1], (std::vector<std::string> { "  c " }));
    EXPECT_TRUE(split_slides({}, 2).empty());
}

}
}
