/*
 * Builds the header above the running order and refreshes it from the program view on each sync.
 * The constructor lays out three rows once (name with the More pill, date steppers with the date
 * and duplicated-from labels, and a chip line) and keeps pointers to every widget. `sync` then
 * fills each pill with a fresh `Pill` description, shows or hides parts by what the view holds,
 * and binds clicks to Operator commands, window actions or the builder's `HeaderActions`. Popover
 * and menu positions go through `anchor_of`, so mouse and keyboard clicks both get a point.
 */
#include "views/builder/list_header.hpp"

#include "views/builder/builder_parts.hpp"

#include "views/live/pill.hpp"

#include "window/kit/flow_layout.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/text.hpp"
#include "window/window_actions.hpp"

#include "kelvra/appcore/program/dates.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace kelvra::views::builder {

namespace {

// Creates an empty pill whose object name is its id; its look and click come later from `sync`.
PillWidget* pill(const QString& id, QWidget* parent)
{
    auto* widget = new PillWidget(parent);
    widget->setObjectName(id);
    return widget;
}

// A chip of the chip line: 24 px, fully rounded, 11 px text.
Pill chip(const QString& id, const QString& text, Icon icon, const theme::Hsla& colour, const theme::Hsla& fill,
    const theme::Palette& palette)
{
    Pill chip;
    chip.id = id;
    chip.text = text;
    chip.icon = icon;
    chip.icon_size = 11;
    chip.icon_colour = colour;
    chip.text_colour = colour;
    chip.fill = fill;
    chip.hover_fill = palette.hover.faded(0.6F);
    chip.height = 24;
    chip.gap = 5;
    chip.pad_left = 9;
    chip.pad_right = 9;
    chip.radius = fully_rounded;
    chip.font_px = 11;
    chip.weight = 500;
    return chip;
}

// A click from the keyboard has no position: popovers then hang from the
// control's bottom-left corner.
QPoint anchor_of(QWidget& control, QWidget& to)
{
    // The cursor is mapped into the control's own coordinates so the containment test runs against
    // its rect.
    const QPoint cursor = control.mapFromGlobal(QCursor::pos());
    const QPoint local = control.rect().contains(cursor) ? cursor : control.rect().bottomLeft();
    // The point is returned in the coordinates of `to`. For example, a keyboard press on a 60×24
    // control gives its bottom-left corner, (0, 23) locally, shifted by the control's offset
    // inside `to`.
    return control.mapTo(&to, local);
}

}

// Counts finished checklist steps by judging the stored checklist against today's date, the audio
// device chosen in settings and the outputs reported now.
std::size_t checklist_done(const OperatorCalls& calls)
{
    const auto outputs = calls.audio_outputs();
    return appcore::checklist::judge(calls.checklist(), calls.today(), calls.view().settings.audio_device, outputs)
        .done_count();
}

// The name field is created by the caller and moved into this header; the header only lays it out
// and styles it.
ListHeader::ListHeader(OperatorCalls& calls, QLineEdit& name, HeaderActions actions, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , actions_(std::move(actions))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    name.setParent(this);
    name.setFont(ui_font(22, 700));
    name.setFrame(false);
    name.setMinimumWidth(40);
    // The name takes all spare width, and the More pill stays at its fixed size on the right.
    title->addWidget(&name, 1);
    more_ = pill(QStringLiteral("program-more"), this);
    more_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    title->addWidget(more_);
    column->addLayout(title);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(2);
    earlier_ = pill(QStringLiteral("program-date-earlier"), this);
    date_ = new QLabel(this);
    date_->setObjectName(QStringLiteral("program-date"));
    date_->setTextFormat(Qt::PlainText);
    date_->setContentsMargins(2, 0, 2, 0);
    date_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    later_ = pill(QStringLiteral("program-date-later"), this);
    duplicated_ = new QLabel(this);
    duplicated_->setObjectName(QStringLiteral("program-duplicated-from"));
    duplicated_->setTextFormat(Qt::PlainText);
    duplicated_->setContentsMargins(8, 0, 0, 0);
    // An ignored horizontal policy lets a long duplicated-from text be cut short instead of
    // widening the header.
    duplicated_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    dates->addWidget(earlier_);
    dates->addWidget(date_);
    dates->addWidget(later_);
    dates->addWidget(duplicated_, 1);
    dates->addStretch(1);
    column->addLayout(dates);

    chip_line_ = new QWidget(this);
    auto* chips = new QHBoxLayout(chip_line_);
    chips->setContentsMargins(0, 8, 0, 0);
    chips->setSpacing(6);
    // The chips wrap; the add button keeps its place at the end.
    auto* group = new QWidget(chip_line_);
    auto* flow = new FlowLayout(6, group);
    // The three chips sit in a flow layout so they wrap onto more lines in a narrow column.
    readiness_ = pill(QStringLiteral("program-readiness"), group);
    checklist_ = pill(QStringLiteral("program-checklist"), group);
    inbox_ = pill(QStringLiteral("program-inbox"), group);
    flow->addWidget(readiness_);
    flow->addWidget(checklist_);
    flow->addWidget(inbox_);
    chips->addWidget(group, 1);
    add_ = pill(QStringLiteral("program-add"), chip_line_);
    add_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    chips->addWidget(add_, 0, Qt::AlignTop);
    column->addWidget(chip_line_);
}

// Rebuilds every pill's description on each call, so colours and texts follow the palette and the
// view; hidden chips are not synced.
void ListHeader::sync(const ProgramView& view, const theme::Palette& palette)
{
    const model::Date today = calls_.today();

    Pill more;
    more.id = QStringLiteral("program-more");
    more.icon = Icon::Dots;
    more.icon_size = 12;
    more.icon_colour = palette.text;
    more.fill = palette.control;
    more.hover_fill = palette.control_hover;
    more.height = 28;
    more.pad_left = 8;
    more.pad_right = 8;
    more.tooltip = tr_key("program.more");
    // The menu is built afresh on each click and lives only for that click; each entry runs a
    // window action through the Operator calls.
    more.on_click = [this] {
        QMenu menu(this);
        auto add = [&](const char* key, app::WindowAction action) {
            menu.addAction(tr_key(key), [this, action] { app::run_window_action(calls_, action); });
        };
        add("menu.file.duplicate_last_service", app::WindowAction::DuplicateLastService);
        add("inbox.button", app::WindowAction::OpenInbox);
        menu.addSeparator();
        add("menu.file.export_package", app::WindowAction::ExportPackage);
        // `anchor_of` gives a point in header coordinates; it is mapped back into the pill and
        // then to the screen, which is what `exec` expects.
        const QPoint at = more_->mapToGlobal(more_->mapFrom(this, anchor_of(*more_, *this)));
        if (actions_.show_menu)
            actions_.show_menu(menu, at);
        else
            menu.exec(at);
    };
    more_->sync(more);

    auto step = [&](PillWidget& button, const QString& id, Icon icon, int days) {
        // The target date is worked out at sync time and captured in the click, so the tooltip and
        // the command name the same day.
        const model::Date target = date_step(view.date, today, days);
        Pill p;
        p.id = id;
        p.icon = icon;
        p.icon_size = 10;
        p.icon_colour = palette.text_muted;
        p.hover_fill = palette.hover.faded(0.6F);
        p.height = 20;
        p.pad_left = 5;
        p.pad_right = 5;
        p.radius = 4;
        p.tooltip = q(appcore::i18n::tf("program.date_move", { { "date", appcore::program::short_date(target) } }));
        p.on_click = [this, target] { calls_.dispatch(appcore::command::SetServiceDate { target }); };
        button.sync(p);
    };
    step(*earlier_, QStringLiteral("program-date-earlier"), Icon::ChevronLeft, -1);
    step(*later_, QStringLiteral("program-date-later"), Icon::ChevronRight, 1);
    // The date label is empty, and so hidden, when the service's title already is the date; with
    // no date at all it shows the no-date text.
    const QString date_text = appcore::program::title_is_date(view.name, view.date) ? QString()
        : view.date                                                               ? q(appcore::program::short_date(*view.date))
                                                                                  : tr_key("program.no_date");
    date_->setText(date_text);
    date_->setVisible(!date_text.isEmpty());
    date_->setFont(ui_font(11));
    set_text_colour(*date_, palette.text_muted);
    duplicated_->setVisible(view.duplicated_from.has_value());
    duplicated_->setFont(ui_font(11));
    set_text_colour(*duplicated_, palette.text_muted);
    if (view.duplicated_from)
        duplicated_->setText(q(*view.duplicated_from));

    const bool has_rows = !view.rows.empty();
    const bool checklist_shown = calls_.checklist_in_prepare();
    const std::size_t inbox = calls_.inbox_new_count();
    // The whole chip line hides only when there are no rows, no new submissions and no checklist.
    chip_line_->setVisible(has_rows || inbox > 0 || checklist_shown);

    // Readiness is judged over entries; with none the chip is hidden even if other rows show.
    const bool items = view.entry_count > 0;
    readiness_->setVisible(items);
    if (items) {
        // All ready is shown with muted colours and a check, and anything less with the warning
        // colours and icon.
        const bool all = view.ready_count == view.entry_count;
        Pill p = chip(QStringLiteral("program-readiness"), q(readiness_text(view, checklist_shown)),
            all ? Icon::Check : Icon::Warning, all ? palette.text_muted : palette.warning_text,
            all ? palette.text.faded(0.06F) : palette.warning_bg, palette);
        // With the checklist shown, the chip's own text includes it, so the tooltip gives the
        // readiness without it, ahead of the usual tip.
        p.tooltip = checklist_shown ? q(readiness_text(view, false)) + QStringLiteral(" · ") + tr_key("program.readiness_tip")
                                    : tr_key("program.readiness_tip");
        p.on_click = [this] { actions_.show_summary(); };
        readiness_->sync(p);
    }
    checklist_->setVisible(checklist_shown);
    if (checklist_shown) {
        const std::size_t done = checklist_done(calls_);
        // The checklist chip turns to its done look only when the done count reaches 4.
        const bool all = done == 4;
        Pill p = chip(QStringLiteral("program-checklist"), q(checklist_chip_text(done, items)),
            all ? Icon::Check : Icon::Checklist, all ? palette.text_muted : palette.text, palette.text.faded(0.06F), palette);
        p.tooltip = q(checklist_chip_text(done, false));
        p.on_click = [this] {
            const QWidget* window = checklist_->window();
            // The popover point is turned from header coordinates into coordinates of the
            // top-level window before it is handed to the Operator.
            const QPoint at = checklist_->mapTo(window, checklist_->mapFrom(this, anchor_of(*checklist_, *this)));
            calls_.set_checklist_popover(std::pair(at.x(), at.y()));
        };
        checklist_->sync(p);
    }
    inbox_->setVisible(inbox > 0);
    if (inbox > 0) {
        Pill p;
        p.id = QStringLiteral("program-inbox");
        p.text = q(inbox_text(inbox));
        p.fill = palette.highlight_soft;
        p.text_colour = palette.highlight_text;
        p.dot = palette.highlight_text;
        p.dot_size = 6;
        p.height = 24;
        p.gap = 6;
        p.pad_left = 9;
        p.pad_right = 9;
        p.radius = fully_rounded;
        p.font_px = 12;
        p.weight = 600;
        p.on_click = [this] { calls_.open_inbox(); };
        inbox_->sync(p);
    }
    // The Add pill needs rows; an empty service offers adding from the empty area instead.
    add_->setVisible(has_rows);
    if (has_rows) {
        Pill p;
        p.id = QStringLiteral("program-add");
        p.text = tr_key("program.add");
        p.icon = Icon::Plus;
        p.icon_size = 12;
        p.icon_colour = palette.bg;
        p.text_colour = palette.bg;
        p.fill = palette.text;
        p.hover_opacity = 0.8;
        p.height = 28;
        p.gap = 6;
        p.pad_left = 12;
        p.pad_right = 12;
        p.radius = 6;
        p.font_px = 12;
        p.weight = 600;
        p.on_click = [this] { actions_.open_add(anchor_of(*add_, *this)); };
        add_->sync(p);
    }
}

}
