/*
 * Reduces audio samples to peak magnitudes and draws them as a waveform. PeakReducer takes a
 * stream of unknown length and keeps its list under `limit` peaks by merging neighbours and
 * doubling the samples per peak whenever the list fills. peaks splits a known span into `count`
 * buckets, and waveform_image draws one centred bar per column from such values.
 */
#include "kelvra/media/audio.hpp"

#include <algorithm>
#include <cmath>

namespace kelvra::media {

namespace {

// The larger of the running maximum and |x|; NaN never wins.
float louder(float running, float x)
{
    // When x is NaN the comparison is false, so the running value stands.
    const float magnitude = std::fabs(x);
    return magnitude > running ? magnitude : running;
}

}

void PeakReducer::push(float sample)
{
    m_max = louder(m_max, sample);
    // A peak is emitted only after m_per_peak samples have been pushed.
    if (++m_pending < m_per_peak)
        return;
    m_peaks.push_back(m_max);
    m_max = 0.0f;
    m_pending = 0;
    if (m_peaks.size() < limit)
        return;
    // Neighbouring pairs merge: with limit 4, [.1, .5, .3, .2] becomes [.5, .3], and later peaks
    // each cover twice as many samples.
    for (std::size_t i = 0; i < limit / 2; ++i)
        m_peaks[i] = louder(louder(0.0f, m_peaks[2 * i]), m_peaks[2 * i + 1]);
    m_peaks.resize(limit / 2);
    m_per_peak *= 2;
}

std::vector<float> PeakReducer::finish() &&
{
    // A partly filled bucket still yields a peak, so no trailing samples are lost.
    if (m_pending > 0)
        m_peaks.push_back(m_max);
    return std::move(m_peaks);
}

std::vector<float> peaks(std::span<const float> values, std::size_t count)
{
    std::vector<float> out(count, 0.0f);
    const std::size_t length = values.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Bounds come from integer division, so 10 values in 4 buckets split at 0, 2, 5, 7 and 10.
        // When count exceeds the length, some buckets are empty and stay 0.
        const std::size_t from = length * i / count;
        const std::size_t to = length * (i + 1) / count;
        float peak = 0.0f;
        for (std::size_t j = from; j < to; ++j)
            peak = louder(peak, values[j]);
        // Peaks are capped at 1.
        out[i] = std::min(peak, 1.0f);
    }
    return out;
}

Image waveform_image(std::span<const float> values, std::uint32_t width, std::uint32_t height,
    std::array<std::uint8_t, 4> colour)
{
    Image image { width, height, std::vector<std::uint8_t>(std::size_t { width } * height * 4, 0) };
    if (width == 0 || height == 0 || values.empty())
        return image;
    const double centre = height * 0.5;
    const std::size_t length = values.size();
    for (std::uint32_t x = 0; x < width; ++x) {
        const float raw = values[std::min(length - 1, length * x / width)];
        const double value = std::isnan(raw) ? 0.0 : std::clamp(double { raw }, 0.0, 1.0);
        // Half-height is at least 0.5, so silence still draws. With height 10 the centre is 5,
        // rows span floor(4.5)=4 up to ceil(5.5)=6, and rows 4 and 5 are drawn.
        const double half = std::max(value * centre, 0.5);
        const auto top = static_cast<std::uint32_t>(std::max(std::floor(centre - half), 0.0));
        const auto bottom = static_cast<std::uint32_t>(std::min(std::ceil(centre + half), static_cast<double>(height)));
        for (std::uint32_t y = top; y < bottom; ++y)
            std::copy(colour.begin(), colour.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>((std::size_t { y } * width + x) * 4));
    }
    return image;
}

}
