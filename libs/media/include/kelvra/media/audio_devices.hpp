#pragma once

// The sound outputs the operator can choose among.

#include "kelvra/show/media.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvra::media {

// Lists the machine's sound outputs; another implementation stands in
// where there is no sound system (or in tests).
class AudioOutputs {
public:
    virtual ~AudioOutputs() = default;
    // Sorted by name; empty on any failure.
    virtual std::vector<show::AudioDevice> output_devices() = 0;
};

// The outputs mpv offers through one audio driver: the one the renderer
// plays through (`KELVRA_AUDIO_OUTPUT`), or mpv's own choice when none is
// named. mpv's automatic pick "auto" is no device and is left out.
class SystemAudio final : public AudioOutputs {
public:
    explicit SystemAudio(std::optional<std::string> driver);
    // The driver from `KELVRA_AUDIO_OUTPUT`.
    static SystemAudio from_environment();

    std::vector<show::AudioDevice> output_devices() override;
    // The sound server's default output as one of these devices; none when
    // the server does not answer within half a second, or the driver does
    // not play through it.
    std::optional<std::string> default_output() const;

private:
    std::optional<std::string> m_driver;
};

// Devices as mpv lists them ("name", "description" pairs) made into the
// operator's list: those of the driver only (when one is named), unnamed
// entries and "auto" left out, sorted by their lower-cased names, equal
// names keeping their order.
std::vector<show::AudioDevice> listed_devices(
    std::vector<show::AudioDevice> reported, const std::optional<std::string>& driver);

}
