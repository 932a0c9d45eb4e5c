/*
 * Paints one slide at a scale of a 1920×1080 stage: the face, a dashed text-area frame, an
 * optional stage-only badge and the editing overlay (selection, marked underlines, caret). It also
 * forwards keyboard, mouse, focus and input-method events to the owning SongEditor. The editor
 * pushes each new CanvasFrame through sync, which resizes the widget and repaints either
 * everything or only the overlay's old and new areas. After every sync, move and resize the canvas
 * writes its size into the editor's live canvas_bounds. Input-method queries read the editor's
 * current typing state and report its offsets in UTF-16 units.
 */
#include "views/song_editor/slide_canvas.hpp"

#include "window/kit/icons.hpp"
#include "views/live_text/live_text.hpp"
#include "views/song_editor/song_editor.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCharFormat>

namespace kelvra::views::song_editor {

namespace {

// Named keys map to fixed words and A–Z map to one lowercase letter; any other key gives nullopt.
std::optional<std::string> key_name(int key)
{
    switch (key) {
    case Qt::Key_Up: return "up";
    case Qt::Key_Down: return "down";
    case Qt::Key_Left: return "left";
    case Qt::Key_Right: return "right";
    case Qt::Key_Home: return "home";
    case Qt::Key_End: return "end";
    case Qt::Key_Return:
    case Qt::Key_Enter: return "enter";
    case Qt::Key_Backspace: return "backspace";
    case Qt::Key_Delete: return "delete";
    case Qt::Key_Escape: return "escape";
    default: break;
    }
    // For example, Key_C gives 'a' + 2, which is "c".
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
    return std::nullopt;
}

// Compares everything except the overlay. The picture is compared by cacheKey, not pixel by pixel.
bool same_face(const CanvasFrame& a, const CanvasFrame& b)
{
    const Face& x = a.face;
    const Face& y = b.face;
    return x.look == y.look && x.content.picture.cacheKey() == y.content.picture.cacheKey()
        && x.content.placeholder == y.content.placeholder && x.background == y.background && x.guides == y.guides
        && x.scale == y.scale && x.radius == y.radius && a.stage_only == b.stage_only
        && a.stage_only_label == b.stage_only_label;
}

// What the overlay paints, in the canvas's pixels.
QRect overlay_area(const CanvasFrame& frame)
{
    // No overlay means an empty rect, so only the other frame's area is repainted.
    if (!frame.overlay)
        return {};
    const Overlay& overlay = *frame.overlay;
    const float s = frame.face.scale;
    QRectF area;
    for (const layout::Rect& box : overlay.selection)
        area |= QRectF(box.x * s, box.y * s, box.w * s, box.h * s);
    for (const layout::Rect& box : overlay.marked)
        area |= QRectF(box.x * s, (box.y + box.h * 0.92f) * s, box.w * s, 2);
    if (overlay.caret)
        area |= QRectF(overlay.caret->x * s - 1, overlay.caret->y * s, 2, overlay.caret->h * s);
    // Example: caret x=100, y=50, h=60 at scale 0.5 gives (49,25,2,30), which widens to
    // (47,23,6,34) after the 2 px margin.
    return area.toAlignedRect().adjusted(-2, -2, 2, 2);
}

}

SlideCanvas::SlideCanvas(SongEditor& editor, QWidget* parent)
    : QWidget(parent)
    , editor_(editor)
{
    setObjectName(QStringLiteral("lys-canvas"));
    // Focus comes only from a click, not from Tab.
    setFocusPolicy(Qt::ClickFocus);
    // Without this attribute Qt sends no input-method events or queries to the widget.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Move events arrive even with no button held, so the editor also sees hover.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
}

void SlideCanvas::sync(CanvasFrame frame)
{
    // A keystroke moves only the caret and the selection over the same
    // picture: only what they covered and cover now is painted again.
    const bool same = same_face(frame_, frame);
    // The old overlay area must be taken before frame_ is replaced.
    const QRect before = overlay_area(frame_);
    frame_ = std::move(frame);
    const QSize size = sizeHint();
    // A size change invalidates every pixel, so the whole widget is repainted.
    if (this->size() != size) {
        setFixedSize(size);
        update();
    } else if (same) {
        update(before | overlay_area(frame_));
    } else {
        update();
    }
    keep_bounds();
}

QSize SlideCanvas::sizeHint() const
{
    // Rounded to the nearest pixel: scale 0.5 gives 960×540, and scale 0.3333 gives 639.94 + 0.5,
    // which truncates to 640 wide.
    return { static_cast<int>(1920 * frame_.face.scale + 0.5f), static_cast<int>(1080 * frame_.face.scale + 0.5f) };
}

void SlideCanvas::keep_bounds()
{
    // Clicks and input-method queries come in the canvas's own coordinates.
    editor_.live().canvas_bounds
        = live_text::Bounds { 0, 0, static_cast<float>(width()), static_cast<float>(height()) };
}

void SlideCanvas::moveEvent(QMoveEvent*)
{
    keep_bounds();
}

void SlideCanvas::resizeEvent(QResizeEvent*)
{
    keep_bounds();
}

void SlideCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    paint_face(painter, area, frame_.face);
    const float s = frame_.face.scale;

    // The text area's frame.
    QPen frame_pen(QColor(128, 128, 128, static_cast<int>(0.25 * 255)));
    frame_pen.setStyle(Qt::DashLine);
    painter.setPen(frame_pen);
    painter.setBrush(Qt::NoBrush);
    // The frame is inset 5% on each side: 96/1920 and 54/1080, leaving 1728×972 before scaling.
    painter.drawRect(QRectF(96 * s, 54 * s, 1728 * s, 972 * s));

    if (frame_.stage_only) {
        QPen pen(amber.color());
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QFont font = ui_font(11, 600);
        const int text = text_width(font, { frame_.stage_only_label });
        // Badge width is 6 padding, 11 icon, 4 gap, the text and 6 padding. The icon sits at +6
        // and the text at +21 (6 + 11 + 4).
        const QRectF badge(8, 8, 6 + 11 + 4 + text + 6, 19);
        fill_rounded(painter, badge, 4, { 0, 0, 0, 1 });
        paint_icon(painter, Icon::EyeSlash, QRectF(badge.x() + 6, badge.y() + 4, 11, 11), amber);
        painter.setPen(amber.color());
        painter.setFont(font);
        painter.drawText(QRectF(badge.x() + 21, badge.y(), text + 2, badge.height()), Qt::AlignVCenter,
            frame_.stage_only_label);
    }

    if (!frame_.overlay)
        return;
    const Overlay& overlay = *frame_.overlay;
    const bool focused = hasFocus();
    painter.setPen(Qt::NoPen);
    for (const layout::Rect& box : overlay.selection) {
        // The selection is drawn stronger while focused (0.35) than when not (0.18).
        painter.fillRect(QRectF(box.x * s, box.y * s, box.w * s, box.h * s),
            overlay.colour.faded(focused ? 0.35f : 0.18f).color());
    }
    for (const layout::Rect& box : overlay.marked)
        painter.fillRect(QRectF(box.x * s, (box.y + box.h * 0.92f) * s, box.w * s, 2), overlay.colour.color());
    // The caret is drawn only while the canvas has focus.
    if (focused && overlay.caret) {
        const layout::Rect& caret = *overlay.caret;
        painter.fillRect(QRectF(caret.x * s - 1, caret.y * s, 2, caret.h * s), overlay.colour.color());
    }
}

void SlideCanvas::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Multi-letter names always go to the editor; a single letter only goes with Ctrl, for example
    // Ctrl+A as "a". Plain letters fall through to text input.
    if (std::optional<std::string> name = key_name(event->key());
        name && (name->size() > 1 || ctrl)) {
        bool consumed = false;
        editor_.slide_key({ *name, ctrl, modifiers.testFlag(Qt::ShiftModifier), alt }, consumed);
        // If the editor did not consume the key, it can still be typed as text or handled by
        // default.
        if (consumed) {
            event->accept();
            return;
        }
    }
    // Typed characters without an input method.
    const QString text = event->text();
    // Only printable text with neither Ctrl nor Alt is inserted, and only while the editor is
    // typing.
    if (!ctrl && !alt && !text.isEmpty() && text.at(0).isPrint() && editor_.typing()) {
        editor_.slide_text(text.toStdString());
        event->accept();
        return;
    }
    // QWidget's default handling lets unhandled keys reach the parent.
    QWidget::keyPressEvent(event);
}

void SlideCanvas::press(QMouseEvent* event, int clicks)
{
    editor_.slide_mouse_down({ static_cast<float>(event->position().x()), static_cast<float>(event->position().y()) },
        event->modifiers().testFlag(Qt::ShiftModifier), clicks);
    event->accept();
}

void SlideCanvas::mousePressEvent(QMouseEvent* event)
{
    // Buttons other than the left one get default handling and do not count as clicks.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const qint64 now = static_cast<qint64>(event->timestamp());
    // A press counts as a repeat within the double-click interval and less than 6 px (Manhattan)
    // from the last one. A third quick press on the same spot therefore gives clicks_ = 3.
    const bool repeat = clicks_ > 0 && now - last_press_ms_ <= QApplication::doubleClickInterval()
        && (event->position().toPoint() - last_press_).manhattanLength() < 6;
    clicks_ = repeat ? clicks_ + 1 : 1;
    last_press_ms_ = now;
    last_press_ = event->position().toPoint();
    press(event, clicks_);
}

void SlideCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second click as a double-click instead of a press, so routing it here keeps the
    // click count rising.
    mousePressEvent(event);
}

void SlideCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // The held-button flag lets the editor tell a drag from a hover.
    editor_.slide_mouse_move({ static_cast<float>(event->position().x()), static_cast<float>(event->position().y()) },
        event->buttons().testFlag(Qt::LeftButton));
}

void SlideCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        editor_.slide_mouse_up();
}

void SlideCanvas::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Repainting after blur hides the caret and fades the selection, because painting depends on
    // hasFocus.
    editor_.slide_blur();
    update();
}

void SlideCanvas::inputMethodEvent(QInputMethodEvent* event)
{
    const auto& typing = editor_.typing();
    // Ignored while not typing, so composition goes nowhere.
    if (!typing) {
        event->ignore();
        return;
    }
    std::optional<live_text::Utf16Range> replace;
    if (event->replacementLength() != 0 || event->replacementStart() != 0) {
        // Qt gives the replacement relative to the caret, in UTF-16 units.
        const std::size_t caret = live_text::utf16_offset(typing->edit.text,
            typing->edit.composition ? typing->edit.composition->start : typing->edit.cursor);
        const long start = static_cast<long>(caret) + event->replacementStart();
        // A start before the text is clamped to 0. Example: caret 5, replacementStart −2 and
        // length 2 give the range {3, 5}.
        const std::size_t from = static_cast<std::size_t>(std::max(0L, start));
        replace = live_text::Utf16Range { from, from + static_cast<std::size_t>(event->replacementLength()) };
    }
    std::optional<live_text::Utf16Range> selected;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            // The Cursor attribute places the caret inside the preedit as a collapsed range; if
            // several appear, the last one wins.
            const std::size_t at = static_cast<std::size_t>(std::max(0, attribute.start));
            selected = live_text::Utf16Range { at, at };
        }
    }
    editor_.slide_compose(replace, event->commitString().toStdString(), event->preeditString().toStdString(), selected);
    event->accept();
}

QVariant SlideCanvas::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const auto& typing = editor_.typing();
    // Input methods stay enabled even when not typing; every other query is then empty.
    if (query == Qt::ImEnabled)
        return true;
    if (!typing)
        return {};
    const auto& edit = typing->edit;
    const auto utf16 = [&](std::size_t offset) {
        return static_cast<int>(live_text::utf16_offset(edit.text, offset));
    };
    switch (query) {
    case Qt::ImCursorRectangle: {
        const float s = frame_.face.scale;
        if (frame_.overlay && frame_.overlay->caret) {
            const layout::Rect& caret = *frame_.overlay->caret;
            return QRectF(caret.x * s, caret.y * s, 2, caret.h * s);
        }
        // Without an overlay caret no rectangle is reported.
        return {};
    }
    case Qt::ImSurroundingText:
        return QString::fromStdString(edit.text);
    case Qt::ImCursorPosition:
        // Cursor and anchor are reported in UTF-16 units, as Qt expects.
        return utf16(edit.cursor);
    case Qt::ImAnchorPosition:
        return utf16(edit.anchor);
    case Qt::ImCurrentSelection:
        return QString::fromStdString(edit.selected());
    default:
        return {};
    }
}

}
