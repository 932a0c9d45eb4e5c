// The arms that build the running order: new and duplicated services,
// adding, inserting, moving, removing and restoring entries, and an
// entry's order, theme, notes and cue settings. The focus keeps pointing at
// the same entry while entries move.

#include "kelvra/appcore/core/app_core.hpp"

#include "program/entry_parts.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/program/service_edits.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>
#include <functional>

namespace kelvra::appcore {
namespace {

using Entries = std::vector<model::ServiceEntry>;

// Converts an entry index into the signed difference type that vector iterator arithmetic takes,
// so that begin() + offset(i) needs no sign-changing conversion at each call.
std::ptrdiff_t offset(std::size_t index)
{
    return static_cast<std::ptrdiff_t>(index);
}

// What the removal toast names: the running-order row's title.
std::string row_title(const AppCore& core, const model::ServiceEntry& entry)
{
    // Headers give their own title. Scripture gives the book of its first range, or its
    // translation when it has no ranges. Every other entry looks its item up in songs, decks,
    // presentations and media, in that order, and the first hit wins; an item found in none of
    // them gives an empty title.
    return std::visit(base::overloaded {
                          [](const model::HeaderEntry& header) { return header.title; },
                          [](const model::ScriptureEntry& scripture) {
                              return scripture.ranges.empty() ? scripture.translation
                                                              : scripture.ranges.front().book;
                          },
                          [&](const auto& value) {
                              if (const model::Song* song = core.songs.get(value.item))
                                  return song->meta.title;
                              if (const model::Deck* deck = core.decks.get(value.item))
                                  return deck->title;
                              if (const model::Presentation* presentation = core.presentations.get(value.item))
                                  return presentation->title;
                              if (const model::MediaItem* media = core.media_items.get(value.item))
                                  return media->title;
                              return std::string {};
                          },
                      },
                      entry.value);
}

// The row's item is on the audience screen or playing.
bool row_live(const AppCore& core, const std::optional<model::ItemId>& item)
{
    // An entry that yields no item is never reported as live.
    if (!item)
        return false;
    // The item being current is not enough: its slide must also be on air.
    if (core.live && core.live->item == *item && core.slide_on_air())
        return true;
    const show::MediaStatus& media = core.media_desk.status();
    // A media slot counts only when it holds a cue and that cue is for this item. Both the video
    // and the audio slot are checked, so an audio bed under slides also counts as live.
    const auto plays = [&](const std::optional<show::CueStatus>& slot) { return slot && slot->cue.item == *item; };
    return plays(media.video) || plays(media.audio);
}

}

// handled starts true and only the catch-all arm at the end resets it to false, so the caller
// learns whether this arm took the command. Effects gather what every step produces, including
// services created along the way.
Effects AppCore::handle_program(Command& command, const show::Now& now, bool& handled)
{
    Effects effects;
    handled = true;
    // Gives zero when no service is open, so every index check against it fails instead of reading
    // a missing service.
    const auto entry_count = [&]() -> std::size_t {
        const model::Service* service = open_service_record();
        return service ? service->entries.size() : 0;
    };
    // Adding commands work with no service open: a fresh empty service is created first, and its
    // save effects are merged into this command's result.
    const auto ensure_service = [&] {
        if (!open_service_record())
            effects.merge(new_service({}, std::nullopt, now));
    };
    // False when the focus holds no entry index, which is the case for an item that is focused but
    // not placed in the running order.
    const auto focused_at = [&](std::size_t entry) { return focus && focus->entry == entry; };
    // The focus and the entry that went live follow their entries.
    const auto renumber = [&](const std::function<std::optional<std::size_t>(std::size_t)>& next) {
        // The same mapping is applied to the focus and the live focus. A mapping that returns
        // nullopt removes the entry index but keeps the Focus and its item.
        for (std::optional<Focus>* held : { &focus, &live_focus }) {
            if (*held && (*held)->entry)
                (*held)->entry = next(*(*held)->entry);
        }
    };
    // Indices at or after the inserted slot move down one. For example, an insert at 2 moves a
    // focus from 2 to 3 and leaves a focus at 1 alone.
    const auto shift_focus_from = [&](std::size_t inserted) {
        renumber([&](std::size_t e) { return e >= inserted ? e + 1 : e; });
    };
    // The requested slot is clamped to the end of the list; at = 10 on a 4-entry list appends at
    // 4. The focus shifts only when edit_service ran, that is, when a service is open. Unlike
    // add_entry, this path leaves the insert point alone.
    const auto insert_at = [&](std::size_t at, model::ServiceEntry entry) {
        std::size_t used = 0;
        if (edit_service(now, [&](model::Service& service) {
                used = std::min(at, service.entries.size());
                service.entries.insert(service.entries.begin() + offset(used), std::move(entry));
            }))
            shift_focus_from(used);
    };
    // Runs another arm (PasteSong, NewFromTemplate) and adds its new item.
    const auto add_focused = [&](Command inner) {
        // The new item is read from the focus after the inner command has run. If that command
        // leaves nothing focused, no entry is added.
        effects.merge(handle(std::move(inner), now));
        if (!focus)
            return;
        ensure_service();
        const model::ItemId item = focus->item;
        // add_entry honours the insert point. The slot it returns, or nullopt when there is no
        // service, becomes the focus's entry index.
        const std::optional<std::size_t> at
            = add_entry(now, model::ServiceEntry { model::ItemEntry { item, std::nullopt, std::nullopt, {} } });
        focus = Focus { at, item };
    };
    const auto move_entry = [&](std::size_t from, std::size_t to) {
        // The insert point is cleared before the range check, so a rejected move clears it too.
        insert_point.reset();
        const std::size_t count = entry_count();
        // Both indices must lie inside the current list. Equal indices are a no-op.
        if (from == to || from >= count || to >= count)
            return;
        edit_service(now, [&](model::Service& service) {
            // The entry is erased first and then inserted at `to` in the shortened list, so it
            // ends at index `to` whichever way it moves. For example, from 1 to 3 on [A,B,C,D]
            // goes via [A,C,D] to [A,C,D,B].
            model::ServiceEntry moved = std::move(service.entries[from]);
            service.entries.erase(service.entries.begin() + offset(from));
            service.entries.insert(service.entries.begin() + offset(to), std::move(moved));
        });
        // The moved entry's holders go to `to`. When moving down, the entries passed over move up
        // one; when moving up, they move down one. Continuing the example, a focus on D at 3
        // becomes 2, matching [A,C,D,B].
        renumber([&](std::size_t e) {
            if (e == from)
                return to;
            if (from < e && e <= to)
                return e - 1;
            if (to <= e && e < from)
                return e + 1;
            return e;
        });
    };
    const auto remove_entry = [&](std::size_t index) {
        insert_point.reset();
        const model::Service* service = open_service_record();
        if (!service || index >= service->entries.size())
            return;
        // The id, item, title and live state are read before the edit, because the edit moves the
        // entry out of the list.
        const model::ItemId service_id = service->id;
        const std::optional<model::ItemId> item = entry_item(service->entries[index]);
        const std::string title = row_title(*this, service->entries[index]);
        const bool was_live = row_live(*this, item);
        std::optional<model::ServiceEntry> removed;
        edit_service(now, [&](model::Service& stored) {
            // removed is filled only if the edit ran, so no toast or undo record appears without
            // an open service.
            removed = std::move(stored.entries[index]);
            stored.entries.erase(stored.entries.begin() + offset(index));
        });
        if (removed) {
            // Only one removal can be undone: a new removal overwrites the previous record. The
            // service id and index let UndoRemoveEntry put the entry back where it was.
            removed_entry = RemovedEntry { std::move(*removed), service_id, index, item };
            Toast toast = Toast::from(
                i18n::tf(was_live ? "toast.entry_removed_live" : "toast.entry_removed", { { "title", title } }));
            toast.action = toast_action::UndoRemoveEntry {};
            effects.toast = std::move(toast);
        }
        // A holder on the removed entry loses its index but keeps its item. Holders below it move
        // up one.
        renumber([&](std::size_t e) -> std::optional<std::size_t> {
            if (e == index)
                return std::nullopt;
            return e > index ? e - 1 : e;
        });
    };
    // After an entry setting changed, the focused entry shows it at once.
    const auto refocus_if_focused = [&](bool changed, std::size_t entry) {
        // The refocus happens only when the setting actually changed and the change concerns the
        // focused entry.
        if (changed && focused_at(entry))
            refocus();
    };
    const auto theme_loaded = [&](const std::optional<model::ItemId>& theme) {
        // Clearing the override (no theme) is always accepted. A theme must be in themes;
        // styled_themes is not searched.
        return !theme || std::ranges::find(themes, *theme, &model::Theme::id) != themes.end();
    };
    const auto set_theme_override = [&](std::size_t entry, const std::optional<model::ItemId>& theme) {
        // Only item entries take a theme override. An out-of-range index, another entry kind or an
        // unchanged value returns false, so nothing is marked for autosave and no refocus happens.
        return edit_service_if(now, [&](model::Service& service) {
            if (entry >= service.entries.size())
                return false;
            auto* item = std::get_if<model::ItemEntry>(&service.entries[entry].value);
            if (!item || item->theme_override == theme)
                return false;
            item->theme_override = theme;
            return true;
        });
    };

    std::visit(
        base::overloaded {
            [&](command::NewService&) { effects.merge(new_service({}, std::nullopt, now)); },
            [&](command::DuplicateLastService&) {
                // When there is nothing to duplicate, a toast says so and nothing else changes.
                const model::Service* source = program::duplicate_source(services.list());
                if (!source) {
                    effects.toast = Toast::from(
                        std::string(i18n::t_in(i18n::current_language(), "toast.no_service_to_duplicate")));
                    return;
                }
                // The source is copied before the service list is edited or extended below, so the
                // copy does not depend on the pointer staying valid.
                const model::Service copy = *source;
                const model::Date today = program::local_date(now);
                const model::Service* open = open_service_record();
                // An open service with no entries is filled in place and saved at once, instead of
                // creating another service. Otherwise a new blank service, dated today, receives
                // the copy.
                if (open && open->entries.empty()) {
                    const model::ItemId id = open->id;
                    edit_service(now, [&](model::Service& service) { program::duplicate_into(service, copy, today); });
                    std::vector<SaveOp> saves = save_now(SaveKey { SaveKey::Kind::Service, id }, now);
                    std::move(saves.begin(), saves.end(), std::back_inserter(effects.saves));
                    return;
                }
                model::Service service = blank_service(today);
                program::duplicate_into(service, copy, today);
                effects.merge(add_service(std::move(service), now));
            },
            [&](command::RenameService& rename) {
                // The name is trimmed first. A name that trims to empty, or equals the current
                // name, leaves the service unmarked for autosave.
                const std::string name(lyrics::trim(rename.name));
                edit_service_if(now, [&](model::Service& service) {
                    if (name.empty() || name == service.name)
                        return false;
                    service.name = name;
                    return true;
                });
            },
            [&](command::SetServiceDate& set) {
                // program::set_date reports whether the date changed, and only then is the service
                // marked for autosave.
                edit_service_if(now, [&](model::Service& service) { return program::set_date(service, set.date); });
            },
            [&](command::SetPlanAi& set) {
                // Settings are saved only on a real change of mode.
                if (library_settings.plan_ai == set.mode)
                    return;
                library_settings.plan_ai = set.mode;
                effects.saves.push_back(library_settings_op());
            },
            [&](command::PlanAiDisclosed&) {
                // The disclosure flag only ever goes from false to true, so it is saved once.
                if (library_settings.plan_ai_disclosed)
                    return;
                library_settings.plan_ai_disclosed = true;
                effects.saves.push_back(library_settings_op());
            },
            [&](command::AddToService& add) {
                ensure_service();
                const std::optional<std::size_t> at = add_entry(now, entry_of(add.item));
                // While editing the same item with no entry index yet, the focus picks up the slot
                // just filled, so further edits belong to that entry.
                if (editing && focus && focus->item == add.item && !focus->entry)
                    focus->entry = at;
            },
            [&](command::AddHeader& add) {
                ensure_service();
                add_entry(now, model::ServiceEntry { model::HeaderEntry { std::move(add.title) } });
            },
            [&](command::InsertEntry& insert) {
                // Unknown items are rejected before ensure_service, so they never create an empty
                // service.
                const bool known = songs.contains(insert.item) || decks.contains(insert.item)
                    || presentations.contains(insert.item) || media_items.contains(insert.item);
                if (!known)
                    return;
                ensure_service();
                insert_at(insert.at, entry_of(insert.item));
            },
            [&](command::InsertHeader& insert) {
                ensure_service();
                std::string title(lyrics::trim(insert.title));
                // A title that trims to empty inserts nothing.
                if (!title.empty())
                    insert_at(insert.at, model::ServiceEntry { model::HeaderEntry { std::move(title) } });
            },
            [&](command::PasteSongIntoService& paste) { add_focused(command::PasteSong { std::move(paste.text) }); },
            [&](command::NewFromTemplateIntoService& from) { add_focused(command::NewFromTemplate { from.what }); },
            [&](command::PasteIntoEntry& paste) {
                const model::Service* service = open_service_record();
                if (!service || paste.entry >= service->entries.size())
                    return;
                // Only an item entry whose item is neither a known song nor a known deck can be
                // filled by a paste, so existing songs and decks are never replaced this way.
                const auto* placeholder = std::get_if<model::ItemEntry>(&service->entries[paste.entry].value);
                if (!placeholder || songs.contains(placeholder->item) || decks.contains(placeholder->item))
                    return;
                // The new song's id is taken from the focus that PasteSong leaves behind.
                effects.merge(handle(command::PasteSong { std::move(paste.text) }, now));
                if (!focus)
                    return;
                const model::ItemId song = focus->item;
                const bool replaced = edit_service_if(now, [&](model::Service& stored) {
                    // The entry is re-read inside the edit because PasteSong ran in between. Its
                    // arrangement override and note sections are cleared so nothing from the
                    // previous item carries over to the new song.
                    auto* item = std::get_if<model::ItemEntry>(&stored.entries[paste.entry].value);
                    if (!item)
                        return false;
                    item->item = song;
                    item->arrangement_override.reset();
                    item->notes.sections.clear();
                    return true;
                });
                if (replaced) {
                    focus = Focus { paste.entry, song };
                    refocus();
                }
            },
            [&](command::SetInsertPoint& set) {
                // Every SetInsertPoint clears the old point first. An empty position, or no open
                // service, leaves it cleared. The point is stored with the service id, so
                // add_entry honours it only in that service.
                insert_point.reset();
                if (set.at && open_service_record())
                    insert_point = std::pair(*open_service, *set.at);
            },
            [&](command::MoveEntry& move) { move_entry(move.from, move.to); },
            [&](command::MoveFocusedEntry& move) {
                if (!focus || !focus->entry)
                    return;
                const std::size_t e = *focus->entry;
                // Moving up from the first row, or down from the last row, does nothing.
                if (move.up && e > 0)
                    move_entry(e, e - 1);
                else if (!move.up && e + 1 < entry_count())
                    move_entry(e, e + 1);
            },
            [&](command::RemoveEntry& remove) { remove_entry(remove.entry); },
            [&](command::RemoveFocusedEntry&) {
                if (focus && focus->entry)
                    remove_entry(*focus->entry);
            },
            [&](command::UndoRemoveEntry&) {
                // Undo needs a record that belongs to the open service. If another service is
                // open, the record is kept for later.
                if (!removed_entry || !open_service_record() || removed_entry->service != *open_service)
                    return;
                // The record is taken and cleared before inserting, so one removal can be undone
                // only once.
                RemovedEntry taken = std::move(*removed_entry);
                removed_entry.reset();
                // The original index is clamped to the current length. For example, an entry
                // removed at 5 from a list that now has 3 entries is reinserted at 3.
                const std::size_t at = std::min(taken.index, entry_count());
                edit_service(now, [&](model::Service& service) {
                    service.entries.insert(service.entries.begin() + offset(at), std::move(taken.entry));
                });
                // An entry with an item becomes focused at its new slot. Otherwise the existing
                // holders at or after the slot move down one.
                if (taken.item)
                    set_focus(Focus { at, *taken.item });
                else
                    shift_focus_from(at);
            },
            [&](command::SetEntryArrangement& set) {
                const model::Service* service = open_service_record();
                if (!service || set.entry >= service->entries.size())
                    return;
                const auto* item = std::get_if<model::ItemEntry>(&service->entries[set.entry].value);
                const model::Song* stored = item ? songs.get(item->item) : nullptr;
                // Arrangements apply only to item entries whose item is a stored song. The song is
                // copied and passed to program::set_entry_arrangement.
                if (!stored)
                    return;
                const model::Song song = *stored;
                refocus_if_focused(edit_service_if(now,
                                                   [&](model::Service& edited) {
                                                       return program::set_entry_arrangement(edited, set.entry,
                                                                                             set.arrangement, song);
                                                   }),
                                   set.entry);
            },
            [&](command::SetEntryThemeAt& set) {
                // A theme that is not loaded is ignored without touching the service.
                if (theme_loaded(set.theme))
                    refocus_if_focused(set_theme_override(set.entry, set.theme), set.entry);
            },
            [&](command::SetEntryTheme& set) {
                const model::Service* service = open_service_record();
                if (!focus || !focus->entry || !service || *focus->entry >= service->entries.size())
                    return;
                const auto* item = std::get_if<model::ItemEntry>(&service->entries[*focus->entry].value);
                // The focused index is used only while that entry still holds the focused item, so
                // a stale index cannot retheme another row.
                if (!item || item->item != focus->item || !theme_loaded(set.theme))
                    return;
                if (set_theme_override(*focus->entry, set.theme))
                    refocus();
            },
            [&](command::SetEntryNote& set) {
                // program::set_entry_note reports whether anything changed, and that decides both
                // the autosave mark and the refocus.
                refocus_if_focused(edit_service_if(now,
                                                   [&](model::Service& service) {
                                                       return program::set_entry_note(service, set.entry, set.field,
                                                                                      set.text);
                                                   }),
                                   set.entry);
            },
            [&](command::SetEntryMediaCue& set) {
                // Cue settings apply only to media entries. An unchanged cue is a no-op and is not
                // saved.
                edit_service_if(now, [&](model::Service& service) {
                    if (set.entry >= service.entries.size())
                        return false;
                    auto* media = std::get_if<model::MediaEntry>(&service.entries[set.entry].value);
                    if (!media || media->cue == set.cue)
                        return false;
                    media->cue = set.cue;
                    return true;
                });
            },
            [&](command::RenameHeader& rename) {
                std::string title(lyrics::trim(rename.title));
                edit_service_if(now, [&](model::Service& service) {
                    // Titles that trim to empty are rejected. Only header entries can be renamed.
                    if (rename.entry >= service.entries.size() || title.empty())
                        return false;
                    auto* header = std::get_if<model::HeaderEntry>(&service.entries[rename.entry].value);
                    if (!header || header->title == title)
                        return false;
                    header->title = std::move(title);
                    return true;
                });
            },
            [&](auto&) { handled = false; },
        },
        command);
    return effects;
}

}
