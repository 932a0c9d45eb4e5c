#pragma once

#include "kelvra/model/theme.hpp"
#include "kelvra/show/state.hpp"

// What the identify panels show: each display's number, large and bold on a
// dark background.
namespace kelvra::output::identify {

// The first built-in theme, cut in at once, on red 24, green 24, blue 28,
// with its lyric text at 420 pt (24 pt at the least) and bold.
model::Theme theme();

// A state whose only content is an audience lyric slide with the one line n.
show::OutputState state(std::size_t n);

}
