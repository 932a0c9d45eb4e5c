#pragma once

// The console's widgets draw offscreen while kelvra-output, started by the
// program, opens its windows on the X display: the platform is given as the
// console's own argument, so it does not reach the renderer through the
// environment.

#include <vector>

class OffscreenArguments {
public:
    OffscreenArguments(int argc, char** argv)
        : m_arguments(argv, argv + argc)
    {
        m_arguments.push_back(m_platform);
        m_arguments.push_back(m_offscreen);
        m_count = static_cast<int>(m_arguments.size());
    }
    OffscreenArguments(const OffscreenArguments&) = delete;
    OffscreenArguments& operator=(const OffscreenArguments&) = delete;

    // For QApplication, which keeps both for as long as it lives.
    int& count() { return m_count; }
    char** values() { return m_arguments.data(); }

private:
    char m_platform[10] = "-platform";
    char m_offscreen[10] = "offscreen";
    std::vector<char*> m_arguments;
    int m_count = 0;
};
