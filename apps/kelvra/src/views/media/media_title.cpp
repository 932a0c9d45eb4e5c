/*
 * The inspector's inline editor for the focused clip's title, drawn with a pencil and an
 * underline. `sync` copies the view model's title into the input only while the input lacks the
 * keyboard and the clip or its title has changed, so typing is never overwritten. Return and
 * losing the keyboard both commit: the trimmed text is sent as `RenameMedia` unless empty, then
 * `synced_` is reset and sync runs again. With `synced_` reset, a second commit straight after
 * does nothing, so Return followed by the focus leaving sends only once.
 */
#include "views/media/media_title.hpp"

#include "window/kit/icons.hpp"
#include "window/kit/text.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace kelvra::views::media {

namespace {

constexpr int pencil_size = 12;

} // namespace

MediaTitle::MediaTitle(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , input_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("media-title"));
    setMaximumWidth(420);
    auto* row = new QHBoxLayout(this);
    // The right margin leaves room for the 12-pixel pencil and a 6-pixel gap.
    row->setContentsMargins(0, 2, pencil_size + 6, 3);
    row->setSpacing(0);
    input_->setFrame(false);
    input_->setFont(ui_font(13, 600));
    input_->setPlaceholderText(tr_key("media.title_placeholder"));
    input_->setCursor(Qt::IBeamCursor);
    input_->installEventFilter(this);
    row->addWidget(input_);
    // Commit comes before `focus_main`, so the FocusOut that follows finds `synced_` reset and
    // sends nothing more.
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        commit();
        calls_.focus_main();
    });
}

QSize MediaTitle::sizeHint() const
{
    return {420, input_->sizeHint().height() + 5};
}

void MediaTitle::sync(const theme::Palette& palette)
{
    palette_ = palette;
    QPalette colours = input_->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, palette.text.color());
    colours.setColor(QPalette::PlaceholderText, palette.text_faint.color());
    input_->setPalette(colours);
    // While the input has the keyboard the typed text stays, whatever the view model says.
    if (!input_->hasFocus()) {
        const auto& focused = calls_.view().media.focused;
        if (!focused) {
            // With no focused clip the last title is forgotten, so a later commit sends nothing.
            synced_.reset();
        } else if (!synced_ || item_ != focused->row.id || *synced_ != focused->row.title) {
            input_->setText(QString::fromStdString(focused->row.title));
            item_ = focused->row.id;
            synced_ = focused->row.title;
        }
    }
    update();
}

void MediaTitle::commit()
{
    // Without a synced title, after a commit or with nothing focused, there is no clip to rename.
    if (!synced_)
        return;
    const auto title = input_->text().trimmed().toStdString();
    if (!title.empty())
        calls_.dispatch(appcore::command::RenameMedia {item_, title});
    synced_.reset();
    sync(palette_);
}

bool MediaTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == input_) {
        // Losing the keyboard commits, and both focus changes repaint so the underline follows.
        if (event->type() == QEvent::FocusOut)
            commit();
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
    }
    // The event is passed on, never swallowed.
    return QWidget::eventFilter(watched, event);
}

void MediaTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF pencil(width() - pencil_size, (height() - pencil_size) / 2.0, pencil_size, pencil_size);
    paint_icon(painter, Icon::Pencil, pencil, palette_.text_muted);
    // The underline is the accent while editing, the border colour on hover and fully transparent
    // otherwise.
    const auto rule = input_->hasFocus() ? palette_.accent : hovered_ ? palette_.border : theme::Hsla {0, 0, 0, 0};
    painter.fillRect(QRect(0, height() - 1, width(), 1), rule.color());
}

void MediaTitle::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void MediaTitle::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace kelvra::views::media
