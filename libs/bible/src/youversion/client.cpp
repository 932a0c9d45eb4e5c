/*
 * Talks to the YouVersion Bible API: Client::get sends a path through the shared Transport with
 * the optional key, turns HTTP statuses into Error kinds, and read_answer parses the JSON body
 * into a record. versions() walks the paged listing for each language range in turn and merges
 * versions by id. fetch() splits each reference range into per-chapter Requests, asks for each
 * passage as HTML, and hands it to html::passage_verses, keeping only verses inside each request's
 * span. fetch returns nothing but the error once any request fails. Smaller helpers read
 * "youversion-" ids and Retry-After values, percent-encode query parts and form the proxy address.
 */
#include "kelvra/bible/youversion.hpp"

#include "kelvra/base/json.hpp"
#include "kelvra/bible/book.hpp"
#include "kelvra/bible/youversion_html.hpp"
#include "text/unicode_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace kelvra::bible::youversion {
namespace {

// Ids of remote versions carry this prefix before their number, as read by version_of.
constexpr std::string_view remote_prefix = "youversion-";
// Caps the pages followed for one language range, so a server that keeps handing out tokens cannot
// hold versions() in a loop; with four ranges, at most 80 page requests are made.
constexpr int pages_per_range = 20;
// Asked in this order; since versions() keeps the first copy of an id, a version listed under
// several ranges keeps the entry from the earliest one.
constexpr std::array<std::string_view, 4> language_ranges {"nb", "nn", "no", "en"};

// The callback in read(…, Page&) takes index 0 as "data" and any other index as the token, so this
// order must stay in step with it.
constexpr std::array<json::Field, 2> page_fields {{{"data", true}, {"next_page_token", false}}};
constexpr json::RecordShape page_shape {"struct Page", page_fields, 1};

constexpr std::array<json::Field, 1> passage_fields {{{"content", true}}};
constexpr json::RecordShape passage_shape {"struct Passage", passage_fields, 1};

constexpr std::array<json::Field, 1> proxy_error_fields {{{"error", true}}};
constexpr json::RecordShape proxy_error_shape {"struct ProxyError", proxy_error_fields, 1};

// One page of the version listing; an absent or empty next_page_token ends the walk for its range.
struct Page {
    std::vector<Version> data;
    std::optional<std::string> next_page_token;
};

// An unsigned decimal number with at most one leading '+'.
template <typename Number>
std::optional<Number> unsigned_decimal(std::string_view text)
{
    // Only one '+' is removed: "++5" then fails the digit check, and an empty text or a bare "+"
    // gives none. from_chars does not accept '+' itself, hence the manual strip.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    Number value {};
    // A value past Number's range, such as "4294967296" for uint32, makes from_chars report out of
    // range and gives none rather than a wrapped value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

json::Status read(const json::Value& value, Page& out)
{
    return json::read_record(value, page_shape, [&out](std::size_t index, const json::Value& field) {
        return index == 0 ? json::read(field, out.data) : json::read(field, out.next_page_token);
    });
}

// Both a JSON parse failure and a shape mismatch become Error::unexpected carrying the json error
// text; Record picks the read overload used.
template <typename Record>
std::expected<Record, Error> read_answer(std::string_view body)
{
    const std::expected<json::Value, json::Error> document = json::parse(body);
    if (!document)
        return std::unexpected(Error::unexpected(document.error().text()));
    Record record;
    if (json::Status status = read(*document, record); !status)
        return std::unexpected(Error::unexpected(status.error().text()));
    return record;
}

// The "content" string of a passage answer: the passage's HTML, as requested by passage_path.
struct PassageAnswer {
    std::string content;
};

json::Status read(const json::Value& value, PassageAnswer& out)
{
    return json::read_record(value, passage_shape,
                             [&out](std::size_t, const json::Value& field) { return json::read(field, out.content); });
}

// The passage part comes from requests(), e.g. "JHN.3.16-18"; headings and notes are turned off at
// the source, and html.cpp still drops such classes if they appear.
std::string passage_path(const Version& version, const Request& request)
{
    return fmt::format("/v1/bibles/{}/passages/{}?format=html&include_headings=false&include_notes=false",
                       version.id, request.passage);
}

}

std::optional<std::uint32_t> version_of(std::string_view id)
{
    // The prefix alone gives none; "youversion-1588" gives 1588, "youversion-+12" gives 12 and
    // "youversion-12a" none.
    if (id.size() <= remote_prefix.size() || !id.starts_with(remote_prefix))
        return std::nullopt;
    return unsigned_decimal<std::uint32_t>(id.substr(remote_prefix.size()));
}

std::optional<std::uint64_t> retry_after_seconds(std::string_view header)
{
    // Only space, tab and printable ASCII pass, so a header with any control or non-ASCII byte
    // gives none. Only the seconds form is read: an HTTP-date value fails the digit check after
    // trimming.
    const bool visible = std::ranges::all_of(header, [](char c) { return c == ' ' || c == '\t' || (c > 32 && c < 127); });
    if (!visible)
        return std::nullopt;
    return unsigned_decimal<std::uint64_t>(trim(header));
}

// One request per chapter. A range from chapter 3 verse 16 to chapter 4 verse 2 gives "CODE.3"
// (first 16, last 65535) and "CODE.4.1-2"; chapter 3 is fetched whole and fetch drops verses 1 to
// 15.
std::vector<Request> requests(const RefRange& range)
{
    const std::string_view code = usfm_code(range.book);
    const std::uint32_t start = range.start.chapter;
    // An end chapter before the start is treated as the start, so at least one request is made,
    // and it runs to the chapter's end since no chapter then equals end.chapter.
    const std::uint32_t stop = std::max<std::uint32_t>(start, range.end.chapter);
    std::vector<Request> out;
    for (std::uint32_t chapter = start; chapter <= stop; ++chapter) {
        Request request;
        request.chapter = static_cast<std::uint16_t>(chapter);
        // A missing start verse, or any later chapter, starts at verse 1.
        request.first = (chapter == start && range.start.verse) ? *range.start.verse : 1;
        // A missing end verse or one of 65535 both mean "to the chapter's end" and fetch the whole
        // chapter.
        const bool ends_here = chapter == range.end.chapter && range.end.verse && *range.end.verse != 65535;
        if (ends_here) {
            request.last = *range.end.verse;
            // A one-verse request names the verse alone, "CODE.5.7" rather than "CODE.5.7-7".
            request.passage = request.first == request.last
                                  ? fmt::format("{}.{}.{}", code, chapter, request.first)
                                  : fmt::format("{}.{}.{}-{}", code, chapter, request.first, request.last);
        } else {
            // 65535 is the largest uint16, so fetch's upper bound never drops a verse of an
            // open-ended request.
            request.last = 65535;
            request.passage = fmt::format("{}.{}", code, chapter);
        }
        out.push_back(std::move(request));
    }
    return out;
}

// Every byte outside letters, digits and "-._~" becomes %XX in uppercase hex, byte by byte: a
// space gives "%20" and the two UTF-8 bytes of "å" give "%C3%A5".
std::string encode(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain)
            out += c;
        else
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
    return out;
}

std::optional<std::string> proxy_error(std::string_view body)
{
    const std::expected<json::Value, json::Error> document = json::parse(body);
    // Non-JSON bodies and non-objects give none, so callers can compare the result with an error
    // code without checking it first.
    if (!document || document->kind != json::Kind::Object)
        return std::nullopt;
    std::string error;
    const json::Status status = json::read_record(
        *document, proxy_error_shape, [&error](std::size_t, const json::Value& field) { return json::read(field, error); });
    if (!status)
        return std::nullopt;
    return error;
}

std::string proxy_address(std::string_view inbox_base)
{
    // Any number of trailing slashes is dropped, so "abc//" and "abc" both give "abc/yv".
    while (inbox_base.ends_with('/'))
        inbox_base.remove_suffix(1);
    return fmt::format("{}/yv", inbox_base);
}

std::string Error::text() const
{
    // Kinds with a detail append it: message for Offline and Unexpected, status for HttpStatus.
    switch (kind) {
    case Kind::NoKey: return "no YouVersion app key";
    case Kind::Unauthorized: return "YouVersion did not accept the app key";
    case Kind::NotLicensed: return "this Bible version is not licensed for the app key";
    case Kind::NotFound: return "not found at YouVersion";
    case Kind::RateLimited: return "too many requests to YouVersion";
    case Kind::Offline: return fmt::format("cannot reach YouVersion: {}", message);
    case Kind::HttpStatus: return fmt::format("YouVersion answered HTTP {}", status);
    case Kind::Unexpected: return fmt::format("unexpected answer from YouVersion: {}", message);
    }
    // Reached only for a kind value outside the enumerators, giving an empty text.
    return {};
}

// key may be absent; requests then go without it, and a 503 may be read as a proxy's "no key"
// answer in get.
Client::Client(std::string base, std::optional<std::string> key, std::shared_ptr<const Transport> transport)
    : base_(std::move(base)), key_(std::move(key)), transport_(std::move(transport))
{
}

std::expected<std::string, Error> Client::get(const std::string& path) const
{
    // A transport failure becomes Offline carrying the transport's message.
    std::expected<Reply, std::string> reply = transport_->get(base_ + path, key_);
    if (!reply)
        return std::unexpected(Error::offline(std::move(reply.error())));
    switch (reply->status) {
    case 401: return std::unexpected(Error::of(Error::Kind::Unauthorized));
    case 403: return std::unexpected(Error::of(Error::Kind::NotLicensed));
    case 404: return std::unexpected(Error::of(Error::Kind::NotFound));
    // Passes on the Retry-After seconds the transport read, if any.
    case 429: return std::unexpected(Error::rate_limited(reply->retry_after));
    case 503:
        // Only without a key: a 503 whose body is an object with "error" equal to "no_key" is
        // reported as NoKey; with a key, or any other body, it stays a plain HTTP 503.
        if (!key_ && proxy_error(reply->body) == "no_key")
            return std::unexpected(Error::of(Error::Kind::NoKey));
        return std::unexpected(Error::http_status(503));
    default: break;
    }
    // Any other status outside 2xx, such as a 1xx or a 301, is an HttpStatus error.
    if (reply->status < 200 || reply->status > 299)
        return std::unexpected(Error::http_status(reply->status));
    return std::move(reply->body);
}

std::expected<std::vector<Version>, Error> Client::versions() const
{
    std::vector<Version> listed;
    for (const std::string_view range : language_ranges) {
        std::optional<std::string> token;
        for (int page_number = 0; page_number < pages_per_range; ++page_number) {
            // The range is encoded, and so is the token below, since the token comes from the
            // server.
            std::string path = "/v1/bibles?language_ranges%5B%5D=" + encode(range);
            if (token)
                path += "&page_token=" + encode(*token);
            const std::expected<std::string, Error> body = get(path);
            // A 404 ends only this range and keeps what was gathered; any other error ends the
            // whole listing.
            if (!body && body.error().kind == Error::Kind::NotFound)
                break;
            if (!body)
                return std::unexpected(body.error());
            std::expected<Page, Error> page = read_answer<Page>(*body);
            if (!page)
                return std::unexpected(page.error());
            for (Version& version : page->data) {
                // Keeps the first version seen for each id, in first-seen order.
                if (std::ranges::find(listed, version.id, &Version::id) == listed.end())
                    listed.push_back(std::move(version));
            }
            // Ends the range on an absent or empty token; otherwise the loop ends after
            // pages_per_range pages.
            if (!page->next_page_token || page->next_page_token->empty())
                break;
            token = std::move(page->next_page_token);
        }
    }
    return listed;
}

// Requests each chapter of each range in order and gathers verses into one PassageText in
// first-seen order; the first failing request or unreadable answer ends the fetch with its error.
std::expected<PassageText, Error> Client::fetch(const Version& version, const std::vector<RefRange>& ranges) const
{
    PassageText passage;
    for (const RefRange& range : ranges) {
        for (const Request& request : requests(range)) {
            const std::expected<std::string, Error> body = get(passage_path(version, request));
            if (!body)
                return std::unexpected(body.error());
            const std::expected<PassageAnswer, Error> answer = read_answer<PassageAnswer>(*body);
            if (!answer)
                return std::unexpected(answer.error());
            // single lets the HTML reader give its unmarked text as verse request.first when the
            // answer has no verse markers.
            const bool single = request.first == request.last;
            const auto verses = html::passage_verses(answer->content, single, request.first);
            if (!verses)
                return std::unexpected(Error::unexpected(fmt::format("no verses in {}", request.passage)));
            for (const auto& [number, text] : *verses) {
                // Drops verses outside the wanted span, e.g. verses 1 to 15 of a chapter fetched
                // whole for a range starting at verse 16.
                if (number < request.first || number > request.last)
                    continue;
                const VerseRef at {range.book, request.chapter, number};
                // A verse reached by overlapping ranges is kept once, with the text first found.
                if (std::ranges::find(passage, at, &PassageText::value_type::first) == passage.end())
                    passage.emplace_back(at, text);
            }
        }
    }
    return passage;
}

}
