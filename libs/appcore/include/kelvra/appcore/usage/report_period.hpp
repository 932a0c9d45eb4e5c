#pragma once

// The periods the usage report offers, and the checked reading of the usage
// log that every report export starts with.

#include "kelvra/model/date.hpp"
#include "kelvra/usage/usage_log.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvra::appcore {

// In the order the report sheet offers them.
enum class ReportPeriod { Quarter, HalfYear, ThisYear, LastYear };

// The catalogue key of the period's label ("report.period.quarter", …).
std::string_view label_key(ReportPeriod period);

// The dates the period covers, counted back from today. Going back whole
// months keeps the day of the month, or takes the last day of a shorter
// month (31 May goes back 3 months to the end of February).
usage::DateRange range(ReportPeriod period, const model::Date& today);

// All computers' usage logs for a report of the range, or the text to show
// instead: a range that ends before it begins, a log that cannot be read, or
// logs the cloud drive has not downloaded yet. No report is made from a
// partial log.
std::expected<usage::UsageLog, std::string> read_for_export(const std::filesystem::path& library,
                                                            const usage::DateRange& range);

}
