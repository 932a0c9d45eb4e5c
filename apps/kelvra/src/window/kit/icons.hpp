#pragma once

// The console's one set of small line icons. Each is drawn on a 24-unit view
// box scaled into the rectangle it is given, with round caps and joins, so
// every panel's icons share one weight and one look.

#include "window/kit/palette.hpp"

#include <QRectF>
#include <QWidget>

#include <cstdint>

class QPainter;

namespace kelvra::views {

enum class Icon : std::uint8_t {
    None,
    Warning,      // a triangle with an exclamation mark
    EyeSlash,     // hidden from the room
    ChevronRight,
    ChevronDown,
    Check,
    LetterT,      // typing, or a heading
    Play,
    Pause,
    Stop,
    Previous,
    Next,
    Waveform,     // sound only
    Camera,       // video
    Loop,
    Speaker,
    SpeakerMuted,
    MonitorOff,   // a monitor crossed out
    BookPlus,     // the recap
    MusicNote,
    Screen,       // a screen on a stand
    Calendar,
    Plus,
    Book,         // a closed book with a cross on its cover
    OpenBook,
    Upload,
    Magnifier,
    Cross,
    ArrowUp,
    ArrowDown,
    Pencil,
    Bookmark,
    Cloud,
    ChevronLeft,
    Dots,         // three in a row: more
    Grip,         // six dots: drag me
    Info,         // a circle with a small i
    Checklist,    // two ticks beside three lines
    Document,     // a page with a folded corner and text lines
    Slides,       // two stacked slides
};

// Draws `icon` into `box` in `colour`; nothing for `Icon::None` or an empty box.
void paint_icon(QPainter& painter, Icon icon, const QRectF& box, const theme::Hsla& colour);

// A square widget of `size` pixels showing one icon; it neither grows nor
// shrinks and lets clicks through to what lies under it.
class IconView : public QWidget {
public:
    IconView(Icon icon, int size, const theme::Hsla& colour, QWidget* parent = nullptr);

    void sync(Icon icon, const theme::Hsla& colour);
    Icon icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    theme::Hsla colour_;
};

} // namespace kelvra::views
