/*
 * Turns a report period into a date range ending today, and reads the usage log for export.
 * Quarter and half-year step back whole months and clamp the day to the target month's length.
 * This year runs from January 1, and last year covers the whole previous calendar year. Reading
 * refuses an inverted range, and any log that still lists entries not downloaded.
 */
#include "kelvra/appcore/usage/report_period.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <date/date.h>

#include <string>

namespace kelvra::appcore {

namespace {

// The oldest year a date may hold.
constexpr int first_year = -999999;

model::Date months_before(const model::Date& today, int months)
{
    // Months are counted on one line from year 0: 2024-05 minus 3 gives index 24289, so year 2024
    // and month 2. Negative indices round the year down, so -1 gives year -1 and month 12.
    const int month_index = today.year * 12 + (today.month - 1) - months;
    const int year = month_index >= 0 ? month_index / 12 : (month_index - 11) / 12;
    const unsigned month = static_cast<unsigned>(month_index - year * 12 + 1);
    if (year < first_year)
        return today;
    const date::year_month_day_last last { date::year(year) / date::month(month) / date::last };
    // The day is clamped to the month's length, so 2024-05-31 three months back becomes
    // 2024-02-29.
    const unsigned day = std::min<unsigned>(today.day, unsigned(last.day()));
    return { year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day) };
}

}

std::string_view label_key(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::Quarter: return "report.period.quarter";
    case ReportPeriod::HalfYear: return "report.period.half_year";
    case ReportPeriod::ThisYear: return "report.period.this_year";
    case ReportPeriod::LastYear: return "report.period.last_year";
    }
    return "report.period.quarter";
}

usage::DateRange range(ReportPeriod period, const model::Date& today)
{
    switch (period) {
    case ReportPeriod::Quarter: return { months_before(today, 3), today };
    case ReportPeriod::HalfYear: return { months_before(today, 6), today };
    case ReportPeriod::ThisYear: return { { today.year, 1, 1 }, today };
    case ReportPeriod::LastYear: return { { today.year - 1, 1, 1 }, { today.year - 1, 12, 31 } };
    }
    return { today, today };
}

std::expected<usage::UsageLog, std::string> read_for_export(const std::filesystem::path& library,
                                                            const usage::DateRange& range)
{
    if (range.last < range.first)
        return std::unexpected(std::string(i18n::t_in(i18n::current_language(), "ccli.export.bad_range")));
    auto log = usage::UsageLog::read(library);
    if (!log)
        return std::unexpected(to_string(log.error()));
    if (!log->not_downloaded.empty()) {
        const std::string count = std::to_string(log->not_downloaded.size());
        return std::unexpected(i18n::tf("ccli.export.not_downloaded", { { "count", count } }));
    }
    return std::move(*log);
}

}
