#pragma once

// Typing straight into one slide of a song in the song editor: a text editor
// holding the slide's lines and what is needed to write them back. Texts are
// compared in their normalized form, so re-spacing by the core never resets
// what the operator is typing.

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/text/text_edit.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore::text_edit {

struct Spill {
    command::SetSlideLines command;
    std::size_t next_slide = 0;
    std::size_t line = 0; // where the caret belongs on the next slide
    std::size_t column = 0;

    bool operator==(const Spill&) const = default;
};

class SlideTyping {
public:
    // Starts typing on `slide` of `song`; the caret goes to `caret` (the end
    // when absent). A song whose lines per slide is 0 holds one line a slide.
    SlideTyping(model::ItemId song, std::size_t slide, std::size_t per_slide,
        const std::vector<std::string>& lines, std::optional<std::size_t> caret = std::nullopt);

    TextEdit edit;
    std::string committed; // normalized text the core is known to hold
    model::ItemId song;
    std::size_t slide = 0;
    std::size_t per_slide = 1;

    // The typed text split at every line feed, blank lines and spaces kept.
    std::vector<std::string> lines() const;

    // Takes the slide's lines as the core now holds them.
    void sync(const std::vector<std::string>& core_lines);

    std::optional<command::SetSlideLines> commit();

    // When the text grew past the slide while the caret is below the limit:
    // the command that commits this slide and where typing continues.
    std::optional<Spill> spill();
};

}
