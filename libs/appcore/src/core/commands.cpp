/*
 * Maps a command to a display name by indexing a fixed table with the position of the variant's
 * active alternative, so the table's order has to follow the order of Command's alternatives.
 */
#include "kelvra/appcore/core/commands.hpp"

#include <array>

namespace kelvra::appcore {

std::string_view kind_name(const Command& command)
{
    // In the order of the variant's alternatives.
    static constexpr std::array<std::string_view, std::variant_size_v<Command>> names = {
        "Next",
        "Prev",
        "Trigger",
        "JumpSection",
        "NextChorus",
        "Clear",
        "Logo",
        "Black",
        "UndoClear",
        "ClearAudio",
        "CueNext",
        "CuePrev",
        "EnterEdit",
        "ExitEdit",
        "SetSlideLines",
        "NewService",
        "DuplicateLastService",
        "MoveFocusedEntry",
        "RemoveFocusedEntry",
        "UndoRemoveEntry",
    };
    return names[command.index()];
}

}
