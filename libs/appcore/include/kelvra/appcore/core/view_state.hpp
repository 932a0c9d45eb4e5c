#pragma once

// The read-only view model the console window renders from, rebuilt after
// every change of the core. Its ticking part (the timer rows and the
// transports' times) is compared apart from the rest, so that a running timer
// redraws only the live region and the stage panel.

#include "kelvra/appcore/core/status.hpp"
#include "kelvra/appcore/live/audio_check.hpp"
#include "kelvra/appcore/saving/save_status.hpp"
#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/slides/deck.hpp"
#include "kelvra/appcore/slides/focused.hpp"
#include "kelvra/appcore/slides/slide_images.hpp"
#include "kelvra/appcore/view/editor_view.hpp"
#include "kelvra/appcore/view/library_rows.hpp"
#include "kelvra/appcore/view/live_view.hpp"
#include "kelvra/appcore/view/media_view.hpp"
#include "kelvra/appcore/view/scripture_view.hpp"
#include "kelvra/appcore/view/service_view.hpp"
#include "kelvra/ipc/protocol.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/show/state.hpp"
#include "kelvra/show/timers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::appcore {

// One row of the timer list.
struct TimerRow {
    std::string name;
    std::int64_t remaining_ms = 0;
    show::TimerId id;
    bool running = false;
    bool on_stage = false;
    bool at_start = false; // no total, or nothing of it has run yet

    friend bool operator==(const TimerRow&, const TimerRow&) = default;
};

// The shared library rows, equal when they are the same list or hold the
// same rows.
struct SharedRows {
    LibraryRows rows = std::make_shared<const std::vector<LibraryRow>>();

    friend bool operator==(const SharedRows& a, const SharedRows& b)
    {
        return a.rows == b.rows || *a.rows == *b.rows;
    }
};

struct ViewState {
    bool focused_passage = false; // the focused item is the passage in the scripture focus
    std::uint64_t output_revision = 0;
    bool can_undo_clear = false;
    bool first_run = false;
    bool live_stale = false; // the slide on air no longer equals that slide's text
    SharedRows library_rows;
    std::string search;
    std::optional<SearchScripture> search_scripture;
    std::vector<model::ItemId> recent;
    std::optional<ServiceView> service;
    std::optional<model::ItemId> focused_id;
    std::optional<std::string> focused_title;
    std::optional<std::string> focused_note;
    std::optional<std::string> focused_stage_note;
    std::vector<show::SlideContent> focused_slides;
    std::vector<bool> focused_overflow; // per focused slide: its text is too long
    std::optional<PendingText> pending_text;
    std::optional<DeckView> deck;
    std::vector<JumpChip> jump_chips;
    std::optional<std::size_t> live_chip;
    std::optional<std::size_t> live_slide; // when the live item is the focused one
    std::optional<LiveReadout> live_readout;
    bool editing = false;
    std::optional<EditorView> editor;
    SharedCanvas canvas;
    std::optional<CanvasLook> canvas_look;
    std::vector<PictureSpec> focused_pictures;
    std::vector<PictureSpec> next_pictures; // of the next running-order entry
    std::vector<TimerRow> timers; // ticking
    RendererStatus renderer;
    std::optional<std::string> renderer_error;
    std::vector<ipc::DisplayInfo> displays;
    std::optional<std::vector<std::string>> display_report;
    show::StageLayout stage_layout = show::StageLayout::Lyrics;
    std::optional<std::string> stage_notice;
    std::optional<AutoAdvanceView> focused_auto_advance;
    std::vector<std::pair<model::ItemId, std::string>> themes;
    MachineSettings settings;
    std::optional<AudioCheck> audio_check;
    LibrarySettings library_settings;
    std::optional<std::string> operator_display;
    BibleView bible;
    MediaView media; // the transports' times tick
    std::optional<std::size_t> next_slide; // what the next-slide command would show
    SaveStatus save_status;

    friend bool operator==(const ViewState&, const ViewState&) = default;
};

}
