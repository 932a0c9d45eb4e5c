/*
 * Tests the YouVersion client layer. The pure helpers covered are id parsing, query encoding,
 * splitting ranges into per-chapter passage requests, Version naming and JSON, and proxy error and
 * Retry-After parsing. Client and NetTransport then run against TestHttpServer on loopback, which
 * returns canned answers and records each request, so the tests can check exact targets, headers
 * and request counts. Key resolution is tested through the environment and small shell scripts
 * standing in for the keyring tool.
 */
#include "kelvra/bible/youversion.hpp"

#include "test_http_server.hpp"

#include "kelvra/base/json.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace kelvra::bible::youversion {
namespace {

using testing::CannedAnswer;
using testing::RecordedRequest;
using testing::TestHttpServer;

// Builds a canned answer with the given status, body and headers, leaving stall false.
CannedAnswer answer(std::uint16_t status, std::string body = {},
                    std::vector<std::pair<std::string, std::string>> headers = {})
{
    CannedAnswer canned;
    canned.status = status;
    canned.body = std::move(body);
    canned.headers = std::move(headers);
    return canned;
}

Version version_of_id(std::uint32_t id, std::string abbreviation)
{
    Version version;
    version.id = id;
    version.abbreviation = std::move(abbreviation);
    return version;
}

RefRange range_of(BookId book, std::uint16_t start_chapter, std::optional<std::uint16_t> start_verse,
                  std::uint16_t end_chapter, std::optional<std::uint16_t> end_verse)
{
    return RefRange {book, {start_chapter, start_verse}, {end_chapter, end_verse}};
}

// Parses the text and then reads it into a Version, returning the first error from either step, so
// read can be checked without the client.
std::expected<Version, json::Error> parse_version(std::string_view text)
{
    const auto value = json::parse(text);
    if (!value)
        return std::unexpected(value.error());
    Version version;
    if (json::Status status = read(*value, version); !status)
        return std::unexpected(status.error());
    return version;
}

TEST(YouVersionIds, ReadsTheVersionNumberOfRemoteTranslationIds)
{
    // Only a lower-case youversion- prefix followed by decimal digits is accepted, with at most
    // one leading plus. Nothing may trail the digits, and the value must fit u32, up to
    // 4294967295.
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases {
        {"youversion-", std::nullopt},  {"youversion-+", std::nullopt},      {"youversion--1", std::nullopt},
        {"youversion-+12", 12},         {"youversion-4294967295", 4294967295u},
        {"youversion-4294967296", std::nullopt}, {"youversion-12a", std::nullopt}, {"youversion-++1", std::nullopt},
        {"web", std::nullopt},          {"youversion-3034", 3034},            {"YouVersion-1", std::nullopt},
    };
    for (const auto& [id, number] : cases)
        EXPECT_EQ(version_of(id), number) << id;
}

TEST(YouVersionRequests, EncodesQueryValues)
{
    EXPECT_EQ(encode("nb"), "nb");
    // Unreserved characters pass through unchanged. Every other byte, including each byte of
    // multi-byte UTF-8 such as ø, becomes %XX in upper-case hex.
    EXPECT_EQ(encode("a b/ø"), "a%20b%2F%C3%B8");
    EXPECT_EQ(encode("A-z.0_9~"), "A-z.0_9~");
    EXPECT_EQ(encode(""), "");
}

TEST(YouVersionRequests, SplitsARangeIntoChapterRequests)
{
    struct Case {
        RefRange range;
        std::vector<Request> requests;
    };
    // Each Request gives the passage, chapter, first verse and last verse, where 65535 means the
    // chapter end. A range across chapters fetches its first chapter whole, from its start verse,
    // and later chapters from verse 1. An end before the start, or an end of 65535, gives one
    // whole-chapter request.
    const std::vector<Case> cases {
        {range_of(BookId::John, 3, 16, 3, 16), {{"JHN.3.16", 3, 16, 16}}},
        {range_of(BookId::John, 3, 16, 3, 18), {{"JHN.3.16-18", 3, 16, 18}}},
        {range_of(BookId::John, 3, 16, 4, 2), {{"JHN.3", 3, 16, 65535}, {"JHN.4.1-2", 4, 1, 2}}},
        {range_of(BookId::John, 3, std::nullopt, 3, std::nullopt), {{"JHN.3", 3, 1, 65535}}},
        {range_of(BookId::John, 4, 2, 3, 5), {{"JHN.4", 4, 2, 65535}}},
        {range_of(BookId::John, 3, 2, 3, 65535), {{"JHN.3", 3, 2, 65535}}},
        {range_of(BookId::Gen, 1, std::nullopt, 2, 3), {{"GEN.1", 1, 1, 65535}, {"GEN.2.1-3", 2, 1, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(requests(c.range), c.requests) << debug_string(c.range);
}

TEST(YouVersionVersion, ChoosesNamesAndAttribution)
{
    // Blank localized fields, even when only white space, fall back to title and abbreviation. A
    // chosen name is returned untrimmed.
    Version version = version_of_id(29, "NB");
    version.localized_abbreviation = " ";
    version.title = "Norsk Bibel";
    version.localized_title = " \t";
    version.language_tag = "nb";
    EXPECT_EQ(version.name(), "Norsk Bibel");
    EXPECT_EQ(version.abbrev(), "NB");
    EXPECT_EQ(version.attribution(), "Norsk Bibel (NB)");
    version.copyright = "  ";
    version.promotional_content = "  Publisher  ";
    EXPECT_EQ(version.attribution(), "Publisher");
    version.copyright = " © Bibelselskapet ";
    EXPECT_EQ(version.attribution(), "© Bibelselskapet");
    version.localized_title = " Bibelen ";
    version.localized_abbreviation = "BB";
    EXPECT_EQ(version.name(), " Bibelen ");

    const Translation shell = version.translation();
    EXPECT_EQ(shell.id, "youversion-29");
    EXPECT_EQ(shell.name, " Bibelen ");
    EXPECT_EQ(shell.abbrev, "BB");
    EXPECT_EQ(shell.language, "nb");
    EXPECT_EQ(shell.copyright, "© Bibelselskapet");
    EXPECT_TRUE(shell.books.empty());
    EXPECT_EQ(shell.schema_version, 1u);
}

TEST(YouVersionVersion, ReadsAndWritesTheNineKeys)
{
    // Fields are given in the order of the nine written keys, with no promotional content.
    const Version full {29, "NB", "NB88", "Bible", "Bibel", "nb", "(c)", std::nullopt, {"GEN", "EXO"}};
    json::Writer writer(json::Layout::Compact);
    write(writer, full);
    const auto text = writer.finish();
    ASSERT_TRUE(text);
    // The compact writer emits all nine keys in a fixed order, writing an absent value as null.
    EXPECT_EQ(*text, R"j({"id":29,"abbreviation":"NB","localized_abbreviation":"NB88","title":"Bible",)j"
                     R"j("localized_title":"Bibel","language_tag":"nb","copyright":"(c)",)j"
                     R"j("promotional_content":null,"books":["GEN","EXO"]})j");
    EXPECT_EQ(parse_version(*text), full);
    // The nine-element array form reads to the same Version. In the object form unknown keys are
    // skipped, and only id and abbreviation are required.
    EXPECT_EQ(parse_version(R"j([29,"NB","NB88","Bible","Bibel","nb","(c)",null,["GEN","EXO"]])j"), full);
    EXPECT_EQ(parse_version(R"({"id":1,"abbreviation":"A","extra":{"x":1}})"), version_of_id(1, "A"));

    const std::vector<std::pair<std::string, std::string>> faults {
        {R"({"abbreviation":"A"})", "missing field `id`"},
        {R"({"id":1})", "missing field `abbreviation`"},
        {R"({"id":1,"abbreviation":"A","id":2})", "duplicate field `id`"},
        {R"({"id":"1","abbreviation":"A"})", "invalid type"},
        {R"({"id":-1,"abbreviation":"A"})", "invalid"},
    };
    // Each fault must fail, and its message must contain the expected fragment, since the full
    // message adds a position.
    for (const auto& [json_text, message] : faults) {
        const auto version = parse_version(json_text);
        ASSERT_FALSE(version) << json_text;
        EXPECT_NE(version.error().message.find(message), std::string::npos) << version.error().message;
    }
}

TEST(YouVersionAnswers, ReadsProxyErrorsAndRetryAfter)
{
    // proxy_error needs the whole text to be one JSON object with a single string error field,
    // though other fields may sit beside it. Trailing text, an array, a non-string value, a
    // repeated key or plain text all give nothing.
    EXPECT_EQ(proxy_error(R"({"error":"no_key","detail":1})"), "no_key");
    EXPECT_EQ(proxy_error(R"( {"error":"other"} )"), "other");
    EXPECT_EQ(proxy_error(R"({"error":"no_key"} x)"), std::nullopt);
    EXPECT_EQ(proxy_error(R"(["no_key"])"), std::nullopt);
    EXPECT_EQ(proxy_error(R"({"error":1})"), std::nullopt);
    EXPECT_EQ(proxy_error(R"({"error":"a","error":"b"})"), std::nullopt);
    EXPECT_EQ(proxy_error("Service Unavailable"), std::nullopt);

    // Only delta seconds are read: surrounding spaces and a plus sign are allowed. An HTTP date, a
    // minus sign, a control character or empty text give nothing.
    EXPECT_EQ(retry_after_seconds(" 120 "), 120u);
    EXPECT_EQ(retry_after_seconds("+7"), 7u);
    EXPECT_EQ(retry_after_seconds("Wed, 21 Oct 2026 07:28:00 GMT"), std::nullopt);
    EXPECT_EQ(retry_after_seconds("-1"), std::nullopt);
    EXPECT_EQ(retry_after_seconds("1\x01"), std::nullopt);
    EXPECT_EQ(retry_after_seconds(""), std::nullopt);

    // Trailing slashes are removed before /yv is appended.
    EXPECT_EQ(proxy_address("https://inbox.example/"), "https://inbox.example/yv");
    EXPECT_EQ(proxy_address("http://127.0.0.1:9//"), "http://127.0.0.1:9/yv");
}

TEST(YouVersionAnswers, ErrorsHaveTheirTexts)
{
    // The rate-limit text leaves out the seconds, while offline and unexpected errors add their
    // detail after a colon.
    const std::vector<std::pair<Error, std::string>> cases {
        {Error::of(Error::Kind::NoKey), "no YouVersion app key"},
        {Error::of(Error::Kind::Unauthorized), "YouVersion did not accept the app key"},
        {Error::of(Error::Kind::NotLicensed), "this Bible version is not licensed for the app key"},
        {Error::of(Error::Kind::NotFound), "not found at YouVersion"},
        {Error::rate_limited(3), "too many requests to YouVersion"},
        {Error::offline("refused"), "cannot reach YouVersion: refused"},
        {Error::http_status(500), "YouVersion answered HTTP 500"},
        {Error::unexpected("no verses in JHN.3"), "unexpected answer from YouVersion: no verses in JHN.3"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.text(), text);
}

// Builds one listing page holding a data array of minimal versions named V plus the id.
// next_page_token is added whenever a token is given, even an empty one.
std::string versions_page(std::vector<std::uint32_t> ids, std::optional<std::string> token)
{
    std::string data;
    for (const std::uint32_t id : ids) {
        if (!data.empty())
            data += ',';
        data += R"({"id":)" + std::to_string(id) + R"(,"abbreviation":"V)" + std::to_string(id) + R"("})";
    }
    std::string page = R"({"data":[)" + data + "]";
    if (token)
        page += R"(,"next_page_token":")" + *token + "\"";
    return page + "}";
}

// Wraps the page HTML as the content string of a passage answer, escaping only quotes and
// backslashes, which is all these test pages need.
std::string passage_answer(std::string_view html)
{
    std::string escaped;
    for (const char c : html) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return R"({"content":")" + escaped + R"(","reference":"x"})";
}

// language_ranges[] with its brackets percent-encoded as %5B%5D.
const std::string listing_path = "/v1/bibles?language_ranges%5B%5D=";

CannedAnswer listing_answer(const RecordedRequest& request)
{
    const std::string& target = request.target;
    // Matching from /v1/ onward lets one table serve clients whose base address ends in /api or
    // /yv.
    const std::string at = target.substr(target.find("/v1/"));
    if (at == listing_path + "nb")
        return answer(200, versions_page({1, 2}, "p 2/ø"));
    if (at == listing_path + "nb&page_token=p%202%2F%C3%B8")
        return answer(200, versions_page({3}, std::nullopt));
    if (at == listing_path + "nn")
        return answer(404, "{}");
    if (at == listing_path + "no")
        return answer(200, versions_page({2, 4}, ""));
    if (at == listing_path + "en")
        return answer(200, versions_page({5}, std::nullopt));
    return answer(500);
}

TEST(YouVersionClient, ListsVersionsOfEveryLanguageRangeWithTheKey)
{
    TestHttpServer server(listing_answer);
    const Client client(server.address() + "/api", "app-key", std::make_shared<NetTransport>());
    const auto versions = client.versions();
    ASSERT_TRUE(versions) << versions.error().text();
    std::vector<std::uint32_t> ids;
    for (const Version& version : *versions)
        ids.push_back(version.id);
    // Version 2 appears once, so a version met again in a later range is not repeated, and results
    // keep the order of first appearance.
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {1, 2, 3, 4, 5}));

    const std::vector<RecordedRequest> seen = server.requests();
    std::vector<std::string> targets;
    for (const RecordedRequest& request : seen)
        targets.push_back(request.target);
    // The ranges are asked in the order nb, nn, no, en. The token is followed, the 404 for nn is
    // skipped, and the empty token ends the no range.
    EXPECT_EQ(targets, (std::vector<std::string> {
                           "/api" + listing_path + "nb",
                           "/api" + listing_path + "nb&page_token=p%202%2F%C3%B8",
                           "/api" + listing_path + "nn",
                           "/api" + listing_path + "no",
                           "/api" + listing_path + "en",
                       }));
    for (const RecordedRequest& request : seen) {
        EXPECT_EQ(request.method, "GET");
        // Header names are looked up lower-case because the server stores them that way.
        EXPECT_EQ(request.headers.at("accept"), "application/json");
        EXPECT_EQ(request.headers.at("user-agent"), "Kelvra/0.1.0");
        EXPECT_EQ(request.headers.at("x-yvp-app-key"), "app-key");
    }
}

TEST(YouVersionClient, GoesThroughTheProxyWithoutAKey)
{
    TestHttpServer server(listing_answer);
    // proxy_address turns the base into .../yv, and with no key the x-yvp-app-key header is left
    // out entirely.
    const Client client(proxy_address(server.address() + "/"), std::nullopt, std::make_shared<NetTransport>());
    ASSERT_TRUE(client.versions());
    const std::vector<RecordedRequest> seen = server.requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().target, "/yv" + listing_path + "nb");
    for (const RecordedRequest& request : seen)
        EXPECT_FALSE(request.headers.contains("x-yvp-app-key"));
}

TEST(YouVersionClient, StopsListingAfterTwentyPagesOfARange)
{
    TestHttpServer server([](const RecordedRequest&) { return answer(200, versions_page({7}, "again")); });
    const Client client(server.address(), std::nullopt, std::make_shared<NetTransport>());
    const auto versions = client.versions();
    ASSERT_TRUE(versions);
    EXPECT_EQ(versions->size(), 1u);
    // Every page offers another token, so each of the four ranges stops after 20 pages: 4 × 20 =
    // 80 requests, with version 7 reported once.
    EXPECT_EQ(server.requests().size(), 80u);
}

const Version john_version = version_of_id(111, "NIV");

TEST(YouVersionClient, FetchesAPassageChapterByChapter)
{
    TestHttpServer server([](const RecordedRequest& request) {
        // The JHN.3 page carries verses 15 to 17 and the JHN.4.1-2 page carries 1 to 3. The
        // single-verse page has no markers and slightly different text.
        if (request.target.starts_with("/v1/bibles/111/passages/JHN.3?"))
            return answer(200, passage_answer(
                                     R"(<p><span class="yv-v" v="15"></span>Fifteen <span class="yv-v" v="16"></span>)"
                                     R"(For God so loved<span class="note"> a note</span> the world.)"
                                     R"(<span class="yv-v" v="17"></span>Seventeen</p>)"));
        if (request.target.starts_with("/v1/bibles/111/passages/JHN.4.1-2?"))
            return answer(200, passage_answer(
                                     R"(<span class="yv-v" v="1"></span>One <span class="yv-v" v="2"></span>Two)"
                                     R"(<span class="yv-v" v="3"></span>Three)"));
        if (request.target.starts_with("/v1/bibles/111/passages/JHN.3.16?"))
            return answer(200, passage_answer("<p>For God so loved the world again.</p>"));
        return answer(500);
    });
    const Client client(server.address(), "k", std::make_shared<NetTransport>());
    const auto passage = client.fetch(john_version, {range_of(BookId::John, 3, 16, 4, 2),
                                                     range_of(BookId::John, 3, 16, 3, 16)});
    ASSERT_TRUE(passage) << passage.error().text();
    // Verses outside each request (3:15 and 4:3) and the note are dropped. The third request is
    // still sent, but 3:16 keeps the text it got first.
    EXPECT_EQ(*passage, (PassageText {
                            {{BookId::John, 3, 16}, "For God so loved the world."},
                            {{BookId::John, 3, 17}, "Seventeen"},
                            {{BookId::John, 4, 1}, "One"},
                            {{BookId::John, 4, 2}, "Two"},
                        }));
    const std::vector<RecordedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    // Every passage request asks for HTML without headings or notes.
    EXPECT_EQ(seen[0].target, "/v1/bibles/111/passages/JHN.3?format=html&include_headings=false&include_notes=false");
    EXPECT_EQ(seen[1].target,
              "/v1/bibles/111/passages/JHN.4.1-2?format=html&include_headings=false&include_notes=false");
    EXPECT_EQ(seen[2].target,
              "/v1/bibles/111/passages/JHN.3.16?format=html&include_headings=false&include_notes=false");
}

TEST(YouVersionClient, APageWithoutVersesFailsTheFetch)
{
    TestHttpServer server([](const RecordedRequest&) { return answer(200, passage_answer("<p>x</p>")); });
    const Client client(server.address(), "k", std::make_shared<NetTransport>());
    const auto passage = client.fetch(john_version, {range_of(BookId::John, 3, 16, 3, 18)});
    ASSERT_FALSE(passage);
    // The page has no markers and the request covers more than one verse, so nothing is read and
    // the fetch fails naming JHN.3.16-18.
    EXPECT_EQ(passage.error().text(), "unexpected answer from YouVersion: no verses in JHN.3.16-18");
}

struct StatusCase {
    std::string name;
    CannedAnswer answer;
    // Whether the client is built with an app key.
    bool keyed = false;
    Error error;
};

TEST(YouVersionClient, MapsAnswerStatusesToErrors)
{
    const std::string no_key = R"({"error":"no_key"})";
    // A Retry-After date gives rate_limited with no seconds. A proxy no_key answer is read as
    // NoKey only when the client has no key of its own. Non-JSON text on a 200 is Unexpected, with
    // a message giving its position.
    const std::vector<StatusCase> cases {
        {"401", answer(401), true, Error::of(Error::Kind::Unauthorized)},
        {"403", answer(403), true, Error::of(Error::Kind::NotLicensed)},
        {"404", answer(404), true, Error::of(Error::Kind::NotFound)},
        {"429 seconds", answer(429, {}, {{"Retry-After", "120"}}), true, Error::rate_limited(120)},
        {"429 date", answer(429, {}, {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}), true,
         Error::rate_limited(std::nullopt)},
        {"503 no key", answer(503, no_key), false, Error::of(Error::Kind::NoKey)},
        {"503 no key with a key", answer(503, no_key), true, Error::http_status(503)},
        {"503 other", answer(503, R"({"error":"busy"})"), false, Error::http_status(503)},
        {"500", answer(500), false, Error::http_status(500)},
        {"unreadable JSON", answer(200, "not json"), false, Error::unexpected("at line 1 column")},
    };
    for (const StatusCase& c : cases) {
        // Each case gets a fresh server. The lambda holds c by reference, which is sound because
        // the server is destroyed at the end of the iteration.
        TestHttpServer server([&c](const RecordedRequest&) { return c.answer; });
        const std::optional<std::string> key = c.keyed ? std::optional<std::string>("k") : std::nullopt;
        const Client client(server.address(), key, std::make_shared<NetTransport>());
        const auto passage = client.fetch(john_version, {range_of(BookId::John, 3, 16, 3, 16)});
        ASSERT_FALSE(passage) << c.name;
        if (c.error.kind == Error::Kind::Unexpected) {
            EXPECT_EQ(passage.error().kind, Error::Kind::Unexpected) << c.name;
            EXPECT_NE(passage.error().message.find(c.error.message), std::string::npos) << passage.error().message;
        } else {
            EXPECT_EQ(passage.error(), c.error) << c.name << ": " << passage.error().text();
        }
        // Every status, 429 included, takes exactly one request, so the client does not retry.
        EXPECT_EQ(server.requests().size(), 1u) << c.name;
    }
}

TEST(YouVersionClient, AListingEndsAtTheFirstErrorOtherThanNotFound)
{
    TestHttpServer server([](const RecordedRequest&) { return answer(401); });
    const Client client(server.address(), "k", std::make_shared<NetTransport>());
    const auto versions = client.versions();
    ASSERT_FALSE(versions);
    EXPECT_EQ(versions.error(), Error::of(Error::Kind::Unauthorized));
    // Unlike 404, which moves on to the next language range, 401 ends the listing after its first
    // request.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(YouVersionClient, RefusesARepeatedKeyInAnAnswer)
{
    TestHttpServer server([](const RecordedRequest&) {
        return answer(200, R"({"content":"<p>a</p>","content":"<p>b</p>"})");
    });
    const Client client(server.address(), "k", std::make_shared<NetTransport>());
    const auto passage = client.fetch(john_version, {range_of(BookId::John, 3, 16, 3, 16)});
    ASSERT_FALSE(passage);
    EXPECT_EQ(passage.error().kind, Error::Kind::Unexpected);
    EXPECT_NE(passage.error().message.find("duplicate field `content` at line 1"), std::string::npos)
        << passage.error().message;
}

TEST(YouVersionTransport, NeverFollowsARedirect)
{
    // elsewhere stands in for the redirect target, and its request list shows whether it was ever
    // contacted.
    TestHttpServer elsewhere([](const RecordedRequest&) { return answer(200, versions_page({9}, {})); });
    TestHttpServer server([&elsewhere](const RecordedRequest&) {
        return answer(302, {}, {{"Location", elsewhere.address() + "/v1/bibles"}});
    });
    const Client client(server.address(), "secret", std::make_shared<NetTransport>());
    const auto versions = client.versions();
    ASSERT_FALSE(versions);
    // The 302 is reported as an HTTP status. The Location is not followed, so the key never
    // reaches the other server.
    EXPECT_EQ(versions.error(), Error::http_status(302));
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(YouVersionTransport, RefusesAnswersItCannotTakeAsText)
{
    struct Case {
        std::string name;
        CannedAnswer answer;
        std::string failure;
    };
    const std::vector<Case> cases {
        {"over the limit", answer(200, std::string(4 * 1024 * 1024 + 1, 'a')), "longer than 4194304 bytes"},
        {"invalid UTF-8", answer(200, "{\"content\":\"\xC3\x28\"}"), "not valid UTF-8"},
    };
    for (const Case& c : cases) {
        TestHttpServer server([&c](const RecordedRequest&) { return c.answer; });
        const auto reply = NetTransport().get(server.address() + "/x", std::nullopt);
        ASSERT_FALSE(reply) << c.name;
        EXPECT_NE(reply.error().find(c.failure), std::string::npos) << reply.error();
    }
    // A body of exactly 4 MiB is still accepted.
    TestHttpServer exact([](const RecordedRequest&) { return answer(200, std::string(4 * 1024 * 1024, 'a')); });
    const auto reply = NetTransport().get(exact.address() + "/x", std::nullopt);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->body.size(), 4u * 1024 * 1024);
}

TEST(YouVersionTransport, GivesUpOnASlowAnswer)
{
    TestHttpServer server([](const RecordedRequest&) {
        CannedAnswer stalled;
        stalled.stall = true;
        return stalled;
    });
    NetTransport::Limits limits;
    // The stalled server sends only its headers, so the 200 ms total limit ends the request, which
    // is reported as Offline.
    limits.total = std::chrono::milliseconds(200);
    const NetTransport transport(limits);
    const Client client(server.address(), std::nullopt, std::make_shared<NetTransport>(transport));
    const auto versions = client.versions();
    ASSERT_FALSE(versions);
    EXPECT_EQ(versions.error().kind, Error::Kind::Offline);
    EXPECT_NE(versions.error().text().find("cannot reach YouVersion: "), std::string::npos);
}

TEST(YouVersionTransport, SendsTheKeyOnlyOverHttpsOrToThisMachine)
{
    // The key error comes back instead of a lookup error for the .invalid host, so the scheme and
    // host are checked before connecting.
    const auto reply = NetTransport().get("http://example.invalid/v1/bibles", std::string("secret"));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "the app key is only sent over HTTPS");
    const auto lookalike = NetTransport().get("http://127.0.0.1.example.invalid/v1", std::string("secret"));
    ASSERT_FALSE(lookalike);
    EXPECT_EQ(lookalike.error(), "the app key is only sent over HTTPS");
}

// Joins KELVRA_TEST_DATA, a compile-time folder path, with a file name.
std::string fixture(std::string_view name)
{
    return std::string(KELVRA_TEST_DATA) + "/" + std::string(name);
}

TEST(YouVersionTransport, VerifiesTheServersCertificateAndName)
{
    const auto serve = [](const RecordedRequest&) { return answer(200, versions_page({1}, std::nullopt)); };
    TestHttpServer trusted(serve, fixture("tls_loopback.pem"), fixture("tls_loopback.key"));
    TestHttpServer wrong_name(serve, fixture("tls_wrong_host.pem"), fixture("tls_wrong_host.key"));
    // Adds tls_ca.pem to the certificates this transport trusts.
    const NetTransport with_test_ca(NetTransport::Limits {}, fixture("tls_ca.pem"));

    const auto reply = with_test_ca.get(trusted.address() + "/v1", std::string("secret"));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->status, 200);
    ASSERT_EQ(trusted.requests().size(), 1u);
    EXPECT_EQ(trusted.requests().front().headers.at("x-yvp-app-key"), "secret");

    const auto refused = with_test_ca.get(wrong_name.address() + "/v1", std::string("secret"));
    ASSERT_FALSE(refused);
    // The refusal names the host name mismatch, and no request reaches that server.
    EXPECT_NE(refused.error().find("name"), std::string::npos) << refused.error();
    EXPECT_TRUE(wrong_name.requests().empty());
    // Without the test CA only the system's certificates count.
    EXPECT_FALSE(NetTransport().get(trusted.address() + "/v1", std::nullopt));
    // The count stays at 1, so the default transport's failed attempt never got a request through.
    EXPECT_EQ(trusted.requests().size(), 1u);
}

// Runs under tests/with_keyring.sh only.
TEST(AppKey, ComesFromTheKeyringUnlessTheEnvironmentHasOne)
{
    // Skips unless KELVRA_TEST_KEYRING is set.
    if (std::getenv("KELVRA_TEST_KEYRING") == nullptr)
        GTEST_SKIP() << "needs the private keyring of with_keyring.sh";
    const auto from_keyring = resolve_key();
    ASSERT_TRUE(from_keyring);
    EXPECT_EQ(from_keyring->key, "keyring-key");
    EXPECT_EQ(from_keyring->source, KeySource::Keychain);

    ::setenv("KELVRA_YOUVERSION_KEY", " env-key ", 1);
    // The variable's value is trimmed, and it is unset straight after the call so later tests do
    // not see it.
    const auto from_env = resolve_key();
    ::unsetenv("KELVRA_YOUVERSION_KEY");
    ASSERT_TRUE(from_env);
    EXPECT_EQ(from_env->key, "env-key");
    EXPECT_EQ(from_env->source, KeySource::Env);
}

// Writes small shell scripts into a per-process temp folder for resolve_key_from to run as the
// keyring tool, and deletes the folder after each test.
class KeyTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("kelvra-key-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Each call writes a new file named by the counter, adds a /bin/sh line, and makes it
    // owner-executable before returning its path.
    std::string tool(std::string_view script)
    {
        const std::filesystem::path path = folder_ / ("tool" + std::to_string(count_++));
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    std::filesystem::path folder_;
    int count_ = 0;
};

TEST_F(KeyTool, TakesTheEnvironmentFirstThenTheKeyring)
{
    const std::string keyring = tool("echo '  from keyring  '");
    // A non-blank environment value wins and is trimmed of spaces and the newline.
    const auto from_env = resolve_key_from("  env-key \n", keyring);
    ASSERT_TRUE(from_env);
    EXPECT_EQ(from_env->key, "env-key");
    EXPECT_EQ(source_name(from_env->source), "Env");
    // A null, empty, blank or invalid UTF-8 environment value falls back to the tool, whose output
    // is trimmed too.
    for (const char* blank : {static_cast<const char*>(nullptr), "", "  \t", "\xFF"}) {
        const auto from_keyring = resolve_key_from(blank, keyring);
        ASSERT_TRUE(from_keyring);
        EXPECT_EQ(from_keyring->key, "from keyring");
        EXPECT_EQ(source_name(from_keyring->source), "Keychain");
    }
}

TEST_F(KeyTool, AsksTheKeyringForTheKelvraItemWithoutInputOrComplaints)
{
    // The script echoes its own arguments, which shows the exact lookup arguments; its stderr
    // output is ignored.
    const auto key = resolve_key_from(nullptr, tool("echo \"$@\"; echo noise >&2"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, "lookup service kelvra-youversion account default");
    // Standard input is empty: a tool that waits for input ends at once.
    EXPECT_FALSE(resolve_key_from(nullptr, tool("cat")));
}

TEST_F(KeyTool, HasNoKeyWhenTheKeyringFails)
{
    // A non-zero exit, even with output, fails, as do blank output, invalid UTF-8 and no output at
    // all.
    for (const char* script : {"echo key; exit 1", "echo '   '", "printf '\\377\\376'", "exit 0"})
        EXPECT_FALSE(resolve_key_from(nullptr, tool(script))) << script;
    // A tool path with no file behind it also gives no key.
    EXPECT_FALSE(resolve_key_from(nullptr, (folder_ / "missing").string()));
}

}
}
