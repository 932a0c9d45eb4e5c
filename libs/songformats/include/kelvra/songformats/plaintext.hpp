#pragma once

// Songs as readable text: the title, each section under a header in the
// order it is sung, and the licensing footer, in forms the lyrics parser
// reads back.

#include "kelvra/model/song.hpp"

#include <string>

namespace kelvra::songformats::plaintext {

enum class LabelLang { Nb, En };

// Norwegian when a section's label begins like a Norwegian header.
LabelLang detect_lang(const model::Song& song);

std::string write_in(const model::Song& song, LabelLang language);

}
