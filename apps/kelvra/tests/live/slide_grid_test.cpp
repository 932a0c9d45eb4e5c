#include "views/live/slide_grid.hpp"

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

TEST(SlideGrid, Placeholder) {}

} // namespace
} // namespace kelvra::views
