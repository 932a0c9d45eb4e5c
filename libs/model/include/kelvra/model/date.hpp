#pragma once

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kelvra::model {

// A calendar day without time of day or time zone. Records hold only days
// that exist (see is_valid); years from -999999 to 999999.
struct Date {
    std::int32_t year = 1970;
    std::uint8_t month = 1;
    std::uint8_t day = 1;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// Whether the day exists (the 29th of February only in leap years).
bool is_valid(const Date& date);

// "2026-12-16": four-digit year, two-digit month and day; a year before 0
// or after 9999 is written with its sign and up to six digits
// ("+10000-01-01").
std::string date_text(const Date& date);

// Reads the forms date_text writes. The error names the fault: "premature
// end of input", "input contains invalid characters", "trailing input" or
// "input is out of range" (a day that does not exist).
std::expected<Date, std::string> parse_date(std::string_view text);

// A date is stored as its text.
json::Status read(const json::Value& value, Date& out);
void write(json::Writer& writer, const Date& date);

}
