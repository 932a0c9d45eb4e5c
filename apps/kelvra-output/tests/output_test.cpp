/*
 * Runs kelvra-output as a child process and checks it from outside: its exit codes and log lines
 * for bad arguments, a failed listen and a missing X display, then a console session over the
 * socket covering the handshake, state, themes, media commands, presented revisions, previews and
 * shutdown. Each test uses the `OutputProgram` fixture to spawn the program, connect and read its
 * log file. The free helpers read pixels out of preview pictures (`pixel`, `near`) and build media
 * cues and Play commands (`cue`, `play`) for the later tests.
 */
#include "output_program.hpp"

#include "kelvra/model/builtin_themes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace kelvra::ipc {
namespace {

using namespace std::chrono_literals;

// One preview pixel, its channels in the order the preview's bgra bytes hold them; ints, so `near`
// can subtract without wrapping.
struct Bgra {
    int b, g, r, a;
};

// Rows are packed with no padding, four bytes a pixel: on a 480-wide preview, x 2, y 1 starts at
// (1 * 480 + 2) * 4 = 1928. Nothing checks bounds, so callers keep x below width and y below
// height.
Bgra pixel(const from_renderer::Preview& preview, std::uint32_t x, std::uint32_t y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * preview.width + x) * 4;
    return { preview.bgra[at], preview.bgra[at + 1], preview.bgra[at + 2], preview.bgra[at + 3] };
}

// Each colour channel must lie within the tolerance and alpha must be exactly 255, so a partly
// transparent pixel never matches; the colour's own alpha is not compared.
bool near(Bgra p, model::Color c, int tolerance)
{
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance
        && p.a == 255;
}

TEST_F(OutputProgram, AnswersCommandLineErrorsWithTheirTextsAndCode2)
{
    const std::string name = new_session_name();
    // Each case pairs arguments with the log line expected. The cases include a value one past the
    // largest 64-bit unsigned number, 31 hex digits, 32 characters with one non-hex, and a socket
    // name that is a path.
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        { {}, "[main] error: --socket <name> is required" },
        { { "--socket" }, "[main] error: --socket needs a value" },
        { { "--socket", name, "--exit-after", "5x" }, "[main] error: bad --exit-after \"5x\"" },
        { { "--socket", name, "--exit-after", "-5" }, "[main] error: bad --exit-after \"-5\"" },
        { { "--socket", name, "--exit-after", "18446744073709551616" },
            "[main] error: bad --exit-after \"18446744073709551616\"" },
        { { "--socket", name, "--session", std::string(31, 'a') }, "[main] error: --session must be 32 hex digits" },
        { { "--socket", name, "--session", std::string(31, 'a') + "g" }, "[main] error: --session must be 32 hex digits" },
        { { "--socket", name, "--verbose" }, "[main] error: unknown argument \"--verbose\"" },
        { { "--socket=x" }, "[main] error: unknown argument \"--socket=x\"" },
        { { "--Socket", name }, "[main] error: unknown argument \"--Socket\"" },
        { { "--socket", "../../home/x" },
            "[main] error: --socket must be \"kelvra-\" followed by 32 lower-case hex digits" },
    };
    for (const auto& c : cases) {
        // The log is opened for appending, so without this removal a line from an earlier case
        // could satisfy the next one's search.
        std::filesystem::remove(folder_ / "output.log");
        start(c.arguments);
        EXPECT_EQ(exit_code(), 2) << c.line;
        EXPECT_NE(log_text().find(c.line), std::string::npos) << log_text();
    }
}

TEST_F(OutputProgram, AFailedListenExitsWithCode1)
{
    ::setenv("TMPDIR", (folder_ / "missing").c_str(), 1);
    // TMPDIR points at a folder that does not exist only around this start, so the child cannot
    // make its socket there while the fixture's later steps use the real folder again.
    start({ "--socket", new_session_name() });
    ::setenv("TMPDIR", folder_.c_str(), 1);
    EXPECT_EQ(exit_code(), 1);
    EXPECT_NE(log_text().find("[main] error: listen on \"kelvra-"), std::string::npos) << log_text();
}

TEST_F(OutputProgram, WithoutADisplayExitsWithCode1)
{
    // Kept so the test's own DISPLAY is put back after each case and later tests still find the X
    // server.
    const char* set = std::getenv("DISPLAY");
    const std::optional<std::string> display = set ? std::optional<std::string>(set) : std::nullopt;
    // A display number that no X server serves here.
    int unserved = 4000;
    // Local X servers keep their sockets in /tmp/.X11-unix, so the first number from 4000 up with
    // no socket file there is one no server answers.
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unserved)))
        ++unserved;
    const struct {
        std::optional<std::string> display;
        std::string line;
    } cases[] = {
        { std::nullopt, "[main] error: event loop: no X display (DISPLAY is not set)" },
        { ":" + std::to_string(unserved),
            "[main] error: event loop: cannot connect to the X display :" + std::to_string(unserved) },
    };
    for (const auto& c : cases) {
        std::filesystem::remove(folder_ / "output.log");
        if (c.display)
            ::setenv("DISPLAY", c.display->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        start({ "--socket", new_session_name() });
        // Restored right after the spawn, whatever the case set, so the next case and other tests
        // start from the original value.
        if (display)
            ::setenv("DISPLAY", display->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        EXPECT_EQ(exit_code(), 1) << c.line;
        EXPECT_NE(log_text().find(c.line), std::string::npos) << log_text();
    }
}

TEST_F(OutputProgram, ExitAfterZeroEndsAtOnceAndRemovesItsSocket)
{
    const std::string name = new_session_name();
    // The leading plus is accepted, and zero ends the program before any console connects, so the
    // log reports revision 0 and no dropped previews.
    start({ "--socket", name, "--exit-after", "+0" });
    EXPECT_EQ(exit_code(), 0);
    const std::string log = log_text();
    EXPECT_NE(log.find("[main] --exit-after reached"), std::string::npos) << log;
    EXPECT_NE(log.find("[main] exiting; on air revision 0, previews dropped 0"), std::string::npos) << log;
    EXPECT_NE(log.find("[main] bye"), std::string::npos) << log;
    // The socket file is removed on the way out, not left behind.
    EXPECT_FALSE(std::filesystem::exists(socket_path(name).value()));
}

TEST_F(OutputProgram, ServesAConsoleFromHandshakeToShutdown)
{
    const std::string name = new_session_name();
    const SessionToken token = new_session_token();
    start({ "--socket", name, "--session", session_to_hex(token) });

    Connection console = connect(name);
    ASSERT_TRUE(console.handshake_as_operator(token).has_value()) << log_text();
    // Masking with `all` drops the file type bits, so only read and write for the owner may
    // remain.
    const auto mode = std::filesystem::status(socket_path(name).value()).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A console is told three things first, in this order: the state, the displays and a media
    // status.
    auto state = console.recv<FromRenderer>();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(std::get<from_renderer::State>(*state).state.revision, 0u);
    // The display the program runs on (a virtual one in tests).
    const auto displays = console.recv<FromRenderer>();
    ASSERT_TRUE(displays.has_value());
    ASSERT_EQ(std::get<from_renderer::Displays>(*displays).displays.size(), 1u);
    EXPECT_GT(std::get<from_renderer::Displays>(*displays).displays[0].width, 0u);
    EXPECT_EQ(console.recv<FromRenderer>().value(), FromRenderer(from_renderer::Media {}));

    ASSERT_TRUE(console.send(ToRenderer(to_renderer::Ping { 42 })).has_value());
    // Media statuses can arrive at any time, so the reply is searched for past them.
    EXPECT_EQ(recv_past_media(console), FromRenderer(from_renderer::Pong { 42 }));

    // A state taken from this console is what the next console is told first.
    show::OutputState seven;
    seven.revision = 7;
    seven.audience.message = "Welcome";
    ASSERT_TRUE(console.send(ToRenderer(to_renderer::State { seven })).has_value());
    ASSERT_TRUE(console.send(ToRenderer(to_renderer::Ping { 43 })).has_value());
    EXPECT_EQ(recv_past_media(console), FromRenderer(from_renderer::Pong { 43 }));

    // Connections are numbered in order: the console is 1, this stranger 2 and `second` 3, which
    // the log lines below depend on.
    Connection stranger = connect(name);
    const auto refused = stranger.handshake_as_operator(new_session_token());
    EXPECT_EQ(refused.error().kind, IpcError::Kind::TokenRejected);

    Connection second = connect(name);
    ASSERT_TRUE(second.handshake_as_operator(token).has_value());
    // The second console's first message is the state the first one sent, revision 7 with its
    // message.
    EXPECT_EQ(second.recv<FromRenderer>().value(), FromRenderer(from_renderer::State { seven }));

    // A theme with a Body style is kept and one without is dropped: of the three sent, one is
    // invalid and two are kept, matching the two log lines checked below.
    model::Theme drawable;
    drawable.styles[model::TextRole::Body] = {};
    const model::Theme bodiless;
    ASSERT_TRUE(second.send(ToRenderer(to_renderer::SetThemes { { drawable, bodiless, drawable } })).has_value());
    ASSERT_TRUE(second.send(ToRenderer(to_renderer::Shutdown {})).has_value());
    EXPECT_EQ(exit_code(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket_path(name).value()));
    const std::string log = log_text();
    EXPECT_NE(log.find("[ipc] conn 2: handshake refused: session token rejected by the renderer; dropping connection"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("[main] shutdown requested by conn 3"), std::string::npos) << log;
    EXPECT_NE(log.find("[main] exiting; on air revision 7"), std::string::npos) << log;
    EXPECT_NE(log.find("[state] error: 1 invalid themes dropped"), std::string::npos) << log;
    EXPECT_NE(log.find("[state] 2 themes"), std::string::npos) << log;
}

TEST_F(OutputProgram, MediaCommandsAreAnsweredWithStatuses)
{
    const std::string name = new_session_name();
    const SessionToken token = new_session_token();
    const auto assets = folder_ / "assets";
    std::filesystem::create_directories(assets);
    start({ "--socket", name, "--session", session_to_hex(token), "--assets", assets.string() });
    Connection console = connect(name);
    ASSERT_TRUE(console.handshake_as_operator(token).has_value()) << log_text();
    // Three messages, read and discarded so that only replies to the commands follow.
    for (int i = 0; i < 3; ++i) // the state, the displays and the empty media status
        ASSERT_TRUE(console.recv<FromRenderer>().has_value());

    // An ASSERT failing inside this lambda ends only the lambda; the test carries on with the next
    // command.
    const auto send_media = [&](std::uint64_t seq, show::MediaCommand command) {
        ASSERT_TRUE(console.send(ToRenderer(to_renderer::Media { seq, std::move(command) })).has_value());
    };
    show::MediaCue cue;
    cue.id = 3;
    cue.kind = model::MediaKind::Audio;
    // This relative path climbs out of the assets folder and is refused before the file is looked
    // for.
    cue.path = "../outside.wav";
    send_media(4, show::media_command::Play { cue, std::nullopt, false });
    cue.path = "audio/missing.wav";
    send_media(5, show::media_command::Play { cue, std::nullopt, false });
    // Neither a FIFO nor a device named like a cue ever reaches the player.
    std::filesystem::create_directories(assets / "audio");
    // A FIFO, a symlink to it and a symlink to /dev/zero: the first two are refused as not regular
    // files, the last because its target lies outside the assets folder.
    ASSERT_EQ(::mkfifo((assets / "audio/pipe.wav").c_str(), 0600), 0);
    std::filesystem::create_symlink(assets / "audio/pipe.wav", assets / "audio/link.wav");
    std::filesystem::create_symlink("/dev/zero", assets / "audio/zero.wav");
    cue.path = "audio/pipe.wav";
    send_media(6, show::media_command::Play { cue, std::nullopt, false });
    // The last two cues are sent as video, so the refusals are seen on the video slot as well as
    // the audio one.
    cue.kind = model::MediaKind::Video;
    cue.path = "audio/link.wav";
    send_media(7, show::media_command::Play { cue, std::nullopt, false });
    cue.path = "audio/zero.wav";
    send_media(8, show::media_command::Play { cue, std::nullopt, false });
    ASSERT_TRUE(console.send(ToRenderer(to_renderer::Ping { 7 })).has_value());

    // Statuses follow the applied commands.
    std::optional<show::MediaStatus> last;
    bool pong = false;
    // Reading goes on until the pong has come and a status has seen command 8, the last one sent,
    // so every command has been applied.
    while (!pong || !last || last->seen != 8) {
        auto message = console.recv<FromRenderer>();
        ASSERT_TRUE(message.has_value()) << log_text();
        if (const auto* media = std::get_if<from_renderer::Media>(&*message))
            last = media->status;
        pong = pong || std::holds_alternative<from_renderer::Pong>(*message);
    }
    // Every cue was refused, so no audio is playing.
    EXPECT_FALSE(last->audio.has_value());
    ASSERT_TRUE(console.send(ToRenderer(to_renderer::Shutdown {})).has_value());
    EXPECT_EQ(exit_code(), 0);
    const std::string log = log_text();
    EXPECT_NE(log.find("[media] cannot play " + (assets / "../outside.wav").string() + ": outside the assets folder"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("[media] cannot play " + (assets / "audio/missing.wav").string() + ": file not found"),
        std::string::npos)
        << log;
    for (const auto& [odd, why] : { std::pair { "audio/pipe.wav", "not a regular file" },
             { "audio/link.wav", "not a regular file" }, { "audio/zero.wav", "outside the assets folder" } })
        EXPECT_NE(log.find("[media] cannot play " + (assets / odd).string() + ": " + why), std::string::npos) << log;
}

TEST_F(OutputProgram, WithoutASessionTheFirstConsolePinsItsToken)
{
    const std::string name = new_session_name();
    // Without --session the program has no token of its own; the first handshake sets it, so `b`
    // with another token is refused and `c` with the first is let in.
    start({ "--socket", name });
    const SessionToken first = new_session_token();
    Connection a = connect(name);
    ASSERT_TRUE(a.handshake_as_operator(first).has_value());
    Connection b = connect(name);
    EXPECT_EQ(b.handshake_as_operator(new_session_token()).error().kind, IpcError::Kind::TokenRejected);
    Connection c = connect(name);
    EXPECT_TRUE(c.handshake_as_operator(first).has_value());
    ASSERT_TRUE(a.send(ToRenderer(to_renderer::Shutdown {})).has_value());
    EXPECT_EQ(exit_code(), 0);
    EXPECT_NE(log_text().find("session first operator"), std::string::npos);
}

TEST_F(OutputProgram, PresentsALyricSlideAndPreviewsItsPicture)
{
    // With the frame timing log on, the state's way to the screen is traced.
    ::setenv("KELVRA_PERF", "1", 1);
    Connection console = start_served();
    ::unsetenv("KELVRA_PERF");
    const model::Color background { 30, 90, 160, 255 };
    const model::Theme theme = plain_theme(background);
    send(console, ToRenderer(to_renderer::SetThemes { { theme } }));
    send(console, ToRenderer(to_renderer::State { lyric_state(5, theme, { "AMAZING GRACE", "HOW SWEET THE SOUND" }) }));
    EXPECT_EQ(next<from_renderer::Presented>(console).revision, 5u);

    send(console, ToRenderer(to_renderer::RequestPreview { OutputKind::Audience, 480 }));
    const auto preview = next<from_renderer::Preview>(console);
    EXPECT_EQ(preview.output, OutputKind::Audience);
    // The window without a display is 960 x 540.
    ASSERT_EQ(preview.width, 480u);
    ASSERT_EQ(preview.height, 270u);
    ASSERT_EQ(preview.bgra.size(), 480u * 270u * 4u);
    // The four corners, two pixels in from each edge, hold the plain background, with a tolerance
    // of 3 for rounding.
    for (const auto& [x, y] : { std::pair { 2u, 2u }, { 477u, 2u }, { 2u, 267u }, { 477u, 267u } })
        EXPECT_TRUE(near(pixel(preview, x, y), background, 3)) << x << "," << y;

    // White text in two bands of rows, one for each line, centred across.
    std::vector<bool> row_has_text(preview.height);
    double text_x = 0;
    int text_pixels = 0;
    for (std::uint32_t y = 0; y < preview.height; ++y)
        for (std::uint32_t x = 0; x < preview.width; ++x)
            if (near(pixel(preview, x, y), { 255, 255, 255, 255 }, 40)) {
                row_has_text[y] = true;
                text_x += x;
                ++text_pixels;
            }
    // A band starts at a row with text whose row above has none, so two lyric lines give two
    // bands.
    int bands = 0;
    for (std::uint32_t y = 0; y < preview.height; ++y)
        bands += row_has_text[y] && (y == 0 || !row_has_text[y - 1]);
    EXPECT_EQ(bands, 2);
    ASSERT_GT(text_pixels, 200);
    // The mean x of the white pixels lies within 48, a tenth of the width, of 240, the middle of
    // the 480 pixel preview.
    EXPECT_NEAR(text_x / text_pixels, 240, 48);

    // The stage window draws too: its preview is a whole, opaque picture.
    send(console, ToRenderer(to_renderer::RequestPreview { OutputKind::Stage, 480 }));
    const auto stage = next<from_renderer::Preview>(console);
    EXPECT_EQ(stage.output, OutputKind::Stage);
    ASSERT_EQ(stage.width, 480u);
    ASSERT_EQ(stage.height, 270u);
    EXPECT_EQ(pixel(stage, 240, 135).a, 255);

    send(console, ToRenderer(to_renderer::Shutdown {}));
    EXPECT_EQ(exit_code(), 0);
    EXPECT_NE(log_text().find("[perf] state rev=5 presented="), std::string::npos) << log_text();
}

TEST_F(OutputProgram, AnswersStatesWithOnePresentedForTheNewest)
{
    Connection console = start_served();
    const model::Theme theme = plain_theme({ 0, 0, 0, 255 });
    send(console, ToRenderer(to_renderer::SetThemes { { theme } }));
    // Eight revisions in a row, which the program may merge, so not every one need be presented.
    for (std::uint64_t revision = 1; revision <= 8; ++revision)
        send(console, ToRenderer(to_renderer::State { lyric_state(revision, theme, { "LINE " + std::to_string(revision) }) }));
    // An older revision after them is never shown.
    send(console, ToRenderer(to_renderer::State { lyric_state(3, theme, { "OLD" }) }));

    std::vector<std::uint64_t> presented;
    // Only the Presented messages count; collecting stops when revision 8, the newest, appears.
    while (presented.empty() || presented.back() < 8)
        presented.push_back(next<from_renderer::Presented>(console).revision);
    EXPECT_TRUE(std::is_sorted(presented.begin(), presented.end()));
    // The list is sorted, so finding no equal neighbours means each revision was presented at most
    // once and in rising order.
    EXPECT_EQ(std::adjacent_find(presented.begin(), presented.end()), presented.end()) << "each revision once";
    EXPECT_EQ(presented.back(), 8u);

    // The pong comes after anything the program sends for the earlier states; a Presented before
    // it would mean the old revision 3 was shown.
    send(console, ToRenderer(to_renderer::Ping { 9 }));
    while (true) {
        auto message = console.recv<FromRenderer>();
        ASSERT_TRUE(message.has_value()) << log_text();
        EXPECT_FALSE(std::holds_alternative<from_renderer::Presented>(*message)) << "no second Presented";
        if (std::holds_alternative<from_renderer::Pong>(*message))
            break;
    }
    send(console, ToRenderer(to_renderer::Shutdown {}));
    EXPECT_EQ(exit_code(), 0);
    EXPECT_NE(log_text().find("[main] exiting; on air revision 8"), std::string::npos) << log_text();
}

// Builds a cue titled "Cue " followed by its id, for the Play commands below.
show::MediaCue cue(std::uint64_t id, model::MediaKind kind, std::string path)
{
    show::MediaCue made;
    made.id = id;
    made.title = "Cue " + std::to_string(id);
    made.kind = kind;
    made.path = std::move(path);
    return made;
}

// An ASSERT failing here ends only this helper, not the calling test.
void play(Connection& console, std::uint64_t seq, const show::MediaCue& cue)
{
    ASSERT_TRUE(console.send(ToRenderer(to_renderer::Media { seq, show::media_command::Play { cue, std::nullopt, false } }))
                    .has_value());
}

TEST_F(OutputProgram, AVideoCueTakesOverTheAudiencePictureUntilItStops)
{
    Connection console = start_served();
    std::filesystem::create_directories(assets_ / "videos");
    // ffmpeg's lavfi colour source writes a 30 second clip of one solid colour, long enough to
    // stay playing while the test checks it.
    make_media("-f lavfi -i color=c=0xC03020:size=320x180:rate=25 -t 30 -pix_fmt yuv420p videos/cue.mp4");
    const model::Color background { 20, 40, 200, 255 };
    const model::Theme theme = plain_theme(background);
    send(console, ToRenderer(to_renderer::SetThemes { { theme } }));
    send(console, ToRenderer(to_renderer::State { lyric_state(1, theme, {}) }));
    EXPECT_EQ(next<from_renderer::Presented>(console).revision, 1u);

    play(console, 1, cue(11, model::MediaKind::Video, "videos/cue.mp4"));

    // Each status while the clip plays asks for a preview, until one shows it.
    const auto preview_shows = [&](model::Color colour) {
        for (int i = 0; i < 400; ++i) {
            auto message = console.recv<FromRenderer>();
            if (!message)
                return false;
            if (std::holds_alternative<from_renderer::Media>(*message))
                send(console, ToRenderer(to_renderer::RequestPreview { OutputKind::Audience, 160 }));
            if (const auto* preview = std::get_if<from_renderer::Preview>(&*message)) {
                if (near(pixel(*preview, preview->width / 2, preview->height / 2), colour, 16))
                    return true;
            }
        }
        return false;
    };
    // The expected colour is the one the first clip was made with.
    EXPECT_TRUE(preview_shows({ 0xC0, 0x30, 0x20, 255 })) << log_text();

    // A second cue takes the place of the first: the first one's picture,
    // gone with its player, is never drawn again.
    make_media("-f lavfi -i color=c=0x20B040:size=320x180:rate=25 -t 30 -pix_fmt yuv420p videos/next.mp4");
    play(console, 2, cue(12, model::MediaKind::Video, "videos/next.mp4"));
    // A preview is asked for at once too, so a match need not wait for the next status.
    send(console, ToRenderer(to_renderer::RequestPreview { OutputKind::Audience, 160 }));
    EXPECT_TRUE(preview_shows({ 0x20, 0xB0, 0x40, 255 })) << log_text();

    // Stopping the video slot gives the audience picture back to the theme's plain background.
    send(console, ToRenderer(to_renderer::Media { 3, show::media_command::Stop { show::MediaSlot::Video, 0 } }));
    EXPECT_TRUE(preview_shows(background)) << log_text();
    // No GPU error is logged, even though the first player was replaced while its picture was on
    // screen.
    EXPECT_EQ(log_text().find("[gpu] error"), std::string::npos) << log_text();
}

TEST_F(OutputProgram, AnAudioCueReportsItsStatusAndItsEnd)
{
    // The largest --exit-after lies beyond the clock's range; the loop's
    // other deadlines (the media ticks among them) still hold.
    const std::vector<std::vector<std::string>> runs { {}, { "--exit-after", "18446744073709551615" } };
    for (const auto& arguments : runs) {
        // Labels any failure with the run it came from: no --exit-after or the largest value.
        SCOPED_TRACE(arguments.empty() ? "no --exit-after" : arguments.back());
        // Each run starts a new program; the one before ended with code 0 at the end of its run.
        Connection console = start_served(arguments);
        std::filesystem::create_directories(assets_ / "audio");
        // A one-second 440 Hz tone, so its end comes soon after it starts.
        make_media("-f lavfi -i sine=frequency=440:duration=1 audio/tone.wav");
        play(console, 1, cue(12, model::MediaKind::Audio, "audio/tone.wav"));

        bool playing = false;
        std::optional<show::CueEnded> ended;
        // Reading stops at the MediaEnded message; along the way `playing` notes whether any
        // status showed cue 12 as the audio cue.
        while (!ended) {
            auto message = console.recv<FromRenderer>();
            ASSERT_TRUE(message.has_value()) << log_text();
            if (const auto* media = std::get_if<from_renderer::Media>(&*message))
                playing = playing || (media->status.audio && media->status.audio->cue.id == 12);
            if (const auto* end = std::get_if<from_renderer::MediaEnded>(&*message))
                ended = end->ended;
        }
        EXPECT_TRUE(playing);
        EXPECT_EQ(ended->cue, 12u);
        // The cue was played without an end action of its own, and it ends with Stop.
        EXPECT_EQ(ended->action, model::EndAction::Stop);
        // The next status has no audio cue left.
        EXPECT_FALSE(next<from_renderer::Media>(console).status.audio.has_value());
        send(console, ToRenderer(to_renderer::Shutdown {}));
        EXPECT_EQ(exit_code(), 0);
    }
}

}
}
