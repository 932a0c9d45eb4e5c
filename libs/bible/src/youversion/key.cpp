/*
 * Finds the app key: an environment value first, then a keyring tool run as a child process; the
 * first usable key wins and its source is recorded. The tool's output comes through a pipe, capped
 * in size, and counts only if the child exits with status 0. A key must be valid UTF-8 and
 * non-empty after trimming, and is kept trimmed.
 */
#include "kelvra/bible/youversion.hpp"

#include "kelvra/base/utf8.hpp"
#include "text/unicode_text.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace kelvra::bible::youversion {
namespace {

// Output over 64 KiB is refused whole rather than cut.
constexpr std::size_t most_key_bytes = 64 * 1024;

std::optional<std::string> usable(std::string_view text)
{
    if (!base::is_utf8(text) || trim(text).empty())
        return std::nullopt;
    return std::string(trim(text));
}

// Owns one descriptor and closes it on reset or destruction; copying is barred so each descriptor
// is closed once.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int* out() { return &fd_; }

private:
    int fd_;
};

std::optional<std::string> read_all(int fd)
{
    std::string out;
    std::array<char, 4096> buffer {};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return out;
        if (out.size() + static_cast<std::size_t>(got) > most_key_bytes)
            return std::nullopt;
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

bool exited_cleanly(pid_t child)
{
    int status = 0;
    // Waiting is retried on EINTR; a child killed by a signal or exiting non-zero counts as
    // failure.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the keyring tool directly, never through a shell, with nothing on its
// standard input and its complaints discarded; only its output is read.
std::optional<std::string> keyring_lookup(const std::string& tool)
{
    std::array<int, 2> pipe_ends {-1, -1};
    // O_CLOEXEC keeps both ends out of the child; only the write end reaches it, through the dup2
    // onto its standard output, which clears the flag on the copy.
    if (::pipe2(pipe_ends.data(), O_CLOEXEC) != 0)
        return std::nullopt;
    Fd reader(pipe_ends[0]);
    Fd writer(pipe_ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writer.get(), STDOUT_FILENO);

    std::array<std::string, 6> words {tool, "lookup", "service", "kelvra-youversion", "account", "default"};
    std::array<char*, 7> argv {};
    for (std::size_t index = 0; index < words.size(); ++index)
        argv[index] = words[index].data();
    pid_t child = 0;
    const int started = ::posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close before reading, or the pipe keeps a writer and read_all
    // never sees end of file.
    writer.reset();
    if (started != 0)
        return std::nullopt;
    // Reading before waiting keeps a child with a full pipe from blocking while the parent waits.
    const std::optional<std::string> output = read_all(reader.get());
    reader.reset();
    // Output is discarded if the child failed, even when it printed something.
    if (!exited_cleanly(child) || !output)
        return std::nullopt;
    return usable(*output);
}

}

std::optional<AppKey> resolve_key_from(const char* environment_value, const std::string& tool)
{
    if (environment_value != nullptr) {
        // An unusable environment value, blank or not UTF-8, falls through to the keyring.
        if (std::optional<std::string> key = usable(environment_value))
            return AppKey {std::move(*key), KeySource::Env};
    }
    if (std::optional<std::string> key = keyring_lookup(tool))
        return AppKey {std::move(*key), KeySource::Keychain};
    return std::nullopt;
}

std::optional<AppKey> resolve_key()
{
    return resolve_key_from(std::getenv("KELVRA_YOUVERSION_KEY"), "/usr/bin/secret-tool");
}

std::string_view source_name(KeySource source)
{
    // Any source other than Env reports "Keychain".
    return source == KeySource::Env ? "Env" : "Keychain";
}

}
