/*
 * Makes a still picture from a video's first video stream. It decodes from the start, keeps the
 * frame nearest 0.5 s, converts it to RGBA at the size that fits the box once upright, then turns
 * it as the stream's display matrix says. Pixels that are not square change the shown width before
 * fitting, and the colour conversion follows the frame's marked colour space and range.
 */
#include "kelvra/media/media.hpp"

#include "media_file.hpp"
#include "pixels.hpp"

#include <algorithm>
#include <cmath>

namespace kelvra::media {

namespace {

constexpr double still_at_seconds = 0.5;

struct SwsDeleter {
    void operator()(SwsContext* context) const { ffmpeg().sws_freeContext(context); }
};

// Seconds from the stream's start, or none when the frame has no time.
std::optional<double> frame_seconds(const AVFrame& frame, const AVStream& stream)
{
    // e.g. timestamp 1500 with start 1000 in a 1/1000 time base gives 0.5 s.
    std::int64_t at = frame.best_effort_timestamp;
    if (at == AV_NOPTS_VALUE)
        return std::nullopt;
    if (stream.start_time != AV_NOPTS_VALUE)
        at -= stream.start_time;
    return static_cast<double>(at) * av_q2d(stream.time_base);
}

// Frames no other frame refers to are left undecoded while they are well
// before the wanted time.
constexpr double skippable_before = still_at_seconds - 0.2;

std::optional<double> packet_seconds(const AVPacket& packet, const AVStream& stream)
{
    if (packet.pts == AV_NOPTS_VALUE)
        return std::nullopt;
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    return static_cast<double>(packet.pts - start) * av_q2d(stream.time_base);
}

// Decodes from the start and keeps the frame nearest the wanted time; a
// frame without a time stands in until a timed one comes.
Frame nearest_frame(MediaFile& file, const AVStream& stream, AVCodecContext& decoder)
{
    // Sets the decoder's skip_frame from each packet's time: non-reference frames are dropped
    // before 0.3 s, and packets without a time are decoded normally.
    const auto skip_early = [&](const AVPacket& packet) {
        const std::optional<double> at = packet_seconds(packet, stream);
        decoder.skip_frame = at && *at < skippable_before ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    };
    Frame best(ffmpeg().av_frame_alloc());
    if (!best)
        return nullptr;
    bool have = false;
    std::optional<double> best_at;
    decode_stream(file, stream, decoder, [&](const AVFrame& frame) {
        const std::optional<double> at = frame_seconds(frame, stream);
        const bool later = at && *at > still_at_seconds;
        // A frame after 0.5 s replaces the best one only if it is closer; e.g. with the best at
        // 0.4 s, a frame at 0.7 s (0.2 ≥ 0.1) is refused. At 10 frames a second the frame at
        // exactly 0.5 s is not "later", so it is kept and the result stays true.
        if (later && have && best_at && *at - still_at_seconds >= still_at_seconds - *best_at)
            return false;
        // The destination is unreferenced first because av_frame_ref needs an empty frame.
        ffmpeg().av_frame_unref(best.get());
        if (ffmpeg().av_frame_ref(best.get(), &frame) < 0)
            return false;
        have = true;
        best_at = at;
        // The callback's result is true only while the kept frame is at or before 0.5 s, or has no
        // time.
        return !later;
    }, skip_early);
    return have ? std::move(best) : nullptr;
}

// Quarter turns clockwise that make the picture upright.
int quarter_turns(const AVStream& stream)
{
    const auto* matrix = reinterpret_cast<const std::int32_t*>(
        ffmpeg().av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    // Counter-clockwise degrees, negated to clockwise; e.g. 90 gives lround(-1) = -1, which wraps
    // to 3 clockwise turns.
    const double counter_clockwise = ffmpeg().av_display_rotation_get(matrix);
    if (std::isnan(counter_clockwise))
        return 0;
    const long turns = std::lround(-counter_clockwise / 90.0);
    return static_cast<int>(((turns % 4) + 4) % 4);
}

int colour_coefficients(const AVFrame& frame)
{
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    default: // unmarked: high definition is BT.709 by habit
        return frame.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

bool has_alpha(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = ffmpeg().av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
}

std::optional<Image> to_rgba(const AVFrame& frame, std::uint32_t width, std::uint32_t height)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    // One scaler both converts to RGBA and scales to the wanted size, averaging by area.
    std::unique_ptr<SwsContext, SwsDeleter> scaler(ffmpeg().sws_getContext(frame.width, frame.height, format,
        static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_RGBA, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return std::nullopt;
    const bool full_range = frame.color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P
        || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
    const int* coefficients = ffmpeg().sws_getCoefficients(colour_coefficients(frame));
    // The output is full range; brightness 0 with contrast and saturation 1 << 16 (1.0 in 16.16
    // fixed point) leave the colours as they are.
    ffmpeg().sws_setColorspaceDetails(scaler.get(), coefficients, full_range ? 1 : 0, ffmpeg().sws_getCoefficients(SWS_CS_DEFAULT),
        1, 0, 1 << 16, 1 << 16);
    Image image { width, height, std::vector<std::uint8_t>(std::size_t { width } * height * 4) };
    // RGBA is one packed plane, so only the first plane and stride are used.
    std::uint8_t* planes[4] = { image.pixels.data(), nullptr, nullptr, nullptr };
    const int strides[4] = { static_cast<int>(width * 4), 0, 0, 0 };
    if (ffmpeg().sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return std::nullopt;
    // Only formats carrying alpha are premultiplied; for opaque pixels it would change nothing.
    if (has_alpha(format))
        premultiply(image);
    return image;
}

// The frame's shown width: pixels that are not square widen or narrow it.
double shown_width(const AVFrame& frame)
{
    const AVRational aspect = frame.sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0)
        return frame.width;
    // e.g. 720 wide with a 16:15 sample aspect is shown 768 wide.
    return frame.width * av_q2d(aspect);
}

}

std::expected<Image, MediaError> still(
    const std::filesystem::path& path, std::uint32_t largest_width, std::uint32_t largest_height)
{
    auto file = MediaFile::open(path);
    if (!file)
        return std::unexpected(file.error());
    const AVStream* stream = file->first_stream(AVMEDIA_TYPE_VIDEO);
    if (!stream)
        return std::unexpected(MediaError { "no picture in the file" });
    const CodecContext decoder = open_decoder(*stream);
    if (!decoder)
        return std::unexpected(MediaError { "cannot decode the video" });
    const Frame frame = nearest_frame(*file, *stream, *decoder);
    if (!frame)
        return std::unexpected(MediaError { "cannot decode the video" });
    if (frame->width <= 0 || frame->height <= 0)
        return std::unexpected(MediaError { "empty frame" });

    const int turns = quarter_turns(*stream);
    const bool sideways = turns % 2 == 1;
    const double width = shown_width(*frame);
    const double height = frame->height;
    // A sideways picture is fitted with its sides swapped; e.g. 1920 × 1080 turned one quarter in
    // a 320 × 320 box fits as 180 × 320.
    const Size upright = fit_inside(sideways ? height : width, sideways ? width : height, largest_width, largest_height);
    if (upright.width == 0 || upright.height == 0)
        return std::unexpected(MediaError { "empty frame" });
    // Decoded at the stored shape (320 × 180 in that example) so the turn below produces the
    // upright 180 × 320.
    auto image = sideways ? to_rgba(*frame, upright.height, upright.width) : to_rgba(*frame, upright.width, upright.height);
    if (!image)
        return std::unexpected(MediaError { "empty frame" });
    return rotate_clockwise(std::move(*image), turns);
}

}
