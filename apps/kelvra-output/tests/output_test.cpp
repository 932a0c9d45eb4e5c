#include "kelvra/ipc/process.hpp"
#include "kelvra/ipc/transport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kelvra::ipc {
namespace {

using namespace std::chrono_literals;

// Runs kelvra-output in a private temporary folder with its output in a file.
class OutputProgram : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvra-output-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ::setenv("TMPDIR", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        if (child_ && !child_->try_wait())
            child_->kill_and_wait();
        std::filesystem::remove_all(folder_);
    }

    void start(std::vector<std::string> arguments)
    {
        const int log = ::open((folder_ / "output.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(log, 0);
        auto child = Child::spawn(KELVRA_OUTPUT_PROGRAM, arguments, log);
        ::close(log);
        ASSERT_TRUE(child.has_value()) << child.error();
        child_.emplace(std::move(*child));
    }

    // The exit code, once the program ends (at most ten seconds from now).
    int exit_code()
    {
        for (int i = 0; i < 2000; ++i) {
            if (auto status = child_->try_wait())
                return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
            std::this_thread::sleep_for(5ms);
        }
        return -2;
    }

    std::string log_text() const
    {
        std::ifstream file(folder_ / "output.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    Connection connect(const std::string& name)
    {
        for (int i = 0; i < 1000; ++i) {
            if (auto connection = Connection::connect(name))
                return std::move(*connection);
            std::this_thread::sleep_for(5ms);
        }
        ADD_FAILURE() << "renderer never listened; log:\n" << log_text();
        return Connection(-1);
    }

    // The next message that is not a media status: statuses come whenever
    // the media engine has news, also after a connection.
    static FromRenderer recv_past_media(Connection& connection)
    {
        while (true) {
            auto message = connection.recv<FromRenderer>();
            if (!message)
                return from_renderer::Error { ipc::to_string(message.error()) };
            if (!std::holds_alternative<from_renderer::Media>(*message))
                return std::move(*message);
        }
    }

    std::filesystem::path folder_;
    std::optional<Child> child_;
};

TEST_F(OutputProgram, AnswersCommandLineErrorsWithTheirTextsAndCode2)
{
    const std::string name = new_session_name();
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
        std::filesystem::remove(folder_ / "output.log");
        start(c.arguments);
        EXPECT_EQ(exit_code(), 2) << c.line;
        EXPECT_NE(log_text().find(c.line), std::string::npos) << log_text();
    }
}

TEST_F(OutputProgram, AFailedListenExitsWithCode1)
{
    ::setenv("TMPDIR", (folder_ / "missing").c_str(), 1);
    start({ "--socket", new_session_name() });
    ::setenv("TMPDIR", folder_.c_str(), 1);
    EXPECT_EQ(exit_code(), 1);
    EXPECT_NE(log_text().find("[main] error: listen on \"kelvra-"), std::string::npos) << log_text();
}

TEST_F(OutputProgram, ExitAfterZeroEndsAtOnceAndRemovesItsSocket)
{
    const std::string name = new_session_name();
    start({ "--socket", name, "--exit-after", "+0" });
    EXPECT_EQ(exit_code(), 0);
    const std::string log = log_text();
    EXPECT_NE(log.find("[main] --exit-after reached"), std::string::npos) << log;
    EXPECT_NE(log.find("[main] exiting; on air revision 0, previews dropped 0"), std::string::npos) << log;
    EXPECT_NE(log.find("[main] bye"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(socket_path(name).value()));
}

TEST_F(OutputProgram, ServesAConsoleFromHandshakeToShutdown)
{
    const std::string name = new_session_name();
    const SessionToken token = new_session_token();
    start({ "--socket", name, "--session", session_to_hex(token) });

    Connection console = connect(name);
    ASSERT_TRUE(console.handshake_as_operator(token).has_value()) << log_text();
    const auto mode = std::filesystem::status(socket_path(name).value()).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    auto state = console.recv<FromRenderer>();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(std::get<from_renderer::State>(*state).state.revision, 0u);
    EXPECT_EQ(console.recv<FromRenderer>().value(), FromRenderer(from_renderer::Displays {}));
    EXPECT_EQ(console.recv<FromRenderer>().value(), FromRenderer(from_renderer::Media {}));

    ASSERT_TRUE(console.send(ToRenderer(to_renderer::Ping { 42 })).has_value());
    EXPECT_EQ(recv_past_media(console), FromRenderer(from_renderer::Pong { 42 }));

    // A state taken from this console is what the next console is told first.
    show::OutputState seven;
    seven.revision = 7;
    seven.audience.message = "Welcome";
    ASSERT_TRUE(console.send(ToRenderer(to_renderer::State { seven })).has_value());
    ASSERT_TRUE(console.send(ToRenderer(to_renderer::Ping { 43 })).has_value());
    EXPECT_EQ(recv_past_media(console), FromRenderer(from_renderer::Pong { 43 }));

    Connection stranger = connect(name);
    const auto refused = stranger.handshake_as_operator(new_session_token());
    EXPECT_EQ(refused.error().kind, IpcError::Kind::TokenRejected);

    Connection second = connect(name);
    ASSERT_TRUE(second.handshake_as_operator(token).has_value());
    EXPECT_EQ(second.recv<FromRenderer>().value(), FromRenderer(from_renderer::State { seven }));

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
    for (int i = 0; i < 3; ++i) // the state, the displays and the empty media status
        ASSERT_TRUE(console.recv<FromRenderer>().has_value());

    const auto send_media = [&](std::uint64_t seq, show::MediaCommand command) {
        ASSERT_TRUE(console.send(ToRenderer(to_renderer::Media { seq, std::move(command) })).has_value());
    };
    show::MediaCue cue;
    cue.id = 3;
    cue.kind = model::MediaKind::Audio;
    cue.path = "../outside.wav";
    send_media(4, show::media_command::Play { cue, std::nullopt, false });
    cue.path = "audio/missing.wav";
    send_media(5, show::media_command::Play { cue, std::nullopt, false });
    ASSERT_TRUE(console.send(ToRenderer(to_renderer::Ping { 7 })).has_value());

    // Statuses follow the applied commands.
    std::optional<show::MediaStatus> last;
    bool pong = false;
    while (!pong || !last || last->seen != 5) {
        auto message = console.recv<FromRenderer>();
        ASSERT_TRUE(message.has_value()) << log_text();
        if (const auto* media = std::get_if<from_renderer::Media>(&*message))
            last = media->status;
        pong = pong || std::holds_alternative<from_renderer::Pong>(*message);
    }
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
}

TEST_F(OutputProgram, WithoutASessionTheFirstConsolePinsItsToken)
{
    const std::string name = new_session_name();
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

}
}
