#include "views/sidebar/running_order.hpp"

#include "views/sidebar/drop_target.hpp"
#include "views/sidebar/headings.hpp"
#include "views/sidebar/rows.hpp"

#include "window/kit/text.hpp"

#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::sidebar {
namespace {

using appcore::EntryKind;

Icon entry_icon(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Heading: return Icon::LetterT;
    case EntryKind::Missing: return Icon::Warning;
    case EntryKind::Deck:
    case EntryKind::Presentation: return Icon::Screen;
    case EntryKind::Scripture: return Icon::Book;
    default: return Icon::MusicNote;
    }
}

// The 8 px dot before an entry, filled while it is live.
class LiveDot : public QWidget {
public:
    LiveDot(bool live, const theme::Hsla& colour)
        : live_(live)
        , colour_(colour)
    {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!live_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_.color());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool live_;
    theme::Hsla colour_;
};

QWidget* entry_row(OperatorCalls& calls, const appcore::EntryRow& entry, std::size_t i, std::size_t count,
                   bool indented, const theme::Palette& palette)
{
    auto* target = new EntryDropTarget(QString(), DropTarget { i, count }, calls, palette);
    auto* column = new QVBoxLayout(target);
    column->setContentsMargins(0, 0, 0, 0);
    const QString title_text = qt_text(entry.title);
    const Icon icon = entry_icon(entry.kind);
    if (entry.kind == EntryKind::Heading) {
        QLabel* heading = text_label(title_text, 11, 600, palette.text_muted);
        heading->setObjectName(element_id("entry-header", i));
        heading->setContentsMargins(indented ? 30 : 8, 14, 8, 4);
        column->addWidget(heading);
        target->setObjectName(element_id("entry-drop", i));
        return target;
    }
    auto* row = new RowShell(element_id("entry", i), entry.focused, palette);
    target->setObjectName(element_id("entry-drop", i));
    if (indented)
        row->row()->setContentsMargins(30, 0, 8, 0);
    const bool missing = entry.kind == EntryKind::Missing;
    if (missing)
        row->row()->addWidget(new IconView(Icon::Warning, 14, palette.warning));
    else
        row->row()->addWidget(new LiveDot(entry.live, palette.live));
    row->row()->addWidget(new TitleText(title_text, {}, missing ? palette.text.faded(0.45f) : palette.text, palette), 1);
    QLabel* meta_label = nullptr;
    if (entry.live)
        meta_label = meta(tr_key("grid.live"), palette.live);
    else if (missing)
        meta_label = meta(tr_key("program.missing"), palette.warning_text);
    else if (entry.detail)
        meta_label = meta(qt_text(*entry.detail), palette.text_muted);
    if (meta_label) {
        row->row()->addWidget(meta_label);
        row->add_hover_child(meta_label, false, false);
    }
    const auto move_to = [&](bool enabled, std::size_t to) -> std::optional<appcore::Command> {
        if (!enabled)
            return std::nullopt;
        return appcore::command::MoveEntry { i, to };
    };
    auto* tools = new QWidget;
    auto* tool_row = new QHBoxLayout(tools);
    tool_row->setContentsMargins(0, 0, 0, 0);
    tool_row->setSpacing(2);
    tool_row->addWidget(row_tools(palette, i, "entry-up", Icon::ArrowUp, "service.move_up", move_to(i > 0, i - 1), calls));
    tool_row->addWidget(row_tools(palette, i, "entry-down", Icon::ArrowDown, "service.move_down",
                                  move_to(i + 1 < count, i + 1), calls));
    tool_row->addWidget(row_tools(palette, i, "entry-remove", Icon::Cross, "service.remove_entry",
                                  appcore::command::RemoveEntry { i }, calls));
    row->row()->addWidget(tools);
    // The tools take the place of the meta while the pointer is over the row.
    row->add_hover_child(tools, true, false);
    if (!missing)
        row->on_click([&calls, i](int) { act_from_row(calls, appcore::command::FocusEntry { i }); });
    const theme::Palette copy = palette;
    row->on_drag([title_text, icon, i, copy]() -> DragPayload { return DraggedEntry { title_text, icon, i, copy }; });
    column->addWidget(row);
    return target;
}

}

std::vector<QWidget*> program_items(OperatorCalls& calls, bool indented, const theme::Palette& palette)
{
    const std::optional<appcore::ServiceView>& service = calls.view().service;
    if (!service)
        return {};
    if (service->rows.empty()) {
        QLabel* note = empty_note(tr_key("service.empty"), palette);
        note->setObjectName(QStringLiteral("service-empty"));
        if (indented)
            note->setContentsMargins(30, 10, 8, 10);
        return { note };
    }
    std::vector<QWidget*> items;
    const std::size_t count = service->rows.size();
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(entry_row(calls, service->rows[i], i, count, indented, palette));
    auto* end = new EntryDropTarget(QStringLiteral("entry-end"), DropTarget { std::nullopt, count }, calls, palette);
    end->setMinimumHeight(indented ? 8 : 24);
    if (!indented)
        end->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    items.push_back(end);
    return items;
}

QWidget* service_block(OperatorCalls& calls, const theme::Palette& palette)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(10, 0, 10, 8);
    column->setSpacing(0);
    if (!calls.view().service) {
        column->addWidget(padded_heading("service.current", palette));
        column->addWidget(empty_note(tr_key("service.none"), palette));
        column->addStretch(1);
        return block;
    }
    for (QWidget* item : program_items(calls, false, palette))
        column->addWidget(item);
    return block;
}

}
