/*
 * Exercises the mpv-backed players inside a real OpenGL context. A background video must give
 * 160x120 textures that change over time and show the pattern's red, green and blue bars. An audio
 * cue run through MediaEngine must report playing statuses with rising positions and then end with
 * Stop. Missing paths, folders, FIFOs and symlinks to devices must be refused with fixed messages.
 * The fixture builds the application, context and clips once before any test, and each test polls
 * every 10 ms up to a 20 second deadline.
 */
#include "kelvra/render/mpv_player.hpp"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

namespace kelvra::render {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A Qt application with a current OpenGL 3.3 context on an off-screen
// surface, and a folder of clips made with ffmpeg.
class MpvTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // argc and argv are static because QGuiApplication keeps referring to them for as long as
        // it lives.
        static int argc = 1;
        static char name[] = "mpv_player_test";
        static char* argv[] = { name, nullptr };
        app = new QGuiApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C"); // mpv refuses to start under another one

        // A 3.3 core context is enough for the framebuffer objects that read_back uses.
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        surface = new QOffscreenSurface;
        surface->setFormat(format);
        surface->create();
        context = new QOpenGLContext;
        context->setFormat(format);
        ASSERT_TRUE(context->create());
        // The context stays current on this thread for the whole suite, so read_back can issue GL
        // calls without making it current again.
        ASSERT_TRUE(context->makeCurrent(surface));

        // The process id in the folder name keeps suites run at the same time from sharing clips.
        folder = fs::temp_directory_path() / ("kelvra-mpv-" + std::to_string(::getpid()));
        fs::create_directories(folder / "videos");
        fs::create_directories(folder / "audio");
        // Three seconds of the 25 fps test pattern at 160x120, the size the video test checks.
        make("-f lavfi -i testsrc=size=160x120:rate=25 -t 3 -pix_fmt yuv420p videos/pattern.mp4");
        // A one second tone, which the audio test expects to report as duration_ms 1000.
        make("-f lavfi -i sine=frequency=440:duration=1 audio/tone.wav");
    }

    // The context is released before it is deleted; then the clips go with the folder.
    static void TearDownTestSuite()
    {
        context->doneCurrent();
        delete context;
        delete surface;
        fs::remove_all(folder);
    }

    static void make(const std::string& arguments)
    {
        // Running inside the folder makes the relative output paths in arguments land there; -y
        // overwrites clips left by an earlier run.
        const std::string command = "cd '" + folder.string() + "' && ffmpeg -loglevel error -y " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Reads the frame texture back, rows from the picture's top.
    static std::vector<std::uint8_t> read_back(const VideoFrame& frame)
    {
        // Attaches the texture to a throwaway framebuffer so glReadPixels can copy it, then
        // unbinds and deletes that framebuffer to restore the default one.
        auto* gl = context->extraFunctions();
        GLuint framebuffer = 0;
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.texture, 0);
        // Four bytes per pixel: a 160x120 frame gives 76,800 bytes.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(frame.width * frame.height * 4));
        gl->glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    static bool has_colour(const std::vector<std::uint8_t>& pixels, int r, int g, int b)
    {
        // Steps one RGBA pixel at a time; i + 3 < size keeps every index in range, and alpha is
        // never compared.
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            // Each channel must lie within 39 of the target, so (230, 20, 10) counts as red.
            if (std::abs(pixels[i] - r) < 40 && std::abs(pixels[i + 1] - g) < 40 && std::abs(pixels[i + 2] - b) < 40)
                return true;
        }
        return false;
    }

    // Set once in SetUpTestSuite and shared by every test.
    static inline QGuiApplication* app = nullptr;
    static inline QOffscreenSurface* surface = nullptr;
    static inline QOpenGLContext* context = nullptr;
    static inline fs::path folder;
};

TEST_F(MpvTest, BackgroundVideoFramesChangeAndShowThePattern)
{
    auto video = open_background_video(folder / "videos/pattern.mp4", true, { "null" });
    ASSERT_TRUE(video.has_value()) << video.error();

    std::vector<std::vector<std::uint8_t>> frames;
    const auto deadline = Clock::now() + 20s;
    while (frames.size() < 2 && Clock::now() < deadline) {
        // Frames are taken about half a second apart; the pattern's counter
        // and gradient move between them.
        const auto frame = (*video)->texture(Clock::now());
        // The first ready frame is always kept; a second is kept only once shown() reports a
        // frame_time above 0.5, so the two should differ.
        if (frame && (frames.empty() || (*video)->shown()->frame_time > 0.5)) {
            EXPECT_EQ(frame->width, 160);
            EXPECT_EQ(frame->height, 120);
            frames.push_back(read_back(*frame));
        }
        std::this_thread::sleep_for(10ms);
    }
    // Two frames must arrive before the deadline. They must differ, and the later one must hold
    // each bar within has_colour's tolerance.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_TRUE(has_colour(frames[1], 255, 0, 0)) << "red bar";
    EXPECT_TRUE(has_colour(frames[1], 0, 255, 0)) << "green bar";
    EXPECT_TRUE(has_colour(frames[1], 0, 0, 255)) << "blue bar";
}

TEST_F(MpvTest, AudioCueReportsStatusesAndEnds)
{
    // Cue paths are relative, so the engine resolves "audio/tone.wav" against the clip folder.
    MediaEngine engine(folder, std::make_unique<MpvFactory>(MpvSettings { "null" }));
    show::MediaCue cue;
    cue.id = 11;
    cue.kind = model::MediaKind::Audio;
    cue.title = "Tone";
    cue.path = "audio/tone.wav";
    cue.settings.fade_in_ms = 200;
    engine.apply(1, show::media_command::Play { cue, std::nullopt, false }, Clock::now());

    std::vector<show::MediaStatus> statuses;
    std::vector<show::CueEnded> ended;
    const auto deadline = Clock::now() + 20s;
    // Polls tick and status_due until tick reports an end, for at most 20 seconds.
    while (ended.empty() && Clock::now() < deadline) {
        const auto now = Clock::now();
        ended = engine.tick(now);
        if (auto status = engine.status_due(now))
            statuses.push_back(*status);
        std::this_thread::sleep_for(10ms);
    }
    // Exactly one end, for cue 11, with the Stop action.
    ASSERT_EQ(ended, (std::vector<show::CueEnded> { { 11, model::EndAction::Stop } }));
    // At least two playing statuses plus the final empty one.
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses.front().seen, 1u);
    // Every status before the end shows the playing cue, further on each time.
    std::uint64_t position = 0;
    // Stops before the last status, which has no audio.
    for (std::size_t i = 0; i + 1 < statuses.size(); ++i) {
        const auto& audio = statuses[i].audio;
        ASSERT_TRUE(audio.has_value()) << i;
        EXPECT_EQ(audio->state, show::CueState::Playing);
        EXPECT_GE(audio->position_ms, position);
        position = audio->position_ms;
    }
    EXPECT_GT(position, 0u);
    // The last playing status carries the tone's length, 1000 ms.
    EXPECT_EQ(statuses[statuses.size() - 2].audio->duration_ms, 1000u);
    EXPECT_FALSE(statuses.back().audio.has_value()); // the end empties the slot at once
}

TEST_F(MpvTest, OnlyRegularFilesReachThePlayer)
{
    // A FIFO and a symlink to /dev/zero both exist but are not regular files.
    fs::create_directories(folder / "odd");
    ASSERT_EQ(::mkfifo((folder / "odd/pipe.mp4").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "odd/zero.mp4");
    const struct {
        fs::path path;
        std::string error;
    } cases[] = {
        { folder / "videos/none.mp4", "file not found" },
        { folder / "videos", "not a regular file" },
        { folder / "odd/pipe.mp4", "not a regular file" },
        { folder / "odd/zero.mp4", "not a regular file" },
    };
    // Both media kinds and open_background_video must give the same message for each path.
    MpvFactory factory({ "null" });
    for (const auto& c : cases) {
        for (const model::MediaKind kind : { model::MediaKind::Video, model::MediaKind::Audio }) {
            show::MediaCue cue;
            cue.kind = kind;
            const auto player = factory.open(cue, c.path);
            ASSERT_FALSE(player.has_value()) << c.path;
            EXPECT_EQ(player.error(), c.error) << c.path;
        }
        EXPECT_EQ(open_background_video(c.path, false).error(), c.error) << c.path;
    }
}

}
}
