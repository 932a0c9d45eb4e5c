/*
 * Picks the attention ring's target: while practising, only a lesson step whose kind isn't
 * Nothing; otherwise the pointer while it is younger than pointer_ring_time.
 */
#include "views/live/targets.hpp"

namespace kelvra::views {

std::optional<CoachTarget> ring_target(bool practising, std::optional<CoachTarget> practice_step,
    std::optional<CoachTarget> pointer, std::chrono::steady_clock::duration pointer_age)
{
    if (practising) {
        if (practice_step && practice_step->kind != CoachTarget::Nothing)
            return practice_step;
        return std::nullopt;
    }
    if (pointer && pointer_age < pointer_ring_time)
        return pointer;
    return std::nullopt;
}

} // namespace kelvra::views
