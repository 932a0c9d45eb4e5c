#pragma once

// The face of one song slide at any scale: the look's background colour,
// its background picture, the rendered slide picture or a placeholder text,
// and optionally the guides of the look's text area.

#include "kelvra/appcore/slides/slide_fitting.hpp"
#include "window/kit/palette.hpp"

#include <QImage>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <optional>

class QPainter;

namespace kelvra::views::song_editor {

struct FaceContent {
    QImage picture;      // the rendered slide; when null, `placeholder` shows
    QString placeholder;
};

struct Face {
    appcore::SlideLook look;
    FaceContent content;
    std::optional<std::filesystem::path> background;
    bool guides = false;
    float scale = 1.0f / 15.0f;
    double radius = 0;
};

theme::Hsla hsla(const model::Color& colour);
void paint_face(QPainter& painter, const QRectF& rect, const Face& face);

// A slide face as a widget of its own size (1920 x 1080 units at the scale).
class SlideFace : public QWidget {
public:
    explicit SlideFace(Face face, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // A 1 px dashed amber frame (a stage-only slide).
    void set_dashed(bool dashed) { dashed_ = dashed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Face face_;
    bool dashed_ = false;
};

// The amber of stage-only marks.
inline constexpr theme::Hsla amber { 0.1388f, 1.0f, 0.5196f, 1.0f };

}
