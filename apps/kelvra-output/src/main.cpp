#include "app.hpp"
#include "args.hpp"
#include "diagnostics.hpp"
#include "event_loop.hpp"
#include "kelvra/base/debug_text.hpp"
#include "server.hpp"

#include "kelvra/ipc/transport.hpp"
#include "kelvra/media/mpv_library.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace kelvra::output {

namespace {

[[noreturn]] void run(int argc, char** argv)
{
    start_instant();
    std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    auto args = parse_args(arguments);
    if (!args) {
        log("[main] error: {}", args.error());
        std::exit(2);
    }
    // A console that has gone must make a write fail, not end the renderer.
    std::signal(SIGPIPE, SIG_IGN);
    log("[main] pid {} socket {} session {}", ::getpid(), base::debug_quoted(args->socket),
        args->session ? "pinned" : "first operator");

    std::vector<std::string> problems;
    Settings settings = settings_from_env(problems);
    for (const std::string& problem : problems)
        log("[main] error: {}", problem);

    auto loop = EventLoop::create();
    if (!loop) {
        log("[main] error: event loop: {}", loop.error());
        std::exit(1);
    }
    auto shared = std::make_shared<server::SharedState>();
    auto gate = std::make_shared<ipc::SessionGate>(args->session);
    auto inputs = server::start(args->socket, gate, shared, (*loop)->proxy());
    if (!inputs) {
        log("[main] error: listen on {}: {}", base::debug_quoted(args->socket), ipc::to_string(inputs.error()));
        std::exit(1);
    }
    // Video and sound play through libmpv, loaded on first use; loading it
    // beside the start keeps that cost off the first cue. The process ends
    // with _Exit, so the thread needs no join.
    std::thread([] { (void)media::mpv_library(); }).detach();
    const std::string socket = args->socket;
    perf::Perf perf = perf::Perf::from_env();
    App app(std::move(*args), std::move(settings), std::move(*inputs), shared, std::move(perf));
    if (auto ran = (*loop)->run(app); !ran)
        log("[main] error: event loop: {}", ran.error());
    if (auto path = ipc::socket_path(socket))
        ::unlink(path->c_str());
    log("[main] bye");
    std::fflush(stderr);
    std::_Exit(0);
}

}

}

int main(int argc, char** argv)
{
    kelvra::output::run(argc, argv);
}
