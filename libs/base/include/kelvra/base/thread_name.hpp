#pragma once

#include <string>
#include <string_view>

namespace kelvra::base {

// Linux keeps at most 15 bytes of a thread's name; longer names are cut at a
// character boundary so that tools still show valid text.
std::string linux_thread_name(std::string_view name);

// Names the calling thread.
void set_thread_name(std::string_view name);

// Lowers the calling thread's scheduling priority: for work nobody waits
// for yet, so that on a busy machine it yields to the window and the output.
void lower_thread_priority();

}
