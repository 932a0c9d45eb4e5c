#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace kelvra::base {

// Linux keeps at most 15 bytes of a thread's name; longer names are cut at a
// character boundary so that tools still show valid text.
std::string linux_thread_name(std::string_view name);

// Names the calling thread.
void set_thread_name(std::string_view name);

// Runs `body` on a detached thread of that name; the system's reason when
// no thread could be started.
std::expected<void, std::string> start_detached(std::string name, std::function<void()> body);

}
