#pragma once

// The song editor's text form of a song: each section's lines, headed by
// "[label]" when it has one, sections separated by a blank line.

#include "kelvra/model/song.hpp"

#include <string>

namespace kelvra::appcore {

std::string song_to_text(const model::Song& song);

}
