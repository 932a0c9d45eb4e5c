/*
 * Maps each of the wizard's design roles onto one field of the console palette. Each accessor
 * returns a reference into the palette it was given, so the result is valid only while that
 * palette lives. Several role names differ from the field they read, so look at the body rather
 * than the name.
 */
#pragma once

// The setup views name colours by their roles in the wizard's design; each
// role is one colour of the console palette, taken by value.

#include "window/kit/palette.hpp"

namespace kelvra::views::setup {

inline const theme::Hsla& canvas(const theme::Palette& p) { return p.bg; }
inline const theme::Hsla& sunken(const theme::Palette& p) { return p.bg_sunken; }
inline const theme::Hsla& panel(const theme::Palette& p) { return p.surface; }
inline const theme::Hsla& hairline(const theme::Palette& p) { return p.border; }
inline const theme::Hsla& ink(const theme::Palette& p) { return p.text; }
inline const theme::Hsla& muted(const theme::Palette& p) { return p.text_muted; }
inline const theme::Hsla& faint(const theme::Palette& p) { return p.text_faint; }
inline const theme::Hsla& hover(const theme::Palette& p) { return p.hover; }
// The names cross here: the wizard's wash reads the palette's control field, while the wizard's
// control (further down) reads the palette's panel field.
inline const theme::Hsla& wash(const theme::Palette& p) { return p.control; }
inline const theme::Hsla& screen_dark(const theme::Palette& p) { return p.screen; }
inline const theme::Hsla& accent(const theme::Palette& p) { return p.accent; }
// on_accent reads the paper field rather than any accent field, and surface reads sheet.
inline const theme::Hsla& on_accent(const theme::Palette& p) { return p.paper; }
inline const theme::Hsla& success(const theme::Palette& p) { return p.success; }
inline const theme::Hsla& surface(const theme::Palette& p) { return p.sheet; }
inline const theme::Hsla& edge(const theme::Palette& p) { return p.border_soft; }
inline const theme::Hsla& strong(const theme::Palette& p) { return p.primary; }
inline const theme::Hsla& on_strong(const theme::Palette& p) { return p.on_primary; }
inline const theme::Hsla& warning_text(const theme::Palette& p) { return p.warning_text; }
inline const theme::Hsla& warning_wash(const theme::Palette& p) { return p.warning_soft; }
inline const theme::Hsla& warning_edge(const theme::Palette& p) { return p.warning_border; }
inline const theme::Hsla& control(const theme::Palette& p) { return p.panel; }
inline const theme::Hsla& accent_wash(const theme::Palette& p) { return p.accent_soft; }
inline const theme::Hsla& accent_text(const theme::Palette& p) { return p.accent_text; }

} // namespace kelvra::views::setup
