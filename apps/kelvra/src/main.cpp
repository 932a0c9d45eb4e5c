// The operator console: settles its folders, opens the library and the
// application core, links to the output renderer and runs the main window.

#include "startup/app_shell.hpp"
#include "startup/console_window.hpp"
#include "startup/launch.hpp"
#include "operator/operator.hpp"

#include <QApplication>

#include <mimalloc.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path executable_folder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

// The console allocates through mimalloc (linked as the process's malloc).
// Once the window shows, memory freed (the Bible read, the first pictures,
// the threads that ended) goes back to the system at once rather than
// staying with the idle process. Not before: giving back every page as it is
// freed while the library is read on several threads costs start-up a third
// of its processor time. A delay before giving back would let pictures drawn
// in a row reuse their memory, but pages freed by a thread that then waits
// (the picture thread after its renderer goes) stay until it works again:
// with 300 ms the idle console held 55-60 MB more.
void give_back_freed_memory_at_once()
{
    mi_option_set(mi_option_decommit_delay, 0);
    mi_option_set(mi_option_segment_decommit_delay, 0);
    mi_option_enable(mi_option_abandoned_page_decommit);
    mi_collect(true);
}

}

int main(int argc, char** argv)
{
    using namespace kelvra::console;
    LaunchOptions options;
    options.exe_folder = executable_folder();
    options.built_renderer = KELVRA_BUILT_RENDERER;
    auto pending = begin_launch(options);
    if (!pending)
        return pending.error();

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::vector<std::filesystem::path> loop_folders { options.exe_folder / ".." / "share" / "kelvra" / "motion",
        KELVRA_BUILT_LOOPS };
    auto opened = open_shell(std::move(*pending), std::move(loop_folders));
    if (!opened)
        return opened.error();
    Shell& shell = *opened;
    shell.window->after_first_frame(give_back_freed_memory_at_once);
    (void)app.exec();
    // A picture still being drawn holds the graphics context that tearing
    // the application down would destroy under it; everything is saved and
    // the renderer told by now, so the process ends here.
    if (shell.controller && shell.controller->picture_thread_left()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    shell.window.reset();
    return 0;
}
