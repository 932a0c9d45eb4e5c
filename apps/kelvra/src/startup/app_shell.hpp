#pragma once

// The application side of the console: once Qt runs, the slide fonts, the
// main window around the operator, and quitting (the window's close button,
// SIGTERM and SIGINT) through the operator's quit sequence.

#include "startup/launch.hpp"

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

// Opens the main window; the caller runs the event loop.
Shell open_shell(Launch launch, std::vector<std::filesystem::path> loop_folders);

}
