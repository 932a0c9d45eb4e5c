/*
 * Performs one HTTP GET with the loaded libcurl and returns status, body and Retry-After, or a
 * message. Both callbacks share a Receipt: take_body fills the body up to the limit and
 * take_header keeps the last answer's Retry-After. The easy handle and header list are owned by
 * unique_ptrs whose deleter calls back into the loaded library, so they are freed on every return.
 * Only http and https are allowed, redirects are not followed, and peer and host are verified.
 */
#include "kelvra/bible/youversion.hpp"

#include "youversion/curl_library.hpp"

#include "kelvra/base/utf8.hpp"

#include <fmt/format.h>

#include <memory>

namespace kelvra::bible::youversion {
namespace {

constexpr std::string_view user_agent = "Kelvra/0.1.0";

// Holds the library table because the cleanup calls come from the loaded library, not from linked
// symbols.
struct CurlDeleter {
    const CurlLibrary* curl;
    void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl->slist_free_all(list); }
};

// Reached by both callbacks through the WRITEDATA and HEADERDATA pointers; it lives on get's stack
// until perform returns.
struct Receipt {
    std::string body;
    std::size_t limit = 0;
    bool too_large = false;
    std::optional<std::uint64_t> retry_after;
};

// The body is checked as it arrives, so an endless answer costs no more
// than the limit.
std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& receipt = *static_cast<Receipt*>(user);
    const std::size_t length = size * count;
    // Returning less than length makes libcurl abort with a write error; too_large lets get report
    // the size instead. With a 1000-byte limit and 900 held, a 200-byte chunk is refused.
    if (receipt.body.size() + length > receipt.limit) {
        receipt.too_large = true;
        return 0;
    }
    receipt.body.append(data, length);
    return length;
}

std::size_t take_header(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& receipt = *static_cast<Receipt*>(user);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    if (line.starts_with("HTTP/"))
        receipt.retry_after.reset(); // a new answer's headers begin
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return length;
    // Names are compared after lowering ASCII letters, so "Retry-After" and "RETRY-AFTER" both
    // match.
    std::string name(line.substr(0, colon));
    for (char& c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name != "retry-after")
        return length;
    line.remove_prefix(colon + 1);
    // CR and LF go first because retry_after_seconds rejects them; leading spaces are left to its
    // trim.
    while (line.ends_with('\n') || line.ends_with('\r'))
        line.remove_suffix(1);
    receipt.retry_after = retry_after_seconds(line);
    return length;
}

bool is_loopback_http(std::string_view url)
{
    for (const std::string_view host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        if (url.starts_with(host) && (url.size() == host.size() || url[host.size()] == ':' || url[host.size()] == '/'))
            return true;
    }
    return false;
}

}

std::expected<Reply, std::string> NetTransport::get(std::string_view url, const std::optional<std::string>& key) const
{
    // The key must never cross the network in the clear.
    if (key && !url.starts_with("https://") && !is_loopback_http(url))
        return std::unexpected("the app key is only sent over HTTPS");
    const CurlLibrary* library = curl_library();
    if (!library)
        return std::unexpected("the HTTP client could not start (libcurl could not be loaded)");
    const CurlLibrary& calls = *library;
    // A new easy handle per call; nothing is shared between calls.
    const std::unique_ptr<CURL, CurlDeleter> handle(calls.easy_init(), CurlDeleter {library});
    if (!handle)
        return std::unexpected("the HTTP client could not start");

    std::unique_ptr<curl_slist, CurlDeleter> headers(calls.slist_append(nullptr, "Accept: application/json"),
                                                     CurlDeleter {library});
    if (key)
        headers.reset(calls.slist_append(headers.release(), fmt::format("X-YVP-App-Key: {}", *key).c_str()));

    Receipt receipt;
    receipt.limit = limits_.body_bytes;
    // libcurl writes its message here during perform, so the buffer must outlive that call.
    char failure[CURL_ERROR_SIZE] = {};
    // Copied because a string_view need not be null-terminated and CURLOPT_URL takes a C string.
    const std::string address(url);
    CURL* curl = handle.get();
    const auto set = calls.easy_setopt;
    set(curl, CURLOPT_URL, address.c_str());
    set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_FOLLOWLOCATION, 0L);
    set(curl, CURLOPT_NOSIGNAL, 1L);
    set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
    set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
    set(curl, CURLOPT_USERAGENT, user_agent.data());
    set(curl, CURLOPT_HTTPHEADER, headers.get());
    set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a CA file, libcurl uses its default certificate store.
    if (!ca_file_.empty())
        set(curl, CURLOPT_CAINFO, ca_file_.c_str());
    set(curl, CURLOPT_ERRORBUFFER, failure);
    set(curl, CURLOPT_WRITEFUNCTION, take_body);
    set(curl, CURLOPT_WRITEDATA, &receipt);
    set(curl, CURLOPT_HEADERFUNCTION, take_header);
    set(curl, CURLOPT_HEADERDATA, &receipt);

    const CURLcode result = calls.easy_perform(curl);
    // Checked before result, because an over-limit body also makes perform fail with a write
    // error.
    if (receipt.too_large)
        return std::unexpected(fmt::format("the answer is longer than {} bytes", limits_.body_bytes));
    if (result != CURLE_OK)
        return std::unexpected(failure[0] != '\0' ? std::string(failure) : std::string(calls.easy_strerror(result)));
    // The body must be UTF-8 before it is parsed as JSON.
    if (!base::is_utf8(receipt.body))
        return std::unexpected("the answer is not valid UTF-8 text");
    long status = 0;
    // The status of the last answer received, since redirects are not followed.
    calls.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return Reply {static_cast<std::uint16_t>(status), std::move(receipt.body), receipt.retry_after};
}

}
