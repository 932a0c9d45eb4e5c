#pragma once

#include "kelvra/ipc/wire.hpp"
#include "kelvra/show/media.hpp"

#include <expected>
#include <span>
#include <string>

// The compact binary form of the media cue records, which travel as the
// encoded bytes inside the Media messages of both directions.
namespace kelvra::ipc {

Bytes encode(const show::MediaCommand& command);
Bytes encode(const show::MediaStatus& status);
Bytes encode(const show::CueEnded& ended);

// Each fails with the reader's description of the first fault, or of bytes
// left over behind the record.
std::expected<show::MediaCommand, std::string> decode_media_command(std::span<const std::uint8_t> bytes);
std::expected<show::MediaStatus, std::string> decode_media_status(std::span<const std::uint8_t> bytes);
std::expected<show::CueEnded, std::string> decode_cue_ended(std::span<const std::uint8_t> bytes);

}
