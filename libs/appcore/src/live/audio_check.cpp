/*
 * Builds a short two-note test tone as a mono 16-bit PCM WAV in memory and starts an audio check
 * by playing it through the media desk. AudioCheck::start checks that the renderer is live and
 * that no audio is already playing, then writes the tone into the library's media folder and
 * queues it as a cue. Each early exit returns a Failed state carrying a catalogue key naming the
 * reason.
 */
#include "kelvra/appcore/live/audio_check.hpp"

#include "kelvra/appcore/saving/atomic_file.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <algorithm>
#include <cmath>

namespace kelvra::appcore::audio_check {
namespace {

constexpr std::uint32_t rate = 44'100;
// At 44,100 samples per second, 19,845 samples last 0.45 s per note.
constexpr std::uint32_t note_samples = 19'845;
// Two notes of 19,845 samples at two bytes each: 79,380 bytes of sample data.
constexpr std::uint32_t data_bytes = 2 * note_samples * 2;

// WAV fields are little-endian, so the low byte is written first.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void put_text(std::vector<std::uint8_t>& out, const char* text)
{
    for (int at = 0; at < 4; ++at)
        out.push_back(static_cast<std::uint8_t>(text[at]));
}

// step is multiplied by time in seconds inside sin, so it is an angular rate in radians per
// second. The wave is scaled to 0.32 of full range, ramps up over the first 10 ms and fades out
// along a squared curve that reaches zero at the note's end.
void put_note(std::vector<std::uint8_t>& out, float step)
{
    for (std::uint32_t i = 0; i < note_samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float wave = std::sin(step * t) * 0.32f;
        const float fade_in = std::min(t / 0.01f, 1.0f);
        const float left = 1.0f - static_cast<float>(i) / static_cast<float>(note_samples);
        const float fade_out = left * left;
        const float value = std::clamp(fade_out * (fade_in * wave) * 32767.0f, -32768.0f, 32767.0f);
        // The clamped value is cut to int16 and its bit pattern is stored, so negative samples
        // come out in two's complement.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
}

}

std::vector<std::uint8_t> tone_wav()
{
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    put_text(out, "RIFF");
    // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
    // sample data.
    put32(out, 36 + data_bytes);
    put_text(out, "WAVE");
    put_text(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    // The header says one channel at 16 bits, so the byte rate is rate * 2 and each frame is 2
    // bytes.
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    put_text(out, "data");
    put32(out, data_bytes);
    put_note(out, 4142.19f);
    put_note(out, 2764.6016f);
    return out;
}

}

namespace kelvra::appcore {

AudioCheck AudioCheck::start(MediaDesk& desk, const RendererStatus& renderer, std::optional<std::string> device,
                             const std::filesystem::path& library, show::Instant now, RendererCommands& commands)
{
    AudioCheck check;
    check.device = std::move(device);
    check.started = now;
    const auto fail = [&](std::string key) {
        check.state = AudioCheckState { AudioCheckState::Case::Failed, std::nullopt, std::move(key) };
        return check;
    };
    // The renderer check comes before the busy check, so with no live renderer the reason is
    // always no_renderer.
    if (renderer.kind != RendererStatus::Case::Live)
        return fail("audio_check.no_renderer");
    if (desk.status().audio)
        return fail("audio_check.busy");
    const std::filesystem::path folder = library / "media";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<std::uint8_t> tone = audio_check::tone_wav();
    const std::filesystem::path file = folder / audio_check::tone_file_name;
    // A failure to create the folder is reported as no_file too, even if an older tone file is
    // still there.
    if (error || !write_atomic(file, std::string_view(reinterpret_cast<const char*>(tone.data()), tone.size())))
        return fail("audio_check.no_file");
    const std::string title(i18n::t_in(i18n::current_language(), "audio_check.cue_title"));
    check.cue = desk.play_file(title, file.string(), audio_check::tone_ms, commands);
    return check;
}

}
