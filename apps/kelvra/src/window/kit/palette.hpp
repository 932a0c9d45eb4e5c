#pragma once

// The console's two colour schemes. Every view builds a `Palette` at the start
// of its sync and names colours only by its fields.

#include <QColor>

#include <cstdint>

namespace kelvra::theme {

// Hue as a fraction of a turn, saturation, lightness and alpha, each 0 to 1.
struct Hsla {
    float h = 0;
    float s = 0;
    float l = 0;
    float a = 1;

    // The same colour with its alpha multiplied by `factor`.
    Hsla faded(float factor) const { return {h, s, l, a * factor}; }
    QColor color() const { return QColor::fromHslF(h, s, l, a); }
    bool operator==(const Hsla&) const = default;
};

struct Palette {
    Hsla bg;
    Hsla bg_sunken;
    Hsla surface;
    Hsla border;
    Hsla text;
    Hsla text_muted;
    Hsla text_faint;
    Hsla selected;
    Hsla hover;
    Hsla control;
    Hsla control_hover;
    Hsla screen;
    Hsla screen_text;
    Hsla screen_chip;
    Hsla live;
    Hsla accent;
    Hsla paper;
    Hsla raised;
    Hsla danger;
    Hsla well;
    Hsla on_live;
    Hsla success;
    Hsla warning;
    Hsla elevated;
    Hsla scrim;
    Hsla sheet;
    Hsla border_soft;
    Hsla divider;
    Hsla primary;
    Hsla on_primary;
    Hsla warning_text;
    Hsla warning_soft;
    Hsla warning_bg;
    Hsla warning_border;
    Hsla highlight;
    Hsla highlight_text;
    Hsla highlight_soft;
    Hsla match;
    Hsla text_ghost;
    Hsla inset;
    Hsla icon;
    Hsla on_accent;
    Hsla panel;
    Hsla accent_soft;
    Hsla accent_text;

    // Below 2 the light scheme, 2 and above the dark one.
    static Palette for_appearance(std::uint8_t appearance);
    bool operator==(const Palette&) const = default;
};

} // namespace kelvra::theme
