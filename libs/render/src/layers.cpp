#include "kelvra/render/layers.hpp"
#include "words.hpp"

#include "kelvra/base/lines.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/model/builtin_themes.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

namespace kelvra::render {

using words::blank;
using base::join_lines;

namespace fs = std::filesystem;
using model::Align;
using model::TextRole;
using model::VAlign;

namespace {

constexpr float canvas_w = 1920;
constexpr float canvas_h = 1080;
// The middle 60% of each axis: 384 = 0.2 × 1920 and 1152 = 0.6 × 1920, likewise 216 and 648 of
// 1080.
constexpr Rect logo_box { 384, 216, 1152, 648 };
// 24% of the canvas height; serves as the message text's fit height and as the cap on its counted
// height.
constexpr float message_fit_h = 259.2f;
constexpr Color message_bar_color { 255, 255, 255, 222 };


bool has_dotdot(const fs::path& p)
{
    return std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

// Lexically: `p` has every component of `folder` first.
bool starts_with(const fs::path& p, const fs::path& folder)
{
    // Empty components of folder, which a trailing separator yields, are skipped. Example: "/a/bc"
    // does not start with "/a/b", because "bc" differs from "b".
    auto a = p.begin();
    for (auto b = folder.begin(); b != folder.end(); ++b, ++a) {
        if (b->empty())
            continue; // a trailing separator
        if (a == p.end() || *a != *b)
            return false;
    }
    return true;
}


std::uint8_t scaled_alpha(std::uint8_t a, float f)
{
    // Example: alpha 255 scaled by 0.8 gives 204.
    return static_cast<std::uint8_t>(std::clamp(std::round(static_cast<float>(a) * f), 0.0f, 255.0f));
}

std::optional<fs::path> picture(const fs::path& assets, const fs::path& base, const std::string& path)
{
    auto resolved = inside(assets, base, path);
    if (!resolved)
        base::log("[render] picture \"{}\" refused: outside the assets folder", path);
    return resolved;
}

struct SafeBox {
    float mx, my, w, h;
};

SafeBox safe_box(const model::Theme& theme)
{
    // NaN counts as 0 and the percentage is clamped to 0–25. Example: 5% gives margins of 96 and
    // 54 and a box of 1728×972.
    const float p = std::clamp(std::isnan(theme.safe_area_pct) ? 0.0f : theme.safe_area_pct, 0.0f, 25.0f) / 100.0f;
    const float mx = canvas_w * p;
    const float my = canvas_h * p;
    return { mx, my, canvas_w - 2 * mx, canvas_h - 2 * my };
}

Style message_style()
{
    Style s;
    s.family = "Inter";
    s.size_pt = 48;
    s.min_size_pt = 30;
    s.line_height = 1.2f;
    s.color = { 10, 12, 22, 255 };
    s.bold = true;
    s.align = Align::Center;
    return s;
}

void canvas_layers(const model::CanvasSlide& slide, const fs::path& assets, TextLayout& text,
    std::vector<Layer>& out)
{
    out.emplace_back();
    int top_rank = -1;
    // Ranks are shapes 0, images 1 and text 2. An element whose rank is below the highest already
    // in the current layer opens a new layer. Example: text, shape, image gives layer {text}, then
    // layer {shape, image}.
    auto place = [&](int rank) -> Layer& {
        if (top_rank > rank) {
            out.emplace_back();
            top_rank = -1;
        }
        top_rank = std::max(top_rank, rank);
        return out.back();
    };
    for (const model::Element& element : slide.elements) {
        const model::Frame& f = element.frame;
        const Rect frame { f.x, f.y, f.w, f.h };
        if (const auto* t = std::get_if<model::CanvasText>(&element.kind.value)) {
            if (blank(t->text))
                continue;
            Style s;
            s.family = t->style.family;
            s.size_pt = t->style.size_pt;
            // Autofit lets text shrink to half its size; otherwise the minimum equals the size.
            // Weights of 600 and up draw bold.
            s.min_size_pt = t->autofit ? t->style.size_pt / 2 : t->style.size_pt;
            s.line_height = 1.2f;
            s.color = t->style.color;
            s.bold = t->style.weight >= 600;
            s.shadow = t->style.shadow;
            s.align = t->style.align;
            TextItem item = text.fit_with(t->text, s, frame, t->style.valign, true);
            item.tag = TextTag { TextTag::Case::Element, element.id };
            place(2).texts.push_back(std::move(item));
        } else if (const auto* i = std::get_if<model::CanvasImage>(&element.kind.value)) {
            auto path = picture(assets, assets / "media", i->path);
            // The slot is taken even when the path is refused, so layer splitting does not depend
            // on the picture.
            Layer& layer = place(1);
            if (path)
                layer.images.push_back({ *path, frame, false, i->fit == model::ImageFit::Cover });
        } else if (const auto* sh = std::get_if<model::CanvasShape>(&element.kind.value)) {
            // With neither fill nor stroke there is nothing to draw. Negative stroke widths become
            // 0.
            if (!sh->fill && !sh->stroke)
                continue;
            ShapeItem item;
            item.rect = frame;
            item.radius = sh->shape.kind == model::ShapeKind::Case::RoundedRect ? sh->shape.radius : 0;
            item.ellipse = sh->shape.kind == model::ShapeKind::Case::Ellipse;
            item.fill = sh->fill.value_or(Color { 0, 0, 0, 0 });
            item.stroke = sh->stroke ? sh->stroke->color : Color { 0, 0, 0, 0 };
            item.stroke_width = sh->stroke ? std::max(sh->stroke->width, 0.0f) : 0;
            place(0).shapes.push_back(item);
        }
    }
}

}

// Compares only the fields that the kind uses, so unused colour or path values never make two
// backgrounds differ.
bool operator==(const Bg& a, const Bg& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Bg::Case::Black:
        return true;
    case Bg::Case::Color:
        return a.color == b.color;
    case Bg::Case::Image:
        return a.path == b.path;
    case Bg::Case::Video:
        return a.path == b.path && a.color == b.color && a.looping == b.looping;
    }
    return false;
}

// The pictures a scene needs decoded: an image background and every layer image. Video is not
// included.
std::vector<fs::path> scene_pictures(const SceneSpec& spec)
{
    std::vector<fs::path> out;
    if (spec.bg.kind == Bg::Case::Image)
        out.push_back(spec.bg.path);
    for (const Layer& layer : spec.layers)
        for (const ImageItem& image : layer.images)
            out.push_back(image.path);
    return out;
}

// Falls back from the wanted id to the first theme given, then to the first bundled theme when the
// list is empty.
model::Theme resolve_theme(const std::vector<model::Theme>& themes, const std::optional<model::ItemId>& wanted)
{
    if (wanted) {
        for (const model::Theme& theme : themes)
            if (theme.id == *wanted)
                return theme;
    }
    if (!themes.empty())
        return themes.front();
    return model::bundled_themes().front();
}

// Returns base joined with path, not its canonical form. It gives nullopt for empty input, any
// ".." component, a join not lexically under assets (compared as given and with both made
// absolute), a filesystem error, or a canonical form outside the canonical assets folder. Example:
// base assets/media and "a.png" give assets/media/a.png. An absolute path passes only if it
// already lies under assets.
std::optional<fs::path> inside(const fs::path& assets, const fs::path& base, const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    const fs::path given(path);
    if (has_dotdot(given))
        return std::nullopt;
    const fs::path joined_path = given.is_absolute() ? given : base / given;
    if (!starts_with(joined_path, assets) && !starts_with(fs::absolute(joined_path), fs::absolute(assets)))
        return std::nullopt;
    // A link inside the folder may not lead out of it.
    std::error_code ec;
    // weakly_canonical resolves links in the parts that exist, so a link inside assets that points
    // elsewhere fails the final check.
    const fs::path real_assets = fs::weakly_canonical(assets, ec);
    if (ec)
        return std::nullopt;
    const fs::path real = fs::weakly_canonical(joined_path, ec);
    if (ec || !starts_with(real, real_assets))
        return std::nullopt;
    return joined_path;
}

Bg theme_bg(const model::Theme& theme, const fs::path& assets)
{
    switch (theme.background.kind) {
    case model::ThemeBackground::Case::Color:
        return Bg::solid(theme.background.color);
    case model::ThemeBackground::Case::Image:
        // Theme pictures resolve under the media subfolder. A video's backdrop defaults to opaque
        // black, and the video always loops.
        return Bg::image(assets / "media" / theme.background.path);
    case model::ThemeBackground::Case::Video:
        return Bg::video(assets / "media" / theme.background.path, theme.backdrop.value_or(Color { 0, 0, 0, 255 }),
            true);
    }
    return Bg::black();
}

// Only image and video backgrounds are checked, and any refusal gives black. The path must already
// lie lexically under assets, and its relative form goes through inside so that links are checked
// too.
Bg contained(const Bg& bg, const fs::path& assets)
{
    if (bg.kind != Bg::Case::Image && bg.kind != Bg::Case::Video)
        return bg;
    if (has_dotdot(bg.path) || !starts_with(bg.path, assets))
        return Bg::black();
    const fs::path relative = bg.path.lexically_relative(assets);
    if (!inside(assets, assets, relative.string())) {
        base::log("[render] picture \"{}\" refused: outside the assets folder", bg.path.string());
        return Bg::black();
    }
    return bg;
}

// The WCAG contrast ratio of the two colours' relative luminance after sRGB linearisation,
// ignoring alpha. It runs from 1 for equal luminance to 21 for black against white.
float contrast(Color a, Color b)
{
    auto channel = [](std::uint8_t v) {
        const float c = static_cast<float>(v) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    auto luminance = [&](Color c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); };
    const float la = luminance(a);
    const float lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Style role_style(const model::Theme& theme, TextRole role, std::optional<Color> k)
{
    const model::TextStyleSpec& spec = model::style_for(theme, role);
    Style s;
    s.family = spec.family;
    s.size_pt = spec.size_pt;
    s.min_size_pt = spec.min_size_pt;
    s.line_height = spec.line_height;
    s.color = spec.color;
    s.tracking = spec.tracking;
    s.weight = spec.weight;
    s.italic = spec.italic;
    s.uppercase = spec.uppercase;
    s.bold = spec.bold;
    s.shadow = spec.shadow;
    s.align = spec.align;
    // When the background colour is known and the ratio is below 3, the text becomes white or a
    // dark tone, whichever contrasts more, and keeps the theme's alpha.
    if (k && contrast(s.color, *k) < 3.0f) {
        const Color white { 255, 255, 255, 255 };
        const Color dark { 20, 24, 33, 255 };
        const Color use = contrast(white, *k) >= contrast(dark, *k) ? white : dark;
        s.color = { use.r, use.g, use.b, s.color.a };
    }
    return s;
}

// Examples: 65 000 gives "1:05", 3 725 000 gives "1:02:05" and -5 000 gives "-0:05". Partial
// seconds are dropped, so 1 999 gives "0:01".
std::string time_text(std::int64_t ms)
{
    // The magnitude of the most negative value does not fit a signed type.
    const std::uint64_t m = ms < 0 ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
    const char* sign = ms < 0 ? "-" : "";
    const std::uint64_t s = m / 1000;
    if (m < 3'600'000)
        return fmt::format("{}{}:{:02}", sign, s / 60, s % 60);
    return fmt::format("{}{}:{:02}:{:02}", sign, s / 3600, (s / 60) % 60, s % 60);
}

SceneSpec audience_scene(const show::OutputState& state, const model::Theme& theme,
    const std::optional<std::string>& logo, const fs::path& assets, TextLayout& text)
{
    const show::AudienceState& a = state.audience;
    const show::OutputLabels& labels = state.labels;
    const SafeBox sb = safe_box(theme);
    const Rect safe { sb.mx, sb.my, sb.w, sb.h };
    SceneSpec spec;

    // Only black and solid colours yield a colour for role_style's contrast check; pictures and
    // video yield none.
    auto contrast_of = [](const Bg& bg) -> std::optional<Color> {
        switch (bg.kind) {
        case Bg::Case::Black:
            return Color { 0, 0, 0, 255 };
        case Bg::Case::Color:
            return bg.color;
        default:
            return std::nullopt;
        }
    };

    // 1. Overrides draw nothing else.
    if (a.override_) {
        if (*a.override_ == show::Override::Black)
            return spec;
        // With a logo, the scene holds only the logo in the central box, or nothing if its path is
        // refused; no background is chosen.
        if (logo) {
            if (auto path = picture(assets, assets, *logo)) {
                Layer layer;
                layer.images.push_back({ *path, logo_box, false, false });
                spec.layers.push_back(std::move(layer));
            }
            return spec;
        }
        spec.bg = contained(theme_bg(theme, assets), assets);
        const std::string& words = labels.church && !blank(*labels.church) ? *labels.church : labels.welcome;
        Style s = role_style(theme, TextRole::Lyric, contrast_of(spec.bg));
        s.align = Align::Center;
        Layer layer;
        layer.texts.push_back(text.fit_with(words, s, safe, VAlign::Center, false));
        spec.layers.push_back(std::move(layer));
        return spec;
    }

    // 2-3. The slide shown and the background.
    const show::SlideContent* slide = a.slide && !a.slide->stage_only ? &*a.slide : nullptr;
    using Kind = show::SlideKind::Case;
    const Kind kind = slide ? slide->kind.kind : Kind::Lyric;
    // The background is chosen in this order: black behind a deck picture, an explicit background,
    // black when backgrounds are suppressed, a canvas slide's own background, then the theme's.
    // Explicit backgrounds resolve directly under assets, while canvas and theme ones resolve
    // under assets/media.
    if (slide && kind == Kind::DeckImage) {
        spec.bg = Bg::black();
    } else if (a.background) {
        switch (a.background->kind) {
        case show::BackgroundRef::Case::Color:
            spec.bg = Bg::solid(a.background->color);
            break;
        case show::BackgroundRef::Case::Image:
            spec.bg = Bg::image(assets / a.background->path);
            break;
        case show::BackgroundRef::Case::Video:
            spec.bg = Bg::video(assets / a.background->path, { 0, 0, 0, 255 }, a.background->looping);
            break;
        }
    } else if (a.background_suppressed) {
        spec.bg = Bg::black();
    } else if (slide && kind == Kind::Canvas) {
        const model::CanvasBackground& cb = slide->kind.canvas.background;
        switch (cb.kind) {
        case model::CanvasBackground::Case::Theme:
            spec.bg = theme_bg(theme, assets);
            break;
        case model::CanvasBackground::Case::Color:
            spec.bg = Bg::solid(cb.color);
            break;
        case model::CanvasBackground::Case::Image:
            spec.bg = Bg::image(assets / "media" / cb.path);
            break;
        case model::CanvasBackground::Case::Video:
            spec.bg = Bg::video(assets / "media" / cb.path, { 0, 0, 0, 255 }, true);
            break;
        }
    } else {
        spec.bg = theme_bg(theme, assets);
    }
    // Every choice above is confined here, so a refused path shows black.
    spec.bg = contained(spec.bg, assets);
    const std::optional<Color> k = contrast_of(spec.bg);

    Layer base;
    Layer overlay;
    std::vector<Layer> canvas;

    // 6. Deck picture.
    if (slide && kind == Kind::DeckImage) {
        if (auto path = picture(assets, assets, slide->kind.image))
            base.images.push_back({ *path, { 0, 0, canvas_w, canvas_h }, true, false });
    }

    // 7. Message bar.
    std::optional<float> bar_top;
    if (a.message && !blank(*a.message)) {
        TextItem t = text.fit_with(*a.message, message_style(), { 0, 0, 1800, message_fit_h }, VAlign::Center, false);
        // The bar height is the text height, capped at message_fit_h, plus 40, and never under
        // 126; the bar sits on the canvas bottom. Example: text 60 high gives max(100, 126) = 126
        // and a top of 954. The 1800-wide text box at x = 60 leaves 60 on each side.
        const float hb = std::max(std::min(t.height(), message_fit_h) + 40.0f, 126.0f);
        const float top = canvas_h - hb;
        overlay.rects.push_back({ { 0, top, canvas_w, hb }, message_bar_color, 0 });
        t.rect = { 60, top, 1800, hb };
        overlay.texts.push_back(std::move(t));
        bar_top = top;
    }

    // 8. Copyright.
    std::optional<TextItem> copyright;
    std::optional<float> copyright_top;
    if (a.copyright && slide) {
        const Style c = role_style(theme, TextRole::Copyright, k);
        const float e = bar_top ? *bar_top - 12 : canvas_h - sb.my / 2;
        const float hc = 2 * c.size_pt * c.line_height;
        copyright = text.fit_with(*a.copyright, c, { sb.mx, e - hc, sb.w, hc }, VAlign::Bottom, false);
        copyright_top = e - copyright->height();
    }

    // 9. What slide text and countdown must stay above.
    std::optional<float> limit;
    if (bar_top)
        limit = (copyright_top ? std::min(*copyright_top, *bar_top) : *bar_top) - 24;

    // 10. Slide content.
    if (slide && kind == Kind::Canvas) {
        canvas_layers(slide->kind.canvas, assets, text, canvas);
    } else if (slide && kind == Kind::Lyric) {
        const Style l = role_style(theme, TextRole::Lyric, k);
        const std::string words = join_lines(slide->lines);
        TextItem t;
        if (theme.lyric_position == model::LyricPosition::Center) {
            t = text.fit_with(words, l, safe, VAlign::Center, false);
            // The centred block ends at sb.my + (sb.h + height) / 2. If that passes the limit, the
            // text is refitted into the safe area above the limit, at least 1 tall.
            if (limit && sb.my + (sb.h + t.height()) / 2 > *limit)
                t = text.fit_with(words, l, { sb.mx, sb.my, sb.w, std::max(*limit - sb.my, 1.0f) }, VAlign::Center,
                    false);
        } else {
            const float top = sb.my + 0.35f * sb.h;
            float bottom = sb.my + sb.h;
            if (limit)
                bottom = std::min(bottom, *limit);
            if (copyright_top)
                bottom = std::min(bottom, *copyright_top - 12);
            t = text.fit_with(words, l, { sb.mx, top, sb.w, std::max(bottom - top, 1.0f) }, VAlign::Bottom, false);
        }
        t.tag = TextTag { TextTag::Case::Slide, {} };
        base.texts.push_back(std::move(t));
    } else if (slide && kind == Kind::Scripture) {
        const model::ReferenceBand band = theme.scripture_reference_band();
        const bool has_ref = slide->label && !blank(*slide->label);
        const float reserved = has_ref ? band.height + band.gap : 0;
        Style v = role_style(theme, TextRole::ScriptureText, k);
        v.size_pt = std::max(v.size_pt, theme.scripture_max_pt());
        const std::string words = join_lines(slide->lines);
        float box = std::min(std::max(sb.h - band.height - band.gap, 0.0f), std::max(sb.h - reserved, 1.0f));
        TextItem t = text.fit_with(words, v, { sb.mx, sb.my, sb.w, box }, VAlign::Top, true);
        float th = std::min(t.height(), box);
        // The verse and reference block is centred in the safe area. If its bottom would pass the
        // limit, the verse is refitted and centred within the room above the limit.
        float y = sb.my + std::max((sb.h - th - reserved) / 2, 0.0f);
        if (limit && y + th + reserved > *limit) {
            const float room = std::max(*limit - sb.my, 1.0f);
            box = std::min(std::max(sb.h - band.height - band.gap, 0.0f), std::max(room - reserved, 1.0f));
            t = text.fit_with(words, v, { sb.mx, sb.my, sb.w, box }, VAlign::Top, true);
            th = std::min(t.height(), box);
            y = sb.my + std::max((room - th - reserved) / 2, 0.0f);
        }
        t.rect = { sb.mx, y, sb.w, th };
        base.texts.push_back(std::move(t));
        if (has_ref)
            base.texts.push_back(text.fit_with(*slide->label, role_style(theme, TextRole::ScriptureRef, k),
                { sb.mx, y + th + band.gap, sb.w, band.height }, VAlign::Top, false));
    }
    if (copyright)
        base.texts.push_back(std::move(*copyright));

    // 11. Countdown.
    if (!slide && a.countdown) {
        const Style l = role_style(theme, TextRole::Lyric, k);
        auto block = [&](float size, float min, float lh, float tracking, Color color, bool bold, bool shadow,
                         bool tabular) {
            Style s;
            s.family = l.family;
            s.weight = l.weight;
            s.italic = l.italic;
            s.uppercase = l.uppercase;
            s.size_pt = size;
            s.min_size_pt = min;
            s.line_height = lh;
            s.tracking = tracking;
            s.color = color;
            s.bold = bold;
            s.shadow = shadow;
            s.tabular = tabular;
            s.align = Align::Center;
            return s;
        };
        std::vector<std::pair<std::string, Style>> blocks;
        blocks.emplace_back(labels.starts_in,
            block(51, 25.5f, 1.2f, l.tracking, { l.color.r, l.color.g, l.color.b, scaled_alpha(l.color.a, 0.8f) },
                true, false, false));
        blocks.emplace_back(time_text(a.countdown->remaining_ms),
            block(270, 135, 1.0f, -0.02f, l.color, true, true, true));
        if (a.countdown->church && !blank(*a.countdown->church))
            blocks.emplace_back(*a.countdown->church,
                block(36, 18, 1.2f, l.tracking, { l.color.r, l.color.g, l.color.b, scaled_alpha(l.color.a, 0.6f) },
                    false, false, false));
        std::vector<TextItem> items;
        // The blocks stack with 18 between them, so total starts with the gaps and then adds each
        // fitted height.
        float total = 18.0f * static_cast<float>(blocks.size() - 1);
        for (const auto& [words, style] : blocks) {
            items.push_back(
                text.fit_with(words, style, { sb.mx, 0, sb.w, 2 * style.size_pt * style.line_height }, VAlign::Top,
                    false));
            total += items.back().height();
        }
        const float bottom = limit ? std::min(*limit, sb.my + sb.h) : sb.my + sb.h;
        const float avail = std::max(bottom - sb.my, 1.0f);
        // Centred in the safe area, lifted so the stack ends by the bottom, and never above the
        // safe top. Example: sb.my 54, sb.h 972, total 400 and no limit give y = 340.
        float y = std::max(std::min(sb.my + (sb.h - total) / 2, sb.my + avail - total), sb.my);
        for (TextItem& item : items) {
            const float ht = item.height();
            item.rect = { sb.mx, y, sb.w, ht };
            y += ht + 18;
            base.texts.push_back(std::move(item));
        }
    }

    // Canvas layers come first, then base, then overlay, so the message bar is last. Empty layers
    // are left out.
    for (Layer& layer : canvas)
        if (!layer.empty())
            spec.layers.push_back(std::move(layer));
    if (!base.empty())
        spec.layers.push_back(std::move(base));
    if (!overlay.empty())
        spec.layers.push_back(std::move(overlay));
    return spec;
}

Layer slide_picture(const show::SlideContent& slide, const model::Theme& theme, Rect r, float radius,
    const fs::path& assets, TextLayout& text)
{
    show::OutputState state;
    state.audience.slide = slide;
    state.audience.slide->stage_only = false;
    state.audience.theme = theme.id;
    const SceneSpec spec = audience_scene(state, theme, std::nullopt, assets, text);

    Layer out;
    const float f = r.w / canvas_w;
    switch (spec.bg.kind) {
    case Bg::Case::Black:
        out.rects.push_back({ r, { 0, 0, 0, 255 }, radius });
        break;
    case Bg::Case::Color:
        out.rects.push_back({ r, { spec.bg.color.r, spec.bg.color.g, spec.bg.color.b, 255 }, radius });
        break;
    case Bg::Case::Image:
        out.images.push_back({ spec.bg.path, r, false, true });
        break;
    case Bg::Case::Video: {
        const Color c = spec.bg.color;
        // A video shows as a rect of its backdrop colour, and pure black is drawn as dark grey
        // instead.
        const bool none = c.r == 0 && c.g == 0 && c.b == 0;
        out.rects.push_back({ r, none ? Color { 28, 28, 30, 255 } : Color { c.r, c.g, c.b, 255 }, radius });
        break;
    }
    }
    auto map = [&](Rect x) { return Rect { r.x + x.x * f, r.y + x.y * f, x.w * f, x.h * f }; };
    for (const Layer& layer : spec.layers) {
        for (RectItem item : layer.rects) {
            item.rect = map(item.rect);
            item.radius *= f;
            out.rects.push_back(item);
        }
        for (ImageItem item : layer.images) {
            // Full-screen images map from the whole canvas and lose the flag, so they fill r.
            item.rect = map(item.full_screen ? Rect { 0, 0, canvas_w, canvas_h } : item.rect);
            item.full_screen = false;
            out.images.push_back(std::move(item));
        }
        for (TextItem item : layer.texts) {
            item.rect = map(item.rect);
            item.size *= f;
            out.texts.push_back(std::move(item));
        }
    }
    return out;
}

}
