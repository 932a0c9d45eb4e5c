#pragma once

#include <string>
#include <string_view>

namespace kelvra::base {

// Linux keeps at most 15 bytes of a thread's name; longer names are cut at a
// character boundary so that tools still show valid text.
std::string linux_thread_name(std::string_view name);

// Names the calling thread.
void set_thread_name(std::string_view name);

}
