/*
 * Builds the widgets of the library list's lines. RowShell is the row container that handles
 * hover, click, double-click, drag and the context menu. TitleText paints a title that may be
 * elided, with search matches shaded, and IconButton and ToolButton are the 22 px icon buttons
 * placed in rows. item_row puts a library row together from a LibraryRow: the kind icon, the
 * highlighted title, an optional inbox badge and warning mark, then either the return mark or an
 * add-to-service button that shows on hover. Clicks and tool buttons go through act_from_row,
 * which may switch the sidebar tab first, then acts and hands focus back to the main view.
 */
#include "views/sidebar/rows.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace kelvra::views::sidebar {
namespace {

QLabel* fixed_label(const QString& text, int pixel_size, int weight, const theme::Hsla& colour)
{
    QLabel* label = text_label(text, pixel_size, weight, colour);
    // A fixed horizontal policy keeps labels at their text width, so the title, added with stretch
    // 1, takes the rest of the row.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

constexpr int row_height = 28;
constexpr double tool_disabled_opacity = 0.3;

// A command that shows something in the library: choosing it from the Bible
// goes back to the library first.
bool shows_in_library(const appcore::Command& command)
{
    // Holds for focusing an entry or an item and for opening a service; act_from_row changes the
    // tab only for these.
    return std::holds_alternative<appcore::command::FocusEntry>(command)
        || std::holds_alternative<appcore::command::FocusItem>(command)
        || std::holds_alternative<appcore::command::OpenService>(command);
}

// A small fully rounded badge.
class Badge : public QLabel {
public:
    Badge(const QString& text, const theme::Hsla& fill, const theme::Hsla& colour)
        : fill_(fill)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(ui_font(10, 500));
        paint_text_in(*this, colour);
        setContentsMargins(6, 1, 6, 1);
        // Side margins of 6 px and a fixed size keep the badge as wide as its text plus padding.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A radius of half the height makes the ends round: an 18 px badge gets a radius of 9. The
        // painter is ended before QLabel paints the text over the fill, so the two never paint the
        // widget at once.
        fill_rounded(painter, QRectF(rect()), height() / 2.0, fill_);
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    theme::Hsla fill_;
};

}

QLabel* badge(const QString& text, const theme::Hsla& fill, const theme::Hsla& colour)
{
    // The badge has no parent; adding it to a layout gives it one.
    return new Badge(text, fill, colour);
}

QLabel* text_label(const QString& text, int pixel_size, int weight, const theme::Hsla& colour)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(ui_font(pixel_size, weight));
    paint_text_in(*label, colour);
    return label;
}

void paint_text_in(QLabel& label, const theme::Hsla& colour)
{
    // A style sheet colour holds whatever palette the window later spreads.
    label.setStyleSheet(QStringLiteral("color: %1").arg(colour.color().name(QColor::HexArgb)));
}

QString element_id(std::string_view name, std::size_t index)
{
    // For example, name "song" and index 3 give "song-3"; the ItemId overload appends the id's
    // text instead.
    return qt_text(name) + QLatin1Char('-') + QString::number(index);
}

QString element_id(std::string_view prefix, const model::ItemId& id)
{
    return qt_text(prefix) + QLatin1Char('-') + QString::fromStdString(model::to_string(id));
}

RowShell::RowShell(const QString& id, bool selected, const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , row_(new QHBoxLayout(this))
    , selected_(selected)
    , palette_(palette)
{
    setObjectName(id);
    setFixedHeight(row_height);
    setCursor(Qt::PointingHandCursor);
    setFont(ui_font(13, selected ? 500 : 400));
    // Side margins of 8 px and 8 px between children, in a row held at 28 px.
    row_->setContentsMargins(8, 0, 8, 0);
    row_->setSpacing(8);
}

void RowShell::add_hover_child(QWidget* child, bool shown, bool keep_place)
{
    if (keep_place) {
        QSizePolicy policy = child->sizePolicy();
        // A kept place lets a child hide without the title widening and narrowing as the pointer
        // comes and goes.
        policy.setRetainSizeWhenHidden(true);
        child->setSizePolicy(policy);
    }
    // A child registered with `shown` true is visible only while hovered, and one with false only
    // while not hovered.
    child->setVisible(hovered_ == shown);
    hover_children_.emplace_back(child, shown);
}

void RowShell::set_hovered(bool hovered)
{
    hovered_ = hovered;
    for (const auto& [child, shown] : hover_children_)
        child->setVisible(hovered == shown);
    update();
}

void RowShell::paintEvent(QPaintEvent*)
{
    // Plain rows paint nothing; the selected fill wins over the hover fill.
    if (!selected_ && !hovered_)
        return;
    QPainter painter(this);
    fill_rounded(painter, QRectF(rect()), 6, selected_ ? palette_.selected : palette_.hover);
}

void RowShell::enterEvent(QEnterEvent*)
{
    set_hovered(true);
    if (hover_)
        hover_(true);
}

void RowShell::leaveEvent(QEvent*)
{
    set_hovered(false);
    if (hover_)
        hover_(false);
}

void RowShell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    pressed_ = true;
    drag_.press(event->position().toPoint());
}

void RowShell::mouseMoveEvent(QMouseEvent* event)
{
    // Once the drag tracker reports that a drag has started, pressed_ is cleared, so the release
    // that ends the drag does not count as a click.
    if (payload_ && pressed_ && drag_.move(*this, event->position().toPoint(), payload_()))
        pressed_ = false;
}

void RowShell::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both the press and the release on this row. Qt's double-click order of press,
    // release, double-click, release gives click_(1) and then click_(2); the last release finds
    // pressed_ false.
    const bool clicked = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    drag_.release();
    if (clicked && click_)
        click_(1);
}

void RowShell::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && click_)
        click_(2);
}

void RowShell::contextMenuEvent(QContextMenuEvent* event)
{
    // Ignoring the event lets a parent offer its own menu when this row has none.
    if (!context_menu_)
        return event->ignore();
    event->accept();
    context_menu_(event->globalPos());
}

TitleText::TitleText(QString text, std::vector<Mark> marks, const theme::Hsla& colour, const theme::Palette& palette,
                     QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , marks_(std::move(marks))
    , colour_(colour)
    , palette_(palette)
{
    // An ignored horizontal policy lets the title shrink to whatever the row gives it, while
    // sizeHint still reports the full text width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The row beneath gets the press, which starts both its click and its drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize TitleText::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(text_), metrics.height() };
}

QSize TitleText::minimumSizeHint() const
{
    return { 0, QFontMetrics(font()).height() };
}

void TitleText::paintEvent(QPaintEvent*)
{
    const QFontMetrics metrics(font());
    QString shown = text_;
    int kept = static_cast<int>(text_.size());
    if (metrics.horizontalAdvance(text_) > width()) {
        shown = metrics.elidedText(text_, Qt::ElideRight, width());
        // The elided text ends in one ellipsis character, so one less than its length counts as
        // original text. For example, "Amazing Grace" elided to "Amazing G…" keeps 9 characters,
        // and a mark over [8,13) is clipped to [8,9).
        kept = std::max<int>(0, static_cast<int>(shown.size()) - 1);
    }
    QList<QTextLayout::FormatRange> formats;
    for (const Mark& mark : marks_) {
        const int end = std::min(mark.start + mark.length, kept);
        // A mark lying wholly in the elided part is dropped.
        if (mark.start >= end)
            continue;
        QTextLayout::FormatRange range;
        range.start = mark.start;
        range.length = end - mark.start;
        range.format.setBackground(palette_.highlight.color());
        formats.push_back(range);
    }
    QTextLayout layout(shown, font());
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // A single unwrapped line is laid out, so the shaded formats line up with the drawn
    // characters.
    layout.createLine();
    layout.endLayout();
    QPainter painter(this);
    painter.setPen(colour_.color());
    // Centres the text line vertically within the widget's height.
    const double top = (height() - metrics.height()) / 2.0;
    layout.draw(&painter, QPointF(0, top));
}

TitleText* title(const QString& text, const theme::Palette& palette)
{
    // A plain title with no shaded marks.
    return new TitleText(text, {}, palette.text, palette);
}

QLabel* meta(const QString& text, const theme::Hsla& colour)
{
    return fixed_label(text, 11, 400, colour);
}

QLabel* empty_note(const QString& text, const theme::Palette& palette)
{
    QLabel* label = fixed_label(text, 11, 400, palette.text_muted);
    label->setContentsMargins(8, 10, 8, 10);
    label->setWordWrap(true);
    // Word wrap with a Preferred policy lets the note take several lines, and the list measures it
    // through heightForWidth.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return label;
}

QLabel* return_mark(const theme::Palette& palette)
{
    QLabel* label = fixed_label(QStringLiteral("↩"), 11, 400, palette.text_muted);
    label->setObjectName(QStringLiteral("return-mark"));
    return label;
}

TitleText* highlighted_title(std::string_view text, std::string_view search, const theme::Palette& palette)
{
    // Byte ranges become UTF-16 positions only here, for styling.
    std::vector<TitleText::Mark> marks;
    for (const ByteRange& range : highlighted(text, search)) {
        // QString positions count UTF-16 code units, not bytes. For example, "é" takes 2 bytes but
        // 1 unit, so a match after it moves back by one position.
        const TextSpan span = utf16_span(text, range.begin, range.end);
        marks.push_back({ span.start, span.length });
    }
    return new TitleText(qt_text(text), std::move(marks), palette.text, palette);
}

void act_from_row(OperatorCalls& calls, const appcore::Command& command)
{
    // Only the commands named in shows_in_library move the sidebar from tab 2 to tab 1 before
    // acting, so the item they show comes into view.
    if (shows_in_library(command) && calls.sidebar_tab() == 2)
        calls.navigate(shell::Navigation::to_tab(1));
    calls.act(command);
    // Focus goes back to the main view after every action taken from a row.
    calls.focus_main();
}

IconButton::IconButton(const QString& id, Icon icon, const QString& tooltip, bool enabled,
                       const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , icon_(icon)
    , enabled_(enabled)
    , palette_(palette)
{
    setObjectName(id);
    // A fixed 22 px square; the icon is painted in the middle 14 px with 4 px margins.
    setFixedSize(22, 22);
    setToolTip(tooltip);
    if (enabled_)
        setCursor(Qt::PointingHandCursor);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A disabled button is dimmed to 30% opacity and gets no hover fill.
    if (!enabled_)
        painter.setOpacity(tool_disabled_opacity);
    else if (hovered_)
        fill_rounded(painter, QRectF(rect()), 5, palette_.hover);
    paint_icon(painter, icon_, QRectF(4, 4, 14, 14), palette_.text_muted);
}

void IconButton::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void IconButton::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void IconButton::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from reaching the row beneath, so pressing a button never
    // starts the row's click or drag.
    event->accept();
}

void IconButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Acting on release, only when enabled and only inside the button, lets the pointer leave to
    // cancel. The global position lets subclasses open menus at the pointer.
    if (enabled_ && rect().contains(event->position().toPoint()))
        activated(event->globalPosition().toPoint());
}

void IconButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted so a fast second click does not reach the row as a double-click.
    event->accept();
}

ToolButton::ToolButton(const QString& id, Icon icon, const QString& tooltip, std::optional<appcore::Command> command,
                       OperatorCalls& calls, const theme::Palette& palette, QWidget* parent)
    : IconButton(id, icon, tooltip, command.has_value(), palette, parent)
    , command_(std::move(command))
    , calls_(calls)
{
}

void ToolButton::activated(QPoint)
{
    // activated runs only on an enabled button, and only a present command enables it.
    act_from_row(calls_, *command_);
}

ToolButton* row_tools(const theme::Palette& palette, std::size_t position, std::string_view id_name, Icon icon,
                      std::string_view tooltip_key, std::optional<appcore::Command> command, OperatorCalls& calls)
{
    return new ToolButton(element_id(id_name, position), icon, tr_key(tooltip_key), std::move(command), calls, palette);
}

ToolButton* add_button(const QString& id, RowShell& group, const appcore::Command& command,
                       const theme::Palette& palette, OperatorCalls& calls)
{
    auto* button = new ToolButton(id, Icon::Plus, tr_key("library.add_to_service"), command, calls, palette);
    // Registered as a hover child, so the row shows or hides it as the pointer enters and leaves.
    group.add_hover_child(button);
    return button;
}

ToolButton* remove_button(const QString& id, const appcore::Command& command, const theme::Palette& palette,
                          OperatorCalls& calls)
{
    return new ToolButton(id, Icon::Cross, tr_key("bible.saved_remove"), command, calls, palette);
}

Icon kind_icon(const appcore::LibraryKind& kind)
{
    using Of = appcore::LibraryKind::Of;
    switch (kind.of) {
    case Of::Deck:
    case Of::Presentation: return Icon::Screen;
    case Of::Service: return Icon::Calendar;
    // Every other kind, songs and media included, gets the music note.
    default: return Icon::MusicNote;
    }
}

RowShell* item_row(std::string_view prefix, const appcore::LibraryRow& row, bool return_target,
                   const theme::Palette& palette, OperatorCalls& calls)
{
    const appcore::ViewState& view = calls.view();
    // The row that Return would act on is drawn as selected even when another item has focus.
    const bool selected = return_target || view.focused_id == row.id;
    auto* shell = new RowShell(element_id(prefix, row.id), selected, palette);
    const Icon icon = kind_icon(row.kind);
    shell->row()->addWidget(new IconView(icon, 14, palette.text_muted));
    shell->row()->addWidget(highlighted_title(row.title, view.search, palette), 1);
    if (row.from_inbox) {
        QLabel* inbox = badge(tr_key("inbox.badge"), palette.selected, palette.text_muted);
        inbox->setObjectName(element_id("inbox", row.id));
        shell->row()->addWidget(inbox, 0, Qt::AlignVCenter);
    }
    if (row.warning) {
        auto* mark = new IconView(Icon::Warning, 14, palette.warning);
        mark->setObjectName(QStringLiteral("warn-") + element_id(prefix, row.id));
        // Mouse events are turned back on here so the warning's tooltip can show; hovering the
        // mark still counts as hovering the row.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        mark->setToolTip(qt_text(*row.warning));
        shell->row()->addWidget(mark);
    }
    // The return target shows the Return mark in place of the add button.
    if (return_target)
        shell->row()->addWidget(return_mark(palette));
    else
        shell->row()->addWidget(add_button(QStringLiteral("add-") + element_id(prefix, row.id), *shell,
                                           appcore::command::AddToService { row.id }, palette, calls));

    const model::ItemId id = row.id;
    const bool editable = row.kind.of == appcore::LibraryKind::Of::Song
        || row.kind.of == appcore::LibraryKind::Of::Presentation;
    // The handler keeps `calls` by reference, so the OperatorCalls must outlive the row; the id
    // and the editable flag are copied.
    shell->on_click([&calls, id, editable](int count) {
        act_from_row(calls, appcore::command::FocusItem { id });
        // Songs and presentations enter editing on a single click when not presenting, but only on
        // a double click while presenting. Both clicks of a double click first focus the item.
        if (editable && (!calls.presenting() || count > 1))
            calls.dispatch(appcore::command::EnterEdit {});
    });
    const QString title_text = qt_text(row.title);
    // The payload is built only when a drag starts, from the title, icon, id and palette copied
    // into the lambda.
    shell->on_drag([title_text, icon, id, palette]() -> DragPayload {
        return DraggedLibraryItem { title_text, icon, id, palette };
    });
    return shell;
}

}
