// The arms that move the focus, open a service, set the search text and
// enter or leave the editors.

#include "kelvra/appcore/core/app_core.hpp"

#include "program/entry_parts.hpp"

#include "kelvra/appcore/keys/focus.hpp"
#include "kelvra/appcore/text/song_text.hpp"
#include "kelvra/base/overloaded.hpp"

#include <variant>

namespace kelvra::appcore {
namespace {

// Row kinds of the running order: heading, song, deck, scripture, designed
// slides, video, audio, missing.
enum RowKind : std::uint8_t { Heading = 0, Song = 1, Deck = 2, Scripture = 3, Slides = 4, Video = 5, Audio = 6, Missing = 7 };

// Lists one row kind per entry of the open service, index for index, or nothing when no service is
// open. An item entry counts as a song first, then a deck, then designed slides, and as missing if
// none holds it; a media entry is missing when its media item is gone.
std::vector<std::uint8_t> entry_kinds(const AppCore& core)
{
    std::vector<std::uint8_t> kinds;
    const model::Service* service = core.open_service_record();
    if (!service)
        return kinds;
    for (const model::ServiceEntry& entry : service->entries) {
        const std::uint8_t kind = std::visit(
            base::overloaded {
                [](const model::ServiceEntry::Header&) -> std::uint8_t { return Heading; },
                [&](const model::ServiceEntry::Item& item) -> std::uint8_t {
                    if (core.songs.contains(item.item))
                        return Song;
                    if (core.decks.contains(item.item))
                        return Deck;
                    return core.presentations.contains(item.item) ? Slides : Missing;
                },
                [](const model::ServiceEntry::Scripture&) -> std::uint8_t { return Scripture; },
                [&](const model::ServiceEntry::Presentation& item) -> std::uint8_t {
                    return core.presentations.contains(item.item) ? Slides : Missing;
                },
                [&](const model::ServiceEntry::Media& item) -> std::uint8_t {
                    const model::MediaItem* media = core.media_items.get(item.item);
                    if (!media)
                        return Missing;
                    return media->kind == model::MediaKind::Video ? Video : Audio;
                },
            },
            entry.value);
        kinds.push_back(kind);
    }
    return kinds;
}

}

// Sets handled to true up front, and the catch-all arm sets it back to false for commands outside
// this group.
Effects AppCore::handle_focus(Command& command, const show::Now& now, bool& handled)
{
    Effects effects;
    handled = true;
    std::visit(
        base::overloaded {
            [&](command::FocusEntry& focus_entry) {
                const model::Service* service = open_service_record();
                // Entry indexes past the end of the open service, or no open service, are ignored.
                if (!service || focus_entry.entry >= service->entries.size())
                    return;
                // Holds a copy of the entry rather than a reference into service->entries.
                const model::ServiceEntry entry = service->entries[focus_entry.entry];
                // Any entry that refers to an item marks that item as seen, including scripture
                // and media entries that are not noted as recent.
                if (const std::optional<model::ItemId> item = entry_item(entry))
                    changed.seen(*item);
                std::visit(base::overloaded {
                               [](const model::ServiceEntry::Header&) { },
                               [&](const model::ServiceEntry::Item& item) {
                                   note_recent(item.item);
                                   set_focus(Focus { focus_entry.entry, item.item });
                               },
                               [&](const model::ServiceEntry::Scripture& passage) {
                                   focus_scripture(passage.translation, bible::from_model(passage.ranges),
                                                   focus_entry.entry, effects);
                               },
                               [&](const model::ServiceEntry::Presentation& item) {
                                   set_focus(Focus { focus_entry.entry, item.item });
                               },
                               [&](const model::ServiceEntry::Media& item) {
                                   set_focus(Focus { focus_entry.entry, item.item });
                               },
                           },
                           entry.value);
            },
            [&](command::CueNext&) {
                const std::vector<std::uint8_t> kinds = entry_kinds(*this);
                // The current row is passed only when the focus came from a row; the row cue_entry
                // returns is focused through handle, so it takes the same path as FocusEntry.
                const std::optional<std::size_t> row = cue_entry(kinds, focus ? focus->entry : std::nullopt, true);
                if (row)
                    effects = handle(command::FocusEntry { *row }, now);
            },
            [&](command::CuePrev&) {
                const std::vector<std::uint8_t> kinds = entry_kinds(*this);
                const std::optional<std::size_t> row = cue_entry(kinds, focus ? focus->entry : std::nullopt, false);
                if (row)
                    effects = handle(command::FocusEntry { *row }, now);
            },
            [&](command::FocusItem& item) {
                // Items in none of the four stores are ignored.
                const bool known = songs.contains(item.item) || decks.contains(item.item)
                    || presentations.contains(item.item) || media_items.contains(item.item);
                if (!known)
                    return;
                changed.seen(item.item);
                note_recent(item.item);
                // The focus carries no service entry, because the item was chosen directly rather
                // than from a row.
                set_focus(Focus { std::nullopt, item.item });
            },
            [&](command::FocusLive&) {
                // Does nothing unless a live slide is on air.
                if (!live || !slide_on_air())
                    return;
                const model::ItemId item = live->item;
                const std::vector<std::uint8_t> kinds = entry_kinds(*this);
                const model::Service* service = open_service_record();
                // Focuses the first row of the open service that holds the live item and is not
                // video or audio; kinds shares its indexes with entries. With no such row, the
                // item is focused without a row.
                for (std::size_t at = 0; service && at < service->entries.size(); ++at) {
                    if (entry_item(service->entries[at]) == item && kinds[at] != Video && kinds[at] != Audio) {
                        effects = handle(command::FocusEntry { at }, now);
                        return;
                    }
                }
                effects = handle(command::FocusItem { item }, now);
            },
            [&](command::OpenService& open) {
                if (!services.contains(open.service))
                    return;
                // The entry index pointed into the previous service, so it is dropped while the
                // focused item stays.
                open_service = open.service;
                if (focus)
                    focus->entry.reset();
            },
            [&](command::SetSearch& set) {
                search = std::move(set.text);
                // Refreshes the scripture results for the new search text.
                refresh_search_scripture();
            },
            [&](command::EnterEdit&) {
                if (!focus)
                    return;
                // Designed slides open on the canvas, a song loads into the text editor, and any
                // other item leaves the editors untouched.
                if (presentations.contains(focus->item)) {
                    open_canvas(focus->item);
                } else if (const model::Song* song = songs.get(focus->item)) {
                    editor_text = std::pair(song->id, song_to_text(*song));
                    editing_song = *song;
                    editing = true;
                }
            },
            [&](command::ExitEdit&) {
                // Leaving closes both editors, the canvas session and the song editor, whichever
                // was open.
                canvas_session.reset();
                editing = false;
                editor_text.reset();
                editing_song.reset();
            },
            [&](auto&) { handled = false; },
        },
        command);
    return effects;
}

}
