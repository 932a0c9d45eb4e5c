#pragma once

// The song editor and the canvas editor as the window draws them.

#include "kelvra/appcore/slides/slide_fitting.hpp"
#include "kelvra/appcore/slides/slide_images.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/color.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/song.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::appcore {

struct SectionChip {
    std::string label;
    model::SectionId id;

    friend bool operator==(const SectionChip&, const SectionChip&) = default;
};

struct EditorSlide {
    SlideSource source;
    SlideFit fit;
    bool stage_only = false;

    friend bool operator==(const EditorSlide&, const EditorSlide&) = default;
};

struct ThemeSwatch {
    bool bold = false;
    model::ItemId id;
    std::string name;
    model::Color background;
    model::Color color;
    std::string family;

    friend bool operator==(const ThemeSwatch&, const ThemeSwatch&) = default;
};

struct EditorView {
    std::uint8_t lines_per_slide = 0;
    float lyric_size_pt = 0;
    bool from_entry = false; // the song is the focused running-order entry
    model::ItemId id;
    std::string text;
    model::SongMeta meta;
    std::vector<SectionChip> sections;
    std::vector<SectionChip> arrangement;
    model::SongStyle style;
    SlideLook look;
    std::vector<EditorSlide> slides;
    std::vector<PictureSpec> pictures;
    model::ItemId theme;
    std::vector<ThemeSwatch> swatches;

    friend bool operator==(const EditorView&, const EditorView&) = default;
};

// The look of one presentation with the fitted size of every text box.
struct CanvasLook {
    SlideLook look;
    std::map<model::CanvasId, BoxFit> fits;

    friend bool operator==(const CanvasLook&, const CanvasLook&) = default;
};

struct CanvasView {
    bool can_undo = false;
    bool can_redo = false;
    model::Presentation presentation;
    std::size_t slide = 0;
    std::vector<model::CanvasId> selection;
    CanvasLook look;
    std::vector<PictureSpec> pictures;

    friend bool operator==(const CanvasView&, const CanvasView&) = default;
};

// The canvas editor, shared with the window; equal when both are absent or
// they hold equal views.
struct SharedCanvas {
    std::shared_ptr<const CanvasView> view;

    explicit operator bool() const { return view != nullptr; }
    const CanvasView* operator->() const { return view.get(); }
    const CanvasView& operator*() const { return *view; }

    friend bool operator==(const SharedCanvas& a, const SharedCanvas& b)
    {
        if (a.view == b.view)
            return true;
        return a.view && b.view && *a.view == *b.view;
    }
};

}
