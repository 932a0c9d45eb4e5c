#pragma once

// Small translations for the Bible set's tests: the three probe verses that
// decide whether two translations hold the same text, and a few more.

#include "kelvra/bible/model.hpp"

#include <string>
#include <string_view>

namespace kelvra::appcore::testing {

using kelvra::bible::BookId;
using kelvra::bible::Translation;

inline Translation translation(std::string_view id, std::string_view name, std::string_view language = "en",
                               std::string_view flavour = "")
{
    Translation made = Translation::create(id, name, std::string(name.substr(0, 3)), language);
    const std::string tail(flavour);
    made.set_verse({ BookId::Gen, 1, 1 }, "In the beginning God created the heavens and the earth." + tail);
    made.set_verse({ BookId::Ps, 23, 1 }, "The Lord is my shepherd; I shall not want." + tail);
    made.set_verse({ BookId::John, 3, 16 }, "For God so loved the world, that he gave his only Son." + tail);
    made.set_verse({ BookId::John, 3, 17 }, "For God did not send his Son into the world to condemn the world." + tail);
    made.set_verse({ BookId::John, 3, 18 }, "   " );
    made.set_verse({ BookId::John, 3, 19 }, "  And this is the judgment: the light has come into the world. ");
    return made;
}

// Only John: no Genesis 1:1, so never the same text as a whole Bible.
inline Translation new_testament(std::string_view id, std::string_view name)
{
    Translation made = Translation::create(id, name, "NT", "en");
    made.set_verse({ BookId::John, 3, 16 }, "For God so loved the world, that he gave his only Son.");
    return made;
}

}
