#include "views/sidebar/dragging.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QPainter>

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
