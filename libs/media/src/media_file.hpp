#pragma once

// A media file opened for FFmpeg's demuxers. The bytes come through the
// program's own descriptor of a regular file, and every further file or URL
// a demuxer asks for (a playlist's entries, external references) is refused:
// a file, its name or a playlist inside it can make us open nothing else.

#include "kelvra/media/media.hpp"

#include <functional>
#include <memory>

#include "libraries/ffmpeg_library.hpp"

namespace kelvra::media {

class MediaFile {
public:
    // "file not found" unless the path names a regular file; "no picture or
    // sound in the file" when no demuxer takes it.
    static std::expected<MediaFile, MediaError> open(const std::filesystem::path& path);

    AVFormatContext* format() const;
    // The first stream of the type; cover art counts as no video.
    AVStream* first_stream(AVMediaType type) const;

    MediaFile(MediaFile&&) noexcept;
    MediaFile& operator=(MediaFile&&) noexcept;
    ~MediaFile();

private:
    struct Input;
    explicit MediaFile(std::unique_ptr<Input> input);
    std::unique_ptr<Input> m_input;
};

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { ffmpeg().avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { ffmpeg().av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { ffmpeg().av_packet_free(&packet); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// A decoder for the stream, or none when FFmpeg has none that opens.
CodecContext open_decoder(const AVStream& stream);

// Feeds the stream's packets to the decoder and hands each decoded frame to
// `take`, which returns false once it has what it needs; `before_sending`
// sees each packet first. A damaged packet is skipped; false when reading or
// decoding failed outright.
bool decode_stream(MediaFile& file, const AVStream& stream, AVCodecContext& decoder,
    const std::function<bool(const AVFrame&)>& take,
    const std::function<void(const AVPacket&)>& before_sending = nullptr);

}
