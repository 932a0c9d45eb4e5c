#pragma once

// The slide canvas of the slides mode: the selected slide's face with the
// typing overlay (selection, input-method text, caret) over it. Keys, clicks,
// drags and the input method go to the song editor; the canvas keeps only
// what the last render gave it.

#include "kelvra/layout/geometry.hpp"
#include "views/song_editor/slide_face.hpp"

#include <QWidget>

#include <optional>
#include <vector>

namespace kelvra::views::song_editor {

class SongEditor;

struct Overlay {
    std::vector<layout::Rect> selection;
    std::vector<layout::Rect> marked;
    std::optional<layout::Rect> caret; // x, line top, 0, line height
    theme::Hsla colour;
};

struct CanvasFrame {
    Face face;
    bool stage_only = false;
    QString stage_only_label;
    std::optional<Overlay> overlay; // while typing on the shown slide
};

class SlideCanvas : public QWidget {
public:
    SlideCanvas(SongEditor& editor, QWidget* parent = nullptr);
    void sync(CanvasFrame frame);
    const CanvasFrame& frame() const { return frame_; }
    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void press(QMouseEvent* event, int clicks);
    void keep_bounds();

    SongEditor& editor_;
    CanvasFrame frame_;
    int clicks_ = 0;
    qint64 last_press_ms_ = 0;
    QPoint last_press_;
};

}
