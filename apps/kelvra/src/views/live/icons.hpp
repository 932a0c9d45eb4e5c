#pragma once

// The live panels' small drawings, each on a 24-unit view box scaled into the
// rectangle it is given.

#include "window/kit/palette.hpp"

#include <QRectF>

class QPainter;

namespace kelvra::views {

enum class Icon {
    None,
    Warning,      // a triangle with an exclamation mark
    EyeSlash,     // hidden from the room
    ChevronRight,
    Check,
    LetterT,      // typing
    Play,
    Pause,
    Stop,
    Waveform,     // sound only
    Camera,       // video
    Loop,
    Speaker,
    SpeakerMuted,
    MonitorOff,   // a monitor crossed out
    BookPlus,     // the recap
    // The running-order builder's.
    ChevronLeft,
    ChevronDown,
    Plus,
    Cross,
    Dots,         // three in a row: more
    Grip,         // six dots: drag me
    Info,         // a circle with a small i
    Checklist,    // two ticks beside three lines
    Calendar,
    Upload,       // an arrow rising out of a tray
    MusicNote,
    Document,     // a page with a folded corner and text lines
    Book,         // a book with a small cross
    Slides,       // two stacked slides
};

void paint_icon(QPainter& painter, Icon icon, const QRectF& box, const theme::Hsla& colour);

} // namespace kelvra::views
