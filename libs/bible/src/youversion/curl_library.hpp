#pragma once

// libcurl, loaded the first time the Bible service is asked rather than at
// start: it brings some thirty other libraries with it.

#include <curl/curl.h>

#include <optional>
#include <string>

namespace kelvra::bible::youversion {

// The calls are named without their "curl_" so that curl's type-checking
// macros of the same names leave them alone.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// The library's functions, its global state set up; none, after one
// "[youversion] " line, when it cannot be loaded or lacks one of them.
std::optional<CurlLibrary> load_curl(const std::string& name);

// Loaded by the first call from any thread; null when it cannot be.
const CurlLibrary* curl_library();

}
