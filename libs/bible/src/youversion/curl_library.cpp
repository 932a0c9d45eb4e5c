/*
 * Loads libcurl at run time, binds the nine functions the HTTP transport uses and runs libcurl's
 * global set-up; any failure is logged once and leaves the caller with no library.
 */
#include "youversion/curl_library.hpp"

#include "kelvra/base/shared_library.hpp"

namespace kelvra::bible::youversion {

std::optional<CurlLibrary> load_curl(const std::string& name)
{
    constexpr std::string_view area = "[youversion]";
    constexpr std::string_view what = "the Bible service";
    auto library = base::SharedLibrary::open(name);
    if (!library) {
        base::log_missing_library(area, what, library.error());
        return std::nullopt;
    }
    CurlLibrary calls {};
// Adds the "curl_" prefix so each field binds the symbol of the same name.
#define KELVRA_BIND(function) library->bind("curl_" #function, calls.function)
    KELVRA_BIND(global_init);
    KELVRA_BIND(easy_init);
    KELVRA_BIND(easy_cleanup);
    KELVRA_BIND(easy_setopt);
    KELVRA_BIND(easy_perform);
    KELVRA_BIND(easy_getinfo);
    KELVRA_BIND(easy_strerror);
    KELVRA_BIND(slist_append);
    KELVRA_BIND(slist_free_all);
#undef KELVRA_BIND
    if (const std::string missing = library->missing(); !missing.empty()) {
        base::log_missing_library(area, what, missing);
        return std::nullopt;
    }
    // Global set-up runs only once every symbol is bound, so easy_strerror is there for the
    // failure text.
    if (const CURLcode started = calls.global_init(CURL_GLOBAL_DEFAULT); started != CURLE_OK) {
        base::log_missing_library(area, what, "libcurl could not start: " + std::string(calls.easy_strerror(started)));
        return std::nullopt;
    }
    return calls;
}

const CurlLibrary* curl_library()
{
    // A function-local static: loading is tried once, and its result, failure included, is kept
    // for the process's life; C++ makes this first initialisation thread-safe.
    static const std::optional<CurlLibrary> loaded = load_curl("libcurl.so.4");
    return loaded ? &*loaded : nullptr;
}

}
