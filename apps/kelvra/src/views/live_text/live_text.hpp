#pragma once

// Typing straight onto a rendered slide picture: the caret, selection and
// input-method text over the picture, keys turned into edits of a
// `TextEdit`, clicks turned into text positions through the picture's text
// geometry, and the UTF-16 ranges the input method speaks. The song editor's
// slide stage and the designed-slide editor each keep one `LiveText`. No
// window code here: the widgets map their events onto these calls.
//
// Geometry is in slide units (a slide is 1920 x 1080); offsets are UTF-8
// byte offsets into the edited text.

#include "kelvra/appcore/text/text_edit.hpp"
#include "kelvra/layout/geometry.hpp"
#include "kelvra/render/scene.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::views::live_text {

using appcore::text_edit::TextEdit;
using Instant = std::chrono::steady_clock::time_point;
using TextGeometries = std::vector<std::pair<render::TextTag, layout::TextGeometry>>;

// A key by name ("up", "left", "home", "enter", "backspace", "a", ...) with
// the modifiers of a Linux text field: Ctrl stands for the platform's
// command key and for its word moves.
struct Keystroke {
    std::string key;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

enum class KeyResult {
    Ignored, // not handled: the event goes on
    Handled, // caret or selection moved
    Changed, // the text changed
    Escape,  // stop typing
};

struct Point {
    float x = 0;
    float y = 0;
};

// Where the picture lies on screen, in window pixels.
struct Bounds {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// A picture by cache key and pixel size.
struct PictureId {
    std::uint64_t key = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const PictureId&) const = default;
};

// A range in UTF-16 code units, as input methods give them.
struct Utf16Range {
    std::size_t start = 0;
    std::size_t end = 0;

    bool operator==(const Utf16Range&) const = default;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::optional<std::string> text() = 0;
    virtual void set_text(const std::string& text) = 0;
};

inline constexpr std::size_t log_limit = 64;

struct LiveText {
    std::optional<PictureId> picture;
    // Keystrokes waiting for their picture (only while the typing log is on).
    std::deque<std::pair<PictureId, Instant>> log;
    // The text the geometry was made for, and its geometry.
    std::optional<std::pair<std::string, layout::SourceGeometry>> geometry;
    std::optional<float> goal_x;
    std::optional<Bounds> canvas_bounds;
    float canvas_scale = 0;
    bool dragging = false;
};

// One key on the edited text.
KeyResult key(LiveText& live, TextEdit& edit, const Keystroke& stroke, Clipboard& clipboard);

// A press of the left button at `point` (window pixels): places the caret,
// selects a word (two clicks) or a paragraph (three).
void mouse_down(LiveText& live, TextEdit& edit, bool shift, int clicks, Point point);

// The text offset under `point` (window pixels), clamped to the geometry's
// text and `text_length` and moved back to a character start of `text`;
// none without bounds or geometry.
std::optional<std::size_t> offset_at(const LiveText& live, Point point, std::string_view text);

// The caret stop nearest to a point in slide units: the first line whose
// bottom lies below the point (else the last line), then the nearest stop,
// the earlier one on a tie; 0 without lines or stops.
std::size_t hit_test(const layout::SourceGeometry& geometry, Point slide_point);

// UTF-16 positions to byte offsets and back. A position inside a character
// above U+FFFF counts that character as passed; beyond the text gives its length.
std::size_t byte_offset(std::string_view text, std::size_t utf16);
std::size_t utf16_offset(std::string_view text, std::size_t byte);

// Input-method marked text.
void compose(TextEdit& edit, std::optional<Utf16Range> range, std::string_view text,
    std::optional<Utf16Range> selected);
// Committed text from the input method, or typed without one.
void replace(TextEdit& edit, std::optional<Utf16Range> range, std::string_view text);
// The text of a range, the range snapped to character boundaries written to
// `adjusted`; none when the range ends before it starts.
std::optional<std::string> text_for_range(std::string_view text, Utf16Range range, Utf16Range& adjusted);

// Loads the geometry of the element tagged `tag` of a shown picture, laid
// out in the picture's pixels, in slide units; rebuilt only when the
// picture or the text changed.
void set_shown(LiveText& live, std::optional<PictureId> picture, const TextGeometries* geometries,
    const render::TextTag& tag, std::string_view text);

// KELVRA_TYPING_LOG set (to anything); read once.
bool typing_log();

// A keystroke that waits for `picture`; the oldest goes past `log_limit`.
void wait_for(LiveText& live, PictureId picture, Instant now);

// The latencies measured so far and not yet summed up.
struct LatencySamples {
    std::vector<double> ms;
};

// The picture arrived: ends the wait of it and of every older keystroke,
// returning the log lines written (a latency line each, a summary every 50).
std::vector<std::string> arrived(LiveText& live, PictureId picture, Instant now, LatencySamples& samples);
// The same with this thread's samples.
std::vector<std::string> arrived(LiveText& live, PictureId picture, Instant now);

}
