#pragma once

// Reading picture files: what they claim to be and their pixels, upright.

#include "kelvra/media/media.hpp"
#include "pixels.hpp"

#include <QByteArray>
#include <QImage>

namespace kelvra::media {

enum class PictureFormat { Png, Jpeg, Heif, Other };

// A picture file's bytes and the decoder that reads them ("heif" is libheif,
// anything else a Qt image format).
struct PictureSource {
    QByteArray bytes;
    QByteArray decoder;
};

struct PictureFacts {
    // As stored, before any turn.
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    bool alpha { false };
    // Turned a quarter (either way) when shown upright.
    bool sideways { false };
    bool upright { true };
    PictureFormat format { PictureFormat::Other };
};

// The file's bytes, read only from a regular file and within the limit;
// the error is the reason in words.
std::expected<QByteArray, std::string> read_picture_file(const std::filesystem::path& path);

// The decoder for bytes whatever their name: HEIF families go to libheif,
// the rest to the Qt format that recognises them. Empty when none does.
QByteArray decoder_for_content(const QByteArray& bytes);

// What the header says; none when it cannot be read.
std::optional<PictureFacts> read_facts(const PictureSource& source);

// Decodes at `stored` size (the size before turning; the codec decodes at
// reduced size where it can) and turns the picture upright. A null image on
// failure, with the decoder's reason in `error`.
QImage decode_upright(const PictureSource& source, Size stored, std::string& error);

// The size to decode at so that the upright picture fits the box.
Size stored_size_within(const PictureFacts& facts, std::uint32_t largest_width, std::uint32_t largest_height);

}
