/*
 * Builds the per-display rows of the screen-role list and keeps them in step with the view state.
 * ScreenRows owns a vertical list of ScreenRow widgets and reuses them by position: sync trims or
 * appends rows to match the display count, then resyncs every row from the same input, palette and
 * dispatcher. Each row gets its texts from row_texts, its role from Role::of and its picker
 * segment from segment_of. A pick turns back into a role through role_of_segment and is sent as
 * the command from role_command, while the row's own selection changes only on the next sync.
 */
#include "views/setup_wizard/screen_rows.hpp"

#include "views/live/live_format.hpp"
#include "views/live/live_widgets.hpp"
#include "views/media/media_parts.hpp"
#include "views/setup_wizard/setup_colours.hpp"
#include "views/setup_wizard/setup_widgets.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvra::views::setup {
namespace {

using appcore::Role;

// Only ASCII letters are compared without case; other bytes must match exactly, and strings of
// different lengths never match. For example, DISP-1 and disp-1 match.
bool same_id(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

QString size_text(const ipc::DisplayInfo& display)
{
    return QStringLiteral("%1 × %2").arg(display.width).arg(display.height);
}

// Fills the {number} placeholder; used when a display has no name.
QString numbered(std::size_t number)
{
    return from_utf8(appcore::i18n::tf("setup.screens.display", {{"number", std::to_string(number)}}));
}

// The wizard's badge: coloured by the role, digits 20 pt heavy.
class RoleBadge : public QWidget {
public:
    explicit RoleBadge(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

    // Each role kind picks its own fill and digit colours, and update repaints with them.
    void sync(std::size_t number, Role role, const theme::Palette& palette)
    {
        number_ = QString::number(number);
        switch (role.kind) {
        case Role::Kind::Audience:
            fill_ = screen_dark(palette);
            digits_ = {0, 0, 1, 1};
            break;
        case Role::Kind::Stage:
            fill_ = ink(palette);
            digits_ = canvas(palette);
            break;
        case Role::Kind::NotUsed:
            fill_ = sunken(palette);
            digits_ = faint(palette);
            break;
        }
        update();
    }

protected:
    // Draws a 10 px rounded fill over the whole 40-by-40 badge, then the number centred on it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fill_rounded(painter, QRectF(rect()), 10, fill_);
        painter.setFont(ui_font(20, 800));
        painter.setPen(digits_.color());
        painter.drawText(rect(), Qt::AlignCenter, number_);
    }

private:
    QString number_;
    theme::Hsla fill_;
    theme::Hsla digits_;
};

} // namespace

ScreenRowsInput ScreenRowsInput::of(const appcore::ViewState& view)
{
    return {view.displays, view.settings.screens, view.operator_display};
}

// Returns false when the console's display is unknown.
bool is_console_display(const ipc::DisplayInfo& display, const std::optional<std::string>& console_display)
{
    return console_display && same_id(*console_display, display.id);
}

// Not used falls out of the switch and returns 2.
std::size_t segment_of(Role role)
{
    switch (role.kind) {
    case Role::Kind::Audience:
        return 0;
    case Role::Kind::Stage:
        return 1;
    case Role::Kind::NotUsed:
        break;
    }
    return 2;
}

// Any segment past 1, not only 2, maps to not used.
Role role_of_segment(std::size_t segment)
{
    if (segment == 0)
        return {Role::Kind::Audience};
    if (segment == 1)
        return {Role::Kind::Stage};
    return {Role::Kind::NotUsed};
}

// The command is built from the assignment captured when the row was last synced, not from any
// newer state.
appcore::Command role_command(const ipc::ScreenAssignment& assignment, std::string_view display_id, std::size_t segment)
{
    return appcore::command::AssignScreens{appcore::assign(assignment, display_id, role_of_segment(segment))};
}

// Rows are numbered from 1, so index 0 is display 1. The settings form takes its title from
// display_title and adds a note only on the console's display. The wizard form uses the trimmed
// display name, falls back to the numbered text when that is empty, and appends the this-machine
// text to the size, as in 1920 × 1080 · followed by that text.
RowTexts row_texts(RowForm form, std::size_t index, const ipc::DisplayInfo& display, bool console_here)
{
    const std::size_t number = index + 1;
    RowTexts texts;
    texts.detail = size_text(display);
    if (form == RowForm::Settings) {
        texts.title = from_utf8(appcore::display_title(static_cast<std::uint32_t>(number), display));
        if (console_here)
            texts.note = tr_key("setup.screens.operator_here");
        return texts;
    }
    const QString name = from_utf8(display.name).trimmed();
    texts.title = name.isEmpty() ? numbered(number) : name;
    if (console_here)
        texts.detail = QStringLiteral("%1 · %2").arg(texts.detail, tr_key("setup.screens.this_machine"));
    return texts;
}

// One display's row; the divider is painted by the row itself.
class ScreenRow : public QWidget {
public:
    // Exactly one badge is created, a RoleBadge for the wizard form or a NumberBadge for settings,
    // which is why sync tests both pointers.
    ScreenRow(RowForm form, QWidget* parent)
        : QWidget(parent)
        , form_(form)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(form == RowForm::Wizard ? 12 : 14);
        if (form == RowForm::Wizard) {
            role_badge_ = new RoleBadge(this);
            row->addWidget(role_badge_);
        } else {
            badge_ = new NumberBadge(this);
            row->addWidget(badge_);
        }
        auto* text = new QWidget(this);
        // The ignored horizontal size policy lets long titles shrink instead of widening the row,
        // while the picker keeps its fixed width.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->setMinimumWidth(0);
        auto* column = new QVBoxLayout(text);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        const int title_px = form == RowForm::Settings ? 13 : 14;
        title_ = new media::LineText(title_px, 600, text);
        detail_ = new media::LineText(12, 400, text);
        column->addWidget(title_);
        column->addWidget(detail_);
        if (form == RowForm::Settings) {
            note_ = plain_label(11, 400, text, true);
            column->addWidget(note_);
        }
        row->addWidget(text, 1);
        picker_ = new SegmentedWidget(this);
        picker_->setFixedWidth(form == RowForm::Wizard ? 274 : 330);
        row->addWidget(picker_);
        // The row never grows taller than its preferred height, so spare space goes to the stretch
        // below the rows.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }

    // `index` must be within input.displays; first_ and last_ are kept so paintEvent can place the
    // dividers.
    void sync(std::size_t index, bool last, const ScreenRowsInput& input, const theme::Palette& palette, const Dispatch& dispatch)
    {
        const ipc::DisplayInfo& display = input.displays[index];
        const bool here = is_console_display(display, input.console_display);
        const Role role = Role::of(input.assignment, display.id);
        const RowTexts texts = row_texts(form_, index, display, here);
        first_ = index == 0;
        last_ = last;
        palette_ = palette;
        if (role_badge_)
            role_badge_->sync(index + 1, role, palette);
        if (badge_)
            badge_->sync(index + 1, palette, 36);
        title_->sync(texts.title, ink(palette));
        detail_->sync(texts.detail, muted(palette));
        if (note_) {
            note_->setVisible(texts.note.has_value());
            note_->setText(texts.note.value_or(QString()));
            set_text_colour(*note_, muted(palette));
        }

        // The picker's name includes the row index, so each row's picker is named distinctly.
        Segmented picker(QStringLiteral("screen-role-%1").arg(index),
            {tr_key("setup.screens.audience"), tr_key("setup.screens.stage"), tr_key("setup.screens.unused")}, palette);
        picker.height = 32;
        picker.selected = segment_of(role);
        // On the console's display the audience and stage segments are disabled, so only not used
        // can be picked there.
        if (here)
            picker.disabled = {0, 1};
        // The handler copies the dispatcher, assignment and id so it works after this call
        // returns; with an empty dispatcher a pick does nothing.
        picker.on_change = [dispatch, assignment = input.assignment, id = display.id](std::size_t segment) {
            if (dispatch)
                dispatch(role_command(assignment, id, segment));
        };
        picker_->sync(std::move(picker));
        update();
    }

protected:
    // The wizard form draws a faded divider above every row but the first, and the settings form
    // draws a full one below every row but the last, so either way lines appear only between rows.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (form_ == RowForm::Wizard && !first_)
            painter.fillRect(QRect(0, 0, width(), 1), hairline(palette_).faded(0.7f).color());
        if (form_ == RowForm::Settings && !last_)
            painter.fillRect(QRect(0, height() - 1, width(), 1), hairline(palette_).color());
    }

private:
    RowForm form_;
    bool first_ = true;
    bool last_ = true;
    theme::Palette palette_;
    RoleBadge* role_badge_ = nullptr;
    NumberBadge* badge_ = nullptr;
    media::LineText* title_;
    media::LineText* detail_;
    QLabel* note_ = nullptr;
    SegmentedWidget* picker_;
};

ScreenRows::ScreenRows(RowForm form, QWidget* parent)
    : QWidget(parent)
    , form_(form)
    , column_(new QVBoxLayout(this))
{
    // The stretch added here stays the layout's last item, and new rows are inserted before it.
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Rows keep their own height; spare height stays below them.
    column_->addStretch(1);
}

void ScreenRows::sync(const ScreenRowsInput& input, const theme::Palette& palette, Dispatch dispatch)
{
    // Rows are reused by position, so row i always shows displays[i]. Extra rows are deleted from
    // the back, which also removes them from the layout, and new rows go just above the stretch.
    // For example, going from three displays to two deletes the third row and resyncs the first
    // two, with the second now marked last.
    while (rows_.size() > input.displays.size()) {
        delete rows_.back();
        rows_.pop_back();
    }
    while (rows_.size() < input.displays.size()) {
        rows_.push_back(new ScreenRow(form_, this));
        column_->insertWidget(column_->count() - 1, rows_.back());
    }
    for (std::size_t index = 0; index < rows_.size(); ++index)
        rows_[index]->sync(index, index + 1 == rows_.size(), input, palette, dispatch);
}

} // namespace kelvra::views::setup
