/*
 * Declares the table of FFmpeg function pointers along with the two ways of reaching it. Each
 * field's type is the `decltype` of the C declaration in the headers included here, so it always
 * matches the version compiled against. `ffmpeg_library()` may return null and must be checked.
 * `ffmpeg()` dereferences without checking, so it is only valid once a load has already succeeded,
 * which is why it is used only where a media file is open.
 */
#pragma once

// FFmpeg's libraries, loaded on first use rather than at start.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace kelvra::media {

// Filled field by field through `load_ffmpeg`'s bind macro, grouped below by the library each
// function comes from. A field added here needs a matching bind there.
struct FfmpegLibrary {
    // libavutil
    decltype(&::av_channel_layout_copy) av_channel_layout_copy;
    decltype(&::av_channel_layout_default) av_channel_layout_default;
    decltype(&::av_channel_layout_uninit) av_channel_layout_uninit;
    decltype(&::av_dict_free) av_dict_free;
    decltype(&::av_dict_set) av_dict_set;
    decltype(&::av_display_rotation_get) av_display_rotation_get;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_frame_ref) av_frame_ref;
    decltype(&::av_frame_unref) av_frame_unref;
    decltype(&::av_free) av_free;
    decltype(&::av_freep) av_freep;
    decltype(&::av_malloc) av_malloc;
    decltype(&::av_pix_fmt_desc_get) av_pix_fmt_desc_get;
    // libavcodec
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_unref) av_packet_unref;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_find_decoder) avcodec_find_decoder;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
    // libavformat
    decltype(&::av_read_frame) av_read_frame;
    decltype(&::av_stream_get_side_data) av_stream_get_side_data;
    decltype(&::avformat_alloc_context) avformat_alloc_context;
    decltype(&::avformat_close_input) avformat_close_input;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info;
    decltype(&::avformat_open_input) avformat_open_input;
    decltype(&::avio_alloc_context) avio_alloc_context;
    decltype(&::avio_context_free) avio_context_free;
    // libswresample
    decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2;
    decltype(&::swr_convert) swr_convert;
    decltype(&::swr_free) swr_free;
    decltype(&::swr_get_out_samples) swr_get_out_samples;
    decltype(&::swr_init) swr_init;
    // libswscale
    decltype(&::sws_freeContext) sws_freeContext;
    decltype(&::sws_getCoefficients) sws_getCoefficients;
    decltype(&::sws_getContext) sws_getContext;
    decltype(&::sws_scale) sws_scale;
    decltype(&::sws_setColorspaceDetails) sws_setColorspaceDetails;
};

// The libraries, loaded by the first call from any thread. Null when they
// cannot be loaded: one "[media] " line says why, and no media file opens.
const FfmpegLibrary* ffmpeg_library();

// The loaded libraries; only where a media file is already open.
inline const FfmpegLibrary& ffmpeg() { return *ffmpeg_library(); }

}
