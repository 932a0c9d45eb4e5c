#pragma once

// The client of the YouVersion Bible service: it lists the Bible versions the
// app key may use and fetches the text of a passage, one chapter a request.
// Every call blocks; the caller runs each on a thread of its own. Without an
// app key every request goes, unchanged and without a key, to the inbox
// service's proxy, which answers like the service.

#include "kelvra/bible/model.hpp"
#include "kelvra/bible/reference.hpp"
#include "kelvra/bible/version.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::bible::youversion {

// The service's own address, which requests carrying the app key go to.
inline constexpr std::string_view service_address = "https://api.youversion.com";

// One Bible version as the service describes it.
using Version = bible::Version;

// The version number of a remote translation id ("youversion-3034").
std::optional<std::uint32_t> version_of(std::string_view id);

// One request: one chapter, or verses of it.
struct Request {
    std::string passage; // USFM: JHN.3, JHN.3.16 or JHN.3.16-18
    std::uint16_t chapter = 0;
    std::uint16_t first = 1;
    std::uint16_t last = 65535; // 65535: to the end of the chapter

    friend bool operator==(const Request&, const Request&) = default;
};

std::vector<Request> requests(const RefRange& range);

// Percent-encoding of a query value.
std::string encode(std::string_view text);

// The `error` of a proxy's error object, or none.
std::optional<std::string> proxy_error(std::string_view body);

struct Error {
    enum class Kind : std::uint8_t {
        NoKey,
        Unauthorized,
        NotLicensed,
        NotFound,
        RateLimited,
        Offline,
        HttpStatus,
        Unexpected,
    };
    Kind kind = Kind::Unexpected;
    std::optional<std::uint64_t> retry_after; // RateLimited
    std::uint16_t status = 0;                 // HttpStatus
    std::string message;                      // Offline, Unexpected

    friend bool operator==(const Error&, const Error&) = default;

    static Error of(Kind kind)
    {
        Error error;
        error.kind = kind;
        return error;
    }
    static Error rate_limited(std::optional<std::uint64_t> seconds)
    {
        Error error = of(Kind::RateLimited);
        error.retry_after = seconds;
        return error;
    }
    static Error http_status(std::uint16_t status)
    {
        Error error = of(Kind::HttpStatus);
        error.status = status;
        return error;
    }
    static Error offline(std::string message)
    {
        Error error = of(Kind::Offline);
        error.message = std::move(message);
        return error;
    }
    static Error unexpected(std::string message)
    {
        Error error = of(Kind::Unexpected);
        error.message = std::move(message);
        return error;
    }

    std::string text() const;
};

struct Reply {
    std::uint16_t status = 0;
    std::string body;
    std::optional<std::uint64_t> retry_after;
};

// The seam for HTTP. Error statuses are replies; a failure is its text.
class Transport {
public:
    virtual ~Transport() = default;
    virtual std::expected<Reply, std::string> get(std::string_view url,
                                                  const std::optional<std::string>& key) const = 0;
};

// HTTP over libcurl, one connection a request. Redirects are never followed,
// and a key is sent only over HTTPS (or plain HTTP to this machine).
class NetTransport final : public Transport {
public:
    struct Limits {
        std::chrono::milliseconds total {15'000};
        std::chrono::milliseconds connect {5'000};
        std::size_t body_bytes = 4 * 1024 * 1024;
    };

    NetTransport() = default;
    // `ca_file`: certificates to trust in place of the system's (tests).
    explicit NetTransport(Limits limits, std::string ca_file = {}) : limits_(limits), ca_file_(std::move(ca_file)) {}

    std::expected<Reply, std::string> get(std::string_view url,
                                          const std::optional<std::string>& key) const override;

private:
    Limits limits_;
    std::string ca_file_;
};

// Retry-After as whole seconds; an HTTP date or any other form gives none.
std::optional<std::uint64_t> retry_after_seconds(std::string_view header);

// The address of the inbox service's proxy below its base address.
std::string proxy_address(std::string_view inbox_base);

using PassageText = std::vector<std::pair<VerseRef, std::string>>;

// Shared read-only between threads; every path is appended to `base`.
class Client {
public:
    Client(std::string base, std::optional<std::string> key, std::shared_ptr<const Transport> transport);

    std::expected<std::vector<Version>, Error> versions() const;
    std::expected<PassageText, Error> fetch(const Version& version, const std::vector<RefRange>& ranges) const;

    const std::string& base() const { return base_; }
    bool has_key() const { return key_.has_value(); }

private:
    std::expected<std::string, Error> get(const std::string& path) const;

    std::string base_;
    std::optional<std::string> key_;
    std::shared_ptr<const Transport> transport_;
};

enum class KeySource : std::uint8_t { Env, Keychain };

// "Env" or "Keychain", as start-up logs the key's source.
std::string_view source_name(KeySource source);

struct AppKey {
    std::string key;
    KeySource source = KeySource::Env;
};

// The app key from KELVRA_YOUVERSION_KEY, else from the desktop keyring.
std::optional<AppKey> resolve_key();

// The same with the environment's value (null when unset) and the keyring
// tool given, which is run as `{tool} lookup service kelvra-youversion
// account default`.
std::optional<AppKey> resolve_key_from(const char* environment_value, const std::string& tool);

}
