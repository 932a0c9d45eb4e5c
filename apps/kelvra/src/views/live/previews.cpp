/*
 * Chooses and paints what the audience and stage previews show. audience_content turns the live
 * view and context into a PreviewContent: the console's own preview video frame while a video runs
 * and that preview is on, otherwise the renderer's picture, plus a playing-time pill or a caption.
 * PreviewFrame::sync stores that content with the palette, sizes the frame 16:9 and skips
 * everything when nothing changed; paintEvent paints background, fitted picture, pill or caption,
 * then the border. AudiencePreview builds a heading row of three pills above one frame and fills
 * them from the view on each sync.
 */
#include "views/live/previews.hpp"

#include "views/live/live_format.hpp"
#include "views/live/pill.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelvra::views {
namespace {

// The audience frame is always this wide, so 288 × 162 px with the 16:9 rule in
// PreviewFrame::sync.
constexpr int audience_width = 288;
constexpr theme::Hsla black{0, 0, 0, 1};

QString position_text(const LiveItem& live)
{
    return tr_filled("preview.position", {{"n", QString::number(live.n)}, {"total", QString::number(live.total)}});
}

} // namespace

QString video_pill_text(const appcore::TransportView& video)
{
    // The total is elapsed plus remaining; with no remaining time known the pill shows the
    // unknown-time text instead of a total.
    const QString total = video.remaining_ms ? clock_text(video.elapsed_ms + *video.remaining_ms) : unknown_time();
    const auto key = video.state == show::CueState::Playing ? "preview.video_playing" : "preview.video_paused";
    return tr_filled(key, {{"elapsed", clock_text(video.elapsed_ms)}, {"total", total}});
}

PreviewContent audience_content(const LiveView& view, const LiveContext& context)
{
    PreviewContent content;
    // A video counts as running only when no override layer covers it and it is not in its
    // Stopping state.
    const bool video_runs = view.video && !view.override_layer && view.video->state != show::CueState::Stopping;
    if (video_runs && context.preview_video) {
        // With the console's preview video on, a missing frame paints black rather than the
        // "unavailable" text.
        content.kind = context.preview_video_frame.isNull() ? PreviewContent::Kind::Black : PreviewContent::Kind::VideoFrame;
        content.image = context.preview_video_frame;
        content.video = view.video;
        return content;
    }
    // Otherwise the renderer's audience picture, or Unavailable when there is none.
    if (context.audience_preview.isNull()) {
        content.kind = PreviewContent::Kind::Unavailable;
    } else {
        content.kind = PreviewContent::Kind::Picture;
        content.image = context.audience_preview;
    }
    // A running video gets its pill over the renderer's picture and never a caption.
    if (video_runs) {
        content.video = view.video;
        return content;
    }
    // Black override → black caption; nothing at all on air (no override, text or audience
    // message) → nothing caption; any other case has no caption.
    if (view.override_layer == show::Override::Black)
        content.label = "preview.black";
    else if (!view.override_layer && !view.text_on_air && !view.audience_message)
        content.label = "preview.nothing";
    return content;
}

PreviewContent stage_content(const LiveContext& context)
{
    PreviewContent content;
    if (!context.stage_preview.isNull()) {
        content.kind = PreviewContent::Kind::Picture;
        content.image = context.stage_preview;
    }
    return content;
}

PreviewFrame::PreviewFrame(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PreviewFrame::sync(PreviewContent content, int width, const theme::Palette& palette)
{
    // Compares the whole content, image included, so a repeated sync with the same frame does no
    // resize, naming or repaint.
    if (content == content_ && palette == palette_ && this->width() == width)
        return;
    content_ = std::move(content);
    palette_ = palette;
    // Integer 16:9: 288 wide gives 288 × 9 / 16 = 162 tall.
    setFixedSize(width, width * 9 / 16);
    // The accessible name reads the caption, or the pill text while a video runs, matching what is
    // painted.
    QString name = content_.label ? tr_key(*content_.label) : QString();
    if (content_.video)
        name = video_pill_text(*content_.video);
    setAccessibleName(name);
    update();
}

void PreviewFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath clip;
    clip.addRoundedRect(box, 6, 6);
    painter.setClipPath(clip);
    using Kind = PreviewContent::Kind;
    // Video frames and black content sit on pure black; pictures and captions sit on the palette's
    // screen colour.
    const bool dark = content_.kind == Kind::VideoFrame || content_.kind == Kind::Black;
    painter.fillRect(box, (dark ? black : palette_.screen).color());

    if ((content_.kind == Kind::Picture || content_.kind == Kind::VideoFrame) && !content_.image.isNull()) {
        // The image is fitted inside the frame keeping its aspect; the smooth-scaled pixmap is
        // rebuilt only when the source image (by cacheKey) or the fitted size changes, so plain
        // repaints reuse it.
        const QSize fit = content_.image.size().scaled(size(), Qt::KeepAspectRatio);
        if (scaled_.isNull() || scaled_from_ != content_.image.cacheKey() || scaled_.size() != fit) {
            scaled_ = QPixmap::fromImage(content_.image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            scaled_from_ = content_.image.cacheKey();
        }
        // Centred, leaving letterbox bars of the background colour on the short sides.
        painter.drawPixmap(QPointF((width() - fit.width()) / 2.0, (height() - fit.height()) / 2.0), scaled_);
    }
    if (content_.kind == Kind::Unavailable) {
        painter.setFont(ui_font(11));
        painter.setPen(palette_.screen_text.faded(0.45f).color());
        draw_text(painter, rect(), Qt::AlignCenter, {tr_key("preview.unavailable")});
    }

    if (content_.video) {
        const QString text = video_pill_text(*content_.video);
        const QFont font = ui_font(11, 600);
        // Pill width: 8 left padding, 6 dot, 6 gap, the text, 8 right padding; capped at the frame
        // width less 16 so it keeps an 8 px margin each side.
        const int pill_width = 8 + 6 + 6 + text_width(font, {text}) + 8;
        // A 20 px pill sitting 8 px above the bottom edge.
        const QRectF pill(8, height() - 8 - 20, std::min<double>(pill_width, width() - 16), 20);
        fill_rounded(painter, pill, 10, {0, 0, 0, 0.6f});
        fill_rounded(painter, QRectF(pill.left() + 8, pill.center().y() - 3, 6, 6), 3, palette_.live);
        painter.setFont(font);
        painter.setPen(palette_.screen_text.color());
        // The text starts 20 px in, right after padding, dot and gap.
        draw_text(painter, pill.adjusted(20, 0, -8, 0).toRect(), Qt::AlignLeft | Qt::AlignVCenter, {text});
    } else if (content_.label) {
        // A caption covers any picture with the screen colour so only the caption text shows.
        painter.fillRect(box, palette_.screen.color());
        painter.setFont(ui_font(11));
        painter.setPen(palette_.screen_text.faded(0.45f).color());
        draw_text(painter, rect(), Qt::AlignCenter, {tr_key(*content_.label)});
    }
    // The border is drawn unclipped and inset half a pixel so the whole 1 px rounded line is
    // visible.
    painter.setClipping(false);
    painter.setPen(QPen(palette_.border.color(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

AudiencePreview::AudiencePreview(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("audience-preview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QWidget(this);
    auto* row = new QHBoxLayout(heading);
    // The heading sits 14 px below what is above and 6 px above the frame.
    row->setContentsMargins(0, 14, 0, 6);
    row->setSpacing(8);
    heading_ = new PillWidget(heading);
    heading_->setObjectName(QStringLiteral("audience-heading"));
    live_title_ = new PillWidget(heading);
    position_ = new PillWidget(heading);
    row->addWidget(heading_);
    // The stretch pushes the live title and position to the right end of the row.
    row->addStretch(1);
    row->addWidget(live_title_, 0);
    row->addWidget(position_);
    column->addWidget(heading);
    frame_ = new PreviewFrame(this);
    frame_->setObjectName(QStringLiteral("audience-frame"));
    column->addWidget(frame_);
}

void AudiencePreview::sync(const LiveView& view, const LiveContext& context, const theme::Palette& palette)
{
    auto heading = text_line(tr_key("preview.audience"), 13, 600, palette.text);
    heading.id = QStringLiteral("audience-heading");
    // The live dot shows only while something is live and no override layer covers it.
    if (view.live_item && !view.override_layer) {
        heading.dot = palette.live;
        heading.dot_size = 7;
    }
    heading_->sync(heading);
    // Title and position hide when nothing is live; their last contents are kept but not shown.
    live_title_->setVisible(view.live_item.has_value());
    position_->setVisible(view.live_item.has_value());
    if (view.live_item) {
        auto title = text_line(qt_text(view.live_item->title), 11, 400, palette.text_muted);
        title.id = QStringLiteral("audience-live-title");
        live_title_->sync(title);
        auto position = text_line(position_text(*view.live_item), 11, 600, palette.text);
        position.id = QStringLiteral("audience-position");
        position_->sync(position);
    }
    frame_->sync(audience_content(view, context), audience_width, palette);
}

} // namespace kelvra::views
