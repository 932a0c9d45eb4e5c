/*
 * Builds the small widgets views share: styled labels, keycaps, the emphasis ring, the window
 * toolbar, and a sheet's scrim and frame. A ring is a separate RingLayer made as a sibling of its
 * element and tagged with a "ring_for" property so that ring_of can find it again; it follows the
 * element through an event filter. A left press on a toolbar arms the process-wide
 * TOOLBAR_DRAG_ARMED flag, and the first move with the button still held hands the window to
 * start_move_. A SheetScrim fits itself to its parent on each parent resize, holds one SheetFrame
 * in its layout and paints that frame's shadow; both accept presses, so clicks stop there.
 */
#include "window/kit/layout_helpers.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

namespace kelvra::views {
namespace {

// Plain text format shows markup characters literally. With a null colour the label keeps its
// inherited palette, so inside a SheetFrame it takes the frame's text colour.
QLabel* styled_label(const QString& text, int pixel_size, int weight, const theme::Hsla* colour)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(ui_font(pixel_size, weight));
    if (colour)
        set_text_colour(*label, *colour);
    return label;
}

// The ring layer: a sibling above the element, 6 px larger on every side.
class RingLayer : public QWidget {
public:
    // The ring fills the outer 6 px of this layer, and the hole at its centre is exactly the
    // element's geometry. An element at (10, 10), 100 by 30, gets a layer at (4, 4), 112 by 42.
    static constexpr int outset = 6;

    // The layer is parented to the element's parent, so the element must have one; ringed checks
    // this. Mouse events fall through to what lies beneath, and the filter on the element keeps
    // the layer's place and visibility in step with it.
    RingLayer(QWidget& element, const theme::Palette& palette)
        : QWidget(element.parentWidget())
        , element_(&element)
        , palette_(palette)
    {
        setObjectName(QStringLiteral("ring"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        element.installEventFilter(this);
        follow();
    }

    void sync(const theme::Palette& palette)
    {
        palette_ = palette;
        follow();
        update();
    }

protected:
    // Returning false lets the element still receive every event it would get without a ring.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            follow();
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Outer 3 px in the accent, inner 3 px in the window colour.
        QPainterPath outer;
        outer.addRoundedRect(QRectF(rect()), 12, 12);
        QPainterPath inner;
        inner.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 9, 9);
        QPainterPath hole;
        // The hole is a plain rectangle at the element's own bounds, so the element's own rounding
        // shows through and the window-colour band meets its edge.
        hole.addRect(QRectF(rect()).adjusted(outset, outset, -outset, -outset));
        painter.fillPath(outer.subtracted(inner), palette_.accent.color());
        painter.fillPath(inner.subtracted(hole), palette_.bg.color());
    }

private:
    // Runs on construction, on every sync and on each move, resize, show or hide of the element.
    // It mirrors the element's own hidden flag and raises the layer each time, so the ring stays
    // above siblings added later. Once the element is destroyed the QPointer is null, and the
    // layer stays where it was.
    void follow()
    {
        if (!element_)
            return;
        setGeometry(element_->geometry().adjusted(-outset, -outset, outset, outset));
        setVisible(!element_->isHidden());
        raise();
    }

    QPointer<QWidget> element_;
    theme::Palette palette_;
};

// Searches only the direct children of the element's parent that are named "ring", matching the
// "ring_for" property against this element. An element with no parent has no ring.
RingLayer* ring_of(QWidget& element)
{
    if (!element.parentWidget())
        return nullptr;
    for (auto* ring : element.parentWidget()->findChildren<RingLayer*>(QStringLiteral("ring"), Qt::FindDirectChildrenOnly)) {
        if (ring->property("ring_for").value<QObject*>() == &element)
            return ring;
    }
    return nullptr;
}

} // namespace

// Changes only the WindowText role on a copy of the label's palette, so the other roles keep their
// values.
void set_text_colour(QLabel& label, const theme::Hsla& colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour.color());
    label.setPalette(palette);
}

QLabel* field_label(const QString& text, const theme::Palette& palette)
{
    return styled_label(text, 11, 600, &palette.text_muted);
}

QLabel* note(const QString& text, const theme::Palette& palette)
{
    return styled_label(text, 11, 400, &palette.text_muted);
}

QLabel* section_heading(const QString& text, const theme::Palette& palette)
{
    auto* label = styled_label(text, 11, 600, &palette.text_muted);
    // Same style as field_label, with 10 px side margins, 14 px above and 4 px below.
    label->setContentsMargins(10, 14, 10, 4);
    return label;
}

QLabel* sheet_title(const QString& text)
{
    return styled_label(text, 15, 600, nullptr);
}

QString shortcut_tip(std::size_t row)
{
    const auto& shortcut = appcore::SHORTCUTS.at(row);
    // Without a menu chord only the table's chords appear. A row with no chords and no menu chord
    // gives an empty string.
    QStringList labels;
    for (const auto& chord : shortcut.chords)
        labels << qt_text(chord.label(false));
    if (shortcut.menu_chord)
        labels << qt_text(shortcut.menu_chord->label(false));
    return labels.join(QStringLiteral("  ·  "));
}

Keycap::Keycap(const QString& text, const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , palette_(palette)
{
    // The size is fixed from the text at construction; the cap has no way to change its text
    // later.
    setFixedSize(sizeHint());
}

QSize Keycap::sizeHint() const
{
    // Width is the text width plus 7 px on each side, never below 24. A text 8 px wide gives a 24
    // by 24 square, and one 30 px wide gives 44 by 24.
    return {std::max(24, 2 * 7 + text_width(ui_font(11, 600), {text_})), 24};
}

void Keycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border shows as 1 px on top and at the sides and 2 px at the bottom.
    fill_rounded(painter, QRectF(rect()), 5, palette_.border);
    fill_rounded(painter, QRectF(rect()).adjusted(1, 1, -1, -2), 4, palette_.panel);
    painter.setFont(ui_font(11, 600));
    painter.setPen(palette_.text.color());
    // The text rectangle uses sizeHint's 7 px side inset and the face's 1 and 2 px vertical
    // insets, so the label centres on the face rather than on the whole cap.
    draw_text(painter, rect().adjusted(7, 1, -7, -2), Qt::AlignCenter, {text_});
}

// Clearing the flag deletes any ring; deleting a null pointer does nothing. Setting it on an
// element that already has a ring only re-syncs the palette and position. Otherwise a new layer is
// made, unless the element has no parent to host a sibling.
void ringed(QWidget& element, bool flag, const theme::Palette& palette)
{
    auto* ring = ring_of(element);
    if (!flag) {
        delete ring;
        return;
    }
    if (ring) {
        ring->sync(palette);
        return;
    }
    if (!element.parentWidget())
        return;
    ring = new RingLayer(element, palette);
    // The tag is set after construction, and ring_of relies on it to find this layer on the next
    // call.
    ring->setProperty("ring_for", QVariant::fromValue(static_cast<QObject*>(&element)));
}

WindowToolbar::WindowToolbar(const QString& id, const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , palette_(palette)
{
    setObjectName(id);
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(78, 0, 12, 0);
    row->setAlignment(Qt::AlignVCenter);
    // The default calls act on the top-level window. start_move_ asks the native window to begin a
    // system move and does nothing while there is no native window; toggle_maximised_ switches on
    // the current maximised state.
    start_move_ = [this] {
        if (auto* handle = window()->windowHandle())
            handle->startSystemMove();
    };
    toggle_maximised_ = [this] {
        auto* top = window();
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
    };
}

void WindowToolbar::sync(const theme::Palette& palette)
{
    palette_ = palette;
    update();
}

void WindowToolbar::set_window_calls(std::function<void()> start_move, std::function<void()> toggle_maximised)
{
    start_move_ = std::move(start_move);
    toggle_maximised_ = std::move(toggle_maximised);
}

void WindowToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette_.bg_sunken.color());
    painter.fillRect(0, height() - 1, width(), 1, palette_.border.color());
}

void WindowToolbar::mousePressEvent(QMouseEvent* event)
{
    // This only arms the flag. The move waits for mouseMoveEvent, so a plain click never starts
    // one.
    if (event->button() == Qt::LeftButton)
        TOOLBAR_DRAG_ARMED = true;
}

void WindowToolbar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Disarming before toggling means no move can start from this click sequence.
    TOOLBAR_DRAG_ARMED = false;
    toggle_maximised_();
}

void WindowToolbar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        TOOLBAR_DRAG_ARMED = false;
}

void WindowToolbar::mouseMoveEvent(QMouseEvent* event)
{
    // Only moves with the left button held count. exchange reads and clears the flag in one step,
    // so the first such move after a press starts the system move and later moves in the same drag
    // do nothing.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (TOOLBAR_DRAG_ARMED.exchange(false))
        start_move_();
}

SheetFrame::SheetFrame(const QString& id, int width, const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , palette_(palette)
    , column_(new QVBoxLayout(this))
{
    setObjectName(id);
    setFixedWidth(width);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(14);
    // Calling sync here gives the frame its text colour before any child label is added.
    sync(palette);
}

// Texts in the frame inherit the palette's text colour.
void SheetFrame::sync(const theme::Palette& palette)
{
    palette_ = palette;
    QPalette colours = this->palette();
    colours.setColor(QPalette::WindowText, palette.text.color());
    setPalette(colours);
    update();
}

void SheetFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fill_bordered(painter, QRectF(rect()), 12, palette_.sheet, palette_.border_soft);
}

void SheetFrame::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from reaching the scrim or anything else behind the card.
    event->accept();
}

void SheetFrame::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

SheetScrim::SheetScrim(const QString& id, const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , palette_(palette)
{
    setObjectName(id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 40, 0, 0);
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The parent must not be null: it is dereferenced to size the scrim, and its resizes are
    // watched through the event filter. raise puts the scrim above the siblings present at
    // construction.
    parent->installEventFilter(this);
    fit_parent();
    raise();
}

void SheetScrim::sync(const theme::Palette& palette)
{
    palette_ = palette;
    if (frame_)
        frame_->sync(palette);
    update();
}

void SheetScrim::set_frame(SheetFrame* frame)
{
    // The old frame is deleted later rather than at once, in case it is still on the call stack;
    // the QPointer clears itself when it goes. Adding the new frame to the layout makes the scrim
    // its parent.
    if (frame_)
        frame_->deleteLater();
    frame_ = frame;
    layout()->addWidget(frame);
    layout()->setAlignment(frame, Qt::AlignTop | Qt::AlignHCenter);
}

bool SheetScrim::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        fit_parent();
    // Only the parent is watched. Returning false leaves the parent's own handling of the event
    // untouched.
    return false;
}

void SheetScrim::fit_parent()
{
    const QSize size = parentWidget()->size();
    // A parent 800 by 600 gives a scrim 800 by 544; a parent shorter than 56 px gives a scrim of
    // zero height.
    setGeometry(0, 0, size.width(), std::max(0, size.height() - uncovered_bottom));
}

void SheetScrim::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette_.scrim.color());
    // The frame is a child, so its geometry is already in scrim coordinates. The shadow, 20 px
    // down and blurred over 60 px, is painted before the children, so the frame draws over it.
    if (frame_)
        draw_shadow(painter, QRectF(frame_->geometry()), 12, {20, 60, 0, 0.60});
}

// A click on the scrim itself does nothing, and nothing beneath it sees it.
void SheetScrim::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void SheetScrim::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace kelvra::views
