/*
 * Writes log lines straight to the standard error descriptor with write(2), bypassing stdio
 * buffering; fatal logs one line and then aborts the process.
 */
#include "kelvra/base/log.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace kelvra::base {

void log_line(std::string_view line)
{
    std::string text(line);
    text.push_back('\n');
    const char* data = text.data();
    std::size_t left = text.size();
    // Loops because write may accept only part of the text. An interrupted call is retried. Any
    // other failure, or a zero write, drops the rest of the line without reporting it.
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void fatal(std::string_view message)
{
    log_line(message);
    std::abort();
}

}
