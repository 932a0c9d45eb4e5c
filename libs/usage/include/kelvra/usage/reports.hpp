#pragma once

// The two report files made from the usage log: the CCLI report
// (comma-separated, English column titles) and the TONO list
// (semicolon-separated, Norwegian column titles, one line per song and date).
// Both are exactly what the licensing bodies accept; nothing in them is
// translated.

#include "kelvra/usage/usage_log.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::usage {

using Cells = std::array<std::string_view, 6>;

// Appends one row ended by "\r\n". A cell that starts with "-", "=", "+" or
// "@" gets an apostrophe in front, so that a spreadsheet never takes it for a
// formula; a cell holding the separator, a quotation mark or a line break is
// quoted, its quotation marks doubled.
void push_row(std::string& text, const Cells& cells, char separator);

// The CCLI report of the range: one row per song with its count (`totals`),
// or one row per display.
std::string export_csv(const UsageLog& log, const DateRange& range, bool totals);

// The TONO list of the range, with its byte-order mark: one row per song and
// date, with the earliest time and every service it was shown in.
std::string export_tono(const UsageLog& log, const DateRange& range);

// The rights holders' cell: each author as "Surname Given", joined by ", ".
std::string tono_rightsholders(const std::vector<std::string>& authors);

}
