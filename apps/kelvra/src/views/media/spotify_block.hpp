#pragma once

// The media bar's Spotify block: previous, play or pause and next, the label
// "Spotify" and what Spotify plays. The buttons send the core a `Spotify`
// command; the core hands the action back in its effects for the panel's
// action thread.

#include "views/media/media_parts.hpp"
#include "window/kit/icons.hpp"
#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/appcore/media/spotify.hpp"

#include <QWidget>

#include <functional>
#include <optional>

namespace kelvra::views::media {

// One of the block's three square buttons.
class SpotifyButton : public Control {
public:
    SpotifyButton(const QString& id, const QString& tooltip, QWidget* parent = nullptr);

    void sync(Icon icon, const theme::Palette& palette, std::function<void()> on_click);
    Icon icon() const { return icon_; }
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void clicked(QPoint point) override;

private:
    Icon icon_ = Icon::Play;
    theme::Palette palette_;
    bool hovered_ = false;
    std::function<void()> on_click_;
};

// Whether the block stands in the media bar: in the Present phase, with
// Spotify installed and linked, and no practice session open.
bool spotify_block_shown(const OperatorCalls& calls, bool installed);

class SpotifyBlock : public QWidget {
public:
    explicit SpotifyBlock(OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(const std::optional<appcore::NowPlaying>& now, const theme::Palette& palette);

    SpotifyButton& previous() const { return *previous_; }
    SpotifyButton& play() const { return *play_; }
    SpotifyButton& next() const { return *next_; }
    QString line() const { return line_->text(); }

private:
    void send(const appcore::SpotifyAction& action);

    OperatorCalls& calls_;
    SpotifyButton* previous_;
    SpotifyButton* play_;
    SpotifyButton* next_;
    LineText* title_;
    LineText* line_;
};

} // namespace kelvra::views::media
