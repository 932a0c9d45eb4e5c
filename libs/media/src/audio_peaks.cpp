/*
 * Reduces the first audio stream of a file to a list of peak values. It opens the file, finds the
 * audio stream and opens its decoder, then builds a resampler that mixes down to mono 32-bit
 * float. Every decoded frame is converted, and each sample is pushed into a PeakReducer. The
 * reduced values and `count` then go to `peaks`. Each failure along the way becomes one of three
 * short messages.
 */
#include "kelvra/media/audio.hpp"

#include "media_file.hpp"

namespace kelvra::media {

namespace {

// `swr_free` takes the pointer's address and clears it; here that clears only the local copy.
struct ResamplerDeleter {
    void operator()(SwrContext* context) const { ffmpeg().swr_free(&context); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;

// Mixes every channel down to one of 32-bit floats at the stream's rate.
Resampler mono_float(const AVCodecContext& decoder)
{
    SwrContext* context = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    AVChannelLayout channels {};
    // A stream that names no layout gets the usual one for its count.
    if (decoder.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ffmpeg().av_channel_layout_default(&channels, decoder.ch_layout.nb_channels);
    else if (ffmpeg().av_channel_layout_copy(&channels, &decoder.ch_layout) < 0)
        return nullptr;
    // Input and output rates are the same, so only the channel layout and sample format change.
    const int made = ffmpeg().swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT, decoder.sample_rate, &channels,
        decoder.sample_fmt, decoder.sample_rate, 0, nullptr);
    // `channels` is released as soon as the resampler has been set up, on success and on failure
    // alike.
    ffmpeg().av_channel_layout_uninit(&channels);
    if (made < 0)
        return nullptr;
    // The context is owned before `swr_init`, so a failed init still frees it.
    Resampler resampler(context);
    if (ffmpeg().swr_init(context) < 0)
        return nullptr;
    return resampler;
}

}

std::expected<std::vector<float>, MediaError> audio_peaks(const std::filesystem::path& path, std::size_t count)
{
    auto file = MediaFile::open(path);
    if (!file)
        return std::unexpected(file.error());
    const AVStream* stream = file->first_stream(AVMEDIA_TYPE_AUDIO);
    if (!stream)
        return std::unexpected(MediaError { "no sound in the file" });
    const CodecContext decoder = open_decoder(*stream);
    if (!decoder)
        return std::unexpected(MediaError { "cannot decode this track" });
    const Resampler resampler = mono_float(*decoder);
    if (!resampler)
        return std::unexpected(MediaError { "cannot decode this track" });

    PeakReducer reducer;
    std::vector<float> samples; // reused for every frame, never shrunk
    bool converted = true;
    const bool read = decode_stream(*file, *stream, *decoder, [&](const AVFrame& frame) {
        // `room` is an upper bound on the output for this frame, counting samples still buffered
        // in the resampler. The vector only ever grows to fit it.
        const int room = ffmpeg().swr_get_out_samples(resampler.get(), frame.nb_samples);
        if (room < 0)
            return converted = false;
        samples.resize(std::max(samples.size(), std::size_t(room)));
        // Mono output has a single plane, so one pointer into the float buffer is all
        // `swr_convert` needs.
        auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
        const int got = ffmpeg().swr_convert(resampler.get(), &out, room, const_cast<const std::uint8_t**>(frame.extended_data),
            frame.nb_samples);
        if (got < 0)
            return converted = false;
        for (int i = 0; i < got; ++i)
            reducer.push(samples[std::size_t(i)]);
        return true;
    });
    // `read` false means decoding itself failed; `converted` false means the resampler did.
    if (!read || !converted)
        return std::unexpected(MediaError { "cannot decode the sound" });
    const std::vector<float> reduced = std::move(reducer).finish();
    return peaks(reduced, count);
}

}
