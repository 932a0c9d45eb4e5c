#pragma once

// View models the live panel tests build: a song of some slides, a running
// order around it, timers and a playing video.

#include "views/live/live_view.hpp"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

namespace kelvra::views::testing {

// A song of `count` slides in sections of four ("Verse 1", "Chorus", ...),
// focused and in a running order of a heading, the song and a video.
LiveView song_view(std::size_t count);
// The same with slide `live` live and the next one next.
LiveView live_song_view(std::size_t count, std::size_t live);

appcore::TransportView playing_video();
appcore::TransportView playing_audio();

// A picture of a slide: dark blue with a light band, as the renderer sends.
QImage preview_picture(int width = 640, int height = 360);

// The child named `id`, or null.
template <class T = QWidget>
T* find(const QWidget& root, const QString& id)
{
    return root.findChild<T*>(id);
}

// Whether `id` exists and is shown in `root`.
bool shown(const QWidget& root, const QString& id);

} // namespace kelvra::views::testing
