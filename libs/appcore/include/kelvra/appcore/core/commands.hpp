/*
 * Each operator intent is its own small struct in the command namespace, and the Command variant
 * gathers them in declaration order, so a handler tells them apart by which alternative is held.
 * Every struct defaults its equality, so two Commands are equal only when they hold the same
 * alternative and every field matches. Kinds without fields carry no data: their defaulted ==
 * always returns true. NoteField stands outside the namespace because it is a field type; it picks
 * which note SetEntryNote writes.
 */
#pragma once

// The operator's intents as one value type. Every click, menu item, key
// chord, phone command and toast action becomes one Command, handed to
// AppCore::dispatch. Each kind is a small struct; the kinds are declared in
// the order of the full command set. Commands are plain values: copied
// deeply, compared field by field.

#include "kelvra/appcore/bible/bible_view.hpp"
#include "kelvra/appcore/canvas/canvas_edit.hpp"
#include "kelvra/appcore/live/countdown.hpp"
#include "kelvra/appcore/media/desk.hpp"
#include "kelvra/appcore/media/spotify.hpp"
#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/slides/templates.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/bible/reference.hpp"
#include "kelvra/ipc/protocol.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/show/state.hpp"
#include "kelvra/show/timers.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvra::appcore {

using show::ClearKind;

// Which note of a running-order entry a SetEntryNote command sets.
struct NoteField {
    // Stage comes first and is the default, so a value-initialized NoteField names the stage note.
    enum class Case { Stage, Operator, Section };
    Case kind = Case::Stage;
    // Read only when kind is Section; the factories leave it default-constructed for the other two
    // cases.
    model::SectionId section; // Section

    // Returns a value-initialized field: kind Stage and a default section, the same value as a
    // default-constructed NoteField.
    static NoteField stage() { return {}; }
    static NoteField operator_note() { return { Case::Operator, {} }; }
    // The only factory that sets section; a Section field built any other way keeps a default
    // section.
    static NoteField of_section(model::SectionId id) { return { Case::Section, id }; }

    // The defaulted comparison also compares section, so two Stage fields would differ if one
    // carried a non-default section; the stage() and operator_note() factories avoid that by
    // leaving it default.
    friend bool operator==(const NoteField&, const NoteField&) = default;
};

namespace command {

// No fields: every Next equals every other Next, and likewise for each fieldless kind below.
struct Next {
    bool operator==(const Next&) const = default;
};
struct Prev {
    bool operator==(const Prev&) const = default;
};
// Puts a slide of the focused item live; on a focused media item, plays it.
struct Trigger {
    // Index of the slide among the focused item's slides; it defaults to zero when the caller
    // names none.
    std::size_t slide = 0;
    bool operator==(const Trigger&) const = default;
};
// Puts the first slide of the n-th section chip live, counted from 1.
struct JumpSection {
    // Being a uint8_t, it reaches at most 255 chips; the default 0 lies outside the counted-from-1
    // range and so names no chip.
    std::uint8_t section = 0;
    bool operator==(const JumpSection&) const = default;
};
struct NextChorus {
    bool operator==(const NextChorus&) const = default;
};
struct RefreshLive {
    bool operator==(const RefreshLive&) const = default;
};
struct Clear {
    // Clears the slide layer when no other kind is given.
    ClearKind kind = ClearKind::Slide;
    bool operator==(const Clear&) const = default;
};
struct Logo {
    bool operator==(const Logo&) const = default;
};
struct Black {
    bool operator==(const Black&) const = default;
};
struct UndoClear {
    bool operator==(const UndoClear&) const = default;
};
struct ClearAudio {
    bool operator==(const ClearAudio&) const = default;
};
// Plays a media item, with the cue settings of its running-order entry when given.
struct PlayMedia {
    model::ItemId item;
    // When empty, the item plays without any running-order entry's cue settings.
    std::optional<std::size_t> entry;
    bool operator==(const PlayMedia&) const = default;
};
struct MediaTransport {
    // Carries only the transport action; the media it acts on is not part of the command.
    Transport action;
    bool operator==(const MediaTransport&) const = default;
};
struct SetEntryMediaCue {
    std::size_t entry = 0;
    // Replaces the cue settings of the entry at this index as one value, not field by field.
    model::MediaCueSettings cue;
    bool operator==(const SetEntryMediaCue&) const = default;
};
struct RenameMedia {
    model::ItemId item;
    std::string title;
    bool operator==(const RenameMedia&) const = default;
};
struct SetAudioDevice {
    // An empty optional and an empty string are distinct values, and equality keeps the two apart.
    std::optional<std::string> device;
    bool operator==(const SetAudioDevice&) const = default;
};
struct PlayTestTone {
    bool operator==(const PlayTestTone&) const = default;
};
struct Spotify {
    // Wraps one SpotifyAction, the same type that Effects queues for the spotify thread.
    SpotifyAction action;
    bool operator==(const Spotify&) const = default;
};
struct LinkSpotify {
    bool operator==(const LinkSpotify&) const = default;
};
struct UnlinkSpotify {
    bool operator==(const UnlinkSpotify&) const = default;
};
struct FocusEntry {
    // Index into the open service's running order.
    std::size_t entry = 0;
    bool operator==(const FocusEntry&) const = default;
};
struct CueNext {
    bool operator==(const CueNext&) const = default;
};
struct CuePrev {
    bool operator==(const CuePrev&) const = default;
};
struct FocusItem {
    model::ItemId item;
    bool operator==(const FocusItem&) const = default;
};
struct FocusLive {
    bool operator==(const FocusLive&) const = default;
};
struct OpenService {
    model::ItemId service;
    bool operator==(const OpenService&) const = default;
};
struct SetSearch {
    std::string text;
    bool operator==(const SetSearch&) const = default;
};
struct EnterEdit {
    bool operator==(const EnterEdit&) const = default;
};
struct ExitEdit {
    bool operator==(const ExitEdit&) const = default;
};
struct PasteSong {
    std::string text;
    bool operator==(const PasteSong&) const = default;
};
struct SetSongText {
    model::ItemId item;
    // Carries the whole song text in one string, not a list of lines.
    std::string text;
    bool operator==(const SetSongText&) const = default;
};
struct SetSongMeta {
    model::ItemId item;
    model::SongMeta meta;
    bool operator==(const SetSongMeta&) const = default;
};
struct SetArrangement {
    model::ItemId item;
    // The order of section ids is the order compared, so the same sections in another order make a
    // different command.
    std::vector<model::SectionId> arrangement;
    bool operator==(const SetArrangement&) const = default;
};
struct SetLinesPerSlide {
    model::ItemId item;
    // A uint8_t, so the count cannot exceed 255; zero is the default.
    std::uint8_t lines = 0;
    bool operator==(const SetLinesPerSlide&) const = default;
};
// Retypes the lines of one slide of a song.
struct SetSlideLines {
    model::ItemId item;
    // Slide index within the song; text holds the new lines of that one slide.
    std::size_t slide = 0;
    std::string text;
    bool operator==(const SetSlideLines&) const = default;
};
struct SetSongStyle {
    model::ItemId item;
    model::SongStyle style;
    bool operator==(const SetSongStyle&) const = default;
};
struct SetSectionStageOnly {
    model::ItemId item;
    model::SectionId section;
    // on sets and off clears the stage-only mark of one section; the same shape recurs for deck
    // slides below.
    bool on = false;
    bool operator==(const SetSectionStageOnly&) const = default;
};
struct SetEntryTheme {
    // Unlike SetEntryThemeAt further down, it carries no entry index, and an empty theme is a
    // distinct value from any theme id.
    std::optional<model::ItemId> theme;
    bool operator==(const SetEntryTheme&) const = default;
};
struct PreviewLook {
    bool on = false;
    bool operator==(const PreviewLook&) const = default;
};
struct SetAutoAdvance {
    model::ItemId item;
    // Seconds as a uint16_t, so at most 65535; an empty optional is a separate value from zero.
    std::optional<std::uint16_t> secs;
    bool operator==(const SetAutoAdvance&) const = default;
};
struct SetDeckSlideStageOnly {
    model::ItemId item;
    std::size_t slide = 0;
    bool on = false;
    bool operator==(const SetDeckSlideStageOnly&) const = default;
};
struct NewPresentation {
    bool operator==(const NewPresentation&) const = default;
};
struct NewFromTemplate {
    // Welcome is the template used when none is named; the IntoService variant below has the same
    // default.
    Template what = Template::Welcome;
    bool operator==(const NewFromTemplate&) const = default;
};
struct NewFromTemplateIntoService {
    Template what = Template::Welcome;
    bool operator==(const NewFromTemplateIntoService&) const = default;
};
struct OpenCanvas {
    model::ItemId item;
    bool operator==(const OpenCanvas&) const = default;
};
struct CanvasSlide {
    std::size_t slide = 0;
    bool operator==(const CanvasSlide&) const = default;
};
struct CanvasSelect {
    // Compared as a vector, so the same ids in another order make a different selection.
    std::vector<model::CanvasId> selection;
    bool operator==(const CanvasSelect&) const = default;
};
struct CanvasEdit {
    // Holds the canvas_edit type of the same name; this wrapper's equality needs that type to
    // compare equal field by field too.
    canvas_edit::CanvasEdit edit;
    bool operator==(const CanvasEdit&) const = default;
};
struct CanvasUndo {
    bool operator==(const CanvasUndo&) const = default;
};
struct CanvasRedo {
    bool operator==(const CanvasRedo&) const = default;
};
struct CanvasSeal {
    bool operator==(const CanvasSeal&) const = default;
};
struct NewService {
    bool operator==(const NewService&) const = default;
};
struct SetPlanAi {
    // Auto is the mode used when none is given.
    PlanAi mode = PlanAi::Auto;
    bool operator==(const SetPlanAi&) const = default;
};
struct PlanAiDisclosed {
    bool operator==(const PlanAiDisclosed&) const = default;
};
struct DuplicateLastService {
    bool operator==(const DuplicateLastService&) const = default;
};
struct AddToService {
    model::ItemId item;
    bool operator==(const AddToService&) const = default;
};
struct MoveEntry {
    std::size_t from = 0;
    // Both are indexes into the running order; from equal to to is a value the type allows.
    std::size_t to = 0;
    bool operator==(const MoveEntry&) const = default;
};
struct RemoveEntry {
    std::size_t entry = 0;
    bool operator==(const RemoveEntry&) const = default;
};
// Moves the focused running-order entry one place up or down.
struct MoveFocusedEntry {
    // false, the default, means down.
    bool up = false;
    bool operator==(const MoveFocusedEntry&) const = default;
};
struct RemoveFocusedEntry {
    bool operator==(const RemoveFocusedEntry&) const = default;
};
struct SetInsertPoint {
    // An empty optional is a distinct value from any position, including zero.
    std::optional<std::size_t> at;
    bool operator==(const SetInsertPoint&) const = default;
};
struct UndoRemoveEntry {
    bool operator==(const UndoRemoveEntry&) const = default;
};
struct AddHeader {
    std::string title;
    bool operator==(const AddHeader&) const = default;
};
struct SetEntryArrangement {
    std::size_t entry = 0;
    // Three distinct values: none, an empty list, and a list of section ids, compared in order.
    std::optional<std::vector<model::SectionId>> arrangement;
    bool operator==(const SetEntryArrangement&) const = default;
};
struct SetEntryThemeAt {
    std::size_t entry = 0;
    std::optional<model::ItemId> theme;
    bool operator==(const SetEntryThemeAt&) const = default;
};
struct SetEntryNote {
    std::size_t entry = 0;
    // Chooses stage, operator or a section's note; text is the whole new note.
    NoteField field;
    std::string text;
    bool operator==(const SetEntryNote&) const = default;
};
struct InsertEntry {
    model::ItemId item;
    // The position in the running order where the item goes, beside the item's id.
    std::size_t at = 0;
    bool operator==(const InsertEntry&) const = default;
};
struct InsertHeader {
    std::size_t at = 0;
    std::string title;
    bool operator==(const InsertHeader&) const = default;
};
struct RenameHeader {
    std::size_t entry = 0;
    std::string title;
    bool operator==(const RenameHeader&) const = default;
};
struct PasteIntoEntry {
    std::size_t entry = 0;
    std::string text;
    bool operator==(const PasteIntoEntry&) const = default;
};
struct PasteSongIntoService {
    std::string text;
    bool operator==(const PasteSongIntoService&) const = default;
};
struct RenameService {
    std::string name;
    bool operator==(const RenameService&) const = default;
};
struct SetServiceDate {
    // An empty date is a distinct value from any set date.
    std::optional<model::Date> date;
    bool operator==(const SetServiceDate&) const = default;
};
struct SetBibleQuery {
    std::string text;
    bool operator==(const SetBibleQuery&) const = default;
};
struct OpenBibleHit {
    // Index into the current list of Bible search hits.
    std::size_t hit = 0;
    bool operator==(const OpenBibleHit&) const = default;
};
// Focuses a passage of a translation.
struct FocusScripture {
    std::string translation;
    // Ranges are compared in order, so the same passages listed differently make a different
    // command.
    std::vector<kelvra::bible::RefRange> ranges;
    bool operator==(const FocusScripture&) const = default;
};
struct AddScriptureToService {
    bool operator==(const AddScriptureToService&) const = default;
};
// Adds a passage of a translation to the open service, opening a new one
// when none is open.
struct AddScripture {
    std::string translation;
    std::vector<kelvra::bible::RefRange> ranges;
    bool operator==(const AddScripture&) const = default;
};
struct SetDefaultBible {
    std::string translation;
    bool operator==(const SetDefaultBible&) const = default;
};
struct AddYouVersion {
    // Adding carries a whole Version value, while removal below names only a numeric version.
    kelvra::bible::Version version;
    bool operator==(const AddYouVersion&) const = default;
};
struct RemoveYouVersion {
    // A plain uint32_t number, defaulting to zero.
    std::uint32_t version = 0;
    bool operator==(const RemoveYouVersion&) const = default;
};
struct OpenYouVersionPicker {
    bool operator==(const OpenYouVersionPicker&) const = default;
};
struct CloseYouVersionPicker {
    bool operator==(const CloseYouVersionPicker&) const = default;
};
struct SetMessage {
    // An empty optional and an empty string are distinct; the stage message below follows the same
    // rule.
    std::optional<std::string> text;
    bool operator==(const SetMessage&) const = default;
};
struct SetStageMessage {
    std::optional<std::string> text;
    bool operator==(const SetStageMessage&) const = default;
};
struct SetStageLayout {
    // The lyrics layout is the default.
    show::StageLayout layout = show::StageLayout::Lyrics;
    bool operator==(const SetStageLayout&) const = default;
};
struct AddTimer {
    // Carries a NewTimer description, while starting, stopping and resetting name an existing
    // timer by id.
    NewTimer timer;
    bool operator==(const AddTimer&) const = default;
};
struct StartTimer {
    show::TimerId id;
    bool operator==(const StartTimer&) const = default;
};
struct StopTimer {
    show::TimerId id;
    bool operator==(const StopTimer&) const = default;
};
struct ResetTimer {
    show::TimerId id;
    bool operator==(const ResetTimer&) const = default;
};
struct AssignScreens {
    // One ScreenAssignment value covers the whole assignment, not a single screen.
    ipc::ScreenAssignment screens;
    bool operator==(const AssignScreens&) const = default;
};
struct SetTheme {
    model::ItemId theme;
    bool operator==(const SetTheme&) const = default;
};
struct SetLanguage {
    // Norwegian Bokmål is the default language.
    i18n::Lang lang = i18n::Lang::Nb;
    bool operator==(const SetLanguage&) const = default;
};
struct SetAppearance {
    // Follows the system appearance by default.
    Appearance appearance = Appearance::System;
    bool operator==(const SetAppearance&) const = default;
};
struct SetDefaultLinesPerSlide {
    std::uint8_t lines = 0;
    bool operator==(const SetDefaultLinesPerSlide&) const = default;
};
struct SetLibraryPath {
    // std::filesystem::path compares lexically, element by element, so two spellings of one file
    // make different commands.
    std::filesystem::path path;
    bool operator==(const SetLibraryPath&) const = default;
};
struct SetLogo {
    std::optional<std::string> path;
    bool operator==(const SetLogo&) const = default;
};
struct SetCcliLicence {
    std::optional<std::string> licence;
    bool operator==(const SetCcliLicence&) const = default;
};
struct SetChurchName {
    std::optional<std::string> name;
    bool operator==(const SetChurchName&) const = default;
};
struct SetTechContact {
    std::optional<std::string> name;
    // The name and the phone are optional each on its own, so either may be set without the other.
    std::optional<std::string> phone;
    bool operator==(const SetTechContact&) const = default;
};
struct RestartRenderer {
    bool operator==(const RestartRenderer&) const = default;
};
struct SetRemoteEnabled {
    bool on = false;
    bool operator==(const SetRemoteEnabled&) const = default;
};
// The lesson's name is a static text; equal when the texts are.
struct PracticeDone {
    // A string_view owns nothing: copies of the command point at the same characters, which must
    // outlive every copy.
    std::string_view lesson;
    bool operator==(const PracticeDone&) const = default;
};
struct ResetPractice {
    bool operator==(const ResetPractice&) const = default;
};
struct SetVerseNumbers {
    bool on = false;
    bool operator==(const SetVerseNumbers&) const = default;
};
struct SetScriptureTheme {
    // An empty theme is a distinct value from any theme id.
    std::optional<model::ItemId> theme;
    bool operator==(const SetScriptureTheme&) const = default;
};
struct SavePassage {
    bool operator==(const SavePassage&) const = default;
};
struct OpenSavedPassage {
    // Index into the list of saved passages, as is the passage of RemoveSavedPassage.
    std::size_t passage = 0;
    bool operator==(const OpenSavedPassage&) const = default;
};
struct RemoveSavedPassage {
    std::size_t passage = 0;
    bool operator==(const RemoveSavedPassage&) const = default;
};

}

using Command = std::variant<command::Next,
    command::Prev,
    command::Trigger,
    command::JumpSection,
    command::NextChorus,
    command::RefreshLive,
    command::Clear,
    command::Logo,
    command::Black,
    command::UndoClear,
    command::ClearAudio,
    command::PlayMedia,
    command::MediaTransport,
    command::SetEntryMediaCue,
    command::RenameMedia,
    command::SetAudioDevice,
    command::PlayTestTone,
    command::Spotify,
    command::LinkSpotify,
    command::UnlinkSpotify,
    command::FocusEntry,
    command::CueNext,
    command::CuePrev,
    command::FocusItem,
    command::FocusLive,
    command::OpenService,
    command::SetSearch,
    command::EnterEdit,
    command::ExitEdit,
    command::PasteSong,
    command::SetSongText,
    command::SetSongMeta,
    command::SetArrangement,
    command::SetLinesPerSlide,
    command::SetSlideLines,
    command::SetSongStyle,
    command::SetSectionStageOnly,
    command::SetEntryTheme,
    command::PreviewLook,
    command::SetAutoAdvance,
    command::SetDeckSlideStageOnly,
    command::NewPresentation,
    command::NewFromTemplate,
    command::NewFromTemplateIntoService,
    command::OpenCanvas,
    command::CanvasSlide,
    command::CanvasSelect,
    command::CanvasEdit,
    command::CanvasUndo,
    command::CanvasRedo,
    command::CanvasSeal,
    command::NewService,
    command::SetPlanAi,
    command::PlanAiDisclosed,
    command::DuplicateLastService,
    command::AddToService,
    command::MoveEntry,
    command::RemoveEntry,
    command::MoveFocusedEntry,
    command::RemoveFocusedEntry,
    command::SetInsertPoint,
    command::UndoRemoveEntry,
    command::AddHeader,
    command::SetEntryArrangement,
    command::SetEntryThemeAt,
    command::SetEntryNote,
    command::InsertEntry,
    command::InsertHeader,
    command::RenameHeader,
    command::PasteIntoEntry,
    command::PasteSongIntoService,
    command::RenameService,
    command::SetServiceDate,
    command::SetBibleQuery,
    command::OpenBibleHit,
    command::FocusScripture,
    command::AddScriptureToService,
    command::AddScripture,
    command::SetDefaultBible,
    command::AddYouVersion,
    command::RemoveYouVersion,
    command::OpenYouVersionPicker,
    command::CloseYouVersionPicker,
    command::SetMessage,
    command::SetStageMessage,
    command::SetStageLayout,
    command::AddTimer,
    command::StartTimer,
    command::StopTimer,
    command::ResetTimer,
    command::AssignScreens,
    command::SetTheme,
    command::SetLanguage,
    command::SetAppearance,
    command::SetDefaultLinesPerSlide,
    command::SetLibraryPath,
    command::SetLogo,
    command::SetCcliLicence,
    command::SetChurchName,
    command::SetTechContact,
    command::RestartRenderer,
    command::SetRemoteEnabled,
    command::PracticeDone,
    command::ResetPractice,
    command::SetVerseNumbers,
    command::SetScriptureTheme,
    command::SavePassage,
    command::OpenSavedPassage,
    command::RemoveSavedPassage>;

// The kind's name as written in code ("ClearAudio"), without its fields.
std::string_view kind_name(const Command& command);

}
