/*
 * Plays one media file per player through libmpv, for the cue engine and for background videos.
 * MpvPlayer::open checks the thread, the file and the GL context, sets mpv's options, and
 * optionally creates an OpenGL render context before it issues loadfile, so each player starts
 * paused and silent. mpv's events are not pushed; position_ms, duration_ms and texture drain them
 * on each call, marking the file loaded, replaying a seek asked too early and clearing the pending
 * seek once playback restarts. Video frames are drawn into a texture the player owns and sizes to
 * the video, which needs a current Qt OpenGL context whenever texture or the destructor runs.
 * MpvFactory::open and open_background_video turn cue or background settings into Options.
 */
#include "kelvra/render/mpv_player.hpp"

#include "kelvra/base/file_io.hpp"
#include "kelvra/base/log.hpp"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QThread>

#include "kelvra/media/mpv_library.hpp"

#include <mpv/render_gl.h>

#include <cerrno>
#include <cmath>
#include <fmt/format.h>

namespace kelvra::render {
namespace {

namespace fs = std::filesystem;

// Settings for MpvPlayer::open, each applied as an mpv option before mpv_initialize; end_ms
// becomes mpv's end and audio_output its ao.
struct Options {
    bool video = false;
    bool looping = false;
    bool muted = false;
    std::optional<std::uint64_t> end_ms;
    std::optional<std::string> audio_output;
};

// Resolves OpenGL entry points for mpv through whichever Qt context is current at the call, giving
// null when none is; open passes a null context pointer, so the first argument is unused.
void* gl_address(void*, const char* name)
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// Negative seconds clamp to 0 before rounding to the nearest millisecond: 1.2346 s gives 1235,
// -0.5 s gives 0.
std::uint64_t to_ms(double seconds) { return static_cast<std::uint64_t>(std::llround(std::max(seconds, 0.0) * 1000)); }

// Formats milliseconds as seconds with three zero-padded decimals, the form mpv's end and seek
// take: 5007 gives 5.007, 42 gives 0.042.
std::string seconds_text(std::uint64_t ms) { return fmt::format("{}.{:03}", ms / 1000, ms % 1000); }

// One file on one mpv instance. It starts paused at volume 0; the engine
// decides when it sounds.
class MpvPlayer : public CuePlayer {
public:
    ~MpvPlayer() override;

    // Returns the player or an error message; after any failure the partly built player is
    // destroyed, and its destructor frees only what was made.
    static std::expected<std::unique_ptr<MpvPlayer>, std::string> open(const fs::path& path, const Options& options);

    // play and pause only toggle mpv's pause property; loudness is set apart through set_gain.
    void play() override { set_flag("pause", false); }
    void pause() override { set_flag("pause", true); }
    void seek(std::uint64_t ms) override;
    void set_gain(float gain) override;
    std::uint64_t position_ms() override;
    std::optional<std::uint64_t> duration_ms() override;
    void set_output_device(const std::optional<std::string>& device) override;
    std::optional<VideoFrame> texture(Instant when) override;
    // Timing of the last frame texture drew, or nothing before the first one.
    std::optional<Shown> shown() const override { return shown_; }

private:
    MpvPlayer() = default;
    void set_flag(const char* name, bool value);
    std::optional<double> number(const char* name);
    void drain_events();
    bool at_end();
    void ensure_target(int width, int height);

    fs::path path_;
    std::optional<std::uint64_t> end_ms_;
    // The loaded libmpv's function table, through which every mpv call goes; it is set before mpv_
    // exists.
    const media::MpvLibrary* api_ = nullptr;
    // Owned handle; the destructor frees it after the render context made from it.
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    // Set once MPV_EVENT_FILE_LOADED is seen; seeks asked before then are only recorded.
    bool loaded_ = false;
    // A seek asked before the file was loaded, or one mpv has not finished:
    // the position reads as its target meanwhile.
    std::optional<std::uint64_t> seek_target_;
    // GL names made on the first drawn frame by ensure_target; 0 until then.
    unsigned framebuffer_ = 0;
    unsigned texture_ = 0;
    // Size of the texture's storage, taken from the video's display size at the last drawn frame.
    int width_ = 0;
    int height_ = 0;
    // Cleared whenever the storage is reallocated, so a texture with undefined contents is never
    // handed out.
    bool has_frame_ = false;
    std::optional<Shown> shown_;
};

std::expected<std::unique_ptr<MpvPlayer>, std::string> MpvPlayer::open(const fs::path& path, const Options& options)
{
    // Refuses to run off the Qt main thread when an application exists; without one the check is
    // skipped.
    const auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return std::unexpected("not on the main thread");
    // Only a regular file reaches the player: a FIFO or a device named like a
    // media file would hold it, and the main thread with it, for good.
    if (const auto file = base::open_regular_file(path); !file) {
        const base::ReadError& error = file.error();
        // A missing file gets a short message; every other read error is described by
        // base::to_string.
        const bool missing = error.kind == base::ReadError::Kind::Io && error.error_number == ENOENT;
        return std::unexpected(missing ? std::string("file not found") : base::to_string(error));
    }
    // A video player needs a current context now, because the render context created below
    // resolves GL functions through gl_address.
    if (options.video && !QOpenGLContext::currentContext())
        return std::unexpected("no OpenGL context is current");

    // The constructor is private, so open is the only way to make a player.
    std::unique_ptr<MpvPlayer> player(new MpvPlayer);
    player->path_ = path;
    player->end_ms_ = options.end_ms;
    // Null when libmpv could not be loaded.
    const media::MpvLibrary* api = media::mpv_library();
    if (!api)
        return std::unexpected(media::mpv_missing);
    player->api_ = api;
    player->mpv_ = api->mpv_create();
    if (!player->mpv_)
        return std::unexpected("mpv_create failed");
    mpv_handle* mpv = player->mpv_;
    // These take effect only if set before mpv_initialize; mpv stays off the terminal and reads no
    // config files.
    api->mpv_set_option_string(mpv, "terminal", "no");
    api->mpv_set_option_string(mpv, "config", "no");
    // idle keeps the instance alive without a file, and pause makes it start stopped.
    api->mpv_set_option_string(mpv, "idle", "yes");
    api->mpv_set_option_string(mpv, "keep-open", "yes"); // stay on the last frame at the end
    api->mpv_set_option_string(mpv, "pause", "yes");
    // Video is decoded in software; with vo libmpv frames appear only through the render context,
    // and an audio player gets the null output and no video track.
    api->mpv_set_option_string(mpv, "hwdec", "no");
    api->mpv_set_option_string(mpv, "vo", options.video ? "libmpv" : "null");
    if (!options.video)
        api->mpv_set_option_string(mpv, "vid", "no");
    if (options.audio_output)
        api->mpv_set_option_string(mpv, "ao", options.audio_output->c_str());
    // Starts silent; the engine raises it through set_gain.
    api->mpv_set_option_string(mpv, "volume", "0");
    if (options.muted)
        api->mpv_set_option_string(mpv, "aid", "no"); // no sound, so no audio device either
    if (options.looping)
        api->mpv_set_option_string(mpv, "loop-file", "inf");
    // end is given in seconds: end_ms 90500 sets it to 90.500.
    if (options.end_ms)
        api->mpv_set_option_string(mpv, "end", seconds_text(*options.end_ms).c_str());
    if (const int status = api->mpv_initialize(mpv); status < 0)
        return std::unexpected(fmt::format("mpv_initialize failed: {}", api->mpv_error_string(status)));

    if (options.video) {
        // No update callback is installed; texture polls mpv_render_context_update for new frames
        // instead.
        mpv_opengl_init_params gl { gl_address, nullptr };
        int advanced = 0;
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL) },
            { MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl },
            { MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        if (const int status = api->mpv_render_context_create(&player->render_, mpv, params); status < 0)
            return std::unexpected(fmt::format("mpv OpenGL set-up failed: {}", api->mpv_error_string(status)));
    }

    // loadfile only queues the file: success here means mpv accepted the command, and the file
    // counts as loaded only when drain_events sees MPV_EVENT_FILE_LOADED.
    const std::string file = path.string();
    const char* command[] = { "loadfile", file.c_str(), nullptr };
    if (const int status = api->mpv_command(mpv, command); status < 0)
        return std::unexpected(fmt::format("mpv loadfile failed: {}", api->mpv_error_string(status)));
    return player;
}

// The render context is freed before the mpv handle it was made from. GL names are deleted only
// when some context is current; with none current they are not deleted.
MpvPlayer::~MpvPlayer()
{
    if (render_)
        api_->mpv_render_context_free(render_);
    if (mpv_)
        api_->mpv_terminate_destroy(mpv_);
    if (QOpenGLContext::currentContext() && (framebuffer_ || texture_)) {
        auto* gl = QOpenGLContext::currentContext()->extraFunctions();
        gl->glDeleteFramebuffers(1, &framebuffer_);
        gl->glDeleteTextures(1, &texture_);
    }
}

// The status mpv returns is not checked.
void MpvPlayer::set_flag(const char* name, bool value)
{
    int flag = value ? 1 : 0;
    api_->mpv_set_property(mpv_, name, MPV_FORMAT_FLAG, &flag);
}

// An unavailable property, such as duration before the file loads, or a NaN or infinite value
// gives nothing.
std::optional<double> MpvPlayer::number(const char* name)
{
    double value = 0;
    if (api_->mpv_get_property(mpv_, name, MPV_FORMAT_DOUBLE, &value) < 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Polls with a zero timeout, so it never blocks: it handles every queued event and returns at the
// first MPV_EVENT_NONE.
void MpvPlayer::drain_events()
{
    while (true) {
        const mpv_event* event = api_->mpv_wait_event(mpv_, 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            return;
        case MPV_EVENT_FILE_LOADED:
            loaded_ = true;
            // The early seek is issued now; seek_target_ stays set until playback restarts after
            // it.
            if (seek_target_)
                seek(*seek_target_);
            break;
        // A restart marks a finished seek, so the position stops reading as its target; restarts
        // before the file loads are ignored so an early target survives.
        case MPV_EVENT_PLAYBACK_RESTART:
            if (loaded_)
                seek_target_.reset();
            break;
        // Only ends with an error are logged; normal ends and stops pass silently.
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end && end->reason == MPV_END_FILE_REASON_ERROR)
                base::log("[media] cannot play {}: {}", path_.string(), api_->mpv_error_string(end->error));
            break;
        }
        default:
            break;
        }
    }
}

void MpvPlayer::seek(std::uint64_t ms)
{
    // The target is kept even when the command goes out, so position_ms reports it until mpv
    // restarts playback.
    seek_target_ = ms;
    if (!loaded_)
        return;
    const std::string to = seconds_text(ms);
    // exact seeks land on the asked time rather than a nearby keyframe; the command's status is
    // not checked.
    const char* command[] = { "seek", to.c_str(), "absolute+exact", nullptr };
    api_->mpv_command(mpv_, command);
}

void MpvPlayer::set_gain(float gain)
{
    // mpv's volume is perceptual: the amplitude follows its cube.
    double volume = 100.0 * std::cbrt(std::clamp(static_cast<double>(gain), 0.0, 1.0));
    // Gain clamps to 0..1 first; gain 0.125 gives cube root 0.5 and volume 50, gain 1 gives 100.
    api_->mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &volume);
}

bool MpvPlayer::at_end()
{
    int flag = 0;
    // True only when the read succeeds and mpv reports eof-reached; with keep-open the file stays
    // loaded at its end.
    return api_->mpv_get_property(mpv_, "eof-reached", MPV_FORMAT_FLAG, &flag) >= 0 && flag;
}

std::uint64_t MpvPlayer::position_ms()
{
    // Events are drained first so a seek that just finished no longer counts as pending; a pending
    // target then wins, and an unloaded file reads 0.
    drain_events();
    if (seek_target_)
        return *seek_target_;
    if (!loaded_)
        return 0;
    // A clip that has played out rests a frame short of its end; it reads
    // as at its end, so that the end is seen.
    if (at_end()) {
        // With end_ms the end reads as the cut point: duration 120000 and end_ms 90000 give 90000,
        // no end_ms gives 120000. An unknown duration falls through to time-pos.
        if (const auto duration = duration_ms())
            return std::min(*duration, end_ms_.value_or(*duration));
    }
    const auto position = number("time-pos");
    // time-pos may be unavailable, and then the position reads 0.
    return position ? to_ms(*position) : 0;
}

std::optional<std::uint64_t> MpvPlayer::duration_ms()
{
    // Drains first so a file that has just loaded reports its duration; nothing until mpv knows
    // it.
    drain_events();
    const auto duration = number("duration");
    if (!duration)
        return std::nullopt;
    return to_ms(*duration);
}

void MpvPlayer::set_output_device(const std::optional<std::string>& device)
{
    // No device selects mpv's automatic choice.
    api_->mpv_set_property_string(mpv_, "audio-device", device ? device->c_str() : "auto");
}

// Names are made once and reused; storage is reallocated only on the first frame or a size change.
// The caller must have a context current.
void MpvPlayer::ensure_target(int width, int height)
{
    if (texture_ && width == width_ && height == height_)
        return;
    auto* gl = QOpenGLContext::currentContext()->extraFunctions();
    if (!texture_) {
        gl->glGenTextures(1, &texture_);
        gl->glGenFramebuffers(1, &framebuffer_);
    }
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    // Storage is allocated without data, so its contents are undefined until mpv draws; has_frame_
    // is cleared below for that reason.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The texture becomes the framebuffer's colour attachment, so mpv draws straight into it; both
    // bindings are reset to 0 around this.
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
    has_frame_ = false;
}

std::optional<VideoFrame> MpvPlayer::texture(Instant when)
{
    // An audio player has no render context, and without a current context nothing can be drawn.
    if (!render_ || !QOpenGLContext::currentContext())
        return std::nullopt;
    drain_events();
    // Draws only when mpv reports a new frame; otherwise the last frame drawn is returned again.
    if (api_->mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) {
        // An unknown or non-positive display size skips drawing, leaving the previous frame.
        const auto width = number("dwidth");
        const auto height = number("dheight");
        if (width && height && *width > 0 && *height > 0) {
            ensure_target(static_cast<int>(*width), static_cast<int>(*height));
            mpv_opengl_fbo fbo { static_cast<int>(framebuffer_), width_, height_, 0 };
            int flip = 0; // row 0 of the texture is the picture's top row, as in uploaded images
            mpv_render_param params[] = {
                { MPV_RENDER_PARAM_OPENGL_FBO, &fbo },
                { MPV_RENDER_PARAM_FLIP_Y, &flip },
                { MPV_RENDER_PARAM_INVALID, nullptr },
            };
            // The caller's framebuffer binding is saved and restored after mpv draws, so its own
            // drawing continues where it was.
            GLint previous = 0;
            auto* gl = QOpenGLContext::currentContext()->extraFunctions();
            gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
            api_->mpv_render_context_render(render_, params);
            gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            has_frame_ = true;
            // The item time is the playback position in seconds, 0 if unavailable; the host time
            // is when, in seconds since its clock's epoch.
            const double item = number("time-pos").value_or(0);
            const double host = std::chrono::duration<double>(when.time_since_epoch()).count();
            shown_ = Shown { item, host, item };
        }
    }
    if (!has_frame_)
        return std::nullopt;
    return VideoFrame { texture_, width_, height_ };
}

}

// Cue players never loop or mute; only video cues get a render context, and the player stays
// paused until the engine plays it.
std::expected<std::unique_ptr<CuePlayer>, std::string> MpvFactory::open(
    const show::MediaCue& cue, const fs::path& path)
{
    Options options;
    options.video = cue.kind == model::MediaKind::Video;
    options.end_ms = cue.settings.end_ms;
    options.audio_output = settings_.audio_output;
    auto player = MpvPlayer::open(path, options);
    if (!player)
        return std::unexpected(player.error());
    return std::move(*player);
}

// Muted and started at once, since no engine drives it; with looping the clip repeats without end.
std::expected<std::unique_ptr<VideoSource>, std::string> open_background_video(
    const fs::path& path, bool looping, const MpvSettings& settings)
{
    Options options;
    options.video = true;
    options.looping = looping;
    options.muted = true; // background videos never sound
    options.audio_output = settings.audio_output;
    auto player = MpvPlayer::open(path, options);
    if (!player)
        return std::unexpected(player.error());
    (*player)->play();
    return std::move(*player);
}

}
