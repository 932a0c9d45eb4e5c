/*
 * Builds the show centre's panel for the focused clip and repaints it from the view model on each
 * sync. The CuePanel constructor lays out a header (kind icon, title, meta line), a MediaTile, a
 * key hint and a summary row under a drawn rule. `sync` reads `calls_.view().media` afresh every
 * time and pushes the focused clip into those widgets, hiding the panel when none is focused. The
 * MediaTile keeps only what its last sync handed it (kind, cue state, palette, picture and a click
 * callback) and paints from that alone; a click runs the callback, which CuePanel sets to send
 * `PlayMedia` and then call `focus_main`.
 */
#include "views/media/cue_panel.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelvra::views::media {

namespace {

// Upper width of both the tile and the summary row, so they line up; it matches the tile's 640 by
// 360 size hint.
constexpr int max_width = 640;

// Audio gets the waveform; every other kind gets the camera.
Icon kind_icon(bool audio)
{
    return audio ? Icon::Waveform : Icon::Camera;
}

// Plain text, so a clip title or summary is shown literally and never read as rich text.
QLabel* small_label(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui_font(11));
    return label;
}

// The top rule of the settings summary.
class RuledRow : public QWidget {
public:
    using QWidget::QWidget;
    // Set by CuePanel::sync, which then calls `update`, since changing the field alone does not
    // repaint the row.
    theme::Hsla rule;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A one-pixel line across the full width at the very top; the row's 11-pixel top margin
        // keeps the labels below it.
        painter.fillRect(QRect(0, 0, width(), 1), rule.color());
    }
};

} // namespace

MediaTile::MediaTile(QWidget* parent)
    : Control(parent)
{
    set_interactive(true);
    setMaximumWidth(max_width);
    // Width grows with the panel, and height-for-width lets the layout ask `heightForWidth` for a
    // 16:9 height, e.g. 640 wide gives 360 high.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MediaTile::sync(const appcore::MediaRow& row, CueShown shown, const theme::Palette& palette, std::function<void()> on_click)
{
    // Named after the clip id, so each clip's tile carries its own object name.
    setObjectName(QStringLiteral("media-tile-%1").arg(QString::fromStdString(model::to_string(row.id))));
    audio_ = row.kind == model::MediaKind::Audio;
    shown_ = shown;
    palette_ = palette;
    on_click_ = std::move(on_click);
    // The image is read from disk only when the path changes, so syncing the same clip again does
    // not reload it; no path, or a file that fails to load, leaves a null image, which paintEvent
    // draws as the kind icon.
    if (row.thumbnail != picture_path_) {
        picture_path_ = row.thumbnail;
        picture_ = picture_path_ ? QImage(QString::fromStdString(picture_path_->string())) : QImage();
    }
    update();
}

// Playing and Paused each have their own label; Idle, and any value outside the switch, falls
// through to the play label, which has its own audio wording.
QString MediaTile::pill_label() const
{
    switch (shown_) {
    case CueShown::Playing:
        return tr_key("media.loaded");
    case CueShown::Paused:
        return tr_key("media.on_pause");
    case CueShown::Idle:
        break;
    }
    return tr_key(audio_ ? "media.play_audio" : "media.play");
}

// The sum is left padding 10, icon 12, gap 8, label, 4 spare and right padding 10; a 60-pixel
// label gives 104. The pill is 28 high and sits 12 pixels in from the left and bottom, so on a
// 360-high tile its top is at 320.
QRect MediaTile::pill_rect() const
{
    // A few pixels spare, so that rounding never cuts the label.
    const int width = 10 + 12 + 8 + text_width(ui_font(12, 600), {pill_label()}) + 4 + 10;
    return {12, height() - 12 - 28, width, 28};
}

void MediaTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Rounded clip of radius 10, so the background and the picture get rounded corners too.
    QPainterPath clip;
    clip.addRoundedRect(bounds, 10, 10);
    painter.setClipPath(clip);
    painter.fillRect(bounds, palette_.screen.color());

    if (!picture_.isNull()) {
        // An audio picture is drawn as a 96-pixel band across the full width, centred vertically;
        // a video picture is scaled to fill the whole tile.
        const QRectF target = audio_ ? QRectF(0, (bounds.height() - 96) / 2, bounds.width(), 96) : bounds;
        painter.drawImage(target, picture_);
    } else {
        // A 48-pixel icon centred in the tile, e.g. at (296, 156) on a 640 by 360 tile.
        const QRectF icon((bounds.width() - 48) / 2, (bounds.height() - 48) / 2, 48, 48);
        paint_icon(painter, kind_icon(audio_), icon, palette_.screen_text.faded(0.5f));
    }

    const bool playing = shown_ == CueShown::Playing;
    // The live colour while playing, a faded live colour on hover, otherwise the screen colour,
    // which makes the border vanish into the fill.
    const auto border = playing ? palette_.live : hovered_ ? palette_.live.faded(0.6f) : palette_.screen;
    // Clipping is turned off so the 2-pixel stroke, inset by one pixel with radius 9, is not
    // trimmed by the rounded clip path.
    painter.setClipping(false);
    painter.setPen(QPen(border.color(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 9, 9);

    const QRect pill = pill_rect();
    // While playing the pill takes the live colours; otherwise it inverts the screen colours.
    const auto fill = playing ? palette_.live : palette_.screen_text;
    const auto ink = playing ? palette_.on_live : palette_.screen;
    fill_rounded(painter, pill, 14, fill);
    paint_icon(painter, shown_ == CueShown::Paused ? Icon::Pause : Icon::Play,
        QRectF(pill.left() + 10, pill.center().y() - 5.5, 12, 12), ink);
    painter.setFont(ui_font(12, 600));
    painter.setPen(ink.color());
    // The label starts 30 pixels in, past the 10 padding, the 12 icon and the 8 gap that pill_rect
    // counted.
    draw_text(painter, pill.adjusted(30, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, {pill_label()});
}

void MediaTile::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    Control::enterEvent(event);
}

void MediaTile::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    Control::leaveEvent(event);
}

// A click anywhere on the tile runs the callback; the point is ignored, and nothing happens before
// the first sync sets one.
void MediaTile::clicked(QPoint)
{
    if (on_click_)
        on_click_();
}

CuePanel::CuePanel(OperatorCalls& calls, QWidget* parent)
    : QScrollArea(parent)
    , calls_(calls)
{
    setObjectName(QStringLiteral("media-cue-panel"));
    // The content follows the viewport's width and the horizontal bar stays off, so the tile
    // shrinks with the panel instead of scrolling sideways.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    // Starts with the camera icon; each sync replaces it with the focused clip's kind.
    kind_ = new IconView(Icon::Camera, 18, {}, content);
    header->addWidget(kind_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new LineText(17, 600, content);
    meta_ = new LineText(11, 400, content);
    titles->addWidget(title_);
    titles->addWidget(meta_);
    header->addLayout(titles, 1);
    column->addLayout(header);

    tile_ = new MediaTile(content);
    column->addWidget(tile_);

    hint_ = small_label(content);
    column->addWidget(hint_);

    // Kept as a plain QWidget pointer; sync casts it back to RuledRow to set the rule, which holds
    // only because it is built here as one.
    auto* summary = new RuledRow(content);
    summary_ = summary;
    summary_->setMaximumWidth(max_width);
    auto* summary_row = new QHBoxLayout(summary_);
    summary_row->setContentsMargins(0, 11, 0, 0);
    summary_row->setSpacing(6);
    summary_text_ = small_label(summary_);
    change_in_prepare_ = small_label(summary_);
    summary_row->addWidget(summary_text_);
    summary_row->addWidget(change_in_prepare_);
    summary_row->addStretch(1);
    column->addWidget(summary_);
    // The trailing stretch keeps everything at the top when the panel is taller than its content.
    column->addStretch(1);
    setWidget(content);
    // The show centre's colour shows through; setting the content turned
    // its own fill on.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

bool CuePanel::sync(const theme::Palette& palette)
{
    const auto& media = calls_.view().media;
    // With nothing focused the panel hides and reports false, and the widgets keep whatever they
    // showed last.
    if (!media.focused) {
        hide();
        return false;
    }
    const auto& focused = *media.focused;
    const bool audio = focused.row.kind == model::MediaKind::Audio;
    const auto shown = cue_shown(focused, media);

    kind_->sync(kind_icon(audio), palette.text_muted);
    title_->sync(QString::fromStdString(focused.row.title), palette.text);
    meta_->sync(meta_line(focused.row), palette.text_muted);

    // The command is captured by value, so a click sends the row and entry of this sync, not
    // whatever is focused later.
    const appcore::command::PlayMedia play {focused.row.id, focused.entry};
    tile_->sync(focused.row, shown, palette, [this, play] {
        calls_.act(play);
        calls_.focus_main();
    });

    hint_->setText(tr_key("media.start_hint"));
    set_text_colour(*hint_, palette.text_muted);
    // The hint about the keys is hidden only while the clip plays.
    hint_->setVisible(shown != CueShown::Playing);

    // The summary appears only for a running-order entry; its text is still set when hidden.
    summary_->setVisible(focused.entry.has_value());
    static_cast<RuledRow*>(summary_)->rule = palette.divider;
    summary_text_->setText(cue_summary(audio, focused.cue));
    set_text_colour(*summary_text_, palette.text_muted);
    change_in_prepare_->setText(tr_key("media.change_in_prepare"));
    set_text_colour(*change_in_prepare_, palette.text_faint);
    // Repaints the rule in its new colour, since assigning `rule` does not.
    summary_->update();

    show();
    return true;
}

} // namespace kelvra::views::media
