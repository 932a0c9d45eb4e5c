/*
 * Reduces the core's ViewState and OutputState to the LiveView the panels read. View fields are
 * copied across, service entries become ProgramRows, and the deck becomes DeckInfo. Output and
 * media state collapse into flags such as on-air, media-active and audio-idle. live_view_of
 * depends only on its two arguments; the anonymous-namespace helpers serve it alone.
 */
#include "views/live/live_view.hpp"

namespace kelvra::views {
namespace {

// Maps each entry kind to a row kind; Scripture becomes Passage. Missing, and any value outside
// the listed cases, falls through to RowKind::Missing.
RowKind row_kind(appcore::EntryKind kind)
{
    using appcore::EntryKind;
    switch (kind) {
    case EntryKind::Heading:
        return RowKind::Heading;
    case EntryKind::Song:
        return RowKind::Song;
    case EntryKind::Deck:
        return RowKind::Deck;
    case EntryKind::Scripture:
        return RowKind::Passage;
    case EntryKind::Presentation:
        return RowKind::Presentation;
    case EntryKind::Video:
        return RowKind::Video;
    case EntryKind::Audio:
        return RowKind::Audio;
    case EntryKind::Missing:
        break;
    }
    return RowKind::Missing;
}

std::vector<ProgramRow> program_rows(const appcore::ServiceView& service)
{
    std::vector<ProgramRow> rows;
    rows.reserve(service.rows.size());
    for (const auto& entry : service.rows) {
        ProgramRow row;
        row.title = entry.title;
        row.kind = row_kind(entry.kind);
        // Only slide sets that advance by themselves carry a loop detail;
        // a clip's detail is its length.
        if (row.kind == RowKind::Deck || row.kind == RowKind::Presentation)
            row.loop_detail = entry.detail;
        row.operator_note = entry.note;
        row.focused = entry.focused;
        row.live = entry.live;
        rows.push_back(std::move(row));
    }
    return rows;
}

DeckInfo deck_info(const appcore::DeckView& deck)
{
    DeckInfo info;
    info.file_name = deck.source_name;
    info.warning = deck.warning;
    info.app_name = deck.kind_label;
    info.deck_id = deck.id;
    info.has_notes = deck.has_notes;
    info.images.reserve(deck.images.size());
    for (const auto& image : deck.images)
        info.images.push_back(image.string());
    return info;
}

// A slot sounds only when it exists, is not stopping and is not muted, so a muted or stopping cue
// counts as silent for audio_idle.
bool sounding(const std::optional<appcore::TransportView>& slot)
{
    return slot && slot->state != show::CueState::Stopping && !slot->muted;
}

} // namespace

LiveView live_view_of(const appcore::ViewState& view, const show::OutputState& output)
{
    LiveView live;
    live.focused_title = view.focused_title;
    live.slides = view.focused_slides;
    live.too_long = view.focused_overflow;
    live.pictures = view.focused_pictures;
    if (view.deck)
        live.deck = deck_info(*view.deck);
    if (view.live_readout) {
        const auto& readout = *view.live_readout;
        // The readout's position pair supplies the live item's n (first) and total (second).
        live.live_item = LiveItem{readout.title, readout.position.first, readout.position.second, readout.focused};
    }
    live.passage_preview = view.focused_passage;
    live.editing_text = view.editing;
    live.entry_operator_note = view.focused_note;
    live.entry_stage_note = view.focused_stage_note;
    if (view.focused_auto_advance)
        live.auto_advance = AutoAdvanceInfo{view.focused_auto_advance->first, view.focused_auto_advance->second};
    live.live_slide = view.live_slide;
    live.next_slide = view.next_slide;
    live.jump_chips = view.jump_chips;
    live.current_chip = view.live_chip;
    // With no service view, program_rows stays unset, which differs from an empty list for a
    // service that has no rows.
    if (view.service)
        live.program_rows = program_rows(*view.service);

    const auto& audience = output.audience;
    live.override_layer = audience.override_;
    live.text_on_air = audience.slide.has_value();
    live.anything_on_air = appcore::on_air(output, false);
    live.audience_message = audience.message;
    live.stage_message = output.stage.stage_message;
    live.video = view.media.video;
    live.audio = view.media.audio;
    // Unlike sounding, this test ignores mute: a muted clip that is playing makes media_active
    // true while still leaving audio_idle true.
    const auto active = [](const auto& slot) { return slot && slot->state != show::CueState::Stopping; };
    live.media_active = active(live.video) || active(live.audio);
    live.audio_idle = !sounding(live.video) && !sounding(live.audio);

    live.song_editor = view.editor.has_value();
    live.canvas_editor = static_cast<bool>(view.canvas);
    live.can_undo_clear = view.can_undo_clear;
    live.live_stale = view.live_stale;
    live.logo_chosen = view.library_settings.logo_path.has_value();
    live.screen = appcore::screen_status(view.renderer, view.settings.screens.audience, view.displays);
    // Only the Live renderer case counts as connected.
    live.renderer_connected = view.renderer.kind == appcore::RendererStatus::Case::Live;
    live.screen_problem = view.renderer_error;
    // Any save status other than Saved sets save_subject to an empty string; Saved leaves it
    // unset. No subject text is filled in here.
    if (view.save_status.kind != appcore::SaveStatus::Kind::Saved)
        live.save_subject = std::string();

    live.stage_layout = view.stage_layout;
    live.stage_notice = view.stage_notice;
    live.timers = view.timers;
    return live;
}

} // namespace kelvra::views
