/*
 * Builds the media bar's three transport buttons and two text lines, and on every sync hands each
 * button a new icon, palette and click closure. Each closure calls send, which wraps the chosen
 * action in a Spotify command for the core and then calls focus_main. The block is rebuilt the
 * same way whether or not anything is playing; spotify_block_shown is a separate test that sync
 * itself never makes.
 */
#include "views/media/spotify_block.hpp"

#include "views/media/media_texts.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QPainter>

namespace kelvra::views::media {

SpotifyButton::SpotifyButton(const QString& id, const QString& tooltip, QWidget* parent)
    : Control(parent)
{
    setObjectName(id);
    setToolTip(tooltip);
    setFixedSize(26, 26);
    set_interactive(true);
}

void SpotifyButton::sync(Icon icon, const theme::Palette& palette, std::function<void()> on_click)
{
    icon_ = icon;
    palette_ = palette;
    on_click_ = std::move(on_click);
    update();
}

void SpotifyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded hover fill is drawn only while hovered_ is set, which enterEvent and leaveEvent
    // flip before asking for a repaint.
    if (hovered_)
        fill_rounded(painter, rect(), 6, palette_.hover);
    // 6.5 + 13 + 6.5 = 26, so the 13 px icon sits centred in the fixed 26 px button.
    paint_icon(painter, icon_, QRectF(6.5, 6.5, 13, 13), palette_.text);
}

void SpotifyButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    Control::enterEvent(event);
}

void SpotifyButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    Control::leaveEvent(event);
}

void SpotifyButton::clicked(QPoint)
{
    // on_click_ stays empty until the first sync, so a click before then does nothing.
    if (on_click_)
        on_click_();
}

bool spotify_block_shown(const OperatorCalls& calls, bool installed)
{
    // All four tests must hold: for example a linked, installed Spotify still hides the block
    // while a practice page is open.
    return calls.presenting() && installed && calls.view().settings.spotify_linked && !calls.practice_page();
}

SpotifyBlock::SpotifyBlock(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , previous_(new SpotifyButton(QStringLiteral("spotify-prev"), tr_key("spotify.previous"), this))
    , play_(new SpotifyButton(QStringLiteral("spotify-play"), tr_key("spotify.play_pause"), this))
    , next_(new SpotifyButton(QStringLiteral("spotify-next"), tr_key("spotify.next"), this))
    , title_(new LineText(11, 600, this))
    , line_(new LineText(12, 400, this))
{
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(previous_);
    row->addWidget(play_);
    row->addWidget(next_);
    // The label keeps a fixed 64 px, and the now-playing line takes stretch 1, so it gets all the
    // width left in the row.
    title_->setFixedWidth(64);
    row->addWidget(title_);
    row->addWidget(line_, 1);
}

void SpotifyBlock::send(const appcore::SpotifyAction& action)
{
    calls_.act(appcore::command::Spotify {action});
    calls_.focus_main();
}

void SpotifyBlock::sync(const std::optional<appcore::NowPlaying>& now, const theme::Palette& palette)
{
    previous_->sync(Icon::Previous, palette, [this] { send(appcore::spotify_action::Previous {}); });
    // The Pause icon shows only when something is known and playing; with no now-playing value the
    // icon is Play, and either way the click sends PlayPause.
    play_->sync(now && now->playing ? Icon::Pause : Icon::Play, palette,
        [this] { send(appcore::spotify_action::PlayPause {}); });
    next_->sync(Icon::Next, palette, [this] { send(appcore::spotify_action::Next {}); });
    title_->sync(tr_key("spotify.title"), palette.text);
    line_->sync(now_playing_text(now), palette.text);
}

} // namespace kelvra::views::media
