#pragma once

// What a drag inside the console carries: a library item out of the library
// list, or an entry out of a running order (the sidebar's or the builder's).
// Payloads travel in-process under MIME types of our own, with a chip of the
// title and icon as the drag picture, in the colours the drag began in.

#include "window/kit/icons.hpp"

#include "kelvra/model/ids.hpp"

#include "window/kit/palette.hpp"

#include <QMimeData>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <variant>

class QDropEvent;

namespace kelvra::views {

struct DraggedLibraryItem {
    QString title;
    Icon icon = Icon::MusicNote;
    model::ItemId id;
    theme::Palette palette;
};

struct DraggedEntry {
    QString title;
    Icon icon = Icon::MusicNote;
    std::size_t index = 0; // the entry's position when the drag began
    theme::Palette palette;
};

using DragPayload = std::variant<DraggedLibraryItem, DraggedEntry>;

inline constexpr const char* library_item_mime = "application/x-kelvra-library-item";
inline constexpr const char* entry_mime = "application/x-kelvra-entry";

// The mime data of a drag: the payload itself, flagged by its MIME type.
class PayloadMime : public QMimeData {
public:
    explicit PayloadMime(DragPayload payload);

    const DragPayload& payload() const { return payload_; }

private:
    DragPayload payload_;
};

// The payload carried by a drop or drag event's data, when it is ours.
std::optional<DragPayload> payload_of(const QMimeData* data);

// The chip that follows the pointer: icon and title on a raised pill.
class DragChip : public QWidget {
public:
    DragChip(QString title, Icon icon, const theme::Palette& palette, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The chip as the drag's picture.
    QPixmap picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    Icon icon_;
    theme::Palette palette_;
};

// Starts a drag of `payload` from `source`, the chip as its picture, and
// runs it to its end. `source` is kept until the drag is over even when a
// refresh throws it away meanwhile (it is then deleted on the next turn of
// the event loop).
void start_drag(QWidget& source, DragPayload payload);

// Tracks a press on a widget and starts a drag once the pointer has moved
// the platform's drag distance; the widget forwards its mouse events.
class DragStarter {
public:
    void press(QPoint at) { pressed_at_ = at; }
    void release() { pressed_at_.reset(); }
    // True when the move began a drag (the press is then spent).
    bool move(QWidget& source, QPoint at, const DragPayload& payload);

private:
    std::optional<QPoint> pressed_at_;
};

}
