/*
 * Builds the widgets that edit a song entry's section order. One is a row of chips in the current
 * order that can be dragged, removed or dropped onto; the other is a palette of sections that can
 * be clicked or dragged in. Each chip is a `ChipBox` whose behaviour comes from callbacks set by
 * the render functions. A drag carries a `DraggedSection` inside a `SectionMime`. An edit computes
 * a new id list with `apply_drop` or `removed` and passes it to the row's change callback. Two
 * file-level flags, `dragging` and `held`, feed `drag_in_progress`. A drop made during a chip's
 * own drag is deferred until its drag loop returns.
 */
#include "views/arrangement/arrangement.hpp"

#include "kelvra/appcore/core/commands.hpp"
#include "views/live/live_widgets.hpp"
#include "views/live/pill.hpp"
#include "views/song_editor/editor_widgets.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kelvra::views::arrangement {

using song_editor::qt;

namespace {

// Set while a chip's drag runs its own event loop, until the drop.
bool dragging = false;
// The chip the mouse button was pressed on, until its release: the drag
// starts from it once the pointer moves, so it must outlast the editor's
// redraws in between (a picture coming in).
const QWidget* held = nullptr;

// Section ids in chip order: the order the row shows.
std::vector<model::SectionId> ids_of(const std::vector<appcore::SectionChip>& chips)
{
    std::vector<model::SectionId> ids;
    for (const appcore::SectionChip& chip : chips)
        ids.push_back(chip.id);
    return ids;
}

// A box that may start a drag of its payload and take drops; painted as a
// rounded chip.
class ChipBox : public QWidget {
public:
    // Builds what a drag carries. When it is null, or returns nullopt, the chip never starts a
    // drag.
    std::function<std::optional<DraggedSection>()> payload;
    // Called with a dropped section. When it is null, the chip refuses drags over it.
    std::function<void(const DraggedSection&)> dropped;
    // Runs on a left release inside the chip that followed a press on it and did not become a
    // drag.
    std::function<void()> clicked;
    // Base colour. hover_fill replaces it under the mouse, and drop_fill replaces both while an
    // accepted drag hovers.
    theme::Hsla fill { 0, 0, 0, 0 };
    std::optional<theme::Hsla> hover_fill;
    // Outline colour. drop_border replaces it while an accepted drag hovers; with neither set, no
    // outline is drawn.
    std::optional<theme::Hsla> border;
    std::optional<theme::Hsla> drop_fill;
    std::optional<theme::Hsla> drop_border;
    bool dashed = false;
    double radius = 6;
    // Used only to paint the drag ghost.
    theme::Palette palette;

    explicit ChipBox(QWidget* parent)
        : QWidget(parent)
    {
        // Hover events make enter and leave arrive, so the hover fill is repainted.
        setAttribute(Qt::WA_Hover);
    }
    ~ChipBox() override
    {
        // Clears the file-level pointer so `drag_in_progress` never reports a chip that has been
        // destroyed.
        if (held == this)
            held = nullptr;
    }
    ChipBox(const ChipBox&) = delete;
    ChipBox& operator=(const ChipBox&) = delete;

    void accept_drops() { setAcceptDrops(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        theme::Hsla colour = fill;
        if (hover_fill && underMouse())
            colour = *hover_fill;
        if (over_ && drop_fill)
            colour = *drop_fill;
        // Inset by half a pixel so the one-pixel outline lies on pixel centres and is not clipped
        // at the widget's edge.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        fill_rounded(painter, area, radius, colour);
        std::optional<theme::Hsla> edge = over_ && drop_border ? drop_border : border;
        if (edge) {
            QPen pen(edge->color());
            if (dashed)
                pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area, radius, radius);
        }
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The press position is kept to measure how far the pointer has moved.
        press_ = event->position().toPoint();
        held = this;
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Only a move with the left button held, after a left press on this chip, may start a
        // drag.
        if (!press_ || !payload || !event->buttons().testFlag(Qt::LeftButton))
            return;
        // Example: with a start distance of 10, a move 6 right and 3 down (Manhattan length 9)
        // does not drag yet.
        if ((event->position().toPoint() - *press_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Cleared first, so one press starts at most one drag.
        press_.reset();
        std::optional<DraggedSection> dragged = payload();
        if (!dragged)
            return;
        // Held in a QPointer so the code after `exec` can tell whether the drag object still
        // exists.
        QPointer<QDrag> drag = new QDrag(this);
        auto* mime = new SectionMime(std::move(*dragged));
        drag->setPixmap(ghost(mime->payload(), palette));
        drag->setMimeData(mime);
        // `exec` runs a nested event loop until the drop. While `dragging` is set, drops store
        // their action in the mime data instead of running it.
        dragging = true;
        drag->exec(Qt::MoveAction | Qt::CopyAction);
        dragging = false;
        // The release ended the drag and never reaches the chip.
        if (held == this)
            held = nullptr;
        if (!drag)
            return;
        // A drop during this drag stored its action. A zero timer runs it on a later event-loop
        // pass, after this handler and the drag have returned.
        if (std::function<void()> landed = mime->take_landed())
            QTimer::singleShot(0, qApp, std::move(landed));
        // Freed on a later event-loop pass instead of inside this handler.
        drag->deleteLater();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A drag resets `press_`, so the release that follows a drag is never taken as a click.
        const bool click = press_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        press_.reset();
        if (held == this)
            held = nullptr;
        if (click && clicked) {
            // The callback is copied first, so the function object stays alive even if running it
            // destroys this chip.
            auto run = clicked;
            run();
        }
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only section drags are taken, and only by chips with a drop handler. Palette chips set
        // none and never call accept_drops.
        if (!section_of(event->mimeData()) || !dropped)
            return event->ignore();
        over_ = true;
        update();
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (section_of(event->mimeData()) && dropped)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        over_ = false;
        update();
    }
    void dropEvent(QDropEvent* event) override
    {
        over_ = false;
        update();
        const std::optional<DraggedSection> dragged = section_of(event->mimeData());
        if (!dragged || !dropped)
            return event->ignore();
        event->acceptProposedAction();
        // Handed to `land`, which defers it while a chip drag runs. The handler and payload are
        // copied into the action, so it does not depend on this chip later.
        static_cast<const SectionMime*>(event->mimeData())->land([run = dropped, payload = *dragged] { run(payload); });
    }

private:
    // Set by a left press; cleared by the release or by the start of a drag.
    std::optional<QPoint> press_;
    // True while an accepted section drag hovers over the chip, which switches painting to the
    // drop colours.
    bool over_ = false;
};

// The chip's remove button: an X 10 px in a 20 px square.
class RemoveButton : public QWidget {
public:
    RemoveButton(theme::Palette palette, std::function<void()> on_click, QWidget* parent)
        : QWidget(parent)
        , palette_(palette)
        , on_click_(std::move(on_click))
    {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            fill_rounded(painter, rect(), 4, palette_.text.faded(0.05f));
        // Stroke and inset scale a 24-unit icon down to 10 px. The pen is 2.4 × 10/24 = 1.0 px and
        // the inset 6 × 10/24 = 2.5 px, so each stroke runs from 7.5 to 12.5 inside the 5–15 box.
        QPen pen(palette_.text_muted.color(), 2.4 * 10.0 / 24.0);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QRectF box(5, 5, 10, 10);
        const double in = 10.0 * 6.0 / 24.0;
        painter.drawLine(QPointF(box.left() + in, box.top() + in), QPointF(box.right() - in, box.bottom() - in));
        painter.drawLine(QPointF(box.right() - in, box.top() + in), QPointF(box.left() + in, box.bottom() - in));
    }
    // Accepting the press keeps it from reaching the parent chip, so pressing the X arms neither
    // the chip's drag nor its click.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // Removal happens only when the release is still inside the button.
        if (rect().contains(event->position().toPoint()) && on_click_) {
            auto run = on_click_;
            run();
        }
    }

private:
    theme::Palette palette_;
    std::function<void()> on_click_;
};

// The row's free space takes drops at the end.
class RowBox : public FlowRow {
public:
    RowBox(std::function<void(const DraggedSection&)> dropped, theme::Palette palette, QWidget* parent)
        : FlowRow(6, parent)
        , dropped_(std::move(dropped))
        , palette_(palette)
    {
        setAcceptDrops(true);
        // A height of 24 matches the chips, so an empty row keeps room to drop onto.
        setMinimumHeight(24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The row paints nothing except a highlight while a section drag hovers over it.
        if (!over_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fill_rounded(painter, rect(), 6, palette_.text.faded(0.05f));
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!section_of(event->mimeData()))
            return event->ignore();
        over_ = true;
        update();
        event->acceptProposedAction();
    }
    // Accepted without checking, because dragEnterEvent has already refused anything that is not a
    // section.
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        over_ = false;
        update();
    }
    void dropEvent(QDropEvent* event) override
    {
        over_ = false;
        update();
        const std::optional<DraggedSection> dragged = section_of(event->mimeData());
        if (!dragged)
            return event->ignore();
        event->acceptProposedAction();
        static_cast<const SectionMime*>(event->mimeData())->land([run = dropped_, payload = *dragged] { run(payload); });
    }

private:
    std::function<void(const DraggedSection&)> dropped_;
    theme::Palette palette_;
    bool over_ = false;
};

}

// The section travels as a C++ object. The format is set with empty bytes only so the mime data
// lists it; the section itself is read back through `section_of`.
SectionMime::SectionMime(DraggedSection payload)
    : payload_(std::move(payload))
{
    setData(QString::fromLatin1(section_mime), QByteArray());
}

// During a chip's own drag, the action waits in `landed_` until that chip takes it after `exec`.
// For any other drag it runs at once. A second `land` in the same drag replaces the first.
void SectionMime::land(std::function<void()> action) const
{
    if (dragging)
        landed_ = std::move(action);
    else
        action();
}

// True from a press on a chip until its release, and for the whole of a chip drag.
bool drag_in_progress()
{
    return dragging || held;
}

// Only a `SectionMime` counts. Other mime data, even with the same format string, fails the cast
// and gives nullopt.
std::optional<DraggedSection> section_of(const QMimeData* data)
{
    if (const auto* mime = dynamic_cast<const SectionMime*>(data))
        return mime->payload();
    return std::nullopt;
}

// Drawn at twice the pixel density: the pill is 20 px wider than the label, with 4 px of side room
// and a 32 px height for the shadow. Example: a 60 px label gives an 80×24 pill in an 88×32
// logical, 176×64 physical pixmap.
QPixmap ghost(const DraggedSection& dragged, const theme::Palette& palette)
{
    const QFont font = ui_font(11, 500);
    const QString label = qt(dragged.label);
    const int width = text_width(font, { label }) + 20;
    QPixmap pixmap(QSize(width + 8, 32) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(4, 3, width, 24);
    draw_shadow(painter, pill, 6, { 2, 6, 0, 0.18 });
    fill_bordered(painter, pill, 6, palette.raised, palette.accent);
    painter.setPen(palette.text.color());
    painter.setFont(font);
    painter.drawText(pill, Qt::AlignCenter, label);
    return pixmap;
}

// The order row: one chip per section in order, each with a grip, label and remove button. Each
// chip takes drops at its own index, and free space takes drops at the end.
QWidget* render(const ArrangementRow& row, QWidget* parent)
{
    auto* outer = new QWidget(parent);
    auto* column = new QVBoxLayout(outer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Every callback captures this snapshot, so each edit is computed against the order as it was
    // rendered.
    const std::vector<model::SectionId> ids = ids_of(row.chips);
    const auto on_change = row.on_change;
    // Wraps the row's callback so that a row without one ignores edits.
    const auto change = [on_change](std::vector<model::SectionId> order) {
        if (on_change)
            on_change(std::move(order));
    };

    // Drops on a chip are accepted by the chip, so this handler sees only drops on free space. It
    // passes ids.size(), an index no chip uses.
    auto* flow = new RowBox([ids, change](const DraggedSection& dragged) { change(apply_drop(ids, dragged, ids.size())); },
        row.palette, outer);
    flow->setObjectName(QStringLiteral("arrangement-row"));
    for (std::size_t p = 0; p < row.chips.size(); ++p) {
        const appcore::SectionChip& section = row.chips[p];
        auto* chip = new ChipBox(flow);
        chip->setObjectName(QStringLiteral("arrangement-chip-%1").arg(p));
        chip->fill = row.palette.text.faded(0.08f);
        chip->drop_border = row.palette.accent;
        chip->palette = row.palette;
        chip->setFixedHeight(24);
        chip->setCursor(Qt::OpenHandCursor);
        chip->accept_drops();
        // A chip drags itself as a move from its index p; the label is used for the ghost.
        chip->payload = [p, label = section.label]() -> std::optional<DraggedSection> {
            return DraggedSection { label, Moved { p } };
        };
        // A drop on this chip passes its index p as the target.
        chip->dropped = [ids, change, p](const DraggedSection& dragged) { change(apply_drop(ids, dragged, p)); };
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(8, 0, 2, 0);
        line->setSpacing(2);
        QLabel* grip = song_editor::text_label(QStringLiteral("⋮⋮"), 12, 500, row.palette.text.faded(0.4f), chip);
        grip->setContentsMargins(0, 0, 4, 0);
        line->addWidget(grip);
        line->addWidget(song_editor::text_label(qt(section.label), 12, 500, row.palette.text, chip));
        // Removes the section at index p from the snapshot.
        auto* remove = new RemoveButton(row.palette, [ids, change, p] { change(removed(ids, p)); }, chip);
        remove->setObjectName(QStringLiteral("arrangement-remove-%1").arg(p));
        line->addWidget(remove);
        // Width is fixed to the size hint once the grip, label and button are in the layout.
        chip->setFixedWidth(chip->sizeHint().width());
    }
    // With no chips, the hint sits inside the row, so the row still shows something and still
    // takes drops.
    if (row.chips.empty()) {
        QLabel* hint = song_editor::text_label(tr_key("editor.arrangement_drop_here"), 11, 400, row.palette.text_faint, flow);
        hint->setContentsMargins(4, 4, 4, 4);
    }
    // Placed once, after every chip and the hint have been created.
    flow->arrange();
    column->addWidget(flow);
    // `empty` is a separate flag from the chip count; its note goes below the row.
    if (row.empty)
        column->addWidget(song_editor::text_label(tr_key("editor.arrangement_empty"), 11, 400, row.palette.text_muted, outer));
    return outer;
}

// The sections that can be added, each shown as "+ label". Chips without a section id are drawn
// half transparent and do nothing.
QWidget* render(const SectionPalette& palette, QWidget* parent)
{
    // With no chips at all, a single label takes the place of the flow.
    if (palette.chips.empty()) {
        QLabel* empty = song_editor::text_label(tr_key("editor.sections_empty"), 11, 400, palette.palette.text_faint, parent);
        empty->setObjectName(QStringLiteral("sections-empty"));
        return empty;
    }
    auto* flow = new FlowRow(6, parent);
    flow->setObjectName(QStringLiteral("section-palette"));
    for (std::size_t i = 0; i < palette.chips.size(); ++i) {
        const PaletteChip& entry = palette.chips[i];
        auto* chip = new ChipBox(flow);
        chip->setObjectName(QStringLiteral("section-chip-%1").arg(i));
        chip->border = palette.palette.text_faint;
        chip->dashed = true;
        chip->palette = palette.palette;
        chip->setFixedHeight(24);
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(8, 0, 8, 0);
        line->setSpacing(5);
        line->addWidget(song_editor::text_label(QStringLiteral("+ ") + qt(entry.label), 12, 400, palette.palette.text, chip));
        // Only chips with a section can be dragged (as Added) or clicked.
        if (entry.section) {
            chip->hover_fill = palette.palette.text.faded(0.05f);
            chip->setCursor(Qt::OpenHandCursor);
            const model::SectionId id = *entry.section;
            chip->payload = [id, label = entry.label]() -> std::optional<DraggedSection> {
                return DraggedSection { label, Added { id } };
            };
            const auto pick = palette.on_pick;
            chip->clicked = [pick, id] {
                if (pick)
                    pick(id);
            };
        } else {
            // The opacity effect is parented to the chip and goes with it.
            auto* faded = new QGraphicsOpacityEffect(chip);
            faded->setOpacity(0.5);
            chip->setGraphicsEffect(faded);
        }
        chip->setFixedWidth(chip->sizeHint().width());
    }
    flow->arrange();
    return flow;
}

// Editor block for one program row: the order row, the section palette, a note and, when the row
// reports a changed order, a reset button. Every edit becomes one SetEntryArrangement command for
// this entry.
QWidget* entry_arrangement_editor(const appcore::program::ProgramRow& row, const theme::Palette& palette,
    QPointer<QObject> owner, OperatorCalls& calls, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("entry-arrangement"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(14, 0, 14, 14);
    column->setSpacing(8);
    const std::size_t entry = static_cast<std::size_t>(row.index);
    OperatorCalls* target = &calls;
    // Nothing is sent once `owner` is destroyed. A list carries a new order, and nullopt is what
    // the reset button sends.
    const auto send = [owner, target, entry](std::optional<std::vector<model::SectionId>> order) {
        if (!owner)
            return;
        target->dispatch(appcore::command::SetEntryArrangement { entry, std::move(order) });
    };

    ArrangementRow order { row.order, false, palette,
        [send](std::vector<model::SectionId> ids) { send(std::move(ids)); } };
    column->addWidget(render(order, block));
    column->addWidget(field_label(tr_key("program.sections"), palette));
    SectionPalette sections;
    sections.palette = palette;
    for (const appcore::SectionChip& chip : row.sections)
        sections.chips.push_back({ chip.label, chip.id });
    // Picking a section appends it to the order as rendered, without checking whether it is
    // already there.
    const std::vector<model::SectionId> shown = ids_of(row.order);
    sections.on_pick = [send, shown](model::SectionId id) {
        std::vector<model::SectionId> ids = shown;
        ids.push_back(id);
        send(std::move(ids));
    };
    column->addWidget(render(sections, block));
    QLabel* hint = note(tr_key("program.arrangement_note"), palette);
    hint->setWordWrap(true);
    column->addWidget(hint);
    if (row.order_changed) {
        // A layout without a parent; addLayout below gives it to the column.
        auto* line = new QHBoxLayout();
        auto* reset = new PushButtonWidget(block);
        reset->setObjectName(QStringLiteral("program-reset-order"));
        PushButton button(QStringLiteral("program-reset-order"), tr_key("program.use_song_order"), palette);
        button.height = 26;
        button.on_click = [send] { send(std::nullopt); };
        reset->sync(std::move(button));
        line->addWidget(reset);
        line->addStretch(1);
        column->addLayout(line);
    }
    return block;
}

}
