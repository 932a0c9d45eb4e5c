/*
 * Builds ready-made canvas slides for a fixed set of service templates. Each template looks up
 * localised eyebrow, title and body strings under a key built from its key word; Welcome uses the
 * formatted date as its eyebrow instead. slide stacks the texts that are present, centred
 * vertically on a 1920 by 1080 canvas with 40 px gaps, in fonts and colours from the theme's
 * title, body and scripture reference styles. Some templates are centred within the safe area, the
 * rest are left-aligned, and Announcement adds a tinted panel on the right. coming_sunday moves a
 * date forward by weekday.
 */
#include "kelvra/appcore/slides/templates.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kelvra::appcore::templates {
namespace {

constexpr float canvas_width = 1920;
constexpr float canvas_height = 1080;
constexpr float gap = 40;

bool centred(Template what)
{
    // These templates are centred within the theme's safe area, and all others are left-aligned.
    switch (what) {
    case Template::Welcome:
    case Template::Prayer:
    case Template::Baptism:
    case Template::Worship:
    case Template::ThankYou: return true;
    default: return false;
    }
}

float title_size(Template what)
{
    switch (what) {
    case Template::Welcome: return 176;
    case Template::Announcement: return 104;
    case Template::KidsChurch: return 112;
    case Template::Offering: return 112;
    case Template::Prayer: return 184;
    case Template::Communion: return 104;
    case Template::Baptism: return 176;
    case Template::SermonSeries: return 160;
    case Template::Worship: return 184;
    case Template::ThankYou: return 160;
    case Template::NextSunday: return 120;
    }
    // Fallback for a value that no case above covers.
    return 112;
}

std::uint16_t weight_of(const model::TextStyleSpec& style)
{
    if (style.weight)
        return *style.weight;
    return style.bold ? 700 : 400;
}

// Lines of a text box: a carriage return before a line feed and a final
// empty line do not count.
std::size_t line_count(std::string_view text)
{
    std::size_t lines = 0;
    while (!text.empty()) {
        // Counts each segment that starts before the end. For example, "a\nb\n" is 2 lines and
        // "a\n\nb" is 3.
        ++lines;
        const std::size_t feed = text.find('\n');
        if (feed == std::string_view::npos)
            break;
        text.remove_prefix(feed + 1);
    }
    return lines;
}

float height_of(const model::CanvasTextStyle& style, std::string_view text)
{
    // Empty text still takes one line. For example, 36 pt over two lines gives 86.4, rounded up to
    // 87.
    const double lines = static_cast<double>(std::max<std::size_t>(1, line_count(text)));
    // Times 12 then divided by 10, so that whole results stay exact.
    return static_cast<float>(std::ceil(static_cast<double>(style.size_pt) * lines * 12.0 / 10.0));
}

model::Color faded(model::Color color, double factor)
{
    // For example, alpha 255 with factor 0.8 gives 204.
    const double alpha = std::round(color.a * factor);
    color.a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0));
    return color;
}

}

std::string_view key_word(Template what)
{
    switch (what) {
    case Template::Welcome: return "welcome";
    case Template::Announcement: return "announcement";
    case Template::KidsChurch: return "kids";
    case Template::Offering: return "offering";
    case Template::Prayer: return "prayer";
    case Template::Communion: return "communion";
    case Template::Baptism: return "baptism";
    case Template::SermonSeries: return "series";
    case Template::Worship: return "worship";
    case Template::ThankYou: return "thanks";
    case Template::NextSunday: return "next";
    }
    return "welcome";
}

std::string text(Template what, std::string_view part)
{
    const std::string key = "templates." + std::string(key_word(what)) + "." + std::string(part);
    const std::string_view found = i18n::t_in(i18n::current_language(), key);
    // A result equal to the key is taken as no text for that part, so the eyebrow or body box is
    // then left out.
    if (found == key)
        return {};
    std::string result(found);
    // In these strings '|' stands for a line break.
    std::replace(result.begin(), result.end(), '|', '\n');
    return result;
}

model::CanvasSlide slide(Template what, const model::Theme& theme, const model::Date& date)
{
    const std::string eyebrow
        = lyrics::to_upper(what == Template::Welcome ? program::date_title(date) : text(what, "eyebrow"));
    const model::TextStyleSpec& title_style = model::style_for(theme, model::TextRole::Title);
    const model::TextStyleSpec& body_style = model::style_for(theme, model::TextRole::Body);
    const model::TextStyleSpec& reference_style = model::style_for(theme, model::TextRole::ScriptureRef);

    float x = 153.6f;
    // Announcement is narrower, leaving room for the panel that starts at x 1075.2.
    float width = what == Template::Announcement ? 881.6f : 1574.4f;
    model::Align align = model::Align::Left;
    if (centred(what)) {
        // For example, a safe area of 5 gives a 96 px margin and a width of 1728.
        const float margin = std::clamp(theme.safe_area_pct, 0.0f, 25.0f) / 100.0f * canvas_width;
        x = margin;
        width = canvas_width - 2 * margin;
        align = model::Align::Center;
    }
    const auto style = [&](const std::string& family, float size, model::Color color, std::uint16_t weight) {
        return model::CanvasTextStyle { family, size, weight, color, align, model::VAlign::Center,
                                        title_style.shadow };
    };

    std::vector<std::pair<std::string, model::CanvasTextStyle>> texts;
    if (!eyebrow.empty())
        texts.emplace_back(eyebrow, style(body_style.family, 36, reference_style.color, 600));
    texts.emplace_back(text(what, "title"),
                       style(title_style.family, title_size(what), title_style.color, weight_of(title_style)));
    if (std::string body = text(what, "body"); !body.empty())
        texts.emplace_back(std::move(body), style(body_style.family, 48, faded(body_style.color, 0.8), 400));

    std::vector<float> heights;
    // Gaps go only between boxes. The title is always added, so texts is never empty and size
    // minus one cannot wrap.
    float total = gap * static_cast<float>(texts.size() - 1);
    for (const auto& [words, text_style] : texts) {
        heights.push_back(height_of(text_style, words));
        total += heights.back();
    }

    model::CanvasSlide made;
    // Each call makes a new canvas id, so two slides from one template are distinct.
    made.id = model::CanvasId::generate();
    made.background = model::CanvasBackground {};
    if (what == Template::Announcement) {
        model::CanvasShape area { model::ShapeKind {}, model::Color { title_style.color.r, title_style.color.g,
                                                                      title_style.color.b, 24 },
                                  std::nullopt };
        // The panel runs from x 1075.2 to the right edge at full height, in the title colour at
        // alpha 24.
        made.elements.push_back(
            model::Element::create(model::Frame { 1075.2f, 0, 844.8f, canvas_height }, model::ElementKind { area }));
    }
    // For example, a total height of 400 starts at y 340; content taller than the canvas starts at
    // 0.
    float y = std::max(0.0f, (canvas_height - total) * 0.5f);
    for (std::size_t at = 0; at < texts.size(); ++at) {
        model::CanvasText box { std::move(texts[at].first), texts[at].second, true };
        made.elements.push_back(
            model::Element::create(model::Frame { x, y, width, heights[at] }, model::ElementKind { std::move(box) }));
        y += heights[at] + gap;
    }
    return made;
}

model::Date coming_sunday(const model::Date& today)
{
    const unsigned day = program::weekday(today);
    // A weekday of 7 returns the same date. Any other weekday adds 7 minus it, so weekday 3 adds 4
    // days. If add_days fails, today is returned.
    if (day == 7)
        return today;
    return program::add_days(today, 7 - day).value_or(today);
}

}
