#include "kelvra/appcore/text/song_text.hpp"

#include "kelvra/base/lines.hpp"

namespace kelvra::appcore {

std::string song_to_text(const model::Song& song)
{
    std::string text;
    for (const model::Section& section : song.sections) {
        if (!text.empty())
            text += "\n\n";
        if (!section.label.empty())
            text += "[" + section.label + "]\n";
        text += base::join_lines(section.lines);
    }
    return text;
}

}
