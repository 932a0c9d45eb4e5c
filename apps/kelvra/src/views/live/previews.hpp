#pragma once

// Small pictures of what the room and the stage see: the renderer's preview
// frames (or the console's own preview video), with a caption when nothing
// or black is shown and a playing-time pill while a video runs.

#include "views/live/live_view.hpp"
#include "window/kit/palette.hpp"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <string_view>

namespace kelvra::views {

class PillWidget;

struct PreviewContent {
    enum class Kind { Picture = 0, VideoFrame = 1, Black = 2, Unavailable = 3 };
    Kind kind = Kind::Unavailable;
    QImage image;
    std::optional<std::string_view> label; // a caption's catalogue key
    std::optional<appcore::TransportView> video;
    bool operator==(const PreviewContent&) const = default;
};

// What the audience preview shows for this render.
PreviewContent audience_content(const LiveView& view, const LiveContext& context);

// The stage preview: the picture, or "No preview"; never a caption or a pill.
PreviewContent stage_content(const LiveContext& context);

// "Video playing · {elapsed} / {total}" or paused.
QString video_pill_text(const appcore::TransportView& video);

// One preview frame, `width` wide and 16:9, painted in one paint event.
class PreviewFrame : public QWidget {
public:
    explicit PreviewFrame(QWidget* parent = nullptr);

    void sync(PreviewContent content, int width, const theme::Palette& palette);
    const PreviewContent& content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewContent content_;
    theme::Palette palette_;
    QPixmap scaled_;
    qint64 scaled_from_ = 0;
};

// The audience region's heading and preview.
class AudiencePreview : public QWidget {
public:
    explicit AudiencePreview(QWidget* parent = nullptr);

    void sync(const LiveView& view, const LiveContext& context, const theme::Palette& palette);
    PreviewFrame* frame() const { return frame_; }

private:
    PillWidget* heading_;
    PillWidget* live_title_;
    PillWidget* position_;
    PreviewFrame* frame_;
};

} // namespace kelvra::views
