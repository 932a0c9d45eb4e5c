#pragma once

// The show centre's panel for a focused media clip: its kind, title and
// length, a large tile that starts it on the outputs, a hint on the keys
// and, for a running-order entry, how the entry plays. It keeps no state of
// its own and shows the view model afresh on every sync.

#include "views/media/media_parts.hpp"
#include "views/media/media_texts.hpp"
#include "window/kit/icons.hpp"
#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QImage>
#include <QScrollArea>

#include <filesystem>
#include <functional>
#include <optional>

class QLabel;

namespace kelvra::views::media {

// The clip's tile: its picture or kind icon, a border that shows it plays
// and the state pill in the lower left corner.
class MediaTile : public Control {
public:
    explicit MediaTile(QWidget* parent = nullptr);

    void sync(const appcore::MediaRow& row, CueShown shown, const theme::Palette& palette, std::function<void()> on_click);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {640, 360}; }
    // Where the state pill is drawn.
    QRect pill_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void clicked(QPoint point) override;

private:
    QString pill_label() const;

    bool audio_ = false;
    CueShown shown_ = CueShown::Idle;
    theme::Palette palette_;
    std::optional<std::filesystem::path> picture_path_;
    QImage picture_;
    bool hovered_ = false;
    std::function<void()> on_click_;
};

class CuePanel : public QScrollArea {
public:
    explicit CuePanel(OperatorCalls& calls, QWidget* parent = nullptr);

    // Shows the focused clip; false, with the panel hidden, when the view
    // model holds none, so the show centre shows the slide grid instead.
    bool sync(const theme::Palette& palette);

    MediaTile& tile() const { return *tile_; }

private:
    OperatorCalls& calls_;
    IconView* kind_;
    LineText* title_;
    LineText* meta_;
    MediaTile* tile_;
    QLabel* hint_;
    QWidget* summary_;
    QLabel* summary_text_;
    QLabel* change_in_prepare_;
};

} // namespace kelvra::views::media
