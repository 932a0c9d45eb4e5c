#pragma once

// A sound's loudness over time, for waveform thumbnails.

#include "kelvra/media/media.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace kelvra::media {

// Keeps the largest absolute sample of each stretch of samples, the
// stretches doubling in length whenever the list would pass its limit, so a
// file of any length is described whole in bounded memory.
class PeakReducer {
public:
    static constexpr std::size_t limit = 65536;

    void push(float sample);
    // The list with the stretch under way closed off.
    std::vector<float> finish() &&;

    const std::vector<float>& peaks() const { return m_peaks; }
    std::size_t per_peak() const { return m_per_peak; }

private:
    std::vector<float> m_peaks;
    std::size_t m_per_peak { 1 };
    std::size_t m_pending { 0 };
    float m_max { 0.0f };
};

// `count` peaks of the file's first sound stream mixed down to one channel,
// each in 0 … 1.
std::expected<std::vector<float>, MediaError> audio_peaks(const std::filesystem::path& path, std::size_t count);

// `count` values, each the largest absolute value of its slice of `values`,
// capped at 1; an empty slice gives 0.
std::vector<float> peaks(std::span<const float> values, std::size_t count);

// Bars centred on the middle row, one column per value slice, in `colour`
// (straight RGBA) on transparency; silence still draws a thin line.
Image waveform_image(std::span<const float> values, std::uint32_t width, std::uint32_t height,
    std::array<std::uint8_t, 4> colour);

}
