#pragma once

// The output state: the complete description of what the audience output
// and the stage display show at one moment, with the texts the outputs draw
// around it. The console sends the whole record to the renderer on every
// change; both programs use these definitions. Field and case order is also
// the order on the wire.

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/color.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/show/timers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::show {

// A background that replaces the theme's own.
struct BackgroundRef {
    enum class Case { Color, Image, Video };
    Case kind = Case::Color;
    model::Color color;   // Color
    std::string path;     // Image and Video
    bool looping = false; // Video: play in a loop

    static BackgroundRef solid(model::Color color) { return { Case::Color, color, {}, false }; }
    static BackgroundRef image(std::string path) { return { Case::Image, {}, std::move(path), false }; }
    static BackgroundRef video(std::string path, bool looping) { return { Case::Video, {}, std::move(path), looping }; }

    friend bool operator==(const BackgroundRef&, const BackgroundRef&) = default;
};

// Logo or black over the audience output.
enum class Override { Logo, Black };

// The countdown before the service, shown while no slide is.
struct Countdown {
    std::int64_t remaining_ms = 0; // whole seconds, never negative
    std::optional<std::string> church;

    friend bool operator==(const Countdown&, const Countdown&) = default;
};

struct SlideKind {
    enum class Case {
        Lyric,     // a text slide of a song
        Scripture, // a text slide of a Bible passage
        DeckImage, // the picture of an imported deck's slide
        Canvas,    // a designed slide, drawn from its elements
    };
    Case kind = Case::Lyric;
    std::string image;         // DeckImage: the picture's path
    model::CanvasSlide canvas; // Canvas

    static SlideKind lyric() { return {}; }
    static SlideKind scripture() { return { Case::Scripture, {}, {} }; }
    static SlideKind deck_image(std::string image) { return { Case::DeckImage, std::move(image), {} }; }
    static SlideKind designed(model::CanvasSlide slide) { return { Case::Canvas, {}, std::move(slide) }; }

    friend bool operator==(const SlideKind&, const SlideKind&) = default;
};

// One slide as the outputs show it.
struct SlideContent {
    std::vector<std::string> lines;
    std::optional<std::string> label; // the section label of a song slide
    std::optional<std::string> notes; // for the stage display
    bool stage_only = false;          // never shown on the audience output
    std::optional<model::SectionId> section;
    SlideKind kind;

    friend bool operator==(const SlideContent&, const SlideContent&) = default;
};

struct AudienceState {
    std::optional<BackgroundRef> background;
    std::optional<SlideContent> slide; // absent while the slide layer is clear
    std::optional<std::string> message;
    std::optional<Override> override_;
    std::optional<model::ItemId> theme;
    std::optional<std::string> copyright;
    bool background_suppressed = false; // the background layer was cleared
    std::optional<Countdown> countdown;

    friend bool operator==(const AudienceState&, const AudienceState&) = default;
};

enum class StageLayout { Lyrics, Speaker, Band };

// A timer as the outputs show it.
struct TimerView {
    TimerId id;
    std::string name;
    std::int64_t remaining_ms = 0; // whole seconds
    std::optional<std::int64_t> total_ms; // a countdown of fixed length
    bool counts_up = false;
    bool on_stage = false;

    friend bool operator==(const TimerView&, const TimerView&) = default;
};

// A media cue shown on the stage display.
struct StageMedia {
    std::string title;
    std::uint64_t remaining_ms = 0;

    friend bool operator==(const StageMedia&, const StageMedia&) = default;
};

struct StageState {
    std::optional<SlideContent> current; // the live slide, stage-only ones too
    std::optional<SlideContent> next;    // the slide after it in the same item
    std::optional<std::string> stage_message;
    std::vector<TimerView> timers;
    std::string clock; // local "%H:%M"
    StageLayout layout = StageLayout::Lyrics;
    std::vector<std::string> arrangement_strip;     // section labels in arrangement order
    std::optional<std::uint64_t> arrangement_live;  // the strip entry holding the live slide
    std::optional<std::string> title;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> position; // (live slide from 1, slides)
    std::optional<model::ItemId> theme;
    std::optional<StageMedia> media;

    friend bool operator==(const StageState&, const StageState&) = default;
};

std::string default_welcome();

// The fixed texts the outputs draw; the defaults are the Norwegian ones, and
// the application core replaces them with those of the current language.
// Templates hold the placeholders "{n}", "{total}" and "{title}".
struct OutputLabels {
    std::string message = "MELDING";
    std::string clock = "KLOKKA";
    std::string next = "NESTE";
    std::string notes = "NOTATER";
    std::string now_slide = "N\u00C5 \u00B7 LYSBILDE {n} AV {total}";
    std::string slide_of = "Lysbilde {n} av {total}";
    std::string meta = "{title} \u00B7 {n} av {total}";
    std::string order = "Rekkef\u00F8lge";
    std::string timer_of = "igjen av {total}";
    std::string starts_in = "Gudstjenesten starter om";
    std::string welcome = default_welcome();
    std::optional<std::string> church;

    // Replaces "{n}", then "{total}", then "{title}", so placeholders inside
    // the title stay as they are.
    static std::string fill(std::string_view text, std::uint64_t n, std::uint64_t total, std::string_view title);

    friend bool operator==(const OutputLabels&, const OutputLabels&) = default;
};

struct OutputState {
    // 0 in a new show; raised by exactly one by each publish that changes
    // what the outputs show. Not part of equality.
    std::uint64_t revision = 0;
    AudienceState audience;
    StageState stage;
    OutputLabels labels;

    friend bool operator==(const OutputState& a, const OutputState& b)
    {
        return a.audience == b.audience && a.stage == b.stage && a.labels == b.labels;
    }
};

// The layer a clear removes.
enum class ClearKind { Slide, Background, Message, All };

// A code of at most four characters for a section label ("Verse 1" gives
// "V1", "Pre-Chorus" gives "PC").
std::string short_label(std::string_view label);

// The stage view's JSON as browser stage pages get it: every key written,
// in order, null for an absent value.
void write(json::Writer& writer, const SlideKind& kind);
void write(json::Writer& writer, const SlideContent& slide);
void write(json::Writer& writer, const TimerView& timer);
void write(json::Writer& writer, const StageMedia& media);
void write(json::Writer& writer, StageLayout layout);
void write(json::Writer& writer, const StageState& stage);
void write(json::Writer& writer, const OutputLabels& labels);

// "Lyrics", "Speaker" or "Band", also as {"Lyrics": null}.
json::Status read(const json::Value& value, StageLayout& out);
// `welcome` defaults to default_welcome() and `church` to absent.
json::Status read(const json::Value& value, OutputLabels& out);

}
