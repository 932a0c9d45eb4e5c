#pragma once

// What the live panels draw: the active core's view model and output state,
// reduced to the values the panels read, and the controller's own state of
// this render. Built once per render (`live_view_of`), read by every panel.

#include "views/live/targets.hpp"

#include "kelvra/appcore/core/status.hpp"
#include "kelvra/appcore/media/desk.hpp"
#include "kelvra/appcore/saving/save_status.hpp"
#include "kelvra/appcore/slides/focused.hpp"
#include "kelvra/appcore/slides/slide_images.hpp"
#include "kelvra/appcore/core/view_state.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/show/state.hpp"
#include "kelvra/show/timers.hpp"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::views {

struct LiveItem {
    std::string title;
    std::size_t n = 0;
    std::size_t total = 0;
    bool live_is_focused = false;
    bool operator==(const LiveItem&) const = default;
};

// Kinds of running-order rows, by name.
enum class RowKind : std::uint8_t { Heading, Song, Presentation, Passage, Deck, Video, Audio, Missing };

struct ProgramRow {
    std::string title;
    std::optional<std::string> loop_detail;
    std::optional<std::string> operator_note;
    bool focused = false;
    bool live = false;
    RowKind kind = RowKind::Song;
    bool operator==(const ProgramRow&) const = default;
};

struct DeckInfo {
    std::string file_name;
    std::optional<std::string> warning;
    std::string app_name;
    model::ItemId deck_id;
    bool has_notes = false;
    std::vector<std::string> images;
    bool operator==(const DeckInfo&) const = default;
};

struct AutoAdvanceInfo {
    std::optional<std::uint16_t> interval_secs;
    bool running = false;
    bool operator==(const AutoAdvanceInfo&) const = default;
};

// The active core's view model, as far as the panels read it.
struct LiveView {
    // The slide grid.
    std::optional<std::string> focused_title;
    std::vector<show::SlideContent> slides;
    std::vector<bool> too_long;
    std::vector<appcore::PictureSpec> pictures;
    std::optional<DeckInfo> deck;
    std::optional<LiveItem> live_item;
    bool passage_preview = false;
    bool editing_text = false; // in-place editing: focus stays where it is
    std::optional<std::string> entry_operator_note;
    std::optional<std::string> entry_stage_note;
    std::optional<AutoAdvanceInfo> auto_advance;
    std::optional<std::size_t> live_slide;
    std::optional<std::size_t> next_slide;
    std::vector<appcore::JumpChip> jump_chips;
    std::optional<std::size_t> current_chip;
    std::optional<std::vector<ProgramRow>> program_rows;
    std::optional<std::string> no_slides_text;

    // The output.
    std::optional<show::Override> override_layer;
    bool text_on_air = false;
    bool anything_on_air = false; // the core's on-air test, media aside
    std::optional<std::string> audience_message;
    std::optional<std::string> stage_message;
    bool media_active = false;
    bool audio_idle = true;
    std::optional<appcore::TransportView> video;
    std::optional<appcore::TransportView> audio;

    // The layer bar.
    bool song_editor = false;
    bool canvas_editor = false;
    bool can_undo_clear = false;
    bool live_stale = false;
    bool logo_chosen = false;
    appcore::ScreenStatus screen;
    bool renderer_connected = false;
    std::optional<std::string> screen_problem;
    std::optional<std::string> save_subject;

    // The stage panel.
    show::StageLayout stage_layout = show::StageLayout::Lyrics;
    std::optional<std::string> stage_notice;
    std::vector<appcore::TimerRow> timers;

    bool editing() const { return song_editor || canvas_editor; }
    bool is_deck() const { return deck.has_value(); }
};

// The controller's state for one render.
struct LiveContext {
    bool practising = false;
    bool present_phase = true;
    bool setup_open = false;
    bool typing = false;
    std::uint8_t main_view = 0; // 0 program, 1 library, 2 Bible
    int window_width = 1320;
    std::optional<CoachTarget> ring;
    appcore::SaveStatus save;
    std::vector<appcore::Banner> banners;
    QImage audience_preview;
    QImage stage_preview;
    bool preview_video = false;
    QImage preview_video_frame;
    // The developer's scrolling scene: the grid scrolls this far on every render.
    std::optional<float> scroll_step;
};

// The panels' view of the active core: its view model and its output.
LiveView live_view_of(const appcore::ViewState& view, const show::OutputState& output);

} // namespace kelvra::views
