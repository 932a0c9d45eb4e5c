/*
 * Builds the stage screen's scene from the output state in fixed 1920×1080 coordinates.
 * stage_scene picks the lyrics, speaker or band layout and runs the matching Builder method, which
 * appends rectangles, images and fitted text items to one Layer. Builder keeps references to the
 * state, themes, asset folder and TextLayout. Its helpers each push items and return the height
 * they used, so the layout methods stack blocks downward by adding those heights. When a non-blank
 * stage message is set, every layout starts 96 units lower and a separate message-bar layer is
 * appended after the main one.
 */
#include "kelvra/render/stage.hpp"

#include "kelvra/render/layers.hpp"
#include "words.hpp"

#include "kelvra/base/lines.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace kelvra::render {

using words::blank;
using base::join_lines;

namespace fs = std::filesystem;
using model::Align;
using model::VAlign;

namespace {

constexpr Color white { 255, 255, 255, 255 };
constexpr Color grey { 142, 142, 147, 255 };
constexpr Color live_red { 255, 69, 58, 255 };
constexpr Color coral { 255, 105, 97, 255 };
constexpr Color amber { 255, 214, 10, 255 };
constexpr Color divider { 28, 28, 30, 255 };
constexpr Color strip { 14, 14, 15, 255 };
constexpr Color rule { 42, 42, 42, 255 };
constexpr Color pale { 174, 174, 178, 255 };
constexpr Color light { 199, 199, 204, 255 };
// Height of every label box; label() never reports more than this, so layouts that add it to y
// stay predictable.
constexpr float label_h = 28.8f;

// Settings for next_block: text size and colour, the gap between the rule and the label, the gap
// between the label and the slide text, and how many text lines the block may hold.
struct NextStyle {
    float size;
    Color color;
    float rule_gap;
    float label_gap;
    float lines;
};



// "Inter", no explicit weight, not italic, no shadow unless set afterwards.
Style inter(float size, float min, float lh, Color color, float tracking, bool bold, Align align, bool tabular = false)
{
    Style s;
    s.family = "Inter";
    s.size_pt = size;
    s.min_size_pt = min;
    s.line_height = lh;
    s.color = color;
    s.tracking = tracking;
    s.bold = bold;
    s.align = align;
    s.tabular = tabular;
    return s;
}

// Gathers everything for one stage frame into `layer`. The referenced objects must outlive it;
// stage_scene builds it and moves the layer out within one call.
struct Builder {
    const show::OutputState& state;
    const std::vector<model::Theme>& themes;
    const fs::path& assets;
    TextLayout& text;
    Layer layer;

    // Fits the words into the box through TextLayout, appends the item, and returns the fitted
    // item's height. Callers clamp that height to the box height before stacking.
    float fit(const std::string& words, const Style& style, Rect box, VAlign valign, bool prose = false)
    {
        layer.texts.push_back(text.fit_with(words, style, box, valign, prose));
        return layer.texts.back().height();
    }

    float label(const std::string& words, Color color, float x, float y, float w)
    {
        // Bold, uppercased 24 pt text that may shrink to 12 pt, with 0.08 tracking. The returned
        // height is capped at label_h.
        Style s = inter(24, 12, 1.2f, color, 0.08f, true, Align::Left);
        s.uppercase = true;
        return std::min(fit(words, s, { x, y, w, label_h }, VAlign::Top), label_h);
    }

    void current(const show::SlideContent& slide, Rect r, VAlign valign, float size)
    {
        // A box with zero or negative height draws nothing; this happens when the next-slide block
        // has used up the room.
        if (r.h <= 0)
            return;
        // An image slide adds its picture, stretched into r, only when `inside` yields a path;
        // otherwise nothing is drawn for it.
        if (slide.kind.kind == show::SlideKind::Case::DeckImage) {
            if (auto p = inside(assets, assets, slide.kind.image))
                layer.images.push_back({ *p, r, false, false });
            return;
        }
        // A text slide's lines are joined and fitted bold in white, shrinking to at most half the
        // given size.
        fit(join_lines(slide.lines), inter(size, size / 2, 1.15f, white, 0, true, Align::Left), r, valign);
    }

    // Draws the next slide anchored to `bottom`, a grey label above it and a 3-unit rule above the
    // label, then returns the rule's top. For lyrics (size 51, 2 lines, bottom 1020): hb = 122.4,
    // top = 897.6, label y = 897.6 − 9 − 28.8 = 859.8, rule y = 859.8 − 30 − 3 = 826.8, which is
    // returned.
    float next_block(const show::SlideContent& slide, const std::string& label_text, const NextStyle& ns, float x,
        float w, float bottom)
    {
        // Height of ns.lines lines at a 1.2 line height.
        const float hb = 1.2f * ns.size * ns.lines;
        float top;
        if (slide.kind.kind == show::SlideKind::Case::DeckImage) {
            if (auto p = inside(assets, assets, slide.kind.image))
                layer.images.push_back({ *p, { x, bottom - hb, std::min(16 * hb / 9, w), hb }, false, false });
            top = bottom - hb;
        } else {
            // The text is fitted at y 0 because its real height is known only afterwards; it is
            // then moved so that its bottom sits on `bottom`.
            TextItem t = text.fit_with(join_lines(slide.lines), inter(ns.size, ns.size / 2, 1.2f, ns.color, 0, true,
                                                                Align::Left),
                { x, 0, w, hb }, VAlign::Top, false);
            const float th = std::min(t.height(), hb);
            t.rect.y = bottom - th;
            layer.texts.push_back(std::move(t));
            top = bottom - th;
        }
        const float ly = top - ns.label_gap - label_h;
        label(label_text, grey, x, ly, w);
        layer.rects.push_back({ { x, ly - ns.rule_gap - 3, w, 3 }, rule, 0 });
        return ly - ns.rule_gap - 3;
    }

    // Shows the playing media's title and its remaining time, prefixed with "-". Returns the
    // height used, including a 39-unit gap below, or 0 when no media is set.
    float media_left(float size, float x, float y, float w)
    {
        const auto& media = state.stage.media;
        if (!media)
            return 0;
        const float hl = label(media->title, grey, x, y, w);
        // remaining_ms is unsigned, so it is capped at INT64_MAX before the cast to the signed
        // value that time_text takes.
        const std::uint64_t ms = std::min<std::uint64_t>(media->remaining_ms, INT64_MAX);
        const std::string words = "-" + time_text(static_cast<std::int64_t>(ms));
        // The final 10 seconds, 10 000 ms included, turn amber.
        const Color c = media->remaining_ms <= 10'000 ? amber : white;
        const float th = std::min(
            fit(words, inter(size, size / 2, 1.0f, c, 0, true, Align::Left, true), { x, y + hl + 9, w, size },
                VAlign::Top),
            size);
        return hl + 9 + th + 39;
    }

    // Each of the three lists is appended separately, and the order within each list is kept.
    void merge(const Layer& from)
    {
        layer.rects.insert(layer.rects.end(), from.rects.begin(), from.rects.end());
        layer.images.insert(layer.images.end(), from.images.begin(), from.images.end());
        layer.texts.insert(layer.texts.end(), from.texts.begin(), from.texts.end());
    }

    void lyrics(float top);
    void speaker(float top);
    void band(float top);
};

// Places a red pill with the current section label at top left, a right-aligned meta line at top
// right, the next slide along the bottom, and the current slide centred in the space between them.
void Builder::lyrics(float top)
{
    const show::StageState& S = state.stage;
    const show::OutputLabels& L = state.labels;
    const float y0 = top + 60;
    if (S.current && S.current->label && !blank(*S.current->label)) {
        Style s = inter(33, 16.5f, 1.2f, white, 0.06f, true, Align::Left);
        s.uppercase = true;
        // Fitted in a placeholder box, then repositioned: the pill is the measured uppercase width
        // (capped at 876) plus 42, starting at 84, and the text starts 21 inside it at 105.
        TextItem t = text.fit_with(*S.current->label, s, { 0, 0, 876, 58 }, VAlign::Center, false);
        const float w = std::min(text.measure_tracked(upper_cased(*S.current->label), 33, 0.06f, true), 876.0f);
        layer.rects.push_back({ { 84, y0, w + 42, 58 }, live_red, 12 });
        t.rect = { 105, y0, w + 4, 58 };
        layer.texts.push_back(std::move(t));
    }
    if (S.current && S.position) {
        // The meta template is filled with the position and the title, using an empty string when
        // there is no title.
        std::string meta = show::OutputLabels::fill(L.meta, S.position->first, S.position->second,
            S.title.value_or(""));
        // Repeatedly trims spaces and middle dots from both ends until neither end changes, so an
        // empty fill leaves no dangling separator. For " · 2/5": the space is removed, then the
        // dot, then the next space, giving "2/5".
        auto strip_end = [](std::string& s) {
            const std::string middle_dot = "\u00B7";
            for (bool changed = true; changed;) {
                changed = false;
                if (!s.empty() && s.front() == ' ') {
                    s.erase(0, 1);
                    changed = true;
                }
                if (!s.empty() && s.back() == ' ') {
                    s.pop_back();
                    changed = true;
                }
                if (s.starts_with(middle_dot)) {
                    s.erase(0, middle_dot.size());
                    changed = true;
                }
                if (s.ends_with(middle_dot)) {
                    s.erase(s.size() - middle_dot.size());
                    changed = true;
                }
            }
        };
        strip_end(meta);
        // Nothing is drawn when only separators and spaces were left.
        if (!meta.empty())
            fit(meta, inter(33, 16.5f, 1.2f, grey, 0, true, Align::Right), { 960, y0, 876, 58 }, VAlign::Center);
    }
    // Bottom of the current slide's area: 1020 without a next slide, otherwise 30 above the next
    // block's rule.
    float cb = 1020;
    if (S.next)
        cb = next_block(*S.next, L.next, { 51, pale, 30, 9, 2 }, 84, 1752, 1020) - 30;
    const float y = y0 + 88;
    if (S.current) {
        const bool words = std::any_of(S.current->lines.begin(), S.current->lines.end(),
            [](const std::string& l) { return !blank(l); });
        // A slide with no visible words gives way to the media countdown while media plays; with
        // no media it is still drawn, so an image slide without lines still shows.
        if (words || !S.media)
            current(*S.current, { 84, y, 1752, cb - y }, VAlign::Center, 108);
        else
            media_left(144, 84, y, 1752);
    } else {
        media_left(144, 84, y, 1752);
    }
}

// Draws the current slide picture and its notes in a left column, with a divider at x 1350. A
// right column from x 1398 holds the clock, the first on-stage timer and the media countdown, with
// the next slide's picture pinned to the bottom.
void Builder::speaker(float top)
{
    const show::StageState& S = state.stage;
    const show::OutputLabels& L = state.labels;
    const model::Theme theme = resolve_theme(themes, S.theme);
    layer.rects.push_back({ { 1350, top, 3, 1080 - top }, divider, 0 });
    // Lower limit for the left column and for the next-slide picture.
    const float b = 1032;
    float y = top + 48;
    if (S.current && S.position) {
        const float h = label(show::OutputLabels::fill(L.now_slide, S.position->first, S.position->second, ""), coral,
            54, y, 1242);
        y += h + 27;
    }
    if (S.current) {
        // The picture takes 60% of the remaining height, clamped to 0–450, at 16:9. From y 103.8:
        // (1032 − 103.8) × 0.6 = 556.9, so the height is 450 and the width 800.
        const float ph = std::clamp((b - y) * 0.6f, 0.0f, 450.0f);
        const float pw = 16 * ph / 9;
        merge(slide_picture(*S.current, theme, { 54, y, pw, ph }, 12, assets, text));
        // Notes appear under the picture only when they are non-blank, and are skipped when the
        // label leaves no room above b.
        if (S.current->notes && !blank(*S.current->notes)) {
            float y2 = y + ph + 27;
            y2 += label(L.notes, grey, 54, y2, 1242) + 12;
            if (b > y2)
                fit(*S.current->notes, inter(45, 22.5f, 1.35f, white, 0, true, Align::Left), { 54, y2, 1242, b - y2 },
                    VAlign::Top, true);
        }
    }
    const float x = 1398;
    const float w = 477;
    // The right column restarts at the top.
    y = top + 48;
    if (!S.clock.empty()) {
        const float h = label(L.clock, grey, x, y, w);
        const float ht = fit(S.clock, inter(96, 48, 1.0f, white, 0, true, Align::Left, true), { x, y + h + 9, w, 96 },
            VAlign::Top);
        y += h + 9 + std::min(ht, 96.0f);
    }
    // Only the first timer marked on_stage is shown.
    const auto timer = std::find_if(S.timers.begin(), S.timers.end(), [](const show::TimerView& t) { return t.on_stage; });
    if (timer != S.timers.end()) {
        y += 39;
        const float h = label(timer->name, grey, x, y, w);
        // A count-up timer is always white. A countdown turns red at or past zero and amber within
        // the last 300 000 ms; otherwise it is white.
        const Color c = timer->counts_up ? white
            : timer->remaining_ms <= 0   ? live_red
            : timer->remaining_ms <= 300'000 ? amber
                                           : white;
        const float ht = fit(time_text(timer->remaining_ms), inter(144, 72, 1.0f, c, 0, true, Align::Left, true),
            { x, y + h + 9, w, 144 }, VAlign::Top);
        y += h + 9 + std::min(ht, 144.0f);
        if (timer->total_ms) {
            std::string of = L.timer_of;
            const std::string total = time_text(*timer->total_ms);
            // Every "{total}" is replaced. The search resumes after the inserted text, so a total
            // that contains the placeholder cannot loop forever.
            for (std::size_t at = of.find("{total}"); at != std::string::npos; at = of.find("{total}", at + total.size()))
                of.replace(at, 7, total);
            fit(of, inter(27, 13.5f, 1.2f, pale, 0, false, Align::Left), { x, y, w, 33 }, VAlign::Top);
        }
    }
    // The media block's height is not added to y, because the next picture is anchored to the
    // bottom instead.
    media_left(96, x, y + 39, w);
    if (S.next) {
        // 477 × 9 / 16 = 268.3125, the 16:9 height for the column width.
        const float ph = 268.3125f;
        label(L.next, grey, x, b - ph - 9 - label_h, w);
        merge(slide_picture(*S.next, theme, { x, b - ph, w, ph }, 9, assets, text));
    }
}

// Draws the current slide in a left area, with an optional coral section label above it and the
// next-slide block below it. A right column holds the clock, title, slide count, media and notes.
// An optional arrangement strip of chips runs along the bottom.
void Builder::band(float top)
{
    const show::StageState& S = state.stage;
    const show::OutputLabels& L = state.labels;
    // When a strip is present, content stops at 942, leaving 138 units for the strip.
    const float cb = S.arrangement_strip.empty() ? 1080 : 942;
    layer.rects.push_back({ { 1470, top, 3, cb - top }, divider, 0 });
    float y = top + 54;
    if (S.current && S.current->label && !blank(*S.current->label)) {
        Style s = inter(30, 15, 1.2f, coral, 0.08f, true, Align::Left);
        s.uppercase = true;
        y += std::min(fit(*S.current->label, s, { 60, y, 1350, 36 }, VAlign::Top), 36.0f) + 27;
    }
    float end = cb - 42;
    if (S.next)
        end = next_block(*S.next, L.next, { 48, light, 33, 12, 2 }, 60, 1350, cb - 42) - 27;
    if (S.current)
        current(*S.current, { 60, y, 1350, end - y }, VAlign::Top, 84);

    const float x = 1521;
    const float w = 351;
    y = top + 48;
    if (!S.clock.empty()) {
        const float h = label(L.clock, grey, x, y, w);
        const float ht = fit(S.clock, inter(114, 57, 1.0f, white, 0, true, Align::Left, true),
            { x, y + h + 9, w, 114 }, VAlign::Top);
        y += h + 9 + std::min(ht, 114.0f);
    }
    if (S.current && S.position) {
        y += 42;
        if (S.title && !blank(*S.title))
            y += label(*S.title, grey, x, y, w) + 9;
        y += std::min(fit(show::OutputLabels::fill(L.slide_of, S.position->first, S.position->second, ""),
                          inter(30, 15, 1.2f, light, 0, false, Align::Left), { x, y, w, 36 }, VAlign::Top),
            36.0f);
    }
    // hm is 0 without media, so the notes then start right below the slide count.
    const float hm = media_left(72, x, y + 42, w);
    if (S.current && S.current->notes && !blank(*S.current->notes)) {
        float ny = y + 42 + hm;
        ny += label(L.notes, grey, x, ny, w) + 12;
        // Notes are fitted only when room is left above cb − 42.
        if (cb - 42 > ny)
            fit(*S.current->notes, inter(36, 18, 1.3f, white, 0, true, Align::Left), { x, ny, w, cb - 42 - ny },
                VAlign::Top, true);
    }

    if (S.arrangement_strip.empty())
        return;
    layer.rects.push_back({ { 0, 942, 1920, 138 }, strip, 0 });
    layer.rects.push_back({ { 0, 942, 1920, 3 }, divider, 0 });
    const float wo = text.measure_tracked(L.order, 27, 0, false);
    fit(L.order, inter(27, 13.5f, 1.2f, grey, 0, false, Align::Right), { 1860 - wo - 8, 945, wo + 8, 135 },
        VAlign::Center);
    std::vector<std::string> chips;
    for (const std::string& entry : S.arrangement_strip)
        chips.push_back(show::short_label(entry));
    const std::size_t count = chips.size();
    // Chip font size and gap; both are scaled by the same factor below.
    float fs = 36;
    float g = 18;
    // A strip may hold any number of entries, but only a screenful of chips
    // shows: each chip is measured when first needed, at the size in use.
    std::vector<std::optional<float>> widths(count);
    // A chip is its bold text width plus fs of padding on each side, cached until the size
    // changes.
    auto width = [&](std::size_t i) {
        if (!widths[i])
            widths[i] = text.measure_tracked(chips[i], fs, 0, true) + 2 * fs;
        return *widths[i];
    };
    auto span = [&](std::size_t lo, std::size_t hi) {
        float sum = 0;
        for (std::size_t i = lo; i < hi; ++i)
            sum += width(i);
        // The widths plus a gap between each neighbouring pair; callers pass only ranges with hi >
        // lo.
        return sum + static_cast<float>(hi - lo - 1) * g;
    };
    // Whether all chips take more than `limit`, measuring no further than
    // needed to tell: the partial sums only grow.
    auto wider_than = [&](float limit) {
        float sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            sum += width(i);
            if (sum + static_cast<float>(i) * g > limit)
                return true;
        }
        return false;
    };
    // Chips start at x 60; the space they may fill ends 48 before the caption.
    const float room = 1800 - wo - 48;
    if (wider_than(room)) {
        // Below 0.7 of the size chips no longer shrink.
        const float k = wider_than(room / 0.7f) ? 0.7f : std::max(room / span(0, count), 0.7f);
        fs = 36 * k;
        g = 18 * k;
        // Cached widths were measured at the old size and must be measured again.
        std::fill(widths.begin(), widths.end(), std::nullopt);
    }
    std::size_t lo = 0;
    std::size_t hi = count;
    // No live entry: an index past every chip.
    const std::size_t live = S.arrangement_live ? std::min<std::uint64_t>(*S.arrangement_live, count - 1) : count;
    // Still too wide: a window starts at the live chip, or at the first chip when none is live,
    // and grows one chip right and then one chip left per pass while the span fits the room.
    if (wider_than(room)) {
        lo = live < count ? live : 0;
        hi = lo + 1;
        for (bool grew = true; grew;) {
            grew = false;
            if (hi < count && span(lo, hi + 1) <= room) {
                ++hi;
                grew = true;
            }
            if (lo > 0 && span(lo - 1, hi) <= room) {
                --lo;
                grew = true;
            }
        }
    }
    // Chip height is 2.4 × fs, capped at 84, centred in the 135 units below the 3-unit divider. At
    // fs 36: 86.4 becomes 84, so cy = 945 + 25.5 = 970.5.
    const float ch = std::min(2.4f * fs, 84.0f);
    const float cy = 945 + (135 - ch) / 2;
    float cx = 60;
    for (std::size_t i = lo; i < hi; ++i) {
        // The live chip is red and the others use the divider colour. The corner radius is 15 at a
        // height of 84 and scales with the height.
        layer.rects.push_back({ { cx, cy, width(i), ch }, i == live ? live_red : divider, 15 * ch / 84 });
        // Built directly rather than fitted, so the chip text stays on one line at exactly fs.
        TextItem t;
        t.lines = { chips[i] };
        t.family = "Inter";
        t.rect = { cx, cy, width(i), ch };
        t.size = fs;
        t.line_height = 1.15f;
        // Chips before the live one are grey; with no live entry, all are white.
        t.color = live < count && i < live ? grey : white;
        t.bold = true;
        t.align = Align::Center;
        t.valign = VAlign::Center;
        layer.texts.push_back(std::move(t));
        cx += width(i) + g;
    }
}

// Draws a 96-high bar across the top, white or amber by flash phase, with a black uppercase label
// at the left and the message fitted to its right.
Layer message_bar(const std::string& message, const std::string& label, bool flash_on, TextLayout& text)
{
    Layer layer;
    layer.rects.push_back({ { 0, 0, 1920, 96 }, flash_on ? white : amber, 0 });
    Style ls = inter(22.5f, 11.25f, 1.2f, { 0, 0, 0, 255 }, 0.08f, true, Align::Left);
    ls.uppercase = true;
    const float wl = text.measure_tracked(upper_cased(label), 22.5f, 0.08f, true);
    // fit_with narrows the width by 1 + 0.08 / 0.55 ≈ 1.145 for this tracking. A box 1.5 times the
    // measured width keeps that narrowing from cutting into the label; the item is then placed at
    // x 60 with the measured width.
    TextItem l = text.fit_with(label, ls, { 0, 0, 1.5f * wl + 8, 96 }, VAlign::Center, false);
    l.rect = { 60, 0, wl + 8, 96 };
    layer.texts.push_back(std::move(l));
    // The message starts 24 units after the label's box (60 + wl + 24), runs to 1860, and may
    // shrink from 45 to 28 pt.
    layer.texts.push_back(text.fit_with(message, inter(45, 28, 1.15f, { 0, 0, 0, 255 }, 0, true, Align::Left),
        { wl + 84, 4, 1860 - (wl + 84), 88 }, VAlign::Center, false));
    return layer;
}

}

// A message that is blank counts as none: there is no bar and no 96-unit offset.
SceneSpec stage_scene(const show::OutputState& state, const std::vector<model::Theme>& themes,
    std::optional<bool> flash, const fs::path& assets, TextLayout& text)
{
    const show::StageState& S = state.stage;
    const bool message = S.stage_message && !blank(*S.stage_message);
    const float top = message ? 96 : 0;
    Builder builder { state, themes, assets, text, {} };
    const bool on_stage_timer
        = std::any_of(S.timers.begin(), S.timers.end(), [](const show::TimerView& t) { return t.on_stage; });
    // With nothing to show, no layout runs. The empty layer is still pushed first, so the message
    // bar is always the second layer.
    const bool empty = !S.current && !S.next && S.clock.empty() && !on_stage_timer && !S.media;
    if (!empty) {
        switch (S.layout) {
        case show::StageLayout::Lyrics:
            builder.lyrics(top);
            break;
        case show::StageLayout::Speaker:
            builder.speaker(top);
            break;
        case show::StageLayout::Band:
            builder.band(top);
            break;
        }
    }
    SceneSpec spec;
    spec.layers.push_back(std::move(builder.layer));
    // Without a flash phase the bar is amber.
    if (message)
        spec.layers.push_back(message_bar(*S.stage_message, state.labels.message, flash.value_or(false), text));
    return spec;
}

}
