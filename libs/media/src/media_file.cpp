/*
 * Opens a media file for FFmpeg's demuxers and decodes one stream's frames for callers. open
 * builds an Input that owns the descriptor, an AVIOContext whose callbacks read and seek that
 * descriptor, and the format context that reads through it. MediaFile holds the Input, and Input's
 * destructor frees all of it. Callers pick a stream with first_stream, make a decoder with
 * open_decoder, then call decode_stream, which reads packets from the same format context and
 * passes frames to a callback through drain.
 */
#include "media_file.hpp"

#include "kelvra/base/file_io.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelvra::media {

namespace fs = std::filesystem;

namespace {

constexpr int io_buffer_size = 64 * 1024;

const MediaError file_not_found { "file not found" };
const MediaError nothing_to_read { "no picture or sound in the file" };
const MediaError no_reader { "media files cannot be read (FFmpeg could not be loaded)" };

// Read callback: opaque is the address of Input::fd. It retries on EINTR, reports end of file as
// AVERROR_EOF rather than a zero-length read, and turns any other errno into an FFmpeg error code.
int read_packet(void* opaque, std::uint8_t* buffer, int size)
{
    const int fd = *static_cast<int*>(opaque);
    for (;;) {
        const ssize_t got = ::read(fd, buffer, static_cast<std::size_t>(size));
        if (got > 0)
            return static_cast<int>(got);
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

// AVSEEK_SIZE asks only for the total size, which fstat answers without moving the offset.
// AVSEEK_FORCE is a flag lseek does not accept, so it is cleared first.
std::int64_t seek_to(void* opaque, std::int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat status { };
        if (::fstat(fd, &status) != 0)
            return AVERROR(errno);
        return status.st_size;
    }
    const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

// Whether the header leaves something out that only decoding the first
// packets tells; containers such as MP4 state everything up front, and
// decoding 1080p frames only to learn it again would double a still's work.
bool lacks_stream_facts(const AVFormatContext& format)
{
    // With no streams or no duration, the header alone has not said enough.
    if (format.nb_streams == 0 || format.duration == AV_NOPTS_VALUE)
        return true;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVCodecParameters& codec = *format.streams[i]->codecpar;
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && (codec.width <= 0 || codec.height <= 0))
            return true;
        if (codec.codec_type == AVMEDIA_TYPE_AUDIO && (codec.sample_rate <= 0 || codec.ch_layout.nb_channels <= 0))
            return true;
        if (codec.codec_type == AVMEDIA_TYPE_UNKNOWN)
            return true;
    }
    return false;
}

// Installed as io_open, so every nested file or URL a demuxer asks for fails with EPERM.
int refuse_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

}

// The destructor frees the format context first because its pb points at io. It then frees
// io->buffer rather than the first allocation, since FFmpeg may have swapped the buffer, and then
// frees io. `file` is a member, so it closes the descriptor after the destructor body has run.
struct MediaFile::Input {
    base::FileDescriptor file;
    // Its address is the opaque pointer for both callbacks. Input stays behind a unique_ptr, so
    // moving a MediaFile does not move this field.
    int fd { -1 };
    AVIOContext* io { nullptr };
    AVFormatContext* format { nullptr };

    ~Input()
    {
        ffmpeg().avformat_close_input(&format);
        if (io)
            ffmpeg().av_freep(&io->buffer);
        ffmpeg().avio_context_free(&io);
    }
};

MediaFile::MediaFile(std::unique_ptr<Input> input)
    : m_input(std::move(input))
{
}

// Defaulted here, where Input is complete, because unique_ptr<Input> needs its destructor.
MediaFile::MediaFile(MediaFile&&) noexcept = default;
MediaFile& MediaFile::operator=(MediaFile&&) noexcept = default;
MediaFile::~MediaFile() = default;

std::expected<MediaFile, MediaError> MediaFile::open(const fs::path& path)
{
    // The file is checked before FFmpeg is loaded, so a missing path reports "file not found" even
    // when FFmpeg is absent.
    auto file = base::open_regular_file(path);
    if (!file)
        return std::unexpected(file_not_found);
    if (!ffmpeg_library())
        return std::unexpected(no_reader);
    auto input = std::make_unique<Input>();
    input->file = std::move(*file);
    input->fd = input->file.get();

    auto* buffer = static_cast<std::uint8_t*>(ffmpeg().av_malloc(io_buffer_size));
    if (!buffer)
        return std::unexpected(nothing_to_read);
    input->io = ffmpeg().avio_alloc_context(buffer, io_buffer_size, 0, &input->fd, read_packet, nullptr, seek_to);
    if (!input->io) {
        // avio_alloc_context failed, so nothing owns the buffer yet and it is freed here.
        ffmpeg().av_free(buffer);
        return std::unexpected(nothing_to_read);
    }
    input->format = ffmpeg().avformat_alloc_context();
    // From here on an early return leaves the cleanup to Input's destructor, which frees io and
    // its buffer.
    if (!input->format)
        return std::unexpected(nothing_to_read);
    // Set before opening, so the demuxer reads through our callbacks instead of opening the URL
    // itself.
    input->format->pb = input->io;
    input->format->io_open = refuse_open;

    AVDictionary* options = nullptr;
    ffmpeg().av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path.string();
    const int opened = ffmpeg().avformat_open_input(&input->format, url.c_str(), nullptr, &options);
    ffmpeg().av_dict_free(&options);
    if (opened < 0) // the context is freed on failure
        return std::unexpected(nothing_to_read);
    // A failure here also rejects the file.
    if (lacks_stream_facts(*input->format) && ffmpeg().avformat_find_stream_info(input->format, nullptr) < 0)
        return std::unexpected(nothing_to_read);
    return MediaFile(std::move(input));
}

AVFormatContext* MediaFile::format() const
{
    return m_input->format;
}

// Cover art is a video stream flagged AV_DISPOSITION_ATTACHED_PIC and is skipped, so an audio file
// with embedded art yields null for video.
AVStream* MediaFile::first_stream(AVMediaType type) const
{
    for (unsigned i = 0; i < m_input->format->nb_streams; ++i) {
        AVStream* stream = m_input->format->streams[i];
        if (stream->codecpar->codec_type != type)
            continue;
        if (type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        return stream;
    }
    return nullptr;
}

CodecContext open_decoder(const AVStream& stream)
{
    const AVCodec* codec = ffmpeg().avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecContext decoder(ffmpeg().avcodec_alloc_context3(codec));
    // On failure the CodecContext deleter frees the half-made context.
    if (!decoder || ffmpeg().avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0)
        return nullptr;
    // Packet timestamps are read in the stream's time base.
    decoder->pkt_timebase = stream.time_base;
    // One thread: a still or a waveform decodes from the start, and frame
    // threads cost more to set up than they save on so few frames.
    decoder->thread_count = 1;
    if (ffmpeg().avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

namespace {

// 1 when the decoder wants more input, 0 when `take` has had enough, below
// zero when decoding failed.
int drain(AVCodecContext& decoder, AVFrame& frame, const std::function<bool(const AVFrame&)>& take)
{
    for (;;) {
        // EAGAIN, end of stream and invalid data all mean "feed more" here, so one damaged frame
        // does not end decoding.
        const int received = ffmpeg().avcodec_receive_frame(&decoder, &frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF || received == AVERROR_INVALIDDATA)
            return 1;
        if (received < 0)
            return received;
        const bool more = take(frame);
        // The frame is unreferenced and reused for the next receive, so `take` must copy whatever
        // it keeps.
        ffmpeg().av_frame_unref(&frame);
        if (!more)
            return 0;
    }
}

}

bool decode_stream(MediaFile& file, const AVStream& stream, AVCodecContext& decoder,
    const std::function<bool(const AVFrame&)>& take, const std::function<void(const AVPacket&)>& before_sending)
{
    // One packet and one frame are reused for every iteration.
    const Packet packet(ffmpeg().av_packet_alloc());
    const Frame frame(ffmpeg().av_frame_alloc());
    if (!packet || !frame)
        return false;
    for (;;) {
        const int read = ffmpeg().av_read_frame(file.format(), packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return false;
        // Packets of other streams are released unread.
        if (packet->stream_index != stream.index) {
            ffmpeg().av_packet_unref(packet.get());
            continue;
        }
        if (before_sending)
            before_sending(*packet);
        const int sent = ffmpeg().avcodec_send_packet(&decoder, packet.get());
        ffmpeg().av_packet_unref(packet.get());
        // A packet the decoder rejects as invalid data is skipped, and frames still queued are
        // drained.
        if (sent < 0 && sent != AVERROR_INVALIDDATA)
            return false;
        const int drained = drain(decoder, *frame, take);
        // 0 means `take` is done, which counts as success; a negative value is a decoding failure.
        if (drained <= 0)
            return drained == 0;
    }
    // A null packet puts the decoder into draining mode, so frames it still holds reach `take`
    // before the result is decided.
    ffmpeg().avcodec_send_packet(&decoder, nullptr);
    return drain(decoder, *frame, take) >= 0;
}

}
