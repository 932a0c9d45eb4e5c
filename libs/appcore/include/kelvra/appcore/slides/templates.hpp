#pragma once

// The built-in slide templates a new presentation can start from: eleven
// ready-made slides for the recurring moments of a service, their texts
// taken from the current language's catalogue and their look from a theme.

#include "kelvra/model/canvas.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/theme.hpp"

#include <array>
#include <string>
#include <string_view>

namespace kelvra::appcore {

// Declared in the order of the template cards.
enum class Template {
    Welcome,
    Announcement,
    KidsChurch,
    Offering,
    Prayer,
    Communion,
    Baptism,
    SermonSeries,
    Worship,
    ThankYou,
    NextSunday,
};

namespace templates {

inline constexpr std::array<Template, 11> all { Template::Welcome, Template::Announcement, Template::KidsChurch,
    Template::Offering, Template::Prayer, Template::Communion, Template::Baptism, Template::SermonSeries,
    Template::Worship, Template::ThankYou, Template::NextSunday };

// The word of the template's catalogue keys ("welcome", "kids", ...).
std::string_view key_word(Template what);

// The catalogue entry "templates.{word}.{part}" in the current language
// with each "|" turned into a line break; empty when the entry is missing.
// Parts: "name", "note", "eyebrow", "title", "body".
std::string text(Template what, std::string_view part);

// A new slide on the 1920 x 1080 canvas: a fresh id, the theme's
// background, the eyebrow (for Welcome the date's title), title and body
// in the theme's fonts and colours, stacked and centred vertically.
model::CanvasSlide slide(Template what, const model::Theme& theme, const model::Date& date);

// Today when it is a Sunday, else the next Sunday.
model::Date coming_sunday(const model::Date& today);

}

}
