#pragma once

// What the media cue panel and the Spotify block say, decided apart from
// their drawing.

#include "kelvra/appcore/media/spotify.hpp"
#include "kelvra/appcore/view/media_view.hpp"

#include <QString>

#include <optional>

namespace kelvra::views::media {

// How the focused clip stands on the outputs.
enum class CueShown { Playing, Paused, Idle };

// Playing or paused only while the clip is loaded and a transport plays it.
CueShown cue_shown(const appcore::FocusedMedia& focused, const appcore::MediaView& media);

// "Video" or "Audio", then " · " and the length when it is known.
QString meta_line(const appcore::MediaRow& row);

// "None" for no fade, else whole seconds as "{} s".
QString fade_text(std::uint32_t ms);

// How an entry plays: its end, its fades and, for audio, playing under slides.
QString cue_summary(bool audio, const model::MediaCueSettings& cue);

// The Spotify block's now-playing line.
QString now_playing_text(const std::optional<appcore::NowPlaying>& now);

} // namespace kelvra::views::media
