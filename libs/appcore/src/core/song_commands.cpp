// The arms that make songs from pasted lyrics and change songs, decks,
// presentations and media items: text, metadata, order, lines per slide,
// look, stage-only parts, one retyped slide, auto-advance and titles.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/slides/slide_fitting.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/appcore/text/song_text.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/lyrics/parse.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// Accepts 1 to 4 lines inclusive.
bool valid_lines_per_slide(std::uint8_t lines)
{
    return lines >= 1 && lines <= 4;
}

// The parsed title, else the first line of the first section with lines,
// else "Untitled".
std::string pasted_title(const lyrics::ParsedSong& parsed)
{
    if (parsed.title)
        return *parsed.title;
    for (const lyrics::ParsedSection& section : parsed.sections) {
        if (!section.lines.empty())
            return section.lines.front();
    }
    // Sections with no lines are skipped; a song without any lines gets the untitled name in the
    // current language.
    return std::string(i18n::t_in(i18n::current_language(), "library.untitled_song"));
}

}

Effects AppCore::handle_songs(Command& command, const show::Now& now, bool& handled)
{
    Effects effects;
    handled = true;
    std::visit(
        base::overloaded {
            [&](command::PasteSong& paste) {
                const lyrics::ParsedSong parsed = lyrics::parse_with(paste.text, true);
                const std::string title = pasted_title(parsed);
                model::Song song = parsed.into_song(title);
                // A default outside 1 to 4, for example 0, falls back to 2 lines.
                song.lines_per_slide = library_settings.default_lines_per_slide;
                if (!valid_lines_per_slide(song.lines_per_slide))
                    song.lines_per_slide = 2;
                const model::ItemId id = song.id;
                // The editor text and editing_song are taken before push, since push moves the
                // song.
                editor_text = std::pair(id, song_to_text(song));
                editing_song = song;
                songs.push(std::move(song));
                // A pasted song is written at once through save_now rather than left pending.
                effects.saves = save_now(SaveKey { SaveKey::Kind::Song, id }, now);
                set_focus(Focus { std::nullopt, id });
                editing = true;
                effects.toast = Toast::from(i18n::tf("toast.song_pasted", { { "title", title } }));
            },
            [&](command::SetSongText& set) {
                // base is a copy taken before song_mut, so apply_text compares against the song as
                // it was. The editing copy is preferred when it is this song.
                std::optional<model::Song> base;
                if (editing_song && editing_song->id == set.item)
                    base = *editing_song;
                else if (const model::Song* stored = songs.get(set.item))
                    base = *stored;
                if (!base)
                    return;
                model::Song* song = song_mut(set.item);
                if (!song)
                    return;
                apply_text(*song, set.text, *base);
                // The editor keeps the text exactly as typed, not text rebuilt from the song.
                if (editor_text && editor_text->first == set.item)
                    editor_text->second = std::move(set.text);
                edited_song(set.item, now);
            },
            [&](command::SetSongMeta& set) {
                model::Song* song = song_mut(set.item);
                if (!song)
                    return;
                song->meta = std::move(set.meta);
                edited_song(set.item, now);
            },
            [&](command::SetArrangement& set) {
                model::Song* song = song_mut(set.item);
                if (!song)
                    return;
                song->arrangement = std::move(set.arrangement);
                // editing_song follows the new arrangement, so later text edits start from it.
                if (editing_song && editing_song->id == set.item)
                    editing_song = *song;
                edited_song(set.item, now);
            },
            [&](command::SetLinesPerSlide& set) {
                if (!valid_lines_per_slide(set.lines))
                    return;
                model::Song* song = song_mut(set.item);
                if (!song)
                    return;
                song->lines_per_slide = set.lines;
                edited_song(set.item, now);
            },
            [&](command::SetSongStyle& set) {
                // The song is read without song_mut first, so song_mut is called only once the
                // style really changes.
                const model::Song* song = songs.get(set.item);
                if (!song || song->style == set.style)
                    return;
                song_mut(set.item)->style = std::move(set.style);
                edited_song(set.item, now);
            },
            [&](command::SetSectionStageOnly& set) {
                const model::Song* song = songs.get(set.item);
                // An id not among the song's sections is ignored, as is a request that matches the
                // current mark.
                if (!song || std::ranges::find(song->sections, set.section, &model::Section::id) == song->sections.end())
                    return;
                const bool marked = std::ranges::find(song->stage_only, set.section) != song->stage_only.end();
                if (marked == set.on)
                    return;
                std::vector<model::SectionId>& stage_only = song_mut(set.item)->stage_only;
                if (set.on)
                    stage_only.push_back(set.section);
                else
                    std::erase(stage_only, set.section);
                edited_song(set.item, now);
            },
            [&](command::SetSlideLines& set) {
                // Slide numbers follow the editor's arrangement; a number past the last slide is
                // ignored.
                const std::vector<model::SectionId> arrangement = editor_arrangement(set.item);
                const model::Song* song = songs.get(set.item);
                if (!song)
                    return;
                const std::vector<SlideSource> sources = slide_sources(*song, arrangement);
                if (set.slide >= sources.size())
                    return;
                const SlideSource& source = sources[set.slide];
                model::Song* changed = song_mut(set.item);
                // When set_chunk_lines reports false, nothing is recorded as edited.
                if (!set_chunk_lines(*changed, source.section, source.index, set.text))
                    return;
                if (editor_text && editor_text->first == set.item) {
                    editor_text->second = song_to_text(*changed);
                    editing_song = *changed;
                }
                edited_song(set.item, now);
            },
            [&](command::SetAutoAdvance& set) {
                // Absent and 0 both mean off. For example, secs 0 with a stored absent value
                // compares 0 to 0 and changes nothing.
                const std::optional<std::uint16_t> wanted
                    = set.secs && *set.secs != 0 ? set.secs : std::optional<std::uint16_t> {};
                std::optional<std::uint16_t>* current = nullptr;
                // Decks are tried first and the key says Deck; a presentation switches the key
                // kind. An id in neither is ignored.
                SaveKey key { SaveKey::Kind::Deck, set.item };
                if (decks.contains(set.item)) {
                    current = &decks.get_mut(set.item)->auto_advance;
                } else if (presentations.contains(set.item)) {
                    current = &presentations.get_mut(set.item)->auto_advance;
                    key.kind = SaveKey::Kind::Presentation;
                }
                // A stored 0 means off as well.
                if (!current || current->value_or(0) == wanted.value_or(0))
                    return;
                *current = wanted;
                // Marks the key pending directly, then reschedules auto-advance when this item is
                // live with a slide on air.
                autosave.pending[key] = now.instant;
                if (live && slide_on_air() && live->item == set.item)
                    schedule_auto(set.item, now);
            },
            [&](command::SetDeckSlideStageOnly& set) {
                const model::Deck* deck = decks.get(set.item);
                if (!deck || set.slide >= deck->slides.size() || deck->slides[set.slide].stage_only == set.on)
                    return;
                decks.get_mut(set.item)->slides[set.slide].stage_only = set.on;
                // The deck is marked pending, and refocused when it is the focused item so the
                // change shows.
                autosave.pending[SaveKey { SaveKey::Kind::Deck, set.item }] = now.instant;
                if (focus && focus->item == set.item)
                    refocus();
            },
            [&](command::RenameMedia& rename) {
                // The title is trimmed. An empty title or an unchanged one is ignored; a new one
                // is saved at once.
                const std::string title(lyrics::trim(rename.title));
                const model::MediaItem* item = media_items.get(rename.item);
                if (!item || title.empty() || title == item->title)
                    return;
                model::MediaItem* changed = media_items.get_mut(rename.item);
                changed->title = title;
                effects.saves.push_back(SaveOp { SaveOp::MediaItem { *changed } });
            },
            [&](auto&) { handled = false; },
        },
        command);
    return effects;
}

}
