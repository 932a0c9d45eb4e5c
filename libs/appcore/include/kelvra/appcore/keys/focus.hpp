#pragma once

// Which command a decoded key stands for, given the screen the console shows,
// present mode and the song editor. Holds no state, so the keyboard help can
// ask the same functions what a key does.

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/keys/keymap.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelvra::appcore {

// Screen codes of `route_key_on`; any other value is another screen (the
// empty state, the canvas editor).
inline constexpr std::uint8_t present_screen = 0;
inline constexpr std::uint8_t prepare_screen = 1;

std::optional<Command> route_key_on(
    std::uint8_t screen, bool presenting, bool editing, const KeyAction& action);

// The show keys.
std::optional<Command> route_key(bool editing, const KeyAction& action);

// Ctrl+Shift with a panic letter.
std::optional<Command> panic_key(const KeyAction& action);

// The plain panic letters (t, g, a, l, b, m).
std::optional<Command> panic_letter(char32_t c);

// The plain letters of the show group.
std::optional<Command> show_letter(char32_t c);

// The prepare screen's own keys: cueing and editing the running order.
std::optional<Command> prepare_key(const KeyAction& action);

// The next (forward) or previous cueable row of the running order, given one
// entry kind code per row; songs, decks, scripture, designed slides, video and
// audio (codes 1 to 6) can be cued. No wrap-around.
std::optional<std::size_t> cue_entry(
    std::span<const std::uint8_t> kinds, std::optional<std::size_t> focused, bool forward);

}
