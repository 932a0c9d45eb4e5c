#pragma once

#include "kelvra/render/video_source.hpp"
#include "kelvra/show/media.hpp"
#include "kelvra/show/state.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The renderer's side of media cues: one video and one audio cue, each on its
// own player, with their volumes, fades, end actions, status and the stage
// display's countdown.
namespace kelvra::render {

// One cue on a player. Positions and durations are media times in
// milliseconds.
class CuePlayer : public VideoSource {
public:
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(std::uint64_t ms) = 0; // exactly there
    virtual void set_gain(float gain) = 0;   // clamped to [0, 1]
    virtual std::uint64_t position_ms() = 0; // 0 when unknown
    virtual std::optional<std::uint64_t> duration_ms() = 0;
    // An output device by name; none: the system default.
    virtual void set_output_device(const std::optional<std::string>& device) = 0;
};

class PlayerFactory {
public:
    virtual ~PlayerFactory() = default;
    virtual std::expected<std::unique_ptr<CuePlayer>, std::string> open(
        const show::MediaCue& cue, const std::filesystem::path& path)
        = 0;
};

// A fade of a gain from `from` to `to`.
struct Fade {
    Instant start;
    std::uint32_t duration_ms = 0;
    float from = 1;
    float to = 0;

    float value(Instant now) const;
};

struct Cue {
    show::MediaCue cue; // its volume follows volume commands
    std::unique_ptr<CuePlayer> player;
    show::CueState state = show::CueState::Playing;
    bool fade_in = false; // started at its start and not sought since
    std::optional<Fade> stop_fade;
    std::optional<Fade> mute_fade; // present: muted
    float last_gain = -1;

    float gain(Instant now, std::uint64_t position_ms) const;
    show::CueStatus status() const;
};

// Where a prepared player was put.
struct PrepKey {
    std::string path;
    std::optional<std::uint64_t> end_ms;
    std::uint64_t position_ms = 0;

    friend bool operator==(const PrepKey&, const PrepKey&) = default;
};

class MediaEngine {
public:
    MediaEngine(std::filesystem::path root, std::unique_ptr<PlayerFactory> factory);

    // Applies one command and ticks; returns the ends that tick saw, so a cue
    // that ends at once (a seek or play near its end) is still reported.
    std::vector<show::CueEnded> apply(std::uint64_t seq, const show::MediaCommand& command, Instant now);
    // Advances both cues, video first; returns the ends reached.
    std::vector<show::CueEnded> tick(Instant now);
    std::optional<show::MediaStatus> status_due(Instant now);
    std::optional<show::StageMedia> stage_countdown();
    // A new console is served: the sequence numbers start again and it gets
    // the status of both slots at once.
    show::MediaStatus restart_for_new_console();

    bool has_cue() const { return video_ || audio_; }
    bool has_video_cue() const { return video_.has_value(); }
    // The video cue's picture for the moment `when`.
    std::optional<VideoFrame> video_frame(Instant when);
    // Which frame of the video cue is on screen.
    std::optional<Shown> video_shown() const { return video_ ? video_->player->shown() : std::nullopt; }

private:
    struct Prepared {
        PrepKey key;
        std::unique_ptr<CuePlayer> player;
    };

    std::optional<Cue>& slot(show::MediaSlot which) { return which == show::MediaSlot::Video ? video_ : audio_; }
    std::unique_ptr<CuePlayer> open(const show::MediaCue& cue, std::string_view verb);
    void play(const show::media_command::Play& command, Instant now);
    void prepare(const show::MediaCue& cue);
    void seek(Cue& cue, std::uint64_t ms);
    void stop(std::optional<Cue>& cue, std::uint32_t fade_ms, Instant now);
    void fade_audio(std::uint32_t fade_ms, Instant now);
    void set_output_device(const std::optional<std::string>& device);
    std::optional<show::CueEnded> tick_slot(std::optional<Cue>& slot, Instant now);
    show::MediaStatus current_status() const;

    std::optional<Cue> video_;
    std::optional<Cue> audio_;
    std::optional<Prepared> prepared_;
    std::filesystem::path root_;
    std::optional<std::string> output_device_;
    std::optional<Instant> last_status_;
    std::unique_ptr<PlayerFactory> factory_;
    std::uint64_t seen_ = 0;
    bool dirty_ = false;
};

}
