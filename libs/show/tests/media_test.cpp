/*
 * Pins the text forms of media data: play times as m:ss or h:mm:ss, and debug strings of cues and
 * commands in a struct-like notation with Some and None for optional fields and escaped quotes
 * inside strings.
 */
#include "kelvra/show/media.hpp"

#include <gtest/gtest.h>

namespace kelvra::show {
namespace {

TEST(MediaTime, DropsFractionsAndAddsHoursFromOneHour)
{
    // Milliseconds are truncated to whole seconds, and hours appear from 3'600'000 on, so
    // 36'061'000 ms is 10 h 1 min 1 s.
    const std::pair<std::uint64_t, const char*> cases[] = {
        { 0, "0:00" }, { 999, "0:00" }, { 59'999, "0:59" }, { 61'000, "1:01" },
        { 3'599'999, "59:59" }, { 3'600'000, "1:00:00" }, { 36'061'000, "10:01:01" },
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(format_media_time(ms), text) << ms;
}

TEST(MediaText, CuesAndCommandsInTheRecordNotation)
{
    MediaCue cue;
    cue.id = 4;
    cue.item.bytes = *model::parse_uuid("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001");
    cue.title = "Intro \"live\"";
    cue.kind = model::MediaKind::Audio;
    cue.path = "/media/intro.mp3";
    cue.settings.end_ms = 9000;
    cue.entry = 3;
    // Settings left unset print their defaults: Stop, start 0, volume 100, no fades, play under
    // slides.
    const std::string cue_text = "MediaCue { id: 4, item: ItemId(6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001), "
                                 "title: \"Intro \\\"live\\\"\", kind: Audio, path: \"/media/intro.mp3\", "
                                 "settings: MediaCueSettings { end_action: Stop, start_ms: 0, end_ms: Some(9000), "
                                 "volume: 100, fade_in_ms: 0, fade_out_ms: 0, play_under_slides: true }, "
                                 "entry: Some(3) }";
    EXPECT_EQ(debug_string(cue), cue_text);
    cue.entry.reset();
    // A reset entry prints as None at the very end.
    EXPECT_TRUE(debug_string(cue).ends_with(", entry: None }")) << debug_string(cue);

    namespace mc = media_command;
    const std::string cue_none = debug_string(cue);
    // Prepare, Pause, Resume and SetOutputDevice print their payload in parentheses; the rest
    // print named fields in braces, FadeAudio too although it has one field, and an empty
    // SetOutputDevice prints None.
    const std::pair<MediaCommand, std::string> cases[] = {
        { mc::Play { cue, 1500, false }, "Play { cue: " + cue_none + ", from_ms: Some(1500), paused: false }" },
        { mc::Play { cue, std::nullopt, true }, "Play { cue: " + cue_none + ", from_ms: None, paused: true }" },
        { mc::Prepare { cue }, "Prepare(" + cue_none + ")" },
        { mc::Pause { MediaSlot::Video }, "Pause(Video)" },
        { mc::Resume { MediaSlot::Audio }, "Resume(Audio)" },
        { mc::Seek { MediaSlot::Audio, 1500 }, "Seek { slot: Audio, ms: 1500 }" },
        { mc::Stop { MediaSlot::Video, 250 }, "Stop { slot: Video, fade_ms: 250 }" },
        { mc::SetVolume { MediaSlot::Audio, 80 }, "SetVolume { slot: Audio, volume: 80 }" },
        { mc::FadeAudio { 0 }, "FadeAudio { fade_ms: 0 }" },
        { mc::SetOutputDevice { "Speakers \"A\"" }, "SetOutputDevice(Some(\"Speakers \\\"A\\\"\"))" },
        { mc::SetOutputDevice {}, "SetOutputDevice(None)" },
    };
    for (const auto& [command, text] : cases)
        EXPECT_EQ(debug_string(command), text);
    EXPECT_EQ(debug_name(CueState::Stopping), "Stopping");
}

}
}
