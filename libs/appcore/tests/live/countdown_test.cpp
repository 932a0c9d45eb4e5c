/*
 * Tests the parsing and building behind live timers along with two helpers beside them:
 * parse_clock and parse_duration read what the operator types, and TimerDraft::build turns a draft
 * into a NewTimer or names the wrong field. header_matches and timer_for find a sermon heading in
 * a service, and tone_wav produces a fixed test sound.
 */
#include "kelvra/appcore/inbox/header_matches.hpp"
#include "kelvra/appcore/live/audio_check.hpp"
#include "kelvra/appcore/live/countdown.hpp"
#include "kelvra/appcore/live/sermon_timer.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

TEST(ParseClock, ReadsHoursAndMinutesAndRefusesTheRest)
{
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> time;
    };
    // Hours 0–23 and minutes 0–59, split by ':' or '.', with spaces allowed around each part; a
    // lone hour means minute 0. '+7:00' and '-0:15' are read, but '-1', a trailing ':', seconds,
    // letters, '24' and '300' are refused.
    const Case cases[] = {
        { "9", std::pair(9, 0) },     { "9:30", std::pair(9, 30) },  { "09.30", std::pair(9, 30) },
        { " 21 : 05 ", std::pair(21, 5) }, { "+7:00", std::pair(7, 0) }, { "-0:15", std::pair(0, 15) },
        { "", std::nullopt },         { "24", std::nullopt },        { "12:60", std::nullopt },
        { "9:30:00", std::nullopt },  { "9h30", std::nullopt },      { "-1", std::nullopt },
        { "9:", std::nullopt },       { "300", std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<show::ClockTime> time = countdown::parse_clock(c.text);
        ASSERT_EQ(time.has_value(), c.time.has_value()) << c.text;
        if (time) {
            EXPECT_EQ(time->hour, c.time->first) << c.text;
            EXPECT_EQ(time->minute, c.time->second) << c.text;
        }
    }
}

TEST(ParseDuration, ReadsMinutesOrMinutesAndSeconds)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    // Text is minutes, with ',' or '.' as decimal point, or minutes:seconds: '2,5' is 2.5 × 60 =
    // 150 s. Results must be above zero and at most 1440 minutes (86,400 s), seconds must be under
    // 60, and non-numbers and overflowing values give nothing.
    const Case cases[] = {
        { "5", 300 },          { "2,5", 150 },          { "0.5", 30 },         { "1440", 86'400 },
        { "3:30", 210 },       { "0:45", 45 },          { "90:00", 5'400 },    { " 25 ", 1'500 },
        { "", std::nullopt },  { "0", std::nullopt },   { "-5", std::nullopt }, { "1441", std::nullopt },
        { "1:60", std::nullopt }, { "0:00", std::nullopt }, { "abc", std::nullopt }, { "inf", std::nullopt },
        { "99999999999999999999:00", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(countdown::parse_duration(c.text), c.seconds) << c.text;
}

TEST(TimerDraft, NamesTheTimerOrSaysWhichFieldIsWrong)
{
    i18n::set_current_language(i18n::Lang::En);
    // Fields are name, time text and the until flag; with no name the timer is named by kind, and
    // 25 minutes becomes 1,500,000 ms.
    TimerDraft duration { "", " 25 ", false, {} };
    const auto built = duration.build();
    ASSERT_TRUE(std::holds_alternative<NewTimer>(built));
    EXPECT_EQ(std::get<NewTimer>(built).name, "Countdown");
    EXPECT_EQ(std::get<NewTimer>(built).kind, show::TimerKind::countdown(1'500'000));

    TimerDraft until { "", "12:15", true, {} };
    const auto to_time = until.build();
    ASSERT_TRUE(std::holds_alternative<NewTimer>(to_time));
    EXPECT_EQ(std::get<NewTimer>(to_time).name, "Until 12:15");
    // A given name is trimmed before use.
    until.name = " Sermon ";
    EXPECT_EQ(std::get<NewTimer>(until.build()).name, "Sermon");

    // The until flag decides which field is blamed: the same bad text is a Time error for an
    // until-timer and a Duration error otherwise.
    EXPECT_EQ(std::get<TimerDraft::Wrong>(TimerDraft { "", "soon", true, {} }.build()), TimerDraft::Wrong::Time);
    EXPECT_EQ(std::get<TimerDraft::Wrong>(TimerDraft { "", "soon", false, {} }.build()),
              TimerDraft::Wrong::Duration);
}

TEST(HeaderMatches, ComparesTheWholeTitleOrTheTextBeforeItsFirstColon)
{
    struct Case {
        const char* title;
        bool matches;
    };
    // Case and surrounding spaces are ignored and only the text before the first colon counts; a
    // colon followed by nothing but spaces fails, as do Sermons and a Sermon after the colon.
    const Case cases[] = {
        { "Sermon", true },   { " preken ", true },     { "SERMON: Grace", true }, { "Sermon:  ", false },
        { "Sermons", false }, { "Grace: Sermon", false }, { "Preken: del 1: x", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(inbox::header_matches(c.title, "inbox.section.sermon"), c.matches) << c.title;
}

TEST(SermonTimer, TakesTheFirstSermonHeadingAsATwentyFiveMinuteStageCountdown)
{
    i18n::set_current_language(i18n::Lang::Nb);
    model::Service service;
    EXPECT_FALSE(timer_for(service));
    service.entries = { { model::ServiceEntry::Header { "Welcome" } }, { model::ServiceEntry::Header { "Sermon" } },
                        { model::ServiceEntry::Header { "Preken" } } };
    // With Nb current, the timer takes its name from the Preken heading, passing over Welcome and
    // Sermon.
    const std::optional<NewTimer> timer = timer_for(service);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->name, "Preken");
    EXPECT_EQ(timer->kind, show::TimerKind::countdown(1'500'000));
    EXPECT_EQ(timer->display, (show::TimerDisplay { true, false }));
}

// Reads a little-endian 32-bit value; the top byte is cast first so shifting it by 24 happens in
// unsigned arithmetic and cannot overflow int.
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::int16_t sample(const std::vector<std::uint8_t>& bytes, std::size_t index)
{
    // Samples are 16-bit little-endian and start right after the 44-byte header, so sample n sits
    // at byte 44 + 2n.
    const std::size_t at = 44 + 2 * index;
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

TEST(TestTone, IsATwoNoteWaveOfFixedSize)
{
    const std::vector<std::uint8_t> wav = audio_check::tone_wav();
    // 44 header bytes plus 79,380 data bytes; the RIFF size leaves out its first 8 bytes (79,424 −
    // 8 = 79,416). A byte rate of 88,200 at 44,100 Hz is 2 bytes per sample, so 39,690 samples.
    ASSERT_EQ(wav.size(), 79'424u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(read32(wav, 4), 79'416u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(read32(wav, 16), 16u);
    EXPECT_EQ(read32(wav, 24), 44'100u);
    EXPECT_EQ(read32(wav, 28), 88'200u);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(read32(wav, 40), 79'380u);
    // The wave starts at zero and is zero again at sample 19,845, half of 39,690, while sample
    // 1,000 is sounding.
    EXPECT_EQ(sample(wav, 0), 0);
    EXPECT_EQ(sample(wav, 19'845), 0);
    EXPECT_NE(sample(wav, 1'000), 0);
    // A second call must give identical bytes.
    EXPECT_EQ(audio_check::tone_wav(), wav);
}

}
}
