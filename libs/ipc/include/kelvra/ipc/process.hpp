#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Child processes of the console: started with their output going to a file,
// asked without blocking whether they ended, killed and waited for.
namespace kelvra::ipc {

class Child {
public:
    // Runs the program with the arguments; standard input is the null device
    // and standard output and error go to `output_fd`. The child gets a
    // session of its own, so it outlives its parent's terminal.
    static std::expected<Child, std::string> spawn(
        const std::filesystem::path& program, const std::vector<std::string>& arguments, int output_fd);

    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    // Letting go of a child does not end it.
    ~Child() = default;

    pid_t id() const { return pid_; }

    // The exit status once the process has ended; none while it runs or when
    // asking fails.
    std::optional<int> try_wait();
    // Waits for the end, repeating an interrupted wait.
    int wait();
    // The kill signal, unless the process has been reaped already.
    void kill();
    // Kill, then wait.
    void kill_and_wait();

private:
    explicit Child(pid_t pid) : pid_(pid) { }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// "exit status: 1", or the signal that ended the process: "signal: 9 (SIGKILL)".
std::string describe_exit(int status);

}
