#include "views/sidebar/dragging.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace kelvra::views {
namespace {

constexpr int chip_height = 28;
constexpr int chip_padding = 10;
constexpr int chip_gap = 8;
constexpr int chip_icon = 14;
constexpr int shadow_room = 12;

QFont chip_font()
{
    return ui_font(13, 500);
}

// Holds back the deletion of a drag's source (and of the widgets it sits
// in) until the drag is over. The views are rebuilt from the view model while
// the drag runs (the builder's insert marker follows the pointer, a picture
// comes in), and the line the drag began on is then thrown away; deleting it
// would take the drag with it (the drag would end at once, its event loop
// left running) and pull the widget out from under the mouse handler that
// runs the drag.
class SourceKeeper : public QObject {
public:
    explicit SourceKeeper(QWidget& source)
    {
        for (QWidget* widget = &source; widget && !widget->isWindow(); widget = widget->parentWidget()) {
            widget->installEventFilter(this);
            watched_.emplace_back(widget);
        }
    }
    ~SourceKeeper() override
    {
        for (const QPointer<QWidget>& widget : watched_) {
            if (widget)
                widget->removeEventFilter(this);
        }
        // Deleted on the next turn of the event loop, once the handler that
        // began the drag has returned.
        for (const QPointer<QObject>& held : held_)
            QTimer::singleShot(0, qApp, [held] { delete held.data(); });
    }
    SourceKeeper(const SourceKeeper&) = delete;
    SourceKeeper& operator=(const SourceKeeper&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        held_.emplace_back(watched);
        return true;
    }

private:
    std::vector<QPointer<QWidget>> watched_;
    std::vector<QPointer<QObject>> held_;
};

}

PayloadMime::PayloadMime(DragPayload payload)
    : payload_(std::move(payload))
{
    const char* type = std::holds_alternative<DraggedLibraryItem>(payload_) ? library_item_mime : entry_mime;
    setData(QString::fromLatin1(type), QByteArray());
}

std::optional<DragPayload> payload_of(const QMimeData* data)
{
    const auto* ours = dynamic_cast<const PayloadMime*>(data);
    if (!ours)
        return std::nullopt;
    return ours->payload();
}

DragChip::DragChip(QString title, Icon icon, const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , title_(std::move(title))
    , icon_(icon)
    , palette_(palette)
{
    setObjectName(QStringLiteral("drag-chip"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

QSize DragChip::sizeHint() const
{
    const int text = QFontMetrics(chip_font()).horizontalAdvance(title_);
    return { 2 * shadow_room + 2 * chip_padding + chip_icon + chip_gap + text, 2 * shadow_room + chip_height };
}

QPixmap DragChip::picture()
{
    resize(sizeHint());
    QPixmap pixmap(size() * devicePixelRatioF());
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

void DragChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(shadow_room, shadow_room, -shadow_room, -shadow_room);
    draw_shadow(painter, pill, 6, Shadow { 4, 10, 0, 0.25 });
    fill_bordered(painter, pill, 6, palette_.elevated, palette_.border);
    const QRectF icon(pill.left() + chip_padding, pill.center().y() - chip_icon / 2.0, chip_icon, chip_icon);
    paint_icon(painter, icon_, icon, palette_.text_muted);
    painter.setFont(chip_font());
    painter.setPen(palette_.text.color());
    const QRectF text(icon.right() + chip_gap, pill.top(), pill.right() - icon.right() - chip_gap - chip_padding,
                      pill.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title_);
}

void start_drag(QWidget& source, DragPayload payload)
{
    const auto [title, icon, palette] = std::visit(
        [](const auto& dragged) { return std::tuple { dragged.title, dragged.icon, dragged.palette }; }, payload);
    DragChip chip(title, icon, palette);
    const SourceKeeper keeper(source);
    auto* drag = new QDrag(&source);
    drag->setMimeData(new PayloadMime(std::move(payload)));
    drag->setPixmap(chip.picture());
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

bool DragStarter::move(QWidget& source, QPoint at, const DragPayload& payload)
{
    if (!pressed_at_ || (at - *pressed_at_).manhattanLength() < QApplication::startDragDistance())
        return false;
    pressed_at_.reset();
    start_drag(source, payload);
    return true;
}

}
