/*
 * Removes one display from both the audience and stage screen lists. Ids are compared
 * case-insensitively, and kept ids keep their case and order.
 */
#include "kelvra/appcore/settings/screens.hpp"

#include "text/ascii.hpp"

namespace kelvra::appcore {
namespace {

std::vector<std::string> without(const std::vector<std::string>& ids, const std::string& display)
{
    std::vector<std::string> kept;
    for (const std::string& id : ids) {
        // `display` is already lower-cased by the caller.
        if (ascii_lower(id) != display)
            kept.push_back(id);
    }
    return kept;
}

}

ipc::ScreenAssignment without_display(const ipc::ScreenAssignment& assignment, std::string_view display)
{
    const std::string folded = ascii_lower(std::string(display));
    return ipc::ScreenAssignment { without(assignment.audience, folded), without(assignment.stage, folded) };
}

}
