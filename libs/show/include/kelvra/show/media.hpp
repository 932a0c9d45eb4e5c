#pragma once

#include "kelvra/model/ids.hpp"
#include "kelvra/model/media.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The records of media cues as the console and the output renderer exchange
// them: commands to the two players, their status and their end reports.
namespace kelvra::show {

enum class MediaSlot { Video, Audio };

// A sound output the operator can choose: `uid` is what settings store and
// the renderer is told, `name` what the operator reads (may be empty).
struct AudioDevice {
    std::string uid;
    std::string name;

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

struct MediaCue {
    std::uint64_t id = 0;
    model::ItemId item;
    std::string title;
    model::MediaKind kind = model::MediaKind::Video;
    std::string path;
    model::MediaCueSettings settings;
    std::optional<std::uint64_t> entry; // the running-order entry it came from

    friend bool operator==(const MediaCue&, const MediaCue&) = default;
};

namespace media_command {
struct Play {
    MediaCue cue;
    std::optional<std::uint64_t> from_ms;
    bool paused = false;
    friend bool operator==(const Play&, const Play&) = default;
};
struct Prepare {
    MediaCue cue;
    friend bool operator==(const Prepare&, const Prepare&) = default;
};
struct Pause {
    MediaSlot slot = MediaSlot::Video;
    friend bool operator==(const Pause&, const Pause&) = default;
};
struct Resume {
    MediaSlot slot = MediaSlot::Video;
    friend bool operator==(const Resume&, const Resume&) = default;
};
struct Seek {
    MediaSlot slot = MediaSlot::Video;
    std::uint64_t ms = 0;
    friend bool operator==(const Seek&, const Seek&) = default;
};
struct Stop {
    MediaSlot slot = MediaSlot::Video;
    std::uint32_t fade_ms = 0;
    friend bool operator==(const Stop&, const Stop&) = default;
};
struct SetVolume {
    MediaSlot slot = MediaSlot::Video;
    std::uint8_t volume = 100; // percent; above 100 counts as 100
    friend bool operator==(const SetVolume&, const SetVolume&) = default;
};
struct FadeAudio {
    std::uint32_t fade_ms = 0;
    friend bool operator==(const FadeAudio&, const FadeAudio&) = default;
};
struct SetOutputDevice {
    std::optional<std::string> device; // none: the system default
    friend bool operator==(const SetOutputDevice&, const SetOutputDevice&) = default;
};
}

// Alternatives in wire order.
using MediaCommand = std::variant<media_command::Play, media_command::Prepare, media_command::Pause,
    media_command::Resume, media_command::Seek, media_command::Stop, media_command::SetVolume,
    media_command::FadeAudio, media_command::SetOutputDevice>;

enum class CueState { Playing, Paused, Held, Stopping };

struct CueStatus {
    MediaCue cue;
    CueState state = CueState::Playing;
    std::uint64_t position_ms = 0;
    std::optional<std::uint64_t> duration_ms; // none until the player knows it
    bool muted = false;

    friend bool operator==(const CueStatus&, const CueStatus&) = default;
};

struct MediaStatus {
    std::uint64_t seen = 0; // sequence number of the last command taken
    std::optional<CueStatus> video;
    std::optional<CueStatus> audio;

    friend bool operator==(const MediaStatus&, const MediaStatus&) = default;
};

struct CueEnded {
    std::uint64_t cue = 0;
    model::EndAction action = model::EndAction::Stop;

    friend bool operator==(const CueEnded&, const CueEnded&) = default;
};

// "m:ss" below an hour, else "h:mm:ss"; fractions of a second are dropped.
std::string format_media_time(std::uint64_t ms);

// Text forms for log lines, in the record notation: "Seek { slot: Audio,
// ms: 1500 }", "Pause(Video)", texts quoted, "Some(..)" and "None".
std::string_view debug_name(MediaSlot slot);
std::string_view debug_name(CueState state);
std::string debug_string(const MediaCue& cue);
std::string debug_string(const MediaCommand& command);

}
