#pragma once

// The application side of the console: once Qt runs, the slide fonts, the
// main window around the operator, and quitting (the window's close button,
// SIGTERM and SIGINT) through the operator's quit sequence.

#include "startup/launch.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <vector>

namespace kelvra::console {

class ConsoleWindow;
class Operator;

struct Shell {
    std::unique_ptr<ConsoleWindow> window;
    Operator* controller = nullptr; // owned by the window
};

// Opens the main window around the launch once it is finished; the caller
// runs the event loop. Failing the launch, the process's exit status.
std::expected<Shell, int> open_shell(PendingLaunch pending, std::vector<std::filesystem::path> loop_folders);

}
