#pragma once

// The console's model of the two media slots that the output renderer plays:
// it turns the operator's media intents into numbered renderer commands,
// shows their effect at once and takes the renderer's status reports under
// one rule.

#include "kelvra/ipc/output_link.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/show/clock.hpp"
#include "kelvra/show/media.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::appcore {

using RendererCommands = std::vector<ipc::RendererCommand>;

// The operator's transport controls, each for one slot.
namespace transport {
struct TogglePause {
    show::MediaSlot slot = show::MediaSlot::Video;
    bool operator==(const TogglePause&) const = default;
};
struct Seek {
    show::MediaSlot slot = show::MediaSlot::Video;
    std::uint64_t ms = 0;
    bool operator==(const Seek&) const = default;
};
struct Stop {
    show::MediaSlot slot = show::MediaSlot::Video;
    bool operator==(const Stop&) const = default;
};
struct SetVolume {
    show::MediaSlot slot = show::MediaSlot::Video;
    std::uint8_t volume = 100;
    bool operator==(const SetVolume&) const = default;
};
}

using Transport = std::variant<transport::TogglePause, transport::Seek, transport::Stop, transport::SetVolume>;

// One slot's transport bar as the live control panels show it.
struct TransportView {
    show::MediaSlot slot = show::MediaSlot::Video;
    model::MediaKind kind = model::MediaKind::Video;
    std::string title;
    model::ItemId item;
    show::CueState state = show::CueState::Playing;
    bool muted = false;
    std::uint8_t volume = 100;
    model::EndAction end_action = model::EndAction::Stop;
    std::uint64_t start_ms = 0;
    std::uint64_t position_ms = 0;
    std::uint64_t elapsed_ms = 0;
    std::optional<std::uint64_t> end_ms; // the effective end, when the duration is known
    std::optional<std::uint64_t> remaining_ms;

    bool operator==(const TransportView&) const = default;
};

TransportView transport_view(show::MediaSlot slot, const show::CueStatus& status);

// Where the clip of a cue ends: absent while its length is unknown; else the
// cue's end point when it lies within the clip, otherwise the clip's length.
std::optional<std::uint64_t> effective_end(const show::CueStatus& status);

// The status with every position and the sequence number at 0, so that two
// reports can be compared for changes besides the playback progress.
show::MediaStatus without_positions(show::MediaStatus status);

// What to do after a cue ended: nothing, or move on in the running order
// after the entry the cue came from (when it came from one).
struct FollowOn {
    std::optional<std::uint64_t> entry;
    bool operator==(const FollowOn&) const = default;
};

class MediaDesk {
public:
    // Plays a library clip in the slot of its kind, replacing what was there.
    void play(const model::MediaItem& item, const model::MediaCueSettings& settings,
              std::optional<std::uint64_t> entry, RendererCommands& commands);
    // Plays a loose audio file with its full path (the test tone); returns the
    // cue id.
    std::uint64_t play_file(std::string title, std::string path, std::uint64_t duration_ms,
                            RendererCommands& commands);
    // Lets the renderer pre-load a video; the same video and range only once.
    void prepare(const model::MediaItem& item, const model::MediaCueSettings& settings, RendererCommands& commands);
    void transport_action(const Transport& action, RendererCommands& commands);
    void set_output_device(std::optional<std::string> device, RendererCommands& commands);

    // Fade out all sound; true when something was sounding.
    bool clear_audio(show::Instant now, RendererCommands& commands);
    // Stop the video and fade out the audio; true when something was stopped.
    bool clear_all(show::Instant now, RendererCommands& commands);
    // Brings back what the last clear took off, up to ten seconds after it.
    bool undo(show::Instant now, RendererCommands& commands);

    std::optional<FollowOn> on_ended(std::uint64_t cue, model::EndAction action);
    void slide_went_live(RendererCommands& commands);
    // The renderer (re)started: the device is sent again and what was
    // playing or paused is replayed where it was.
    void connected(const std::optional<std::string>& device, RendererCommands& commands);

    // Takes a status report unless it is older than the last command sent
    // (the first one after a reconnect with nothing to replay is taken
    // whatever its number). True when it was taken.
    bool take_status(const show::MediaStatus& report);

    const show::MediaStatus& status() const { return status_; }
    std::uint64_t last_seq() const { return last_seq_; }
    // One per occupied slot, video first.
    std::vector<TransportView> transport_views() const;

    // The video the renderer was asked to pre-load, which the console's own
    // preview shows while nothing plays.
    struct PreparedVideo {
        std::string path;
        std::uint64_t start_ms = 0;
        std::optional<std::uint64_t> end_ms;
        bool operator==(const PreparedVideo&) const = default;
    };
    const std::optional<PreparedVideo>& prepared() const { return prepared_; }

private:
    struct UndoRecord {
        std::vector<show::CueStatus> cues; // video first
        show::Instant cleared_at;
        bool restore_video_sound = false;
        std::uint8_t video_volume = 0;
    };

    std::optional<show::CueStatus>& slot(show::MediaSlot slot);
    std::uint64_t next_cue_id();
    void send(show::MediaCommand command, RendererCommands& commands);
    void send_prepare(show::MediaCue cue, RendererCommands& commands);
    void toggle_pause(show::MediaSlot slot, show::CueStatus& status, RendererCommands& commands);
    void seek(show::MediaSlot slot, std::uint64_t ms, show::CueStatus& status, RendererCommands& commands);
    void stop(show::MediaSlot slot, RendererCommands& commands);
    void set_volume(show::MediaSlot slot, std::uint8_t volume, show::CueStatus& status, RendererCommands& commands);

    show::MediaStatus status_;
    std::optional<PreparedVideo> prepared_;
    std::optional<UndoRecord> undo_record_;
    std::uint64_t last_seq_ = 0;
    std::uint64_t last_cue_id_ = 0;
    bool accept_next_status_ = false;
};

}
