#pragma once

// The live show engine. No operation edits the state on air in place: each
// takes a copy, changes it, refreshes its clock, timers and countdown for
// "now", and offers it to publish(), which keeps it with a revision one
// higher only when what the outputs show has changed. Operations never fail;
// one that does not apply changes nothing and publishes nothing.

#include "kelvra/model/ids.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/show/clock.hpp"
#include "kelvra/show/state.hpp"
#include "kelvra/show/timers.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvra::model {
struct EntryNotes;
}

namespace kelvra::show {

// The editable part of the output state: the whole audience state and the
// stage fields that belong to the live item.
struct Content {
    AudienceState audience;
    std::optional<SlideContent> current;
    std::optional<SlideContent> next;
    std::optional<std::string> stage_message;
    std::vector<std::string> arrangement_strip;
    std::optional<std::uint64_t> arrangement_live;
    std::optional<std::string> title;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> position;
    std::optional<model::ItemId> theme;

    friend bool operator==(const Content&, const Content&) = default;
};

// The slides of the focused item and what the stage display shows with
// them. The show builds it for songs; the application core fills it for the
// other kinds of item.
struct CueList {
    std::vector<SlideContent> slides;
    std::vector<std::string> strip;
    std::vector<std::uint64_t> strip_starts; // first slide of each strip label, ascending
    std::optional<std::string> copyright;
    std::optional<std::string> title;
    model::ItemId item;
    std::optional<model::ItemId> theme;

    friend bool operator==(const CueList&, const CueList&) = default;
};

// The item and slide index of the slide last triggered.
struct LivePointer {
    model::ItemId item;
    std::uint64_t index = 0;

    friend bool operator==(const LivePointer&, const LivePointer&) = default;
};

// What the last clear removed, honoured for 10 seconds while no content
// change intervenes.
struct ClearUndo {
    Content content;
    std::optional<LivePointer> live;
    std::vector<TimerId> hidden_timers; // countdown flags the clear switched off
    Instant cleared_at;
    std::uint64_t edits = 0; // the show's count right after the clear
};

class Show {
public:
    // Empty audience and stage, the default labels, revision 0.
    Show() = default;

    const OutputState& state() const { return state_; }
    const std::optional<LivePointer>& live() const { return live_; }
    const std::vector<Timer>& timers() const { return timers_; }
    const std::optional<CueList>& cues() const { return cues_; }
    const std::optional<std::string>& church_name() const { return church_name_; }
    std::uint64_t edits() const { return edits_; }

    // For items whose slides the application core builds itself.
    void set_cues(std::optional<CueList> cues) { cues_ = std::move(cues); }

    // Keeps the offered state, one revision higher, when its audience, stage
    // or labels differ from those on air.
    void publish(OutputState state);
    // The clock, timer views and audience countdown of `state` for now.
    void refresh_time(OutputState& state, const Now& now) const;
    void tick(const Now& now);

    Content content() const;
    // Makes changed content the state on air, counting one edit.
    void commit_content(const Content& content, const Now& now);
    // Takes what a renderer still shows as the state on air, for a console
    // that starts while the room shows something: the live pointer and the
    // undo of a clear are dropped and one edit is counted. The revision
    // moves past both the renderer's and the show's own.
    void adopt(OutputState state);

    void set_message(std::optional<std::string> message, const Now& now);
    void set_override(std::optional<Override> override_, const Now& now);
    void set_stage_message(std::optional<std::string> message, const Now& now);
    void set_stage_layout(StageLayout layout, const Now& now);
    // The church name always comes from the show, whatever `labels` says.
    void set_labels(OutputLabels labels, const Now& now);
    // A name of only white space counts as none.
    void set_church_name(std::optional<std::string> name, const Now& now);

    // Live navigation and layers.
    void focus_song(const model::ItemId& item, const model::Song& song, std::span<const model::SectionId> arrangement,
                    const model::ItemId& theme);
    // Gives every slide of the focused item the running-order entry's stage
    // notes; nothing when the entry has none.
    void add_stage_notes(const model::EntryNotes& notes);
    void trigger(std::uint64_t index, const Now& now);
    std::vector<AudienceState> cue_audience() const;
    void clear(ClearKind kind, const Now& now);
    bool undo_clear(const Now& now);
    void preview(const SlideContent& slide, const model::ItemId& theme, const Now& now);
    void end_preview(const Now& now);
    // A look preview is on the audience output.
    bool previewing() const { return saved_audience_.has_value(); }

    // Timers.
    TimerId add_timer_with(std::string name, TimerKind kind, bool stage, bool audience_before_start);
    void start_timer(TimerId id, const Now& now);
    void stop_timer(TimerId id, const Now& now);
    void reset_timer(TimerId id, const Now& now);
    TimersSnapshot timers_snapshot() const;
    void restore_timers(TimersSnapshot snapshot, const Now& now);

private:
    void republish(const Now& now);
    Timer* find_timer(TimerId id);
    std::optional<std::string> copyright_for(std::uint64_t index) const;

    OutputState state_;
    std::optional<LivePointer> live_;
    std::optional<ClearUndo> undo_;
    std::vector<Timer> timers_;
    std::optional<CueList> cues_;
    std::optional<std::string> church_name_;
    std::optional<AudienceState> saved_audience_;
    std::uint64_t edits_ = 0;
    std::uint32_t next_timer_id_ = 0;
};

}
