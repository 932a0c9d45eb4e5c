/*
 * Starts a child program with posix_spawn: stdin is /dev/null, stdout and stderr both go to a
 * given descriptor, the child runs in a new session, and SIGPIPE is reset to its default there.
 * Child owns the pid and caches the wait status once the child has been reaped, so try_wait, wait
 * and kill can be called in any order and repeatedly.
 */
#include "kelvra/ipc/process.hpp"

#include "kelvra/base/atomic_write.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

extern char** environ;

namespace kelvra::ipc {

std::expected<Child, std::string> Child::spawn(
    const std::filesystem::path& program, const std::vector<std::string>& arguments, int output_fd)
{
    // argv points into program_text and the copies, so both must outlive the posix_spawn call.
    std::vector<char*> argv;
    std::string program_text = program.string();
    argv.push_back(program_text.data());
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // SETSID puts the child in a new session; SETSIGDEF resets the signals in `defaults`, here
    // only SIGPIPE, to their default action in the child.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    pid_t pid = -1;
    const int error = posix_spawn(&pid, program_text.c_str(), &actions, &attributes, argv.data(), environ);
    // Both descriptor sets are destroyed on the success path and the failure path alike, before
    // the result is returned.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return std::unexpected(base::system_error_text(error));
    return Child(pid);
}

// The moved-from object gets pid -1, so its later wait or kill calls do nothing.
Child::Child(Child&& other) noexcept : pid_(std::exchange(other.pid_, -1)), status_(other.status_) { }

Child& Child::operator=(Child&& other) noexcept
{
    pid_ = std::exchange(other.pid_, -1);
    status_ = other.status_;
    return *this;
}

std::optional<int> Child::try_wait()
{
    // Once a status is cached, or when there is no pid, no system call is made; a still-running
    // child gives nullopt.
    if (status_ || pid_ < 0)
        return status_;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = status;
    return status_;
}

int Child::wait()
{
    if (status_ || pid_ < 0)
        return status_.value_or(0);
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, 0);
    } while (result < 0 && errno == EINTR);
    // A failed wait stores 0, so later calls return 0 without waiting again.
    status_ = result == pid_ ? status : 0;
    return *status_;
}

void Child::kill()
{
    // No signal is sent after the child has been reaped, since its pid may by then belong to
    // another process.
    if (!status_ && pid_ > 0)
        ::kill(pid_, SIGKILL);
}

void Child::kill_and_wait()
{
    kill();
    wait();
}

std::string describe_exit(int status)
{
    if (WIFEXITED(status))
        return "exit status: " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = sigabbrev_np(signal);
        // A kill by signal 9 reads "signal: 9 (SIGKILL)"; when sigabbrev_np has no name, the
        // parenthesis is left out.
        return "signal: " + std::to_string(signal) + (name ? " (SIG" + std::string(name) + ")" : "");
    }
    return "status " + std::to_string(status);
}

}
