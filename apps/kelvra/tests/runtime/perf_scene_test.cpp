/*
 * Tests that scene_of maps each KELVRA_PERF_SCENE value to a scene kind and video entry, and that
 * unknown_line gives a log line only for unknown or malformed values.
 */
#include "runtime/perf_scene.hpp"

#include <gtest/gtest.h>

namespace kelvra::console::perf {
namespace {

using Kind = Scene::Kind;

TEST(PerfScene, EachValueNamesItsScene)
{
    struct Case {
        std::string value;
        Kind kind;
        std::uint64_t entry = 0;
    };
    // A video entry may have a plus sign and may go up to the largest 64-bit value. One more than
    // that is BadVideo, as are an empty, sign-only, negative or trailing-junk entry. Names match
    // case by case, so "Grid" is Unknown.
    const Case cases[] = {
        { "grid", Kind::Grid },
        { "grid-scroll", Kind::GridScroll },
        { "program", Kind::Program },
        { "program-deck", Kind::ProgramDeck },
        { "video:3", Kind::Video, 3 },
        { "video:+12", Kind::Video, 12 },
        { "video:18446744073709551615", Kind::Video, 18446744073709551615u },
        { "video:18446744073709551616", Kind::BadVideo },
        { "video:", Kind::BadVideo },
        { "video:+", Kind::BadVideo },
        { "video:-1", Kind::BadVideo },
        { "video:1x", Kind::BadVideo },
        { "Grid", Kind::Unknown },
        { "", Kind::Unknown },
    };
    for (const Case& c : cases) {
        const std::optional<Scene> scene = scene_of(c.value);
        ASSERT_TRUE(scene) << c.value;
        EXPECT_EQ(scene->kind, c.kind) << c.value;
        EXPECT_EQ(scene->entry, c.entry) << c.value;
    }
    // An unset variable gives no scene at all, while an empty string gives Unknown.
    EXPECT_FALSE(scene_of(std::nullopt));
}

TEST(PerfScene, OnlyKnownScenesGoWithoutALine)
{
    EXPECT_EQ(unknown_line(Scene { Kind::Unknown }, "gird"), "[frame] unknown KELVRA_PERF_SCENE \"gird\"");
    EXPECT_EQ(unknown_line(Scene { Kind::BadVideo }, "video:-1"), "[frame] KELVRA_PERF_SCENE=video:<entry>");
    EXPECT_FALSE(unknown_line(Scene { Kind::GridScroll }, "grid-scroll"));
}

}
}
