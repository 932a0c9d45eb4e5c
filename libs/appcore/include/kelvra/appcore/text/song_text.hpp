#pragma once

// The song editor's text form of a song: each section's lines, headed by
// "[label]" when it has one, sections separated by a blank line; and the
// way back into a song that keeps the identity of the sections still there.

#include "kelvra/model/song.hpp"
#include "kelvra/show/state.hpp"

#include <string>
#include <string_view>

namespace kelvra::appcore {

std::string song_to_text(const model::Song& song);

// Puts the editor text back into the song. Sections of `base` (the song the
// text was first made from) give their ids to new sections with the same
// label, else at the same position, and their chords to unchanged lines, so
// that arrangements, stage-only marks and notes keep working. The order of
// the text becomes the arrangement unless it lists each section once in
// stored order; then the base's arrangement is kept, cleaned. Title, other
// metadata, style and lines per slide stay; copyright and CCLI number only
// change when the text's footer gives them.
void apply_text(model::Song& song, std::string_view text, const model::Song& base);
void apply_text(model::Song& song, std::string_view text);

// The lyric slide on which themes are previewed, in the current language.
show::SlideContent look_sample();

}
