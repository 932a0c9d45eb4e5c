#pragma once

// Where the inbox service lives. Contributions from the congregation's
// phones come in through it, and without an app key of its own the console
// reaches the YouVersion Bible service through its proxy.

#include <string>
#include <string_view>

namespace kelvra::inbox {

// The service's built-in address.
inline constexpr std::string_view default_inbox_url = "https://inbox.kelvra.app";

// KELVRA_INBOX_URL, trimmed and without trailing "/", when that leaves
// anything; else the built-in address.
std::string inbox_url();

// The same over the variable's value (null when unset).
std::string inbox_url_from(const char* environment_value);

}
