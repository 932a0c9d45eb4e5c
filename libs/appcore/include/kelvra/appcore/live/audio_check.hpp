#pragma once

// The test sound that proves the audio output works: a short two-note WAV
// played through the output renderer, and the state of the last test.

#include "kelvra/appcore/core/status.hpp"
#include "kelvra/appcore/media/desk.hpp"
#include "kelvra/show/clock.hpp"
#include "kelvra/show/media.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

namespace audio_check {

// The test tone as a complete WAV file: 44,100 Hz, 16-bit mono, 0.9 s.
std::vector<std::uint8_t> tone_wav();

// The file in the library's media folder the tone is played from.
inline constexpr const char* tone_file_name = "test-tone.wav";

// The tone's length as the cue announces it.
inline constexpr std::uint64_t tone_ms = 900;

}

struct AudioCheckState {
    enum class Case { Playing, WentTo, Failed };
    Case kind = Case::Playing;
    std::optional<std::string> device; // WentTo: the device that played it
    std::string key;                   // Failed: the catalogue key of the reason

    friend bool operator==(const AudioCheckState&, const AudioCheckState&) = default;
};

struct AudioCheck {
    std::optional<std::uint64_t> cue;
    std::optional<std::string> device; // none: the system default
    AudioCheckState state;
    show::Instant started;

    // Writes the tone into the library's media folder, where the renderer
    // may read it, and plays it as an audio cue; a check that cannot start
    // is failed at once with the reason's catalogue key.
    static AudioCheck start(MediaDesk& desk, const RendererStatus& renderer, std::optional<std::string> device,
                            const std::filesystem::path& library, show::Instant now, RendererCommands& commands);

    friend bool operator==(const AudioCheck&, const AudioCheck&) = default;
};

}
