/*
 * Converts calendar dates to and from text of the form YYYY-MM-DD and checks month and day against
 * the Gregorian calendar, leap years included. Negative years, and years beyond 9999, carry a sign
 * in front. parse_date does the parsing and range check, and date_text does the formatting. The
 * JSON read and write wrap these two, so a Date travels through JSON as a string.
 */
#include "kelvra/model/date.hpp"

#include <optional>

namespace kelvra::model {

namespace {

bool is_leap_year(std::int32_t year)
{
    // 1900 is not a leap year and 2000 is, so February has 28 and 29 days there.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint8_t days_in_month(std::int32_t year, std::uint8_t month)
{
    static constexpr std::uint8_t days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month == 2 && is_leap_year(year))
        return 29;
    // month must already lie in 1..12; is_valid checks this before it calls here.
    return days[month - 1];
}

void append_digits(std::string& out, std::int32_t value, int width)
{
    std::string digits = std::to_string(value);
    // Only shorter numbers are padded: 7 with width 2 gives "07", while 12345 with width 4 stays
    // "12345".
    if (digits.size() < static_cast<std::size_t>(width))
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

}

bool is_valid(const Date& date)
{
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

std::string date_text(const Date& date)
{
    std::string text;
    // Years beyond four digits carry their sign, so that every date reads back.
    if (date.year < 0)
        text.push_back('-');
    else if (date.year > 9999)
        text.push_back('+');
    // The sign is already written, so only the magnitude is padded: year -44 becomes "-0044".
    append_digits(text, date.year < 0 ? -date.year : date.year, 4);
    text.push_back('-');
    append_digits(text, date.month, 2);
    text.push_back('-');
    append_digits(text, date.day, 2);
    return text;
}

std::expected<Date, std::string> parse_date(std::string_view text)
{
    std::int32_t sign = 0;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    // An unsigned year needs exactly four digits, so "12345-01-01" fails at the fifth digit. A
    // signed year may have up to six, as in "+012345-01-01".
    const std::size_t most_year_digits = sign == 0 ? 4 : 6;
    std::size_t year_digits = 0;
    while (year_digits < text.size() && year_digits < most_year_digits && text[year_digits] >= '0'
           && text[year_digits] <= '9')
        ++year_digits;

    // Then "-MM-DD": digits everywhere but at the two hyphens.
    constexpr std::string_view rest_pattern = "-00-00";
    const std::size_t length = year_digits + rest_pattern.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (i >= text.size())
            return std::unexpected("premature end of input");
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Every character in the year must be a digit; after it, hyphens must sit where the
        // pattern has them and digits everywhere else.
        const bool wanted = i < year_digits ? digit : rest_pattern[i - year_digits] == '-' ? text[i] == '-' : digit;
        // A year shorter than four digits is refused where its hyphen stands: for "-12-01-01",
        // year_digits is 2 and the check fires at index 2.
        if (!wanted || (i == year_digits && year_digits < 4))
            return std::unexpected("input contains invalid characters");
    }
    if (text.size() > length)
        return std::unexpected("trailing input");

    const auto number = [&](std::size_t at, std::size_t count) {
        std::int32_t value = 0;
        for (std::size_t i = at; i < at + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    // The month starts one past the year and the day four past it. For "2024-02-30" these are
    // indices 5 and 8, and is_valid then rejects day 30 of February.
    const Date date { (sign == 0 ? 1 : sign) * number(0, year_digits),
                      static_cast<std::uint8_t>(number(year_digits + 1, 2)),
                      static_cast<std::uint8_t>(number(year_digits + 4, 2)) };
    if (!is_valid(date))
        return std::unexpected("input is out of range");
    return date;
}

json::Status read(const json::Value& value, Date& out)
{
    if (value.kind != json::Kind::String)
        return std::unexpected(json::invalid_type(value, "a formatted date string"));
    const auto date = parse_date(value.text);
    // The parser's message becomes a custom JSON error at the end of the string value.
    if (!date)
        return std::unexpected(json::custom(date.error(), value.end));
    out = *date;
    return {};
}

void write(json::Writer& writer, const Date& date)
{
    writer.string(date_text(date));
}

}
