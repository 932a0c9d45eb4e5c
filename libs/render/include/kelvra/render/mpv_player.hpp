#pragma once

#include "kelvra/render/media_engine.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Players on libmpv. Video is drawn through mpv's OpenGL render API into a
// texture of its own, in the OpenGL context that is current when the player
// is opened; that context must be current whenever the player is used or
// dropped. The program sets the numeric locale to "C" before opening any.
namespace kelvra::render {

struct MpvSettings {
    // mpv's audio output driver ("null" in tests); none: mpv's own choice.
    std::optional<std::string> audio_output;
};

class MpvFactory : public PlayerFactory {
public:
    explicit MpvFactory(MpvSettings settings = {}) : settings_(std::move(settings)) { }

    std::expected<std::unique_ptr<CuePlayer>, std::string> open(
        const show::MediaCue& cue, const std::filesystem::path& path) override;

private:
    MpvSettings settings_;
};

// A muted background video, playing at once, looping when asked.
std::expected<std::unique_ptr<VideoSource>, std::string> open_background_video(
    const std::filesystem::path& path, bool looping, const MpvSettings& settings = {});

}
