/*
 * Builds the YouVersion picker sheet from a PickerView. The sheet is a SheetFrame holding a title,
 * an optional lead note, then either the loading note, the error message or a scrolling list of
 * version rows, and finally a Done button. render creates the sheet under root, syncs it once and
 * shows it. Each later sync compares the picker and palette with the stored copies and rebuilds
 * the whole frame only when one of them changed. The Add buttons and Done dispatch commands
 * through the OperatorCalls the sheet holds by reference, so the calls object must outlive the
 * sheet.
 */
#include "window/sheets/youversion_sheet.hpp"

#include "window/kit/elided_text.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelvra::views::youversion_sheet {
namespace {

// The frame width handed to SheetFrame on every rebuild.
constexpr int frame_width = 520;
// The cap on the list's height; shorter lists shrink to fit their rows.
constexpr int list_height = 380;

// A list row: a 1 px line in `divider` along its bottom.
class RowWidget : public QWidget {
public:
    // The divider colour is copied when the row is made. Rows pick up a new palette only because
    // each rebuild makes new rows.
    explicit RowWidget(const theme::Palette& palette)
        : divider_(palette.divider)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The line is the row's last pixel row, so a 50 px row draws it at y 49 and the next row
        // starts right below it.
        painter.fillRect(QRect(0, height() - 1, width(), 1), divider_.color());
    }

private:
    theme::Hsla divider_;
};

// The loading note or the error, 18 px above and below.
QWidget* body_note(const QString& id, const QString& text, const theme::Palette& palette)
{
    auto* box = new QWidget;
    box->setObjectName(id);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 18, 0, 18);
    auto* label = note(text, palette);
    label->setWordWrap(true);
    column->addWidget(label);
    return box;
}

// Builds a zero-spaced column with one row per picker row, each given its index. The trailing
// stretch keeps the rows packed at the top when the scroll area is taller than they are.
QWidget* rows_list(const appcore::PickerView& picker, const theme::Palette& palette, OperatorCalls& calls)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t index = 0; index < picker.rows.size(); ++index)
        column->addWidget(row(picker.rows[index], index, palette, calls));
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("youversion-rows"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable content widget follows the viewport's width. With the horizontal bar switched
    // off, long names are elided in the row instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    // At most 380 px: as high as the rows, never higher.
    scroll->setMaximumHeight(list_height);
    // The size hint is taken after every row is added. Rows totalling 180 px give a fixed 180 px
    // list; rows totalling 900 px are clipped to 380 px and scroll.
    scroll->setFixedHeight(std::min(list_height, content->sizeHint().height()));
    return scroll;
}

} // namespace

// The name and the "abbreviation · language" line stack on the left and are elided to fit. On the
// right sits either the Added mark or an Add button.
QWidget* row(const appcore::VersionRow& version, std::size_t index, const theme::Palette& palette,
    OperatorCalls& calls)
{
    auto* widget = new RowWidget(palette);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 9, 0, 9);
    line->setSpacing(12);

    auto* texts = new QWidget;
    texts->setMinimumWidth(0);
    // Ignored lets the text column shrink below its text's width, so the button or mark on the
    // right keeps its room and the elided text gives way.
    texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ElidedText(qt_text(version.name), ui_font(13, 500), palette.text.color()));
    const QString detail
        = QStringLiteral("%1 \u00B7 %2").arg(qt_text(version.abbreviation), qt_text(version.language));
    column->addWidget(new ElidedText(detail, ui_font(11), palette.text_muted.color()));
    line->addWidget(texts, 1);

    if (version.added) {
        auto* added = new QLabel;
        added->setTextFormat(Qt::PlainText);
        added->setText(tr_key("youversion.picker.added"));
        added->setFont(ui_font(11));
        set_text_colour(*added, palette.text_muted);
        line->addWidget(added);
    } else {
        auto* add = new PushButtonWidget;
        // The index goes into the object name, so each row's button gets its own name, such as
        // "youversion-add:2".
        PushButton button(QStringLiteral("youversion-add:%1").arg(index), tr_key("youversion.picker.add"), palette);
        button.height = 32;
        // The version is captured by value, so a click still names this row's version after
        // picker_ has been replaced by a later sync.
        button.on_click = [&calls, chosen = version.version] { calls.dispatch(appcore::command::AddYouVersion { chosen }); };
        add->sync(std::move(button));
        line->addWidget(add);
    }
    return widget;
}

YouVersionSheet::YouVersionSheet(QWidget& root, const theme::Palette& palette, OperatorCalls& calls)
    : SheetScrim(QStringLiteral("youversion-sheet-scrim"), palette, &root)
    , calls_(calls)
    , palette_(palette)
{
}

void YouVersionSheet::sync(const appcore::PickerView& picker, const theme::Palette& palette)
{
    // built_ makes the first sync build even when the picker and palette equal the stored ones.
    // After that, an unchanged sync does nothing.
    if (built_ && picker == picker_ && palette == palette_)
        return;
    picker_ = picker;
    palette_ = palette;
    built_ = true;
    // The scrim is updated with the new palette before the frame is rebuilt.
    SheetScrim::sync(palette);
    rebuild();
}

void YouVersionSheet::rebuild()
{
    auto* frame = new SheetFrame(QStringLiteral("youversion-sheet"), frame_width, palette_);
    frame->column()->addWidget(sheet_title(tr_key("youversion.picker.title")));
    if (!picker_.no_key) {
        auto* lead = note(tr_key("youversion.picker.lead"), palette_);
        lead->setWordWrap(true);
        frame->column()->addWidget(lead);
    }
    // Loading wins over an error message. The list is shown only when neither is set.
    if (picker_.loading)
        frame->column()->addWidget(
            body_note(QStringLiteral("youversion-loading"), tr_key("youversion.picker.loading"), palette_));
    else if (picker_.message)
        frame->column()->addWidget(body_note(QStringLiteral("youversion-error"), qt_text(*picker_.message), palette_));
    else
        frame->column()->addWidget(rows_list(picker_, palette_, calls_));

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* done = new PushButtonWidget;
    PushButton button(QStringLiteral("youversion-done"), tr_key("youversion.picker.done"), palette_);
    button.height = 32;
    button.primary = true;
    // Done only dispatches the close command; this code does not hide the sheet itself.
    button.on_click = [this] { calls_.dispatch(appcore::command::CloseYouVersionPicker {}); };
    done->sync(std::move(button));
    footer->addWidget(done);
    frame->column()->addLayout(footer);

    set_frame(frame);
}

YouVersionSheet* render(QWidget& root, const appcore::PickerView& picker, const theme::Palette& palette,
    OperatorCalls& calls)
{
    // The sheet is parented under root by the SheetScrim constructor, so the caller does not own
    // the returned pointer outright.
    auto* sheet = new YouVersionSheet(root, palette, calls);
    sheet->sync(picker, palette);
    sheet->show();
    return sheet;
}

} // namespace kelvra::views::youversion_sheet
