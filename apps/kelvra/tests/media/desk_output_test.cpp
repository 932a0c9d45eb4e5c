// The media desk driving the real renderer: each report that has seen the
// desk's last command must agree with what the desk showed at once.

#include "kelvra/appcore/media/desk.hpp"
#include "kelvra/appcore/media/import.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "output_program.hpp"

namespace kelvra::appcore {
namespace {

using namespace std::chrono_literals;
using ipc::FromRenderer;
using show::CueState;
using show::MediaSlot;

// A fixed instant is passed to clear_all and undo, so the undo two seconds later depends on no
// real clock.
const show::Instant noon = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1) + 12h;

// A slot as both sides must see it: which cue, in which state.
std::optional<std::pair<std::uint64_t, CueState>> slot_of(const std::optional<show::CueStatus>& status)
{
    // Only the cue id and state are compared, so differing play positions never fail a check; an
    // empty slot maps to nullopt on both sides.
    if (!status)
        return std::nullopt;
    return std::pair { status->cue.id, status->state };
}

// Runs the media desk against a served renderer: the desk writes commands into commands_, the test
// sends them and compares against the first report that has seen them.
class DeskOnTheRenderer : public ipc::OutputProgram {
protected:
    void SetUp() override
    {
        OutputProgram::SetUp();
        i18n::set_current_language(i18n::Lang::En);
        // The connection and the library are made here, after the base setup, which is why both
        // are held in optionals.
        console_.emplace(start_served());
        auto opened = model::Library::open(assets_);
        ASSERT_TRUE(opened);
        library_.emplace(std::move(*opened));
    }

    // A clip made with ffmpeg, imported into the renderer's library.
    model::MediaItem import_clip(const std::string& name, const std::string& arguments)
    {
        const std::filesystem::path source = folder_ / name;
        // The clip is built by a shell command, and a nonzero exit fails the test with the command
        // shown.
        const std::string command
            = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments + " '" + source.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // The const flag is never set, so the import is never asked to cancel.
        const std::atomic<bool> cancel = false;
        auto item = import_media(source, *library_, cancel);
        EXPECT_TRUE(item) << (item ? "" : item.error());
        // On failure an empty item comes back, which is why callers check HasFailure before using
        // it.
        return item ? *item : model::MediaItem {};
    }

    void send_commands()
    {
        // Every command the desk emitted must be a Media command or std::get throws; the buffer is
        // emptied so each batch is sent once.
        for (auto& command : commands_)
            send(*console_, std::get<ipc::renderer_command::Media>(std::move(command)));
        commands_.clear();
    }

    // Sends what the desk made and waits for the first report that has seen
    // it all; it must agree with the desk slot by slot, and the desk takes it.
    void expect_renderer_agrees(const char* step)
    {
        SCOPED_TRACE(step);
        send_commands();
        for (;;) {
            const auto status = next<ipc::from_renderer::Media>(*console_).status;
            // Stop once reading a report has failed, so a broken connection does not loop forever.
            if (::testing::Test::HasFailure())
                return;
            // Reports whose seen sequence is older than the desk's last command came before it and
            // are skipped.
            if (status.seen < desk_.last_seq())
                continue;
            EXPECT_EQ(slot_of(status.video), slot_of(desk_.status().video)) << log_text();
            EXPECT_EQ(slot_of(status.audio), slot_of(desk_.status().audio)) << log_text();
            // The desk must accept the report it was just compared against.
            EXPECT_TRUE(desk_.take_status(status));
            return;
        }
    }

    std::optional<ipc::Connection> console_;
    std::optional<model::Library> library_;
    MediaDesk desk_;
    RendererCommands commands_;
};

TEST_F(DeskOnTheRenderer, PlayPauseSeekClearAndUndoAgreeWithTheRenderer)
{
    const model::MediaItem video = import_clip(
        "opening.mp4", "-f lavfi -i color=c=blue:s=160x90:r=10:d=15 -f lavfi -i sine=frequency=440:duration=15 "
                       "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest");
    const model::MediaItem song = import_clip("prelude.wav", "-f lavfi -i sine=frequency=330:duration=15");
    ASSERT_FALSE(::testing::Test::HasFailure());

    desk_.connected(std::nullopt, commands_);
    expect_renderer_agrees("connected");
    model::MediaCueSettings under_slides;
    under_slides.play_under_slides = true;
    // The video takes cue index 0 and the song index 1, with the song set to play under slides.
    desk_.play(video, {}, 0, commands_);
    desk_.play(song, under_slides, 1, commands_);
    expect_renderer_agrees("play");

    desk_.transport_action(transport::TogglePause { MediaSlot::Video }, commands_);
    expect_renderer_agrees("pause");

    desk_.transport_action(transport::Seek { MediaSlot::Video, 12'000 }, commands_);
    expect_renderer_agrees("seek");
    // Positions drift while media plays, hence 500 ms of slack.
    EXPECT_NEAR(static_cast<double>(desk_.status().video->position_ms), 12'000.0, 500.0);

    ASSERT_TRUE(desk_.clear_all(noon, commands_));
    expect_renderer_agrees("clear all");

    // Undo two seconds after clearing must restore the paused video at about 12 s and the playing
    // audio.
    ASSERT_TRUE(desk_.undo(noon + 2s, commands_));
    expect_renderer_agrees("undo");
    EXPECT_EQ(desk_.status().video->state, CueState::Paused);
    EXPECT_EQ(desk_.status().audio->state, CueState::Playing);
    EXPECT_NEAR(static_cast<double>(desk_.status().video->position_ms), 12'000.0, 500.0);
}

TEST_F(DeskOnTheRenderer, ACueEndingWithNextAsksForTheFollowOn)
{
    const model::MediaItem tone = import_clip("tone.wav", "-f lavfi -i sine=frequency=440:duration=1");
    ASSERT_FALSE(::testing::Test::HasFailure());
    model::MediaCueSettings settings;
    settings.end_action = model::EndAction::Next;
    // A one-second tone ends with Next, so its end should yield the follow-on index 4 given to
    // play and leave the audio slot empty.
    desk_.play(tone, settings, 4, commands_);
    send_commands();

    const auto ended = next<ipc::from_renderer::MediaEnded>(*console_).ended;
    // The first cue on a fresh desk has id 1.
    EXPECT_EQ(ended.cue, 1u);
    EXPECT_EQ(desk_.on_ended(ended.cue, ended.action), FollowOn { 4 });
    EXPECT_FALSE(desk_.status().audio);
}

}
}
