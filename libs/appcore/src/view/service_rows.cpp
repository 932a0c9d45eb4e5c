// The open running order's rows: one per entry, in entry order, with what
// is missing said in place of the title, and the memo of song slide counts
// the program view reads.

#include "kelvra/appcore/core/app_core.hpp"

#include "program/entry_parts.hpp"

#include "kelvra/appcore/program/service_edits.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/bible/book.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/show/build.hpp"
#include "kelvra/show/media.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// Looked up in the current language on each call, so the message follows a language change at the
// next rebuild.
std::string missing_text()
{
    return std::string(i18n::t_in(i18n::current_language(), "service.missing_item"));
}

// Absent or zero seconds give no detail; 8 fills the loop message with "8".
std::optional<std::string> loop_detail(std::optional<std::uint16_t> seconds)
{
    if (!seconds || *seconds == 0)
        return std::nullopt;
    return i18n::tf("service.loop_every", { { "secs", std::to_string(*seconds) } });
}

// A note of only whitespace counts as none; otherwise the trimmed text is copied out.
std::optional<std::string> operator_note(const model::EntryNotes& notes)
{
    const std::string_view trimmed = lyrics::trim(notes.operator_note);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

}

// A passage's row: its reference in its translation, said missing once the
// translations are read without it, and how its Bible-service text stands.
void AppCore::scripture_row(const model::ScriptureEntry& scripture, EntryRow& row) const
{
    const std::vector<kelvra::bible::RefRange> ranges = bible::from_model(scripture.ranges);
    row.item = bible::passage_item(scripture.translation, ranges);
    const std::string reference = bibles.title(scripture.translation, ranges);
    const kelvra::bible::Translation* translation = bibles.get(scripture.translation);
    // A translation not yet held still shows as a plain scripture row while bible_loader exists;
    // only when both are missing is the reference wrapped in the missing message.
    if (translation || bible_loader) {
        row.title = reference;
        row.kind = EntryKind::Scripture;
    } else {
        row.title = i18n::tf("service.missing_bible", { { "reference", reference } });
        row.kind = EntryKind::Missing;
    }
    std::optional<std::string> detail;
    if (translation)
        detail = translation->abbrev;
    // When text_state gives a state, Fetching picks the fetching message and any other state the
    // missing one. That message follows the abbreviation after a separator, or stands alone when
    // the translation is not held.
    if (const auto state = youversion::text_state(youversion_state, bibles, scripture.translation, ranges)) {
        const std::string said(i18n::t_in(i18n::current_language(),
            *state == youversion::TextState::Fetching ? "youversion.row.fetching" : "youversion.row.missing"));
        detail = detail ? *detail + " · " + said : said;
    }
    row.detail = std::move(detail);
}

// Gives nullopt with no open running order; otherwise one row per entry in entry order, so row
// positions match entry indices, as the focus check relies on.
std::optional<ServiceView> AppCore::service_view() const
{
    const model::Service* service = open_service_record();
    if (!service)
        return std::nullopt;
    ServiceView view { service->id, service->name, service->date, {} };
    // Worked out once: a row that is not media is live only when a slide is on air and the live
    // item equals the row's item.
    const bool on_air = live && slide_on_air();
    const bool changed_here = changed.service == service->id;
    const show::MediaStatus& media = media_desk.status();

    for (std::size_t at = 0; at < service->entries.size(); ++at) {
        EntryRow row;
        const model::ServiceEntry& entry = service->entries[at];
        // Header rows get only their title, because the loop moves on before kind, note, focus,
        // live or changed are set.
        if (const auto* header = std::get_if<model::HeaderEntry>(&entry.value)) {
            row.title = header->title;
            view.rows.push_back(std::move(row));
            continue;
        }
        // media_row keeps media rows out of the slide-based live and changed rules below.
        bool media_row = false;
        if (const auto* item = std::get_if<model::ItemEntry>(&entry.value)) {
            row.item = item->item;
            if (const model::Song* song = songs.get(item->item)) {
                row.title = song->meta.title;
                row.kind = EntryKind::Song;
            } else if (const model::Deck* deck = decks.get(item->item)) {
                row.title = deck->title;
                row.kind = EntryKind::Deck;
                row.detail = loop_detail(deck->auto_advance);
            } else {
                row.title = missing_text();
                row.kind = EntryKind::Missing;
            }
        } else if (const auto* scripture = std::get_if<model::ScriptureEntry>(&entry.value)) {
            scripture_row(*scripture, row);
        } else if (const auto* shown = std::get_if<model::PresentationEntry>(&entry.value)) {
            row.item = shown->item;
            if (const model::Presentation* presentation = presentations.get(shown->item)) {
                row.title = presentation->title;
                row.kind = EntryKind::Presentation;
                row.detail = loop_detail(presentation->auto_advance);
            } else {
                row.title = missing_text();
                row.kind = EntryKind::Missing;
            }
        } else if (const auto* played = std::get_if<model::MediaEntry>(&entry.value)) {
            media_row = true;
            row.item = played->item;
            if (const model::MediaItem* clip = media_items.get(played->item)) {
                row.title = clip->title;
                row.kind = clip->kind == model::MediaKind::Audio ? EntryKind::Audio : EntryKind::Video;
                if (clip->duration_ms)
                    row.detail = show::format_media_time(*clip->duration_ms);
            } else {
                row.title = missing_text();
                row.kind = EntryKind::Missing;
            }
            // A media row is live when the video cue or the audio cue plays its item, whatever
            // slide is on air.
            const auto plays = [&](const std::optional<show::CueStatus>& slot) {
                return slot && slot->cue.item == played->item;
            };
            row.live = plays(media.video) || plays(media.audio);
        }
        row.note = operator_note(*entry_notes_of(entry));
        row.focused = focus && focus->entry == at;
        if (!media_row)
            row.live = on_air && row.item && live->item == *row.item;
        // Scripture and media rows never get a changed mark; the others need the change record to
        // name this service and list the row's item.
        if (!media_row && row.kind != EntryKind::Scripture)
            row.changed = changed_here && row.item && changed.items.contains(*row.item);
        view.rows.push_back(std::move(row));
    }
    return view;
}

// Gives nullopt unless the open running order is the one the rows were built from, so the rows and
// the entries line up.
std::optional<program::ProgramView> AppCore::program_view(const ServiceView& shown) const
{
    const model::Service* service = open_service_record();
    if (!service || service->id != shown.id)
        return std::nullopt;
    // The input's flag tells whether this service is the one duplicate_source picks from all
    // services.
    const model::Service* source = program::duplicate_source(services.list());
    program::ProgramInput input { *service, shown.rows, songs, decks, presentations, media_items, themes,
        theme_or_default(std::nullopt), {}, source && source->id == service->id,
        [this](const model::Song& song, std::span<const model::SectionId> arrangement) {
            return static_cast<std::uint64_t>(song_slide_count(song, arrangement));
        } };
    return program::program_view(input);
}

// Memoised by song id and exact arrangement. The memo is emptied when the songs' version differs
// from the one it was filled at, so an edited song is recounted: version 7 after 6 clears every
// entry.
std::size_t AppCore::song_slide_count(const model::Song& song, std::span<const model::SectionId> arrangement) const
{
    if (slide_counts.generation != songs.version()) {
        slide_counts.counts.clear();
        slide_counts.generation = songs.version();
    }
    std::pair<model::ItemId, std::vector<model::SectionId>> key { song.id, { arrangement.begin(), arrangement.end() } };
    if (const auto found = slide_counts.counts.find(key); found != slide_counts.counts.end())
        return found->second;
    // The count is the number of slides show::song_slides makes with the song's own
    // lines_per_slide.
    const std::size_t count = show::song_slides(song, arrangement, song.lines_per_slide).size();
    slide_counts.counts.emplace(std::move(key), count);
    return count;
}

}
