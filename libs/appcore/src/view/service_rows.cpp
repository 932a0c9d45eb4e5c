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

std::string missing_text()
{
    return std::string(i18n::t_in(i18n::current_language(), "service.missing_item"));
}

std::optional<std::string> loop_detail(std::optional<std::uint16_t> seconds)
{
    if (!seconds || *seconds == 0)
        return std::nullopt;
    return i18n::tf("service.loop_every", { { "secs", std::to_string(*seconds) } });
}

std::optional<std::string> operator_note(const model::EntryNotes& notes)
{
    const std::string_view trimmed = lyrics::trim(notes.operator_note);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

// The passage written in the interface language; ranges in a book this
// program does not know are left out.
std::string reference_text(const std::vector<model::ScriptureRange>& ranges)
{
    std::vector<kelvra::bible::RefRange> known;
    for (const model::ScriptureRange& range : ranges) {
        const auto books = kelvra::bible::all_books();
        const auto book = std::find_if(books.begin(), books.end(),
            [&](kelvra::bible::BookId id) { return kelvra::bible::osis_code(id) == range.book; });
        if (book != books.end())
            known.push_back({ *book, range.start, range.end });
    }
    const kelvra::bible::Lang lang = i18n::current_language() == i18n::Lang::En ? kelvra::bible::Lang::En : kelvra::bible::Lang::Nb;
    return kelvra::bible::format_references(known, lang, false);
}

}

std::optional<ServiceView> AppCore::service_view() const
{
    const model::Service* service = open_service_record();
    if (!service)
        return std::nullopt;
    ServiceView view { service->id, service->name, service->date, {} };
    const bool on_air = live && slide_on_air();
    const bool changed_here = changed.service == service->id;
    const show::MediaStatus& media = media_desk.status();

    for (std::size_t at = 0; at < service->entries.size(); ++at) {
        EntryRow row;
        const model::ServiceEntry& entry = service->entries[at];
        if (const auto* header = std::get_if<model::HeaderEntry>(&entry.value)) {
            row.title = header->title;
            view.rows.push_back(std::move(row));
            continue;
        }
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
            // The passage id and the translation's presence come with the
            // core's Bible set.
            row.title = reference_text(scripture->ranges);
            row.kind = EntryKind::Scripture;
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
            const auto plays = [&](const std::optional<show::CueStatus>& slot) {
                return slot && slot->cue.item == played->item;
            };
            row.live = plays(media.video) || plays(media.audio);
        }
        row.note = operator_note(*entry_notes_of(entry));
        row.focused = focus && focus->entry == at;
        if (!media_row)
            row.live = on_air && row.item && live->item == *row.item;
        if (!media_row && row.kind != EntryKind::Scripture)
            row.changed = changed_here && row.item && changed.items.contains(*row.item);
        view.rows.push_back(std::move(row));
    }
    return view;
}

std::optional<program::ProgramView> AppCore::program_view(const ServiceView& shown) const
{
    const model::Service* service = open_service_record();
    if (!service || service->id != shown.id)
        return std::nullopt;
    const model::Service* source = program::duplicate_source(services.list());
    program::ProgramInput input { *service, shown.rows, songs, decks, presentations, media_items, themes,
        theme_or_default(std::nullopt), {}, source && source->id == service->id,
        [this](const model::Song& song, std::span<const model::SectionId> arrangement) {
            return static_cast<std::uint64_t>(song_slide_count(song, arrangement));
        } };
    return program::program_view(input);
}

std::size_t AppCore::song_slide_count(const model::Song& song, std::span<const model::SectionId> arrangement) const
{
    if (slide_counts.generation != songs.version()) {
        slide_counts.counts.clear();
        slide_counts.generation = songs.version();
    }
    std::pair<model::ItemId, std::vector<model::SectionId>> key { song.id, { arrangement.begin(), arrangement.end() } };
    if (const auto found = slide_counts.counts.find(key); found != slide_counts.counts.end())
        return found->second;
    const std::size_t count = show::song_slides(song, arrangement, song.lines_per_slide).size();
    slide_counts.counts.emplace(std::move(key), count);
    return count;
}

}
