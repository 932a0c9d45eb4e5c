/*
 * Loads FFmpeg's five libraries by the sonames of the major versions the headers declare. It binds
 * each needed function by its own name into an FfmpegLibrary. If any library or function is
 * missing it logs once and yields no table. The table is built on the first call and kept in a
 * function-local static for the rest of the process.
 */
#include "libraries/ffmpeg_library.hpp"

#include "libraries/shared_library.hpp"

#include <optional>
#include <string>

namespace kelvra::media {

namespace {

// For example, a stem of "libavcodec" and a major of 61 give "libavcodec.so.61".
std::expected<SharedLibrary, std::string> open_library(const char* stem, int major)
{
    return SharedLibrary::open(std::string(stem) + ".so." + std::to_string(major));
}

std::optional<FfmpegLibrary> load_ffmpeg()
{
    auto util = open_library("libavutil", LIBAVUTIL_VERSION_MAJOR);
    auto codec = open_library("libavcodec", LIBAVCODEC_VERSION_MAJOR);
    auto format = open_library("libavformat", LIBAVFORMAT_VERSION_MAJOR);
    auto resample = open_library("libswresample", LIBSWRESAMPLE_VERSION_MAJOR);
    auto scale = open_library("libswscale", LIBSWSCALE_VERSION_MAJOR);
    // All five are opened first; the first one that failed, in this order, is the one logged.
    for (const auto* library : { &util, &codec, &format, &resample, &scale }) {
        if (!*library) {
            log_missing_library("reading media files", library->error());
            return std::nullopt;
        }
    }
    FfmpegLibrary calls {};
// The function name is stringised, so the symbol looked up and the field filled always share one
// spelling.
#define KELVRA_BIND(library, function) library->bind(#function, calls.function)
    KELVRA_BIND(util, av_channel_layout_copy);
    KELVRA_BIND(util, av_channel_layout_default);
    KELVRA_BIND(util, av_channel_layout_uninit);
    KELVRA_BIND(util, av_dict_free);
    KELVRA_BIND(util, av_dict_set);
    KELVRA_BIND(util, av_display_rotation_get);
    KELVRA_BIND(util, av_frame_alloc);
    KELVRA_BIND(util, av_frame_free);
    KELVRA_BIND(util, av_frame_ref);
    KELVRA_BIND(util, av_frame_unref);
    KELVRA_BIND(util, av_free);
    KELVRA_BIND(util, av_freep);
    KELVRA_BIND(util, av_malloc);
    KELVRA_BIND(util, av_pix_fmt_desc_get);
    KELVRA_BIND(codec, av_packet_alloc);
    KELVRA_BIND(codec, av_packet_free);
    KELVRA_BIND(codec, av_packet_unref);
    KELVRA_BIND(codec, avcodec_alloc_context3);
    KELVRA_BIND(codec, avcodec_find_decoder);
    KELVRA_BIND(codec, avcodec_free_context);
    KELVRA_BIND(codec, avcodec_open2);
    KELVRA_BIND(codec, avcodec_parameters_to_context);
    KELVRA_BIND(codec, avcodec_receive_frame);
    KELVRA_BIND(codec, avcodec_send_packet);
    KELVRA_BIND(format, av_read_frame);
    KELVRA_BIND(format, av_stream_get_side_data);
    KELVRA_BIND(format, avformat_alloc_context);
    KELVRA_BIND(format, avformat_close_input);
    KELVRA_BIND(format, avformat_find_stream_info);
    KELVRA_BIND(format, avformat_open_input);
    KELVRA_BIND(format, avio_alloc_context);
    KELVRA_BIND(format, avio_context_free);
    KELVRA_BIND(resample, swr_alloc_set_opts2);
    KELVRA_BIND(resample, swr_convert);
    KELVRA_BIND(resample, swr_free);
    KELVRA_BIND(resample, swr_get_out_samples);
    KELVRA_BIND(resample, swr_init);
    KELVRA_BIND(scale, sws_freeContext);
    KELVRA_BIND(scale, sws_getCoefficients);
    KELVRA_BIND(scale, sws_getContext);
    KELVRA_BIND(scale, sws_scale);
    KELVRA_BIND(scale, sws_setColorspaceDetails);
#undef KELVRA_BIND
    // If any library reports a name it could not bind, the whole table is dropped and no partial
    // one is handed out.
    for (const auto* library : { &util, &codec, &format, &resample, &scale }) {
        if (const std::string missing = (*library)->missing(); !missing.empty()) {
            log_missing_library("reading media files", missing);
            return std::nullopt;
        }
    }
    return calls;
}

}

const FfmpegLibrary* ffmpeg_library()
{
    // The static is initialised once, and the C++ runtime makes that thread-safe. A failed load is
    // never retried and logs only once.
    static const std::optional<FfmpegLibrary> loaded = load_ffmpeg();
    return loaded ? &*loaded : nullptr;
}

}
