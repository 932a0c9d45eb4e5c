#include "kelvra/base/shared_library.hpp"

#include "kelvra/base/log.hpp"

#include <dlfcn.h>

namespace kelvra::base {

SharedLibrary::SharedLibrary(std::string name, void* handle)
    : m_name(std::move(name))
    , m_handle(handle)
{
}

std::expected<SharedLibrary, std::string> SharedLibrary::open(const std::string& name)
{
    // Everything bound now, so a missing function shows here and not as a
    // crash on first call; local, so its names never stand in for ours.
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return std::unexpected(why ? std::string(why) : name + " cannot be loaded");
    }
    return SharedLibrary(name, handle);
}

void* SharedLibrary::address(const char* symbol) const
{
    return ::dlsym(m_handle, symbol);
}

std::string SharedLibrary::missing() const
{
    return m_missing.empty() ? std::string() : m_name + " has no " + m_missing;
}

void log_missing_library(std::string_view area, std::string_view what, const std::string& why)
{
    log("{} {} is off: {}", area, what, why);
}

}
