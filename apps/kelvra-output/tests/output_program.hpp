#pragma once

#include "kelvra/ipc/process.hpp"
#include "kelvra/ipc/transport.hpp"
#include "kelvra/model/builtin_themes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelvra::ipc {

// A theme that draws lyrics in white on a plain colour, cutting to new slides.
inline model::Theme plain_theme(model::Color background)
{
    model::Theme theme = model::bundled_themes().front();
    theme.background.kind = model::ThemeBackground::Case::Color;
    theme.background.color = background;
    theme.transition = { model::Transition::Case::Cut, 0 };
    return theme;
}

inline show::OutputState lyric_state(std::uint64_t revision, const model::Theme& theme, std::vector<std::string> lines)
{
    show::OutputState state;
    state.revision = revision;
    state.audience.theme = theme.id;
    show::SlideContent slide;
    slide.lines = std::move(lines);
    state.audience.slide = slide;
    return state;
}

// Runs kelvra-output in a private temporary folder with its output in a file.
class OutputProgram : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvra-output-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ::setenv("TMPDIR", folder_.c_str(), 1);
        // The program's windows need a private runtime folder; its players
        // play to no sound device; software OpenGL on a busy machine needs
        // time to read pictures back.
        std::filesystem::create_directory(folder_ / "runtime");
        std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        ::setenv("KELVRA_AUDIO_OUTPUT", "null", 1);
        ::setenv("KELVRA_READBACK_TIMEOUT_MS", "10000", 1);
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
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

    // Starts the program with an assets folder and any further arguments,
    // connects as its console and reads what a console is told first (the
    // state, displays, media status) into `greeting_`. The session's name
    // and token stay in `name_` and `token_`.
    Connection start_served(std::vector<std::string> more_arguments = {})
    {
        name_ = new_session_name();
        token_ = new_session_token();
        const std::string& name = name_;
        const SessionToken& token = token_;
        assets_ = folder_ / "assets";
        std::filesystem::create_directories(assets_);
        std::vector<std::string> arguments { "--socket", name, "--session", session_to_hex(token), "--assets",
            assets_.string() };
        arguments.insert(arguments.end(), more_arguments.begin(), more_arguments.end());
        start(arguments);
        Connection console = connect(name);
        EXPECT_TRUE(console.handshake_as_operator(token).has_value()) << log_text();
        // A renderer that stops answering fails the test instead of hanging it.
        EXPECT_TRUE(console.set_timeouts(std::chrono::milliseconds(120'000)).has_value());
        greeting_.clear();
        for (int i = 0; i < 3; ++i) {
            auto message = console.recv<FromRenderer>();
            EXPECT_TRUE(message.has_value()) << log_text();
            if (message)
                greeting_.push_back(std::move(*message));
        }
        return console;
    }

    void send(Connection& console, ToRenderer message)
    {
        ASSERT_TRUE(console.send(message).has_value()) << log_text();
    }

    // The next message of kind T, passing over the others.
    template <class T>
    T next(Connection& console)
    {
        while (true) {
            auto message = console.recv<FromRenderer>();
            if (!message) {
                ADD_FAILURE() << ipc::to_string(message.error()) << "; log:\n" << log_text();
                return {};
            }
            if (auto* wanted = std::get_if<T>(&*message))
                return std::move(*wanted);
        }
    }

    // Makes a media file in the assets folder with ffmpeg.
    void make_media(const std::string& arguments)
    {
        const std::string command = "cd '" + assets_.string() + "' && ffmpeg -loglevel error -y " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::filesystem::path folder_;
    std::filesystem::path assets_;
    std::optional<Child> child_;
    std::vector<FromRenderer> greeting_;
    std::string name_;
    SessionToken token_ {};
};

}
