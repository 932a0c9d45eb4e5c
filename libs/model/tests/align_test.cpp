/*
 * Checks that Align and VAlign read either as a bare name or as a single-key map with null, and
 * always write back as the bare name.
 */
#include "kelvra/model/align.hpp"

#include <gtest/gtest.h>

namespace kelvra::model {
namespace {

TEST(Align, NamesReadInBothFormsAndWriteAsNames)
{
    EXPECT_EQ(*json::read_text<Align>(R"("right")"), Align::Right);
    EXPECT_EQ(*json::read_text<Align>(R"({"center": null})"), Align::Center);
    EXPECT_EQ(*json::write_text(Align::Left), "\"left\"");
    EXPECT_EQ(*json::read_text<VAlign>(R"("bottom")"), VAlign::Bottom);
    EXPECT_EQ(*json::write_text(VAlign::Top), "\"top\"");

    // The error sits at column 8, the closing quote of the eight-character input, and lists every
    // accepted name in order.
    EXPECT_EQ(json::read_text<Align>(R"("middle")").error().text(),
              "unknown variant `middle`, expected one of `left`, `center`, `right` at line 1 column 8");
    EXPECT_EQ(json::read_text<Align>("1").error().text(),
              "invalid type: integer `1`, expected enum Align at line 1 column 1");
}

}
}
