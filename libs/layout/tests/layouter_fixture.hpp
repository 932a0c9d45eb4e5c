/*
 * Test helpers for the layout tests: one layouter over the built-in fonts, a failure printer for
 * fitted results, and an Inter style factory.
 */
#pragma once

#include "kelvra/layout/builtin_fonts.hpp"
#include "kelvra/layout/layouter.hpp"

#include <ostream>

namespace kelvra::layout {

// A layouter over the built-in fonts; the tests' font configuration loads
// no installed font.
inline Layouter& test_layouter()
{
    static Layouter layouter = Layouter::from_db(system_fonts(), builtin_fonts());
    return layouter;
}

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a Fitted in
// failure messages.
inline void PrintTo(const Fitted& fitted, std::ostream* out)
{
    *out << "{ [";
    for (const std::string& line : fitted.lines)
        *out << " \"" << line << "\"";
    *out << " ], " << fitted.size_pt << (fitted.overflow ? ", overflow }" : " }");
}

inline TextStyle inter_style(float size_pt = 72, float min_size_pt = 32, float line_height = 1.2f)
{
    TextStyle style;
    style.family = "Inter";
    style.size_pt = size_pt;
    style.min_size_pt = min_size_pt;
    style.line_height = line_height;
    return style;
}

}
