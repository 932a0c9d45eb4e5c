/*
 * Builds and draws the audience and stage pictures and reads small previews of them back from the
 * GPU. Each surface has a Track with its current Scene, and the audience track may also hold an
 * outgoing Scene during a transition. The setters rebuild scene specs from the output state,
 * themes, logo and stage media, and swap a scene in only when its spec differs, giving it a new
 * key. The render calls draw the live frames, which may involve a hold while pictures load,
 * background videos, or a video cue that replaces the audience picture. Previews render into
 * offscreen textures and are read back asynchronously through a pixel buffer and a fence;
 * `finished_previews` collects them and caches them by state revision.
 */
#include "kelvra/render/compositor.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/render/layers.hpp"
#include "kelvra/render/mpv_player.hpp"
#include "kelvra/render/stage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvra::render {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One pending GPU read of a preview texture. `revision` is set only when the scene had no pending
// pictures, and only then is the result cached.
struct Compositor::Readback {
    std::optional<std::uint64_t> revision;
    Instant started;
    GLuint buffer { 0 };
    GLsync fence { nullptr };
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };

    // Runs when a slot is reset or replaced, including after a timeout or a failed fence, so the
    // buffer and any fence are released in every case.
    ~Readback()
    {
        auto& f = gl();
        if (fence)
            f.glDeleteSync(fence);
        f.glDeleteBuffers(1, &buffer);
    }
};

namespace {

// std::round rounds halves away from zero, so 607.5 becomes 608.
std::uint32_t round_half_away(double v)
{
    return static_cast<std::uint32_t>(std::round(v));
}

// Smoothstep: it maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends. For example,
// 0.25 gives 0.15625.
float smooth(float x)
{
    return x * x * (3 - 2 * x);
}

}

// Width is clamped to 16..1920 and height follows the drawn aspect; a zero drawn size counts as 1.
// Asked 640 with 1920x1080 gives 640x360. Asked 1000 with 1080x1920 gives a height of 1778, which
// exceeds 1080, so the height becomes 1080 and the width becomes round(607.5) = 608.
std::pair<std::uint32_t, std::uint32_t> preview_size(std::uint32_t asked, std::pair<std::uint32_t, std::uint32_t> drawn)
{
    const double W = std::max<std::uint32_t>(drawn.first, 1);
    const double H = std::max<std::uint32_t>(drawn.second, 1);
    const double a = H / W;
    std::uint32_t w = std::clamp<std::uint32_t>(asked, 16, 1920);
    std::uint32_t h = std::max<std::uint32_t>(round_half_away(w * a), 1);
    if (h > 1080) {
        h = 1080;
        w = std::clamp<std::uint32_t>(round_half_away(1080.0 / a), 1, 1920);
    }
    return { w, h };
}

// A clock reading before the start counts as the "on" phase. From the start, the phase toggles
// every 125 ms (at 300 ms, 300/125 = 2, which gives true), and after one second it becomes steady
// (none).
std::optional<bool> flash_phase(std::optional<Instant> since, Instant now)
{
    if (!since)
        return std::nullopt;
    if (now < *since)
        return true;
    const auto e = now - *since;
    if (e >= 1s)
        return std::nullopt;
    const auto m = std::chrono::duration_cast<std::chrono::milliseconds>(e).count();
    return (m / 125) % 2 == 0;
}

// Returns the (outgoing, incoming) weights, or none for a cut, a zero length, or a finished
// transition. A crossfade blends both at once. Any other kind fades the old scene out over the
// first half and the new one in over the second. With ms = 500 and 125 ms elapsed, t = 0.25: a
// crossfade gives (0.84375, 0.15625), and any other kind gives (0.5, 0).
std::optional<std::pair<float, float>> transition_weights(const model::Transition& transition,
    Clock::duration elapsed)
{
    using Kind = model::Transition::Case;
    if (elapsed < Clock::duration::zero())
        elapsed = Clock::duration::zero();
    if (transition.kind == Kind::Cut || transition.ms == 0)
        return std::nullopt;
    // Whole seconds and the remaining nanoseconds are converted separately, so a large nanosecond
    // count never goes through float directly.
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - secs);
    const float t = (static_cast<float>(secs.count()) + static_cast<float>(nanos.count()) / 1e9f) * 1000.0f
        / static_cast<float>(transition.ms);
    if (t >= 1)
        return std::nullopt;
    if (transition.kind == Kind::Crossfade) {
        const float s = smooth(t);
        return std::pair { 1 - s, s };
    }
    if (t < 0.5f)
        return std::pair { 1 - smooth(std::min(1.0f, 2 * t)), 0.0f };
    return std::pair { 0.0f, smooth(std::clamp(2 * t - 1, 0.0f, 1.0f)) };
}

// Tracks start at the options clock, so elapsed times are measured from construction until the
// first scene change.
Compositor::Compositor(fs::path assets, TextLayout text, CompositorOptions options)
    : m_options(std::move(options))
    , m_renderer(std::move(text))
    , m_assets(std::move(assets))
{
    m_renderer.keep_views(m_options.kept_views);
    const Instant now = m_options.clock();
    for (Track& track : m_tracks)
        track.started = now;
}

Compositor::~Compositor() = default;

// True while any picture of the spec, background included, is still pending in the image cache.
bool Compositor::waiting(const SceneSpec& spec) const
{
    const ImageCache& images = m_renderer.images();
    for (const fs::path& path : scene_pictures(spec))
        if (images.is_pending(path))
            return true;
    return false;
}

// Enqueues with the flag true, unlike the next-slide prefetch in set_state, which passes false.
void Compositor::request_images(Surface surface)
{
    for (const fs::path& path : scene_pictures(m_tracks[index(surface)].scene.spec))
        m_renderer.images().enqueue(path, true);
}

void Compositor::poll_images()
{
    images_landed(m_renderer.images().poll());
}

// Collects each pending picture of both current scenes once, then blocks until they land or the
// deadline passes. The deadline uses Clock::now, not the options clock.
void Compositor::wait_for_images(std::chrono::milliseconds limit)
{
    std::vector<fs::path> wanted;
    for (const Track& track : m_tracks)
        for (const fs::path& path : scene_pictures(track.scene.spec))
            if (m_renderer.images().is_pending(path) && std::ranges::find(wanted, path) == wanted.end())
                wanted.push_back(path);
    images_landed(m_renderer.images().wait(wanted, Clock::now() + limit));
}

// Only the audience track ever holds.
void Compositor::clear_hold()
{
    m_tracks[index(Surface::Audience)].hold_until.reset();
}

// Clearing every overlay key on the live and preview views is the same marking that images_landed
// applies to just the affected overlays.
void Compositor::forget_overlays()
{
    for (auto* views : { &m_views, &m_preview_views })
        for (std::optional<View>& view : *views)
            if (view)
                for (View::Overlay& overlay : view->overlays)
                    overlay.key.reset();
}

// Overlays keyed to a current or outgoing scene that draws a landed picture as a layer image lose
// their key. Background images are not checked for overlays. Preview caches are dropped when the
// current scene uses a landed picture anywhere, background included.
void Compositor::images_landed(const std::vector<fs::path>& landed)
{
    if (landed.empty())
        return;
    auto uses = [&](const SceneSpec& spec, bool layers_only) {
        for (const Layer& layer : spec.layers)
            for (const ImageItem& item : layer.images)
                if (std::find(landed.begin(), landed.end(), item.path) != landed.end())
                    return true;
        return !layers_only && spec.bg.kind == Bg::Case::Image
            && std::find(landed.begin(), landed.end(), spec.bg.path) != landed.end();
    };
    std::vector<std::uint64_t> keys;
    for (const Track& track : m_tracks) {
        if (uses(track.scene.spec, true))
            keys.push_back(track.scene.key);
        if (track.outgoing && uses(track.outgoing->spec, true))
            keys.push_back(track.outgoing->key);
    }
    for (auto* views : { &m_views, &m_preview_views })
        for (std::optional<View>& view : *views)
            if (view)
                for (View::Overlay& overlay : view->overlays)
                    if (overlay.key && std::find(keys.begin(), keys.end(), *overlay.key) != keys.end())
                        overlay.key.reset();
    // Index 0 and 1 cover both surfaces.
    for (std::size_t i = 0; i < 2; ++i)
        if (uses(m_tracks[i].scene.spec, false))
            m_preview_cache[i].reset();
}

// The flash restarts only when a message appears or its text changes; an unchanged message keeps
// its timer. Stage media is kept apart from the state, so a new state never replaces what
// set_stage_media set.
void Compositor::set_state(const show::OutputState& state, Instant now)
{
    const auto& message = state.stage.stage_message;
    if (message && (!m_state.stage.stage_message || *m_state.stage.stage_message != *message))
        m_flash_since = now;
    m_state = state;
    m_state.stage.media = m_stage_media;

    // The next slide's pictures are queued early. Deck images resolve under the assets folder and
    // canvas pictures under assets/media, and paths that `inside` rejects are skipped. The list is
    // kept so that trim does not evict these pictures.
    std::vector<fs::path> prefetch;
    if (const auto& next = m_state.stage.next) {
        if (next->kind.kind == show::SlideKind::Case::DeckImage) {
            if (auto p = inside(m_assets, m_assets, next->kind.image))
                prefetch.push_back(*p);
        } else if (next->kind.kind == show::SlideKind::Case::Canvas) {
            const model::CanvasSlide& slide = next->kind.canvas;
            if (slide.background.kind == model::CanvasBackground::Case::Image)
                if (auto p = inside(m_assets, m_assets / "media", slide.background.path))
                    prefetch.push_back(*p);
            for (const model::Element& element : slide.elements)
                if (const auto* image = std::get_if<model::CanvasImage>(&element.kind.value))
                    if (auto p = inside(m_assets, m_assets / "media", image->path))
                        prefetch.push_back(*p);
        }
    }
    for (const fs::path& path : prefetch)
        m_renderer.images().enqueue(path, false);
    m_prefetch = std::move(prefetch);

    refresh_audience(now);
    refresh_stage(now);
}

// A theme the audience or stage currently names is carried over from the old list when the new
// list lacks it, so the scenes in use keep their theme. Both scenes are then rebuilt.
void Compositor::set_themes(std::vector<model::Theme> themes)
{
    for (const auto& wanted : { m_state.audience.theme, m_state.stage.theme }) {
        if (!wanted)
            continue;
        auto has = [&](const std::vector<model::Theme>& list) {
            return std::find_if(list.begin(), list.end(), [&](const model::Theme& t) { return t.id == *wanted; });
        };
        const auto old = has(m_themes);
        if (has(themes) == themes.end() && old != m_themes.end())
            themes.push_back(*old);
    }
    m_themes = std::move(themes);
    const Instant now = m_options.clock();
    refresh_audience(now);
    refresh_stage(now);
}

// The logo picture is queued at once and, while set, is kept by trim.
void Compositor::set_logo(std::optional<std::string> logo)
{
    m_logo = std::move(logo);
    if (m_logo)
        if (auto path = inside(m_assets, m_assets, *m_logo))
            m_renderer.images().enqueue(*path, true);
    refresh_audience(m_options.clock());
}

// Equal media returns early and triggers no rebuild. Otherwise the media is stored both for later
// set_state calls and in the current state.
void Compositor::set_stage_media(std::optional<show::StageMedia> media, Instant now)
{
    if (media == m_stage_media)
        return;
    m_stage_media = media;
    m_state.stage.media = std::move(media);
    refresh_stage(now);
}

// An equal spec returns early, so a running transition is not restarted. Otherwise the current
// scene becomes the outgoing one, dropping any earlier outgoing scene, and the theme's transition
// starts now. If pictures are still pending while a slide shows without an override, render_scene
// keeps showing the old scene for up to 400 ms.
void Compositor::refresh_audience(Instant now)
{
    const model::Theme theme = resolve_theme(m_themes, m_state.audience.theme);
    SceneSpec spec = audience_scene(m_state, theme, m_logo, m_assets, m_renderer.text());
    Track& track = m_tracks[index(Surface::Audience)];
    if (spec == track.scene.spec)
        return;
    ++m_next_key;
    track.outgoing = std::move(track.scene);
    track.scene = Scene { std::move(spec), m_next_key };
    track.transition = theme.transition;
    track.started = now;
    m_preview_cache[index(Surface::Audience)].reset();
    request_images(Surface::Audience);
    if (waiting(track.scene.spec) && m_state.audience.slide && !m_state.audience.override_)
        track.hold_until = now + 400ms;
    else
        track.hold_until.reset();
}

// The stage never transitions: a changed spec replaces the scene at once. The flash phase is part
// of the spec, so every phase change produces a new scene and key.
void Compositor::refresh_stage(Instant now)
{
    const std::optional<bool> phase = flash_phase(m_flash_since, now);
    m_flash_phase = phase;
    SceneSpec spec = stage_scene(m_state, m_themes, phase, m_assets, m_renderer.text());
    Track& track = m_tracks[index(Surface::Stage)];
    if (spec == track.scene.spec)
        return;
    ++m_next_key;
    track.scene = Scene { std::move(spec), m_next_key };
    track.outgoing.reset();
    track.transition = {};
    track.started = now;
    m_preview_cache[index(Surface::Stage)].reset();
    request_images(Surface::Stage);
}

// With no stored phase, the scene is rebuilt on every call, and an unchanged spec then returns
// early in refresh_stage.
void Compositor::update_flash(Instant now)
{
    if (!m_flash_phase || flash_phase(m_flash_since, now) != *m_flash_phase)
        refresh_stage(now);
}

// Besides polling, this flushes pending GL commands, such as preview reads and fences, toward the
// GPU.
void Compositor::tick(Instant)
{
    poll_images();
    gl().glFlush();
}

// A redraw is needed for a running transition, for pending pictures, and for the stage during the
// first second of a flash. On the audience, a video background or any active cue also needs one.
bool Compositor::needs_redraw(Surface surface, Instant now)
{
    const Track& track = m_tracks[index(surface)];
    if (track.outgoing)
        return true;
    if (waiting(track.scene.spec))
        return true;
    if (surface == Surface::Stage)
        return m_flash_since && (now < *m_flash_since || now - *m_flash_since < 1s);
    return track.scene.spec.bg.kind == Bg::Case::Video || m_cue.kind != CueOffer::Case::Nothing;
}

// The target size is recorded for preview_size. A cue replaces the audience scene unless an
// override is showing.
void Compositor::render_live(Surface surface, const Target& target, Instant now)
{
    if (target.width <= 0 || target.height <= 0)
        return;
    m_sizes[index(surface)] = { static_cast<std::uint32_t>(target.width), static_cast<std::uint32_t>(target.height) };
    if (surface != Surface::Audience || m_cue.kind == CueOffer::Case::Nothing || m_state.audience.override_) {
        render_scene(surface, target, now);
        return;
    }
    FitSource frame;
    switch (cue_pick(now, frame)) {
    case Pick::Scene:
        render_scene(surface, target, now);
        return;
    case Pick::Frame:
        poll_images();
        m_renderer.draw_fit(target, frame);
        return;
    case Pick::Black:
        poll_images();
        m_renderer.draw_fit(target, std::nullopt);
        return;
    }
}

// The flash is updated before the size check, so the phase advances even for an empty target.
void Compositor::render_stage(const Target& target, Instant now)
{
    update_flash(now);
    if (target.width <= 0 || target.height <= 0)
        return;
    m_sizes[index(Surface::Stage)] = { static_cast<std::uint32_t>(target.width),
        static_cast<std::uint32_t>(target.height) };
    render_scene(Surface::Stage, target, now);
}

// During a hold, the outgoing scene is drawn alone, and `started` keeps moving with the clock, so
// the transition begins from zero once the pictures land or the 400 ms run out. A finished
// transition drops the outgoing scene. The image cache is trimmed only on audience frames without
// a transition.
void Compositor::render_scene(Surface surface, const Target& target, Instant now)
{
    poll_images();
    Track& track = m_tracks[index(surface)];
    View& view = m_renderer.ensure_view(m_views[index(surface)], target.width, target.height);
    const VideoFrames frames = surface == Surface::Audience ? video_frames(track, now) : VideoFrames {};
    if (surface == Surface::Audience && track.hold_until) {
        if (waiting(track.scene.spec) && now < *track.hold_until && track.outgoing) {
            track.started = now;
            m_renderer.render(view, *track.outgoing, std::nullopt, target, frames);
            return;
        }
        track.hold_until.reset();
        track.started = now;
    }
    std::optional<TransitionFrame> transition;
    if (track.outgoing) {
        if (const auto weights = transition_weights(track.transition, now - track.started))
            transition = TransitionFrame { &*track.outgoing, weights->first, weights->second };
        else
            track.outgoing.reset();
    }
    if (surface == Surface::Audience && !transition)
        trim();
    m_renderer.render(view, track.scene, transition, target, frames);
}

// None unless the audience background is a video with an open source.
std::optional<Shown> Compositor::background_video_shown() const
{
    const Bg& bg = m_tracks[index(Surface::Audience)].scene.spec.bg;
    if (bg.kind != Bg::Case::Video)
        return std::nullopt;
    const auto open = m_videos.find(bg.path);
    if (open == m_videos.end() || !open->second)
        return std::nullopt;
    return open->second->shown();
}

// A new map is built on each call, so sources for paths no longer used as the current or outgoing
// background are destroyed when m_videos is replaced. A failed open is retried no sooner than one
// second later. Only the first failure is logged, and a later success after failures is logged
// too.
VideoFrames Compositor::video_frames(const Track& track, Instant now)
{
    if (!m_options.play_videos)
        return {};
    std::vector<const Bg*> backgrounds { &track.scene.spec.bg };
    if (track.outgoing)
        backgrounds.push_back(&track.outgoing->spec.bg);
    VideoFrames frames;
    std::map<fs::path, std::unique_ptr<VideoSource>> kept;
    for (const Bg* bg : backgrounds) {
        if (bg->kind != Bg::Case::Video || kept.contains(bg->path))
            continue;
        std::unique_ptr<VideoSource> source;
        const auto retry = m_video_retry.find(bg->path);
        if (auto open = m_videos.find(bg->path); open != m_videos.end() && open->second) {
            source = std::move(open->second);
        } else if (retry != m_video_retry.end() && now < retry->second) {
            // Tried lately; tried again at the next look after the pause.
        } else if (auto opened = open_background_video(bg->path, bg->looping)) {
            source = std::move(*opened);
            if (retry != m_video_retry.end()) {
                m_video_retry.erase(retry);
                base::log("[render] video {}: opened", bg->path.string());
            }
        } else {
            if (retry == m_video_retry.end())
                base::log("[render] video {}: {}", bg->path.string(), opened.error());
            m_video_retry[bg->path] = now + std::chrono::seconds(1);
        }
        if (source) {
            if (const auto frame = source->texture(now))
                frames[bg->path] = FitSource { frame->texture, static_cast<std::uint32_t>(frame->width),
                    static_cast<std::uint32_t>(frame->height) };
        }
        // A null entry is stored too, so the path counts as in use and its retry time survives the
        // erase_if below.
        kept[bg->path] = std::move(source);
    }
    std::erase_if(m_video_retry, [&kept](const auto& entry) { return !kept.contains(entry.first); });
    m_videos = std::move(kept);
    return frames;
}

// Pictures in use are the prefetch list, the logo, and every picture of both tracks' current and
// outgoing scenes.
void Compositor::trim()
{
    std::vector<fs::path> in_use = m_prefetch;
    if (m_logo)
        if (auto path = inside(m_assets, m_assets, *m_logo))
            in_use.push_back(*path);
    for (const Track& track : m_tracks) {
        for (const fs::path& p : scene_pictures(track.scene.spec))
            in_use.push_back(p);
        if (track.outgoing)
            for (const fs::path& p : scene_pictures(track.outgoing->spec))
                in_use.push_back(p);
    }
    m_renderer.images().trim(in_use);
}

// The audience preview cache is dropped only when the cue switches between nothing and something.
// A NoNewFrame offer starts its timer on the first such offer and keeps it through repeats, while
// a Frame offer or Nothing clears it.
void Compositor::set_video_cue(const CueOffer& offer)
{
    if ((offer.kind == CueOffer::Case::Nothing) != (m_cue.kind == CueOffer::Case::Nothing))
        m_preview_cache[index(Surface::Audience)].reset();
    switch (offer.kind) {
    case CueOffer::Case::Frame:
        m_cue_last = offer.frame;
        m_cue_since.reset();
        break;
    case CueOffer::Case::Nothing:
        m_cue_last.reset();
        m_cue_since.reset();
        break;
    case CueOffer::Case::NoNewFrame:
        if (!m_cue_since)
            m_cue_since = m_options.clock();
        break;
    }
    m_cue = offer;
}

// For up to 500 ms after frames stop, the last frame is shown, or the scene if no frame has come
// yet; after that the picture goes black. A clock reading before the stop counts as within the 500
// ms.
Compositor::Pick Compositor::cue_pick(Instant now, FitSource& frame) const
{
    if (m_cue.kind == CueOffer::Case::Frame) {
        frame = m_cue.frame;
        return Pick::Frame;
    }
    if (m_cue.kind == CueOffer::Case::Nothing || !m_cue_since)
        return Pick::Black;
    if (now < *m_cue_since || now - *m_cue_since < 500ms) {
        if (!m_cue_last)
            return Pick::Scene;
        frame = *m_cue_last;
        return Pick::Frame;
    }
    return Pick::Black;
}

// A repeated last frame reports Waiting; only a fresh frame reports Complete.
Shows Compositor::audience_shows()
{
    if (m_cue.kind != CueOffer::Case::Nothing && !m_state.audience.override_) {
        FitSource frame;
        switch (cue_pick(m_options.clock(), frame)) {
        case Pick::Frame:
            return m_cue.kind == CueOffer::Case::Frame ? Shows::Complete : Shows::Waiting;
        case Pick::Scene:
            return Shows::Waiting;
        case Pick::Black:
            return Shows::Black;
        }
    }
    const Track& track = m_tracks[index(Surface::Audience)];
    return waiting(track.scene.spec) || track.hold_until ? Shows::Waiting : Shows::Complete;
}

// Pixels are returned at once only from a cache entry that matches the state revision and size; in
// that case any read still in flight for the surface is dropped. Otherwise the preview is drawn, a
// read starts (replacing any earlier one), and the result comes from finished_previews. m_owed
// records whether pictures were pending and the asked width for owed_previews.
std::optional<Preview> Compositor::begin_preview(Surface surface, std::uint32_t asked)
{
    const std::size_t i = index(surface);
    const auto [w, h] = preview_size(asked, m_sizes[i]);
    const Instant now = m_options.clock();
    if (surface == Surface::Stage)
        update_flash(now);
    poll_images();
    const bool ready = !waiting(m_tracks[i].scene.spec);
    m_owed[i] = { !ready, asked };

    Tex& target = m_preview_targets[i];
    // The texture is recreated only when it is missing or its size changed.
    auto ensure_target = [&] {
        if (!target || target.width() != static_cast<int>(w) || target.height() != static_cast<int>(h))
            target = Tex(static_cast<int>(w), static_cast<int>(h));
    };
    if (surface == Surface::Audience && m_cue.kind != CueOffer::Case::Nothing && !m_state.audience.override_) {
        FitSource frame;
        const Pick pick = cue_pick(now, frame);
        if (pick != Pick::Scene) {
            ensure_target();
            // Cue previews are read without a revision, so they are never cached.
            m_renderer.draw_fit(Target::of(target), pick == Pick::Frame ? std::optional(frame) : std::nullopt);
            start_readback(surface, target, std::nullopt);
            return std::nullopt;
        }
    }
    if (const auto& cached = m_preview_cache[i];
        cached && cached->revision == m_state.revision && cached->width == w && cached->height == h) {
        m_readbacks[i].reset();
        return Preview { surface, w, h, cached->pixels };
    }
    ensure_target();
    View& view = m_renderer.ensure_view(m_preview_views[i], static_cast<int>(w), static_cast<int>(h));
    m_renderer.render(view, m_tracks[i].scene, std::nullopt, Target::of(target), VideoFrames {});
    start_readback(surface, target, ready ? std::optional(m_state.revision) : std::nullopt);
    return std::nullopt;
}

// Reports each surface whose last preview was drawn with pictures pending and which is now ready,
// once, with the asked width so the caller can request it again.
std::vector<std::pair<Surface, std::uint32_t>> Compositor::owed_previews()
{
    std::vector<std::pair<Surface, std::uint32_t>> out;
    if (!m_owed[0].first && !m_owed[1].first)
        return out;
    poll_images();
    for (const Surface s : { Surface::Audience, Surface::Stage }) {
        auto& owed = m_owed[index(s)];
        if (owed.first && !waiting(m_tracks[index(s)].scene.spec)) {
            owed.first = false;
            out.emplace_back(s, owed.second);
        }
    }
    return out;
}

// The read goes into the pack buffer at offset zero, 4 BGRA bytes per pixel. Rows of width × 4
// bytes meet the alignment of 4, so they are tightly packed. The flush after the fence lets the
// zero-timeout fence checks in finished_previews see it signal.
void Compositor::start_readback(Surface surface, const Tex& texture, std::optional<std::uint64_t> revision)
{
    auto& f = gl();
    auto readback = std::make_unique<Readback>();
    readback->revision = revision;
    readback->started = m_options.clock();
    readback->width = static_cast<std::uint32_t>(texture.width());
    readback->height = static_cast<std::uint32_t>(texture.height());
    f.glGenBuffers(1, &readback->buffer);
    f.glBindBuffer(GL_PIXEL_PACK_BUFFER, readback->buffer);
    f.glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(readback->width) * readback->height * 4, nullptr, GL_STREAM_READ);
    f.glBindFramebuffer(GL_READ_FRAMEBUFFER, texture.framebuffer());
    f.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f.glReadPixels(0, 0, texture.width(), texture.height(), GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    f.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readback->fence = f.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    f.glFlush();
    m_readbacks[index(surface)] = std::move(readback);
}

bool Compositor::readback_in_flight() const
{
    return m_readbacks[0] || m_readbacks[1];
}

// Each fence is checked without blocking. An unfinished read waits until readback_timeout and is
// then dropped. A finished read is taken out of its slot before mapping, so the slot is empty
// whether mapping succeeds or fails. Pixels are cached only when the read carried a revision.
std::vector<Preview> Compositor::finished_previews()
{
    std::vector<Preview> out;
    const Instant now = m_options.clock();
    auto& f = gl();
    for (const Surface s : { Surface::Audience, Surface::Stage }) {
        std::unique_ptr<Readback>& slot = m_readbacks[index(s)];
        if (!slot)
            continue;
        const GLenum status = f.glClientWaitSync(slot->fence, 0, 0);
        const bool done = status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED;
        const bool failed = status == GL_WAIT_FAILED;
        if (!done && !failed) {
            if (now < slot->started || now - slot->started < m_options.readback_timeout)
                continue;
            base::log("[render] preview readback timed out after {} ms; not sent",
                m_options.readback_timeout.count());
            slot.reset();
            continue;
        }
        std::unique_ptr<Readback> rb = std::move(slot);
        if (failed) {
            base::log("[render] preview map failed: the fence wait failed; not sent");
            continue;
        }
        const std::size_t size = std::size_t { rb->width } * rb->height * 4;
        f.glBindBuffer(GL_PIXEL_PACK_BUFFER, rb->buffer);
        const void* mapped = f.glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(size), GL_MAP_READ_BIT);
        if (!mapped) {
            f.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            base::log("[render] preview read failed: the buffer cannot be mapped; not sent");
            continue;
        }
        Preview preview { s, rb->width, rb->height, std::vector<std::uint8_t>(size) };
        std::memcpy(preview.pixels.data(), mapped, size);
        f.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        f.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        if (rb->revision)
            m_preview_cache[index(s)] = CachedPreview { *rb->revision, rb->width, rb->height, preview.pixels };
        out.push_back(std::move(preview));
    }
    return out;
}

}
