/*
 * Builds the text of three usage reports from a UsageLog: CCLI totals and CCLI details as
 * comma-separated rows, and a Tono report as semicolon-separated rows after a byte order mark.
 * Each report first filters the log's events by an inclusive DateRange into pointers, which stay
 * valid only while the log's event vector is unchanged. Rows are written by push_row, which guards
 * and quotes each cell for its separator and ends every row with "\r\n". Totals group by song id,
 * the Tono report groups by song and date, and titles compare byte by byte as std::string does.
 */
#include "kelvra/usage/reports.hpp"

#include "kelvra/base/utf8.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_map>

namespace kelvra::usage {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
// Room reserved for each row, so that a long report is not copied as it grows.
constexpr std::size_t typical_row_length = 128;

// A cell starting with one of these bytes gets an apostrophe in front, so a spreadsheet reads it
// as text rather than a formula; only the first byte counts, so " =x" and "a=b" are left alone.
bool needs_apostrophe(std::string_view cell)
{
    return !cell.empty() && (cell.front() == '-' || cell.front() == '=' || cell.front() == '+' || cell.front() == '@');
}

void push_cell(std::string& text, std::string_view cell, char separator)
{
    // The guard comes before quoting, so "=a,b" becomes "'=a,b" and is then quoted for a comma
    // separator.
    std::string guarded;
    if (needs_apostrophe(cell)) {
        guarded = "'" + std::string(cell);
        cell = guarded;
    }
    // Only the chosen separator forces quotes: "a;b" stays bare in comma rows and "a,b" in
    // semicolon rows. Inside quotes every double quote is doubled, so 'say "hi"' becomes '"say
    // ""hi"""'.
    const char specials[] = { separator, '"', '\n', '\r' };
    const bool quoted = cell.find_first_of(std::string_view(specials, sizeof specials)) != std::string_view::npos;
    if (!quoted) {
        text += cell;
        return;
    }
    text.push_back('"');
    for (const char c : cell) {
        if (c == '"')
            text.push_back('"');
        text.push_back(c);
    }
    text.push_back('"');
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index > 0)
            text += separator;
        text += parts[index];
    }
    return text;
}

std::vector<const UsageEvent*> events_in(const UsageLog& log, const DateRange& range)
{
    std::vector<const UsageEvent*> events;
    for (const UsageEvent& event : log.events) {
        if (range.contains(event.date))
            events.push_back(&event);
    }
    return events;
}

void sort_by_date_and_title(std::vector<const UsageEvent*>& events)
{
    // stable_sort keeps log order between events with equal date and title. Titles compare as
    // unsigned bytes, so "Zion" comes before "apostle" and a title with non-ASCII bytes after
    // both.
    std::stable_sort(events.begin(), events.end(), [](const UsageEvent* a, const UsageEvent* b) {
        if (a->date != b->date)
            return a->date < b->date;
        return a->title < b->title;
    });
}

struct SongGroup {
    const UsageEvent* event = nullptr; // the song's last display in sorted order
    std::size_t count = 0;
};

std::vector<SongGroup> group_by_song(const std::vector<const UsageEvent*>& sorted)
{
    std::vector<SongGroup> groups;
    std::unordered_map<model::ItemId, std::size_t> group_of;
    for (const UsageEvent* event : sorted) {
        const auto [place, added] = group_of.try_emplace(event->song_id, groups.size());
        if (added) {
            groups.push_back({ event, 1 });
            continue;
        }
        SongGroup& group = groups[place->second];
        group.event = event;
        ++group.count;
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const SongGroup& a, const SongGroup& b) { return a.event->title < b.event->title; });
    return groups;
}

void push_totals(std::string& text, const std::vector<const UsageEvent*>& sorted, const DateRange& range)
{
    push_row(text, { "Title", "CCLI Song #", "Authors", "Copyright", "Times", "Period" }, ',');
    // The period is the whole requested range, not the span of the displays found, and is the same
    // on every row.
    const std::string period = model::date_text(range.first) + "/" + model::date_text(range.last);
    for (const SongGroup& group : group_by_song(sorted)) {
        const UsageEvent& event = *group.event;
        const std::string authors = joined(event.authors, "; ");
        const std::string count = std::to_string(group.count);
        push_row(text,
                 { event.title, event.ccli_number.value_or(""), authors, event.copyright.value_or(""), count, period },
                 ',');
    }
}

void push_details(std::string& text, const std::vector<const UsageEvent*>& sorted)
{
    push_row(text, { "Date", "Title", "CCLI Song #", "Authors", "Copyright", "Times" }, ',');
    // One row per display, so Times is always "1"; two displays of a song on one day give two
    // identical rows.
    for (const UsageEvent* event : sorted) {
        const std::string date = model::date_text(event->date);
        const std::string authors = joined(event->authors, "; ");
        push_row(text,
                 { date, event->title, event->ccli_number.value_or(""), authors, event->copyright.value_or(""), "1" },
                 ',');
    }
}

struct TonoRow {
    model::Date date;
    const UsageEvent* event = nullptr; // the first display of the song that day
    std::size_t count = 0;
    std::optional<TimeOfDay> time;     // the earliest
    std::vector<std::string> services; // distinct names, in the order met
};

void add_service(TonoRow& row, const std::optional<std::string>& name)
{
    if (name && std::find(row.services.begin(), row.services.end(), *name) == row.services.end())
        row.services.push_back(*name);
}

// Events arrive in log order, not sorted, so a row's event is the first display met for that song
// and day; count adds every display, time keeps the smallest present value, and add_service keeps
// each named service once.
std::vector<TonoRow> tono_rows(const std::vector<const UsageEvent*>& events)
{
    std::vector<TonoRow> rows;
    std::unordered_map<UsageDay, std::size_t, UsageKeyHash> row_of;
    for (const UsageEvent* event : events) {
        const auto [place, added] = row_of.try_emplace(UsageDay { event->song_id, event->date }, rows.size());
        if (added) {
            rows.push_back({ event->date, event, 1, event->time, {} });
            add_service(rows.back(), event->service_name);
            continue;
        }
        TonoRow& row = rows[place->second];
        ++row.count;
        if (event->time && (!row.time || *event->time < *row.time))
            row.time = event->time;
        add_service(row, event->service_name);
    }
    // A missing time sorts first, as none sorts before any value.
    std::stable_sort(rows.begin(), rows.end(), [](const TonoRow& a, const TonoRow& b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.time != b.time)
            return a.time < b.time;
        return a.event->title < b.event->title;
    });
    return rows;
}

std::string norwegian_date(const model::Date& date)
{
    // Day, month and year with zero padding, so 1 March 2026 becomes "01.03.2026".
    return fmt::format("{:02}.{:02}.{:04}", date.day, date.month, date.year);
}

std::string clock_time(const std::optional<TimeOfDay>& time)
{
    if (!time)
        return {};
    // Seconds are left out, so 10:05 prints as "10:05"; a missing time gives an empty cell.
    return fmt::format("{:02}:{:02}", time->hour, time->minute);
}

// "Surname, Given" becomes "Surname Given"; "Given Middle Surname" becomes
// "Surname Given Middle".
std::optional<std::string> rightsholder(std::string_view author)
{
    const std::string_view name = base::trim_white_space(author);
    if (name.empty())
        return std::nullopt;
    // Only the first comma splits, so "A, B, C" becomes "A B, C"; with an empty side, as in
    // "Nordmann,", the joined text is trimmed again to drop the lone space.
    if (const std::size_t comma = name.find(','); comma != std::string_view::npos) {
        const std::string both = fmt::format("{} {}", base::trim_white_space(name.substr(0, comma)),
                                             base::trim_white_space(name.substr(comma + 1)));
        return std::string(base::trim_white_space(both));
    }
    // Only an ASCII space splits, searched from the end, so the last word is taken as the surname;
    // a name joined by a no-break space stays as it is.
    if (const std::size_t space = name.rfind(' '); space != std::string_view::npos)
        return fmt::format("{} {}", name.substr(space + 1), base::trim_white_space(name.substr(0, space)));
    return std::string(name);
}

}

// Each cell goes through push_cell with the same separator used between cells, and every row ends
// in "\r\n" even when its last cell is empty.
void push_row(std::string& text, const Cells& cells, char separator)
{
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (index > 0)
            text.push_back(separator);
        push_cell(text, cells[index], separator);
    }
    text += "\r\n";
}

std::string export_csv(const UsageLog& log, const DateRange& range, bool totals)
{
    std::vector<const UsageEvent*> events = events_in(log, range);
    sort_by_date_and_title(events);
    std::string text;
    // Details reserve a row per event plus the header; the number of totals rows is not known
    // before grouping.
    text.reserve((totals ? 1 : events.size() + 1) * typical_row_length);
    if (totals)
        push_totals(text, events, range);
    else
        push_details(text, events);
    return text;
}

std::string export_tono(const UsageLog& log, const DateRange& range)
{
    const std::vector<TonoRow> rows = tono_rows(events_in(log, range));
    // The byte order mark is written first and counted into the reserved size; every row after it
    // uses ';' as separator.
    std::string text(byte_order_mark);
    text.reserve(text.size() + (rows.size() + 1) * typical_row_length);
    push_row(text, { "Dato", "Klokkeslett", "Gudstjeneste", "Tittel", "Rettighetshavere", "Antall" }, ';');
    for (const TonoRow& row : rows) {
        const std::string date = norwegian_date(row.date);
        const std::string time = clock_time(row.time);
        const std::string services = joined(row.services, ", ");
        // Rightsholders come from the row's event, the first display met that day.
        const std::string holders = tono_rightsholders(row.event->authors);
        const std::string count = std::to_string(row.count);
        push_row(text, { date, time, services, row.event->title, holders, count }, ';');
    }
    return text;
}

std::string tono_rightsholders(const std::vector<std::string>& authors)
{
    std::vector<std::string> names;
    // Authors that are empty after trimming are dropped, so no empty name leaves a doubled ", "
    // behind.
    for (const std::string& author : authors) {
        if (std::optional<std::string> name = rightsholder(author))
            names.push_back(std::move(*name));
    }
    return joined(names, ", ");
}

}
