#pragma once

// The whole window-free state of the operator console: settings, the item
// stores of the open library, the themes, the live show, the save table and
// the view model. One command goes in through `dispatch`; the periodic
// `tick`, the renderer events (`pump`) and the save outcomes (`saved`) move
// it on. Each returns the Effects the console applies. UI thread only.

#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/appcore/bible/youversion.hpp"
#include "kelvra/appcore/canvas/canvas_history.hpp"
#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/core/core_error.hpp"
#include "kelvra/appcore/core/effects.hpp"
#include "kelvra/appcore/core/items.hpp"
#include "kelvra/appcore/core/song_items.hpp"
#include "kelvra/appcore/core/status.hpp"
#include "kelvra/appcore/core/view_state.hpp"
#include "kelvra/appcore/import/file_import.hpp"
#include "kelvra/appcore/import/import_summary.hpp"
#include "kelvra/appcore/live/audio_check.hpp"
#include "kelvra/appcore/live/live_timers.hpp"
#include "kelvra/appcore/media/desk.hpp"
#include "kelvra/appcore/saving/autosave.hpp"
#include "kelvra/appcore/saving/save_ops.hpp"
#include "kelvra/appcore/saving/save_status.hpp"
#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/slides/focused.hpp"
#include "kelvra/appcore/slides/shared_layouter.hpp"
#include "kelvra/appcore/slides/slide_fitting.hpp"
#include "kelvra/appcore/usage/recorder.hpp"
#include "kelvra/appcore/view/media_view.hpp"
#include "kelvra/appcore/view/overflow_check.hpp"
#include "kelvra/appcore/view/service_view.hpp"
#include "kelvra/base/thread_group.hpp"
#include "kelvra/ipc/channel.hpp"
#include "kelvra/ipc/output_link.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"
#include "kelvra/model/theme.hpp"
#include "kelvra/show/show.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvra::appcore {

// The item the operator works on, and the running-order entry it came from.
struct Focus {
    std::optional<std::size_t> entry;
    model::ItemId item;

    friend bool operator==(const Focus&, const Focus&) = default;
};

// The item and slide that went to the audience last.
struct LivePosition {
    model::ItemId item;
    std::size_t slide = 0;

    friend bool operator==(const LivePosition&, const LivePosition&) = default;
};

// The pending automatic advance of a deck or presentation.
struct AutoAdvance {
    model::ItemId item;
    show::Instant at;

    friend bool operator==(const AutoAdvance&, const AutoAdvance&) = default;
};

// The open canvas editor: its presentation, slide, selection and history.
struct CanvasSession {
    model::ItemId presentation;
    std::size_t slide = 0;
    std::vector<model::CanvasId> selection;
    canvas_edit::History history;
};

// The last removed running-order entry, kept for its undo.
struct RemovedEntry {
    model::ServiceEntry entry;
    model::ItemId service;
    std::size_t index = 0;
    std::optional<model::ItemId> item; // the removed row's item

    friend bool operator==(const RemovedEntry&, const RemovedEntry&) = default;
};

// Library items of the open service that were replaced from disk while the
// operator was not looking at them.
struct ChangedSinceOpen {
    std::optional<model::ItemId> service;
    std::set<model::ItemId> items;

    // Forgets the item; true when it was marked.
    bool seen(const model::ItemId& item) { return items.erase(item) > 0; }
};

// The Bible passage the operator works on, held like a library item under
// its passage id, with its slides as last built.
struct ScriptureFocus {
    model::ItemId id;
    std::string translation;
    std::vector<kelvra::bible::RefRange> ranges;
    std::string title; // the reference with the translation's abbreviation
    std::vector<show::SlideContent> slides;
    std::optional<std::string> error; // why the slides could not be built

    friend bool operator==(const ScriptureFocus&, const ScriptureFocus&) = default;
};

// What the "bibles" thread read: the library's translation files and the
// built-in translations that loaded; those named in `unread` by their names
// alone (`bible::Bibles::insert_loaded`).
struct LoadedBibles {
    std::vector<kelvra::bible::Translation> installed;
    std::vector<kelvra::bible::Translation> builtin;
    std::map<std::string, kelvra::bible::Bundled> unread;
};

// Whether `open_with` reads the translations before it returns.
enum class BibleLoading : std::uint8_t { Background, Foreground };

class AppCore {
public:
    // Opens the machine profile and the library folder (creating the item
    // folders), lists every item, restores the live timers and builds the
    // first view.
    static std::expected<AppCore, CoreError> open_with(std::filesystem::path profile, std::filesystem::path library,
                                                       const show::Now& now, bool record_usage);
    static std::expected<AppCore, CoreError> open_with(std::filesystem::path profile, std::filesystem::path library,
                                                       const show::Now& now, bool record_usage, BibleLoading bibles);

    // One command: handled, followed up, settled and the view rebuilt.
    Effects dispatch(Command command, const show::Now& now);
    // The command's own arm; `dispatch` adds the follow-ups.
    Effects handle(Command command, const show::Now& now);
    // Sermon timer, live-timers save, renderer themes and the new output
    // state, after the show may have changed.
    Effects settle(std::uint64_t revision_before, Effects effects, const show::Now& now);

    // Called every 250 ms and when woken.
    Effects tick(const show::Now& now);
    // Takes the renderer's events and restores the outputs on (re)connection.
    Effects pump(ipc::OutputLink& link, const show::Now& now);
    // One save outcome, in arrival order.
    Effects saved(SaveOutcome outcome, const show::Now& now);
    // Save jobs for every pending item not already being saved.
    Effects flush();

    std::optional<SaveOp> save_op(const SaveKey& key) const;
    std::vector<SaveOp> save_now(const SaveKey& key, const show::Now& now);
    SaveOp settings_op() const;
    SaveOp library_settings_op() const;

    // Derives the whole view anew; view_revision moves when anything but the
    // ticking values changed, clock_revision when those did.
    void rebuild_view(const show::Now& now);
    // Recomputes only the ticking values of the view.
    void refresh_clock();
    std::vector<TimerRow> timer_rows() const;
    LibraryRows library_rows() const;
    MediaList media_rows() const;
    std::optional<ServiceView> service_view() const;
    std::optional<program::ProgramView> program_view(const ServiceView& service) const;
    // The slides of the song in that arrangement, remembered until a song changes.
    std::size_t song_slide_count(const model::Song& song, std::span<const model::SectionId> arrangement) const;

    // Focus and the show's cue list.
    void set_focus(Focus focus);
    void refocus();
    void note_recent(const model::ItemId& item);
    void open_canvas(const model::ItemId& presentation);
    void mark_changed(const model::ItemId& item);
    void set_operator_display(std::optional<std::string> display, const show::Now& now);

    // Live navigation.
    Effects step(bool forward, const show::Now& now);
    void set_live(std::size_t slide);
    Effects reshow(const show::Now& now);
    Effects next_chorus(const show::Now& now);
    bool cue_slides(const model::ItemId& item);
    void prepare_focused_video(Effects& effects);
    void auto_speaker(const show::Now& now);
    void schedule_auto(const model::ItemId& item, const show::Now& now);
    void note_presented(const show::Now& now, Effects& effects);
    void record_usage(bool went_live, const show::Now& now, Effects& effects);

    // The focused item's slides.
    std::optional<FocusedSong> focused_build() const;
    std::vector<show::SlideContent> focused_own_slides() const;
    std::size_t focused_slide_count() const;
    std::vector<JumpChip> focused_jump_chips() const;
    // The order the song editor shows: the focused entry's when it is this
    // song's, else the song's own.
    std::vector<model::SectionId> editor_arrangement(const model::ItemId& song) const;
    // The notes of the running-order entry at a focus, when it is that item's entry.
    const model::EntryNotes* entry_notes(const Focus& focus) const;

    // Themes: an optional id turned into an existing theme's id.
    model::ItemId theme_or_default(const std::optional<model::ItemId>& id) const;
    model::Theme song_theme(const model::ItemId& theme, const model::Song& song);
    // The theme a slide picture is drawn with: the one with that id (styled
    // variants too), else the first theme, else the first built-in one.
    model::Theme picture_theme(const std::optional<model::ItemId>& id) const;
    std::optional<std::string> default_theme_name() const;
    // The presentation's look and the fit of every text element; none for
    // an unknown presentation or without themes.
    std::optional<CanvasLook> canvas_look(const model::ItemId& presentation);
    // The cards of the templates sheet over the library's default theme,
    // dated the coming Sunday; none without themes.
    std::vector<TemplatePreview> template_previews(const model::Date& today);
    // The fit of every text element of the slides, by element id.
    std::map<model::CanvasId, BoxFit> text_fits(std::span<const model::CanvasSlide> slides);
    // One audience state per slide, over what is on air now.
    std::vector<show::AudienceState> audience_states(std::vector<show::SlideContent> slides, const model::ItemId& theme,
        std::optional<std::string> copyright) const;
    std::vector<model::Theme> renderer_themes() const;

    // Items.
    model::Song* song_mut(const model::ItemId& id);
    void edited_song(const model::ItemId& id, const show::Now& now);
    std::string title_of(const SaveKey& key) const;
    MediaRow media_row(const model::MediaItem& item) const;
    const model::Service* open_service_record() const;
    bool slide_on_air() const { return show.state().stage.current.has_value(); }

    // The open service: each change marks it for saving. False, and
    // `change` not run, when no stored service is open; `edit_service_if`
    // marks it only when `change` reports a change.
    bool edit_service(const show::Now& now, const std::function<void(model::Service&)>& change);
    bool edit_service_if(const show::Now& now, const std::function<bool(model::Service&)>& change);
    // Adds at the insertion point of the open service, else at its end.
    std::optional<std::size_t> add_entry(const show::Now& now, model::ServiceEntry entry);
    model::ServiceEntry entry_of(const model::ItemId& item) const;
    model::Service blank_service(const model::Date& date) const;
    // Stores, opens and writes a new service at once.
    Effects new_service(std::vector<model::ServiceEntry> entries, std::optional<std::string> name,
                        const show::Now& now);
    Effects add_service(model::Service service, const show::Now& now);

    // The canvas session's presentation, edits and undo.
    std::optional<canvas_edit::Snapshot> canvas_snapshot() const;
    void canvas_edit(const canvas_edit::CanvasEdit& edit, const show::Now& now);
    void canvas_history(bool undo, const show::Now& now);

    // Bibles: the set, its loader, the Bible panel's search and the Bible
    // service.
    bool take_loaded_bibles();
    void add_builtin_bibles(std::vector<kelvra::bible::Translation> translations, const show::Now& now);
    std::optional<std::string> active_bible() const;
    void refresh_bible_hits();
    void refresh_search_scripture();
    // Starts the "fonts" thread over the themes' styles and the search
    // indexes of the translations.
    void warm_up();
    Effects open_youversion_picker();
    void close_youversion_picker();
    Effects add_youversion(const kelvra::bible::Version& version);
    Effects remove_youversion(std::uint32_t id);
    std::optional<youversion::YouVersionFetch> youversion_fetch(const std::optional<model::ItemId>& service,
        std::string_view translation, const std::vector<kelvra::bible::RefRange>& ranges, bool by_user);
    Effects youversion_listed(std::expected<std::vector<kelvra::bible::Version>, youversion::Error> result,
                              const show::Now& now);
    Effects youversion_fetched(const youversion::YouVersionFetch& job,
        std::expected<kelvra::bible::youversion::PassageText, youversion::Error> result, const show::Now& now);
    std::optional<model::StoredScripture> stored_text(std::string_view translation,
        const std::vector<kelvra::bible::RefRange>& ranges, model::Date date);
    void refresh_remote_bibles();
    std::optional<youversion::TextState> youversion_text_state(std::string_view translation,
        const std::vector<kelvra::bible::RefRange>& ranges);

    // Passages: focused under their passage id (from running-order entry
    // `entry` when given), and added to the open service.
    void focus_scripture(std::string translation, std::vector<kelvra::bible::RefRange> ranges,
                         std::optional<std::size_t> entry, Effects& effects);
    Effects add_scripture(std::string translation, std::vector<kelvra::bible::RefRange> ranges, const show::Now& now);
    // The scripture focus when it is the focused item's, else null.
    const ScriptureFocus* focused_scripture() const;

    // Imported files: adopted, Bibles taken, settled and the view rebuilt.
    std::pair<Effects, ImportSummary> add_imported(std::vector<FileImport> files, const show::Now& now);
    // The adoption alone.
    std::pair<Effects, ImportSummary> take_imported(std::vector<FileImport> files, Timestamp now);

    bible::Bibles bibles;
    std::optional<ipc::Channel<LoadedBibles>::Receiver> bible_loader;
    std::unique_ptr<base::ThreadGroup> bible_threads = std::make_unique<base::ThreadGroup>(std::chrono::seconds(1));
    std::string bible_query;
    std::vector<bible::BibleEntry> bible_hits;
    bool bible_hit_open = false; // a hit was opened and the query is unchanged since
    std::optional<SearchScripture> search_scripture;
    youversion::YouVersionState youversion_state;

    // Settings and folders.
    std::filesystem::path profile_dir;
    std::filesystem::path library_dir;
    model::Library library;
    MachineSettings settings;
    LibrarySettings library_settings;
    LibrarySettings library_base;
    bool first_run = false;

    // The item stores and themes.
    SongItems songs;
    Items<model::Deck> decks;
    Items<model::Service> services;
    Items<model::Presentation> presentations;
    Items<model::MediaItem> media_items;
    std::vector<model::Theme> themes;
    std::vector<model::Theme> styled_themes;
    bool themes_dirty = false;
    std::vector<model::ItemId> recent;
    std::unordered_map<SaveKey, Timestamp> disk_times;
    ChangedSinceOpen changed;

    // The show and the outputs.
    show::Show show;
    RendererStatus renderer_status;
    std::optional<std::string> renderer_error;
    std::vector<ipc::DisplayInfo> displays;
    std::optional<std::string> operator_display;
    MediaDesk media_desk;
    std::optional<AudioCheck> audio_check;
    std::map<show::TimerId, bool> timer_running;
    std::set<model::ItemId> sermon_timer_services;
    LiveTimersSaves timers_saves { std::nullopt };
    std::optional<show::Instant> undo_clear_until;

    // Focus and live position.
    std::optional<Focus> focus;
    std::optional<LivePosition> live;
    std::optional<Focus> live_focus;
    std::optional<ScriptureFocus> scripture_focus;
    std::optional<ScriptureFocus> live_scripture; // the passage as it went live
    std::optional<AutoAdvance> auto_advance;
    std::optional<model::ItemId> speaker_seen;
    bool speaker_auto = false;
    std::optional<model::ItemId> open_service;
    std::optional<std::pair<model::ItemId, std::size_t>> insert_point; // service and index
    std::optional<RemovedEntry> removed_entry;

    // Editing and search.
    bool editing = false;
    std::optional<std::pair<model::ItemId, std::string>> editor_text;
    std::optional<model::Song> editing_song;
    std::optional<CanvasSession> canvas_session;
    std::string search;

    // Text fitting, shared by everything that measures slide text.
    SharedLayouter layouter = SharedLayouter::over_system_fonts();
    SlideFitter fitter { layouter };
    OverflowCheck overflow_check { layouter };

    // Saving.
    Autosave autosave;
    SaveHealth save_health;
    std::unique_ptr<UsageRecorder> usage;

    // The view.
    ViewState view;
    std::uint64_t view_revision = 0;
    std::uint64_t clock_revision = 0;
    std::int64_t view_minute = 0;
    mutable RowsCache rows_cache; // checks its own key on every use
    mutable SlideCounts slide_counts; // emptied when the song store changed
    std::optional<show::Instant> next_cleanup;

private:
    explicit AppCore(model::Library library) : library(std::move(library)) { }

    Effects handle_live(Command& command, const show::Now& now, bool& handled);
    Effects handle_focus(Command& command, const show::Now& now, bool& handled);
    Effects handle_media(Command& command, const show::Now& now, bool& handled);
    Effects handle_songs(Command& command, const show::Now& now, bool& handled);
    Effects handle_canvas(Command& command, const show::Now& now, bool& handled);
    Effects handle_program(Command& command, const show::Now& now, bool& handled);
    Effects handle_settings(Command& command, const show::Now& now, bool& handled);
    Effects handle_bible(Command& command, const show::Now& now, bool& handled);
    youversion::Scope youversion_scope();
    Effects youversion_effects(youversion::Outcome outcome, const show::Now& now);
    Effects youversion_tick(const show::Now& now);
    void start_bible_loader(BibleLoading loading);
    void view_bible(ViewState& next);
    void view_passage(ViewState& next);
    void scripture_row(const model::ScriptureEntry& scripture, EntryRow& row) const;
    bool refocus_scripture();
    void adopt_deck(model::Deck deck, Timestamp now);
    model::MediaCueSettings cue_settings(const model::MediaItem& item, std::optional<std::size_t> entry) const;
    void media_status(const show::MediaStatus& status);
    Effects media_ended(const show::CueEnded& ended, const show::Now& now);
    std::optional<Effects> on_live(const std::function<Effects()>& navigate);
    void mark_live(std::size_t slide);
    void add_sermon_timer(const show::Now& now);
    void restore_outputs(const ipc::renderer_event::Connected& event, ipc::OutputLink& link, Effects& effects);
    void adopt_renderer_state(show::OutputState state);
    void advance_auto(const show::Now& now);
    void reload_after_conflict(const SaveKey& key);

    // The regions of the view.
    void view_editor(ViewState& next);
    void view_canvas(ViewState& next);
    void view_focused(ViewState& next);
    void view_live(ViewState& next) const;
    void view_pictures(ViewState& next);
    std::vector<show::SlideContent> slides_with_notes() const;
    bool live_is_stale();
    MediaView media_view() const;
};

}
