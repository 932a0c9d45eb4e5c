#pragma once

// The state on air turned into an audience and a stage scene, the running
// transition of the audience, the pictures both need, and previews read back
// for the console. Owned and driven by one thread, with the OpenGL context
// current; times are passed in so that tests choose them.

#include "kelvra/model/theme.hpp"
#include "kelvra/render/renderer.hpp"
#include "kelvra/render/scene.hpp"
#include "kelvra/render/video_source.hpp"
#include "kelvra/show/state.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::render {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

struct Track {
    Scene scene;
    std::optional<Scene> outgoing; // only while a transition runs
    model::Transition transition;
    Instant started {};
    std::optional<Instant> hold_until; // waiting for the new scene's pictures
};

// What the media engine offers for the audience: nothing, a cue without a
// new frame, or a frame.
struct CueOffer {
    enum class Case { Nothing, NoNewFrame, Frame };
    Case kind { Case::Nothing };
    FitSource frame;
};

// Whether what the audience scene asks for is on screen.
enum class Shows { Complete, Waiting, Black };

// A preview picture: rows top first, BGRA, no padding.
struct Preview {
    Surface surface { Surface::Audience };
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    std::vector<std::uint8_t> pixels;
};

struct CompositorOptions {
    // How long a preview readback may take before it is given up.
    std::chrono::milliseconds readback_timeout { 150 };
    // Reads the clock for the operations that take no time of their own.
    std::function<Instant()> clock = [] { return Clock::now(); };
    // The console's instance draws a video background from a still and never
    // opens players.
    bool play_videos { true };
    // Views of other sizes kept for reuse: the console's instance draws
    // pictures of a few sizes in turn.
    std::size_t kept_views { 0 };
};

// The size of a preview for an asked width on an output last drawn at
// `drawn`: the width clamped to 16..1920, the output's aspect, at most 1080 high.
std::pair<std::uint32_t, std::uint32_t> preview_size(std::uint32_t asked, std::pair<std::uint32_t, std::uint32_t> drawn);

// The stage flash phase: none after the first second of a new message, else
// on and off every 125 ms.
std::optional<bool> flash_phase(std::optional<Instant> since, Instant now);

// Outgoing and incoming weights of a transition `elapsed` after its start;
// nothing once it is over.
std::optional<std::pair<float, float>> transition_weights(const model::Transition& transition,
    Clock::duration elapsed);

class Compositor {
public:
    Compositor(std::filesystem::path assets, TextLayout text, CompositorOptions options = {});
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    ~Compositor();

    void set_state(const show::OutputState& state, Instant now);
    void set_themes(std::vector<model::Theme> themes);
    void set_logo(std::optional<std::string> logo);
    void set_stage_media(std::optional<show::StageMedia> media, Instant now);
    void tick(Instant now);
    bool needs_redraw(Surface surface, Instant now);

    // Draws one frame of the output into the target.
    void render_live(Surface surface, const Target& target, Instant now);
    void render_stage(const Target& target, Instant now);
    void set_video_cue(const CueOffer& offer);
    Shows audience_shows();
    // Which frame of the audience's background video is on screen; nothing
    // when the background is no video or its player is not open.
    std::optional<Shown> background_video_shown() const;

    // The cached preview when it is still good; otherwise nothing, after
    // starting a readback that finished_previews hands over later.
    std::optional<Preview> begin_preview(Surface surface, std::uint32_t width);
    // Outputs whose owed preview can now be drawn complete, with the width asked.
    std::vector<std::pair<Surface, std::uint32_t>> owed_previews();
    // The readbacks that completed. One that failed or timed out is logged
    // and left out: the console keeps the picture it has.
    std::vector<Preview> finished_previews();
    bool readback_in_flight() const;

    const Track& track(Surface surface) const { return m_tracks[index(surface)]; }
    const show::OutputState& state() const { return m_state; }
    Renderer& renderer() { return m_renderer; }
    void request_images(Surface surface);
    void poll_images();
    // Blocks until every picture the current scenes need is ready or failed,
    // or the limit has passed.
    void wait_for_images(std::chrono::milliseconds limit);
    // Drops the audience's hold on its old scene so that the current one is
    // drawn as it is.
    void clear_hold();
    // Forgets every view's drawn overlays so that the next frame draws them afresh.
    void forget_overlays();

private:
    struct Readback;
    struct CachedPreview {
        std::uint64_t revision { 0 };
        std::uint32_t width { 0 };
        std::uint32_t height { 0 };
        std::vector<std::uint8_t> pixels;
    };
    enum class Pick { Frame, Scene, Black };

    static std::size_t index(Surface s) { return static_cast<std::size_t>(s); }
    void refresh_audience(Instant now);
    void refresh_stage(Instant now);
    void render_scene(Surface surface, const Target& target, Instant now);
    // The frames of the track's background videos; players open as their
    // videos come on and close when no scene shows them.
    VideoFrames video_frames(const Track& track, Instant now);
    bool waiting(const SceneSpec& spec) const;
    // Makes what was drawn without these pictures draw again with them.
    void images_landed(const std::vector<std::filesystem::path>& landed);
    void trim();
    Pick cue_pick(Instant now, FitSource& frame) const;
    void start_readback(Surface surface, const Tex& texture, std::optional<std::uint64_t> revision);
    void update_flash(Instant now);

    CompositorOptions m_options;
    Renderer m_renderer;
    std::filesystem::path m_assets;
    std::vector<model::Theme> m_themes;
    std::optional<std::string> m_logo;
    show::OutputState m_state;
    std::array<Track, 2> m_tracks;
    std::array<std::optional<View>, 2> m_views;
    std::array<std::optional<View>, 2> m_preview_views;
    std::array<Tex, 2> m_preview_targets;
    std::array<std::optional<CachedPreview>, 2> m_preview_cache;
    std::array<std::unique_ptr<Readback>, 2> m_readbacks;
    std::vector<std::filesystem::path> m_prefetch;
    // Background videos by path; none where the video could not be opened.
    std::map<std::filesystem::path, std::unique_ptr<VideoSource>> m_videos;
    // Videos that could not be opened, by when they are tried again: a loop
    // may still be on its way into the library.
    std::map<std::filesystem::path, Instant> m_video_retry;
    CueOffer m_cue;
    std::optional<FitSource> m_cue_last;
    std::optional<Instant> m_cue_since;
    std::optional<show::StageMedia> m_stage_media;
    std::array<std::pair<bool, std::uint32_t>, 2> m_owed {};
    std::optional<Instant> m_flash_since;
    std::optional<std::optional<bool>> m_flash_phase;
    std::uint64_t m_next_key { 0 };
    std::array<std::pair<std::uint32_t, std::uint32_t>, 2> m_sizes { { { 1920, 1080 }, { 1920, 1080 } } };
};

}
