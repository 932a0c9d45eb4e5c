#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

// When each output window's frames reached the screen, for the frame timing
// log. GLX under X gives no callback when a buffer reaches the glass, so the
// present path reports every buffer swap here itself; the swap's return is
// the on-glass moment (with vsync on, a swap returns once the refresh that
// takes the frame has begun).
namespace kelvra::output::glass {

// One presented buffer: the window (any number that names it for its life,
// such as its winId) and that window's present count.
struct Drawable {
    std::uint64_t window = 0;
    std::uint64_t present = 0;

    friend auto operator<=>(const Drawable&, const Drawable&) = default;
};

struct Presented {
    Drawable drawable;
    // Seconds on the media clock (the steady clock); none when the buffer
    // never reached the screen.
    std::optional<double> time;

    friend bool operator==(const Presented&, const Presented&) = default;
};

// Starts recording, for the whole process; later calls do nothing. Until
// then note_swapped costs one atomic read.
void install();

// Called by the present path right after a window's buffer swap returned,
// with the clock reading taken then.
void note_swapped(std::uint64_t window, std::chrono::steady_clock::time_point when);

// The reports since the last call, oldest first (at most the newest 1024);
// they are handed out once.
std::vector<Presented> take_presented();

// The buffer presented most recently by any window.
std::optional<Drawable> last_drawable();

// Seconds on the media clock, the clock of every on-glass and video time.
double media_seconds(std::chrono::steady_clock::time_point t);

}
