/*
 * Turns the view model's filtered rows into the ordered lines of the library list. With a blank
 * search the order is the Bible source line, an empty-library note, recent rows (only while the
 * search field has focus), services, songs, slides and media. With a search it is songs, a Bible
 * search line, slides, media, a no-results note, services and a return hint. A group that has no
 * rows gets no heading. The planned items hold only kinds and positions, so list_change can
 * compare whole plans cheaply to decide whether the list must rebuild, and return_target picks
 * Return's target in a fixed order of preference.
 */
#include "views/sidebar/library_plan.hpp"

#include "kelvra/lyrics/text.hpp"

#include <algorithm>

namespace kelvra::views::sidebar {

using Of = appcore::LibraryKind::Of;
using Kind = LibItem::Kind;

bool LibItem::has_position() const
{
    switch (kind) {
    case Kind::RecentRow:
    case Kind::ServiceRow:
    case Kind::SongRow:
    case Kind::SlideRow:
    case Kind::MediaLine: return true;
    default: return false;
    }
}

bool operator==(const LibItem& a, const LibItem& b)
{
    // Kinds without a position compare on kind alone, so a stray position value on a heading never
    // makes two plans differ.
    return a.kind == b.kind && (!a.has_position() || a.position == b.position);
}

namespace {

bool is_slide(const appcore::LibraryRow& row)
{
    return row.kind.of == Of::Deck || row.kind.of == Of::Presentation;
}

bool only_services(std::span<const appcore::LibraryRow> rows)
{
    // all_of is true for no rows, so an empty library also gets the EmptyLibrary note, or
    // NoResults while searching.
    return std::all_of(rows.begin(), rows.end(), [](const appcore::LibraryRow& row) { return row.kind.of == Of::Service; });
}

template <typename Keep>
void add_group(std::vector<LibItem>& plan, std::span<const appcore::LibraryRow> rows, Kind heading, Kind line,
               Keep keep)
{
    // A large library's lines go straight into the plan, after a heading
    // that is taken back when no row belongs to the group.
    const std::size_t heading_at = plan.size();
    // The heading goes in first so a single pass over the rows is enough; it is popped again if
    // the pass added nothing.
    plan.push_back({ heading });
    for (std::size_t p = 0; p < rows.size(); ++p) {
        if (keep(rows[p]))
            plan.push_back({ line, p });
    }
    if (plan.size() == heading_at + 1)
        plan.pop_back();
}

void add_songs(std::vector<LibItem>& plan, const PlanInputs& in)
{
    add_group(plan, in.rows, Kind::SongsHeading, Kind::SongRow,
              [](const appcore::LibraryRow& row) { return row.kind.of == Of::Song; });
}

void add_slides(std::vector<LibItem>& plan, const PlanInputs& in)
{
    add_group(plan, in.rows, Kind::SlidesHeading, Kind::SlideRow, is_slide);
}

void add_media(std::vector<LibItem>& plan, const PlanInputs& in)
{
    if (in.media_positions.empty())
        return;
    plan.push_back({ Kind::MediaHeading });
    // These positions index the media rows and are copied in the order given.
    for (const std::size_t m : in.media_positions)
        plan.push_back({ Kind::MediaLine, m });
}

// Each service row, the open one followed by its running order while
// presenting unfolded.
void add_services(std::vector<LibItem>& plan, const PlanInputs& in)
{
    std::vector<LibItem> lines;
    for (std::size_t p = 0; p < in.rows.size(); ++p) {
        if (in.rows[p].kind.of != Of::Service)
            continue;
        lines.push_back({ Kind::ServiceRow, p });
        // The running order follows only the open service's row, and only while presenting with
        // the running order unfolded.
        if (in.presenting && !in.running_order_folded && in.open_service == in.rows[p].id)
            lines.push_back({ Kind::RunningOrder });
    }
    if (lines.empty())
        return;
    plan.push_back({ Kind::ServicesHeading });
    plan.insert(plan.end(), lines.begin(), lines.end());
}

void add_recent(std::vector<LibItem>& plan, const PlanInputs& in)
{
    std::vector<LibItem> lines;
    // Lines follow the order of `recent`. An id whose row was filtered out by the search is
    // skipped, and a full scan of the rows runs once for each recent id.
    for (const model::ItemId& id : in.recent) {
        const auto row = std::find_if(in.rows.begin(), in.rows.end(),
                                      [&](const appcore::LibraryRow& candidate) { return candidate.id == id; });
        if (row != in.rows.end())
            lines.push_back({ Kind::RecentRow, static_cast<std::size_t>(row - in.rows.begin()) });
    }
    if (lines.empty())
        return;
    plan.push_back({ Kind::RecentHeading });
    plan.insert(plan.end(), lines.begin(), lines.end());
}

template <typename Match>
std::optional<model::ItemId> first_id(std::span<const appcore::LibraryRow> rows, Match match)
{
    const auto row = std::find_if(rows.begin(), rows.end(), match);
    if (row == rows.end())
        return std::nullopt;
    return row->id;
}

}

std::vector<LibItem> plan_library(const PlanInputs& in)
{
    std::vector<LibItem> plan;
    // Each row shows once in its group and perhaps once among the recent
    // ones; the rest are a few headings and notes.
    plan.reserve(in.rows.size() + in.recent.size() + in.media_positions.size() + 16);
    if (lyrics::trim(in.search).empty()) {
        plan.push_back({ Kind::BibleSource });
        if (only_services(in.rows))
            plan.push_back({ Kind::EmptyLibrary });
        if (in.search_focused)
            add_recent(plan, in);
        add_services(plan, in);
        add_songs(plan, in);
        add_slides(plan, in);
        add_media(plan, in);
        return plan;
    }
    add_songs(plan, in);
    plan.push_back({ Kind::BibleSearch });
    add_slides(plan, in);
    add_media(plan, in);
    // NoResults appears only when no row but a service matches and the search does not read as a
    // Bible reference, since the BibleSearch line serves a reference.
    if (only_services(in.rows) && !in.reference_recognised)
        plan.push_back({ Kind::NoResults });
    add_services(plan, in);
    plan.push_back({ Kind::ReturnHint });
    return plan;
}

bool has_slides(std::span<const appcore::LibraryRow> rows)
{
    return std::any_of(rows.begin(), rows.end(), is_slide);
}

ReturnTarget return_target(const PlanInputs& in)
{
    // A blank search leaves Return with nothing to act on.
    if (lyrics::trim(in.search).empty())
        return {};
    const auto of_kind = [](Of kind) { return [kind](const appcore::LibraryRow& row) { return row.kind.of == kind; }; };
    // Preference runs song, then scripture, then slide, then media. A search that matches only a
    // slide but reads as a reference therefore targets Scripture.
    if (const auto song = first_id(in.rows, of_kind(Of::Song)))
        return { ReturnTarget::Kind::Item, *song };
    if (in.reference_recognised)
        return { ReturnTarget::Kind::Scripture, {} };
    if (const auto slide = first_id(in.rows, is_slide))
        return { ReturnTarget::Kind::Item, *slide };
    if (const auto media = first_id(in.rows, of_kind(Of::Media)))
        return { ReturnTarget::Kind::Item, *media };
    return {};
}

bool shows_running_order(const SidebarChoice& c)
{
    // The running order takes the sidebar only while presenting with no editor open, when
    // something besides services would otherwise show (other rows, a search or the Bible), and
    // when a service is chosen or the running order belongs in the sidebar.
    return !c.editor_open && c.presenting && (c.any_row_but_services || !c.search_blank || c.bible_chosen)
        && (c.service_chosen || c.running_order_in_sidebar);
}

ListChange list_change(const std::vector<LibItem>& old_plan, std::string_view old_query,
                       const std::vector<LibItem>& new_plan, std::string_view new_query)
{
    // Any change of query scrolls back to the top, even when both plans are equal. Otherwise the
    // list rebuilds only when the plans differ.
    if (old_query != new_query)
        return ListChange::ReplaceFromTop;
    return old_plan == new_plan ? ListChange::None : ListChange::Replace;
}

}
