/*
 * Turns view model values into the strings that the cue panel, the cue settings and the Spotify
 * block show. Each function is pure: it reads only its arguments and looks its wording up through
 * `tr_key`, joining parts with a middle-dot separator.
 */
#include "views/media/media_texts.hpp"

#include "window/kit/text.hpp"

#include "kelvra/show/media.hpp"

#include <QStringList>

namespace kelvra::views::media {

namespace {

const QString separator = QStringLiteral(" · ");

QString end_action_text(model::EndAction action)
{
    switch (action) {
    case model::EndAction::Stop:
        return tr_key("media.end.stop");
    case model::EndAction::Loop:
        return tr_key("media.end.loop");
    case model::EndAction::HoldLastFrame:
        return tr_key("media.end.hold");
    case model::EndAction::Next:
        return tr_key("media.end.next");
    }
    // Only reached for a value outside the enum, which gets an empty string.
    return {};
}

QString labelled(std::string_view key, const QString& value)
{
    return QStringLiteral("%1: %2").arg(tr_key(key), value);
}

} // namespace

CueShown cue_shown(const appcore::FocusedMedia& focused, const appcore::MediaView& media)
{
    // A clip that is not loaded is Idle without looking at the transports.
    if (!focused.playing)
        return CueShown::Idle;
    // The video transport is checked before the audio one; the first one holding this clip and
    // playing or paused decides, and one in any other state passes on to the next. E.g. loaded
    // with the audio transport paused on it gives Paused.
    for (const auto* transport : {&media.video, &media.audio}) {
        if (!*transport || (*transport)->item != focused.row.id)
            continue;
        if ((*transport)->state == show::CueState::Playing)
            return CueShown::Playing;
        if ((*transport)->state == show::CueState::Paused)
            return CueShown::Paused;
    }
    return CueShown::Idle;
}

QString meta_line(const appcore::MediaRow& row)
{
    QString line = tr_key(row.kind == model::MediaKind::Audio ? "media.kind.audio" : "media.kind.video");
    if (row.duration_ms)
        line += separator + QString::fromStdString(show::format_media_time(*row.duration_ms));
    return line;
}

QString fade_text(std::uint32_t ms)
{
    if (ms == 0)
        return tr_key("media.fade_none");
    // Whole seconds by integer division, so 1500 reads "1 s".
    return QStringLiteral("%1 s").arg(ms / 1000);
}

QString cue_summary(bool audio, const model::MediaCueSettings& cue)
{
    QStringList parts {labelled("media.end_action", end_action_text(cue.end_action)),
        labelled("media.fade_in", fade_text(cue.fade_in_ms)), labelled("media.fade_out", fade_text(cue.fade_out_ms))};
    // Playing under slides is listed only for audio and only when it is switched on.
    if (audio && cue.play_under_slides)
        parts << tr_key("media.play_under_slides");
    return parts.join(separator);
}

// No player gives "not running", an empty track name gives "nothing", otherwise the name with the
// artist when there is one.
QString now_playing_text(const std::optional<appcore::NowPlaying>& now)
{
    if (!now)
        return tr_key("spotify.not_running");
    if (now->name.empty())
        return tr_key("spotify.nothing");
    const auto name = QString::fromStdString(now->name);
    if (now->artist.empty())
        return name;
    return name + separator + QString::fromStdString(now->artist);
}

} // namespace kelvra::views::media
