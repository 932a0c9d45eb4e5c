/*
 * Turns media cue data into text: a clock-style duration for display, and debug strings for slots,
 * cue states, cues and media commands. Optional fields print as Some(...) or None through one
 * shared helper. Each media command alternative gets its own format through a visitor, so every
 * alternative added to the command variant needs a matching overload in Text for std::visit to
 * compile.
 */
#include "kelvra/show/media.hpp"

#include "kelvra/base/debug_text.hpp"

#include <fmt/format.h>

namespace kelvra::show {
namespace {

template <typename T>
std::string optional_text(const std::optional<T>& value, auto&& text)
{
    // text is any callable that maps a T to std::string; in this file it is either number or
    // base::debug_quoted.
    return value ? "Some(" + text(*value) + ")" : "None";
}

std::string number(std::uint64_t n)
{
    return std::to_string(n);
}

}

// The hour field appears only from one hour upward, and minutes are unpadded in the short form.
// For example, 125'000 ms gives "2:05" and 3'725'000 ms gives "1:02:05". Leftover milliseconds are
// dropped, not rounded.
std::string format_media_time(std::uint64_t ms)
{
    const std::uint64_t hours = ms / 3'600'000;
    const std::uint64_t minutes = (ms / 60'000) % 60;
    const std::uint64_t seconds = (ms / 1'000) % 60;
    if (ms < 3'600'000)
        return fmt::format("{}:{:02}", minutes, seconds);
    return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
}

std::string_view debug_name(MediaSlot slot)
{
    // Every value other than Video prints as "Audio".
    return slot == MediaSlot::Video ? "Video" : "Audio";
}

std::string_view debug_name(CueState state)
{
    static constexpr std::string_view names[] = { "Playing", "Paused", "Held", "Stopping" };
    // The enumerator value is used directly as the array index, so these four names must stay in
    // the enumerators' order.
    return names[static_cast<std::size_t>(state)];
}

std::string debug_string(const MediaCue& cue)
{
    // Doubled braces are literal braces in fmt, not replacement fields.
    return fmt::format("MediaCue {{ id: {}, item: {}, title: {}, kind: {}, path: {}, settings: {}, entry: {} }}",
        cue.id, model::debug_string(cue.item), base::debug_quoted(cue.title), model::debug_name(cue.kind),
        base::debug_quoted(cue.path), model::debug_string(cue.settings), optional_text(cue.entry, number));
}

std::string debug_string(const MediaCommand& command)
{
    namespace mc = media_command;
    struct Text {
        std::string operator()(const mc::Play& c) const
        {
            return fmt::format("Play {{ cue: {}, from_ms: {}, paused: {} }}", debug_string(c.cue),
                optional_text(c.from_ms, number), c.paused);
        }
        std::string operator()(const mc::Prepare& c) const { return "Prepare(" + debug_string(c.cue) + ")"; }
        std::string operator()(const mc::Pause& c) const { return fmt::format("Pause({})", debug_name(c.slot)); }
        std::string operator()(const mc::Resume& c) const { return fmt::format("Resume({})", debug_name(c.slot)); }
        std::string operator()(const mc::Seek& c) const
        {
            return fmt::format("Seek {{ slot: {}, ms: {} }}", debug_name(c.slot), c.ms);
        }
        std::string operator()(const mc::Stop& c) const
        {
            return fmt::format("Stop {{ slot: {}, fade_ms: {} }}", debug_name(c.slot), c.fade_ms);
        }
        std::string operator()(const mc::SetVolume& c) const
        {
            return fmt::format("SetVolume {{ slot: {}, volume: {} }}", debug_name(c.slot), c.volume);
        }
        std::string operator()(const mc::FadeAudio& c) const
        {
            return fmt::format("FadeAudio {{ fade_ms: {} }}", c.fade_ms);
        }
        std::string operator()(const mc::SetOutputDevice& c) const
        {
            return "SetOutputDevice(" + optional_text(c.device, base::debug_quoted) + ")";
        }
    };
    // Text holds one overload per command alternative, and std::visit picks the overload that
    // matches the alternative currently held.
    return std::visit(Text {}, command);
}

}
