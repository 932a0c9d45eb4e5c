/*
 * Plays a silent video preview through libmpv and renders it in software into Image frames.
 * PreviewVideo::open runs on the main thread and lets probe vet the file first;
 * MpvPreviewPlayer::open then creates mpv, registers a private stream protocol whose callbacks
 * read a descriptor opened by open_stream, and loads the file through that protocol. The owner
 * then polls ready, position and playing, and calls take_frame. take_frame processes pending
 * events, fixes the output size once, and renders into the caller's Image. set_rate and seek steer
 * playback between those calls.
 */
#include "kelvra/media/preview_video.hpp"

#include "kelvra/base/file_io.hpp"

#include <QCoreApplication>
#include <QThread>

#include "kelvra/media/mpv_library.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace kelvra::media {

namespace fs = std::filesystem;

namespace {

// mpv reads the file only through this stream, over our own descriptor of
// the regular file, so no name it is given can point it anywhere else.
constexpr const char* stream_protocol = "kelvra-preview";

// Returns the byte count, 0 at end of file, or -1 on an error other than EINTR, which is retried.
std::int64_t read_stream(void* cookie, char* buffer, std::uint64_t size)
{
    const int fd = static_cast<base::FileDescriptor*>(cookie)->get();
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0)
            return got;
        if (errno != EINTR)
            return -1;
    }
}

// Seeks are always absolute from the file's start, and a failed lseek is reported as
// MPV_ERROR_GENERIC.
std::int64_t seek_stream(void* cookie, std::int64_t offset)
{
    const off_t at = ::lseek(static_cast<base::FileDescriptor*>(cookie)->get(), offset, SEEK_SET);
    return at < 0 ? std::int64_t { MPV_ERROR_GENERIC } : std::int64_t { at };
}

// MPV_ERROR_UNSUPPORTED is returned when fstat fails.
std::int64_t stream_size(void* cookie)
{
    struct stat status { };
    if (::fstat(static_cast<base::FileDescriptor*>(cookie)->get(), &status) != 0)
        return MPV_ERROR_UNSUPPORTED;
    return status.st_size;
}

// Deletes the descriptor that open_stream allocated, which closes the file.
void close_stream(void* cookie)
{
    delete static_cast<base::FileDescriptor*>(cookie);
}

// user_data is &m_path, and the URI mpv passes is ignored, so this protocol can only open that one
// path. Each call opens a fresh descriptor, and the cookie owns it until close_stream.
int open_stream(void* user_data, char*, mpv_stream_cb_info* info)
{
    auto file = base::open_regular_file(*static_cast<const fs::path*>(user_data));
    if (!file)
        return MPV_ERROR_LOADING_FAILED;
    info->cookie = new base::FileDescriptor(std::move(*file));
    info->read_fn = read_stream;
    info->seek_fn = seek_stream;
    info->size_fn = stream_size;
    info->close_fn = close_stream;
    return 0;
}

class MpvPreviewPlayer final : public PreviewPlayer {
public:
    static std::expected<std::unique_ptr<MpvPreviewPlayer>, std::string> open(
        const fs::path& path, std::uint32_t largest_width);
    ~MpvPreviewPlayer() override;

    bool ready() override;
    double position() override;
    bool playing() override;
    void set_rate(double rate) override;
    void seek(std::uint64_t ms) override;
    bool take_frame(Image& frame) override;

private:
    MpvPreviewPlayer() = default;
    bool choose_size();

    // Its address is handed to mpv as the stream's user data. The player lives behind a
    // unique_ptr, so the address stays fixed for mpv's lifetime.
    fs::path m_path;
    std::uint32_t m_largest_width { 0 };
    const MpvLibrary* m_api { nullptr };
    mpv_handle* m_mpv { nullptr };
    mpv_render_context* m_render { nullptr };
    // Set by MPV_EVENT_FILE_LOADED and cleared by MPV_EVENT_END_FILE, as seen in ready.
    bool m_loaded { false };
    std::optional<Size> m_size;
    // Set when the size is first chosen, so the first take_frame renders even if mpv reports no
    // new frame.
    bool m_owed_frame { false };
};

// These are set before mpv_initialize; a failed option is ignored, and the player goes on with
// mpv's default for it.
void set_options(const MpvLibrary& api, mpv_handle* mpv)
{
    const std::pair<const char*, const char*> options[] = {
        { "config", "no" },
        { "terminal", "no" },
        { "idle", "yes" },
        { "keep-open", "yes" },
        { "pause", "yes" },
        { "hwdec", "no" },
        { "vo", "libmpv" },
        { "aid", "no" }, // silent, so no sound device is opened
        { "mute", "yes" },
        { "load-scripts", "no" },
        { "ytdl", "no" },
        { "osc", "no" },
        { "input-default-bindings", "no" },
        { "input-vo-keyboard", "no" },
        // No playlist entries, reference files, archives or ordered chapters.
        { "access-references", "no" },
        { "load-unsafe-playlists", "no" },
        { "ordered-chapters", "no" },
    };
    for (const auto& [name, value] : options)
        api.mpv_set_option_string(mpv, name, value);
}

std::expected<std::unique_ptr<MpvPreviewPlayer>, std::string> MpvPreviewPlayer::open(
    const fs::path& path, std::uint32_t largest_width)
{
    std::unique_ptr<MpvPreviewPlayer> player(new MpvPreviewPlayer);
    player->m_path = path;
    player->m_largest_width = largest_width;
    const MpvLibrary* api = mpv_library();
    // An early return destroys the partly built player. Its destructor returns at once while m_mpv
    // is null, and otherwise tears down what exists.
    if (!api)
        return std::unexpected(mpv_missing);
    player->m_api = api;
    player->m_mpv = api->mpv_create();
    if (!player->m_mpv)
        return std::unexpected("mpv_create failed");
    set_options(*api, player->m_mpv);
    if (const int status = api->mpv_initialize(player->m_mpv); status < 0)
        return std::unexpected(std::string("mpv_initialize failed: ") + api->mpv_error_string(status));
    // The protocol must be registered before loadfile names it.
    if (api->mpv_stream_cb_add_ro(player->m_mpv, stream_protocol, &player->m_path, open_stream) < 0)
        return std::unexpected("mpv refused the file stream");
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (const int status = api->mpv_render_context_create(&player->m_render, player->m_mpv, params); status < 0)
        return std::unexpected(std::string("mpv software drawing failed: ") + api->mpv_error_string(status));
    // The URL names the private protocol, so mpv reads only through open_stream. "video" only
    // fills the URL out, because open_stream ignores it.
    const std::string url = std::string(stream_protocol) + "://video";
    const char* command[] = { "loadfile", url.c_str(), nullptr };
    if (const int status = api->mpv_command(player->m_mpv, command); status < 0)
        return std::unexpected(std::string("mpv loadfile failed: ") + api->mpv_error_string(status));
    return player;
}

// The render context is freed before the handle it was created from is destroyed.
MpvPreviewPlayer::~MpvPreviewPlayer()
{
    if (!m_mpv)
        return;
    m_api->mpv_set_property_string(m_mpv, "pause", "yes");
    if (m_render)
        m_api->mpv_render_context_free(m_render);
    m_api->mpv_terminate_destroy(m_mpv);
}

// Drains every queued event without waiting (timeout 0), and the last load or end event decides.
// For example, FILE_LOADED followed by END_FILE in one drain yields false.
bool MpvPreviewPlayer::ready()
{
    for (;;) {
        const mpv_event* event = m_api->mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return m_loaded;
        if (event->event_id == MPV_EVENT_FILE_LOADED)
            m_loaded = true;
        else if (event->event_id == MPV_EVENT_END_FILE)
            m_loaded = false;
    }
}

double MpvPreviewPlayer::position()
{
    double seconds = 0.0;
    // Before a file is loaded the property is missing, and a non-finite value is also reported as
    // 0.
    if (m_api->mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0 || !std::isfinite(seconds))
        return 0.0;
    return seconds;
}

bool MpvPreviewPlayer::playing()
{
    int idle = 1;
    // core-idle is 0 only while playback actually advances, so a paused file counts as not
    // playing.
    if (m_api->mpv_get_property(m_mpv, "core-idle", MPV_FORMAT_FLAG, &idle) < 0)
        return false;
    return idle == 0;
}

void MpvPreviewPlayer::set_rate(double rate)
{
    // A rate of 0 pauses and leaves the previous speed in place. Any other rate sets the speed
    // first, then resumes.
    if (rate == 0.0) {
        m_api->mpv_set_property_string(m_mpv, "pause", "yes");
        return;
    }
    m_api->mpv_set_property(m_mpv, "speed", MPV_FORMAT_DOUBLE, &rate);
    m_api->mpv_set_property_string(m_mpv, "pause", "no");
}

void MpvPreviewPlayer::seek(std::uint64_t ms)
{
    // Always three decimals: 61005 ms gives "61" and "1005".substr(1), that is "61.005"; 7 ms
    // gives "0.007".
    const std::string seconds = std::to_string(ms / 1000) + "." + std::to_string(1000 + ms % 1000).substr(1);
    const char* command[] = { "seek", seconds.c_str(), "absolute+exact", nullptr };
    // Asynchronous, so the call returns before mpv has finished the seek.
    m_api->mpv_command_async(m_mpv, 0, command);
}

// The frame size, once mpv knows the picture's upright size.
bool MpvPreviewPlayer::choose_size()
{
    // Once chosen, the size is never recomputed for this player.
    if (m_size)
        return true;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Both reads fail until mpv has set up the video output, so no frame is taken before then.
    if (m_api->mpv_get_property(m_mpv, "video-out-params/dw", MPV_FORMAT_INT64, &width) < 0
        || m_api->mpv_get_property(m_mpv, "video-out-params/dh", MPV_FORMAT_INT64, &height) < 0)
        return false;
    std::int64_t turn = 0;
    m_api->mpv_get_property(m_mpv, "video-out-params/rotate", MPV_FORMAT_INT64, &turn);
    // A turn of 90 or 270 degrees gives 90 here and swaps the sides. For example, 1920×1080 turned
    // 90 becomes 1080×1920.
    if (turn % 180 == 90)
        std::swap(width, height);
    m_size = preview_size(double(width), double(height), m_largest_width);
    m_owed_frame = true;
    return true;
}

bool MpvPreviewPlayer::take_frame(Image& frame)
{
    // ready runs first, so queued events are processed before anything is drawn.
    if (!ready() || !choose_size())
        return false;
    const bool fresh = (m_api->mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) != 0;
    if (!fresh && !m_owed_frame)
        return false;
    m_owed_frame = false;
    frame.width = m_size->width;
    frame.height = m_size->height;
    // rgb0 uses 4 bytes per pixel, so a 640-pixel row takes a 2560-byte stride.
    frame.pixels.resize(std::size_t { frame.width } * frame.height * 4);
    int size[2] = { static_cast<int>(frame.width), static_cast<int>(frame.height) };
    std::size_t stride = std::size_t { frame.width } * 4;
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SW_SIZE, size },
        { MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0") },
        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
        { MPV_RENDER_PARAM_SW_POINTER, frame.pixels.data() },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (m_api->mpv_render_context_render(m_render, params) < 0)
        return false;
    // rgb0 leaves every fourth byte unspecified, so it is set to 255 to make each pixel opaque.
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4)
        frame.pixels[i] = 255;
    return true;
}

}

std::expected<PreviewVideo, std::string> PreviewVideo::open(
    const fs::path& path, std::uint32_t largest_width, HostClock clock)
{
    // The check applies only when a Qt application exists; without one, any thread may open.
    const auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return std::unexpected("not on the main thread");
    // Our own reading first: what it cannot take as media (a playlist in
    // disguise among them) never reaches mpv.
    const auto probed = probe(path);
    if (!probed)
        return std::unexpected(probed.error().message);
    auto player = MpvPreviewPlayer::open(path, largest_width);
    if (!player)
        return std::unexpected(player.error());
    return PreviewVideo(std::move(*player), std::move(clock));
}

}
