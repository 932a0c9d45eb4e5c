#pragma once

// A shared library the program opens when it first needs it rather than at
// start: the media and network libraries bring well over a hundred others
// with them, and loading and relocating those at every start costs more than
// anything else before the window shows.

#include <expected>
#include <string>
#include <string_view>

namespace kelvra::base {

class SharedLibrary {
public:
    // The library by its file name, found as the dynamic loader finds it.
    // It stays loaded for the life of the process (its threads and the
    // functions taken from it may outlive any owner). The error says why it
    // could not be loaded.
    static std::expected<SharedLibrary, std::string> open(const std::string& name);

    // Sets `slot` to the library's function `symbol`, null when it has none.
    template <class Function>
    void bind(const char* symbol, Function*& slot)
    {
        slot = reinterpret_cast<Function*>(address(symbol));
        if (!slot && m_missing.empty())
            m_missing = symbol;
    }

    // Empty when every function bound so far was found, else why not.
    std::string missing() const;

private:
    SharedLibrary(std::string name, void* handle);
    void* address(const char* symbol) const;

    std::string m_name;
    void* m_handle;
    std::string m_missing;
};

// The one line for a library that cannot serve: "<area> <what> is off: <why>",
// `area` being the "[tag]" of the log lines it belongs with.
void log_missing_library(std::string_view area, std::string_view what, const std::string& why);

}
