/*
 * Shared scaffolding for the core tests: builders for sections, songs, decks, media, services and
 * service entries, plus a fixture that owns two temporary folders, a clock moved by hand and the
 * opened core. A test writes its library through store(), then calls open or open_in_english. Only
 * after that may it dispatch, tick or pump, since those go through core_. now() turns the double
 * clock_ into an instant, so advance shifts every later dispatch and tick.
 */
#pragma once

// A library written with the store and a core opened on it, with a clock
// the test moves by hand.

#include "temp_folder.hpp"

#include "kelvra/appcore/core/app_core.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/model/store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelvra::appcore::testing {

// Each call generates a fresh id, so sections with the same label stay distinct in an arrangement.
inline model::Section section(model::SectionKind::Case kind, std::string label, std::vector<std::string> lines)
{
    model::Section made;
    made.id = model::SectionId::generate();
    made.kind.kind = kind;
    made.label = std::move(label);
    made.lines = std::move(lines);
    return made;
}

// Verse 1, Chorus, Verse 2, Chorus: four slides of two lines.
inline model::Song hymn()
{
    // Only the title "Amazing" is set, and the other meta fields are empty.
    model::Song song = model::Song::create(model::SongMeta { "Amazing", {}, {}, {}, {}, {} });
    song.sections = { section(model::SectionKind::Case::Verse, "Verse 1", { "v1 a", "v1 b" }),
                      section(model::SectionKind::Case::Chorus, "Chorus", { "c a", "c b" }),
                      section(model::SectionKind::Case::Verse, "Verse 2", { "v2 a", "v2 b" }) };
    // The chorus id is listed twice, at arrangement positions 1 and 3, which gives four slides
    // from only three sections.
    song.arrangement = { song.sections[0].id, song.sections[1].id, song.sections[2].id, song.sections[1].id };
    return song;
}

inline model::Song short_song(std::string title)
{
    model::Song song = model::Song::create(model::SongMeta { std::move(title), {}, {}, {}, {}, {} });
    song.sections = { section(model::SectionKind::Case::Verse, "Verse", { "one", "two" }) };
    return song;
}

inline model::Deck deck(std::size_t slides, std::optional<std::uint16_t> auto_advance)
{
    model::Deck made;
    made.id = model::ItemId::generate();
    made.title = "Notices";
    for (std::size_t at = 0; at < slides; ++at) {
        model::DeckSlide slide;
        // Each image path comes from this deck's generated id and the slide index, so each slide
        // has its own path.
        slide.image = model::Deck::slide_image_path(made.id, at);
        slide.text = "slide " + std::to_string(at);
        made.slides.push_back(std::move(slide));
    }
    made.auto_advance = auto_advance;
    return made;
}

inline model::MediaItem clip(model::MediaKind kind)
{
    model::MediaItem item;
    item.id = model::ItemId::generate();
    // Only Video is told apart, and every other kind gets the audio title and file.
    item.title = kind == model::MediaKind::Video ? "Intro" : "Bells";
    item.kind = kind;
    item.file = kind == model::MediaKind::Video ? "intro.mp4" : "bells.mp3";
    return item;
}

// A new service named "Sunday" holding `entries`.
inline model::Service sunday(std::vector<model::ServiceEntry> entries)
{
    model::Service made;
    made.id = model::ItemId::generate();
    made.name = "Sunday";
    made.entries = std::move(entries);
    return made;
}

inline model::ServiceEntry header(std::string title)
{
    return { model::ServiceEntry::Header { std::move(title) } };
}

inline model::ServiceEntry item_entry(const model::ItemId& id)
{
    // The item is referred to by id alone, and its optional fields are left empty.
    return { model::ServiceEntry::Item { id, std::nullopt, std::nullopt, {} } };
}

inline model::ServiceEntry media_entry(const model::ItemId& id, model::EndAction end)
{
    model::MediaCueSettings cue;
    cue.end_action = end;
    // Only the end action varies between calls, and play_under_slides is always false.
    cue.play_under_slides = false;
    return { model::ServiceEntry::Media { id, cue, {} } };
}

// A catalogue text in the current language.
inline std::string text(std::string_view key)
{
    // The language is read at call time, so after a language change this returns that language's
    // text.
    return std::string(i18n::t_in(i18n::current_language(), key));
}

inline show::Instant at_seconds(double seconds)
{
    // Goes through a double duration before casting to nanoseconds, so fractional steps such as
    // 0.2 s survive.
    return show::Instant(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
}

class CoreFixture : public ::testing::Test {
protected:
    // Each test starts in English. Opening the core can change the language, which is why
    // open_in_english exists.
    void SetUp() override { i18n::set_current_language(i18n::Lang::En); }

    model::Library store()
    {
        // Opens a new library handle on the library folder at each call. Tests write items through
        // it before the core opens.
        return model::Library::open(library_.path()).value();
    }

    // Opens the core on what the store wrote; usage is not recorded.
    AppCore& open(bool record_usage = false)
    {
        // Opens at the fixture's current clock, using open_with's default Bible loading.
        auto opened = AppCore::open_with(profile_.path(), library_.path(), now(), record_usage);
        EXPECT_TRUE(opened.has_value());
        // Replaces any core already held, so a test may open again.
        core_.emplace(std::move(*opened));
        return *core_;
    }

    // Opens the core and reads English again: the core takes the machine's
    // language.
    AppCore& open_in_english()
    {
        AppCore& core = open();
        i18n::set_current_language(i18n::Lang::En);
        return core;
    }

    // The clock is the only value filled in, and the second field of Now is left null.
    show::Now now() const { return show::Now { at_seconds(clock_), nullptr }; }
    void advance(double seconds) { clock_ += seconds; }

    // Needs an open core, and runs the command at the fixture's current time.
    Effects dispatch(Command command) { return core_->dispatch(std::move(command), now()); }

    // The effects carry an output state exactly when the show's revision
    // moved, and then the state on air.
    void expect_output_iff_moved(const Effects& effects, std::uint64_t before)
    {
        const std::uint64_t after = core_->show.state().revision;
        if (after == before) {
            EXPECT_FALSE(effects.output.has_value());
        } else {
            ASSERT_TRUE(effects.output.has_value());
            EXPECT_EQ(effects.output->revision, after);
        }
    }

    TempFolder profile_;
    TempFolder library_;
    double clock_ = 1'800'000'000; // 2027-01-15
    std::optional<AppCore> core_;
};

template <typename T>
std::size_t count_saves(const Effects& effects)
{
    // Counts the saves whose job holds the alternative T, such as SaveOp::Song.
    return static_cast<std::size_t>(std::count_if(effects.saves.begin(), effects.saves.end(),
                                                  [](const SaveOp& op) { return std::holds_alternative<T>(op.job); }));
}

inline std::vector<std::string> audience_lines(const AppCore& core)
{
    const auto& slide = core.show.state().audience.slide;
    // Returns an empty list when the audience shows no slide, so tests can compare it against an
    // empty vector.
    return slide ? slide->lines : std::vector<std::string> {};
}

}
