#pragma once

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelvra::output {

// The one toolkit application of a test program, made on first use, with a
// private runtime folder.
inline QGuiApplication& gui_application()
{
    static QGuiApplication* app = [] {
        std::string runtime = (std::filesystem::temp_directory_path() / "kelvra-output-XXXXXX").string();
        if (::mkdtemp(runtime.data()))
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        static int argc = 1;
        static char name[] = "kelvra_output_windows_tests";
        static char* argv[] = { name, nullptr };
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

}
