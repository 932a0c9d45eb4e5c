/*
 * Tests the streaming XML parser through Recorder, a handler that appends each callback to one log
 * string so a whole run compares as text. parse takes a whole document and returns success or an
 * XmlError with a kind and a byte position. Parser takes the input in pieces through feed and ends
 * with finish. Entities declared in a document type stay unexpanded.
 */
#include "kelvra/base/xml.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using kelvra::xml::Attribute;
using kelvra::xml::Flow;
using kelvra::xml::XmlError;
using namespace std::literals;

namespace {

// Writes every event as one line of a log.
class Recorder : public kelvra::xml::Handler {
public:
    std::string log;
    std::string stop_at;

    // Attributes are logged as name=[value]. Returning Stop when the name equals stop_at lets a
    // test end the parse early.
    Flow start_element(std::string_view name, std::span<const Attribute> attributes) override
    {
        log += "<" + std::string(name);
        for (const Attribute& attribute : attributes)
            log += " " + std::string(attribute.name) + "=[" + std::string(attribute.value) + "]";
        log += ">";
        return name == stop_at ? Flow::Stop : Flow::Proceed;
    }
    Flow end_element(std::string_view name) override
    {
        log += "</" + std::string(name) + ">";
        return Flow::Proceed;
    }
    Flow text(std::string_view text) override
    {
        log += "{" + std::string(text) + "}";
        return Flow::Proceed;
    }
    Flow comment(std::string_view text) override
    {
        log += "#" + std::string(text) + "#";
        return Flow::Proceed;
    }
};

// Returns either the event log or the error text after an "error: " prefix, so one expected string
// covers both outcomes.
std::string events(std::string_view document)
{
    Recorder recorder;
    const auto parsed = kelvra::xml::parse(document, recorder);
    if (!parsed)
        return "error: " + to_string(parsed.error());
    return recorder.log;
}

struct EventCase {
    const char* document;
    const char* events;
};

TEST(Xml, DeliversEventsInDocumentOrder)
{
    // &nbsp; becomes U+00A0 while &hellip; stays as written, and text produced by &amp; is not
    // decoded again. Line ends become \n and a leading byte order mark is dropped. Text bytes pass
    // unchanged whatever encoding is declared. A processing instruction gives no event but splits
    // the text around it, while CDATA joins with its neighbours into one text event.
    const EventCase cases[] = {
        { "<a>x&nbsp;y &hellip; &#65;</a>", "<a>{x\u00A0y &hellip; A}</a>" },
        { "<a>&lt;&amp;&gt;&quot;&apos;&#x263A;</a>", "<a>{<&>\"'\u263A}</a>" },
        { "<a>&amp;quot;</a>", "<a>{&quot;}</a>" },
        { "<?xml version=\"1.0\"?><!-- c --><s:song xmlns:s=\"u\" s:v=\"1\"/>",
            "# c #<s:song xmlns:s=[u] s:v=[1]></s:song>" },
        { "<a k=\"&amp;nbsp; &nbsp; &hellip; &#38;\" p:j=\"&lt;\"/>", "<a k=[&nbsp; \u00A0 &hellip; &] p:j=[<]></a>" },
        { "<a k=\"1 &amp; 2\" j='&#65;'>t<b/>u<![CDATA[<x>]]>v</a>", "<a k=[1 & 2] j=[A]>{t}<b></b>{u<x>v}</a>" },
        { "<a>one<!--note-->two<?pi x?>three</a>", "<a>{one}#note#{two}{three}</a>" },
        { "<a>l1\r\nl2\xC2\x85l3\xE2\x80\xA8l4</a>", "<a>{l1\nl2\nl3\nl4}</a>" },
        { "\xEF\xBB\xBF<a/>", "<a></a>" },
        { "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xC3\x98</a>", "<a>{\xC3\x98}</a>" },
        { "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\x98</a>", "<a>{\xC3\x98}</a>" },
        { "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a>&x;</a>", "<a>{&x;}</a>" },
        { "<!DOCTYPE a [<!ENTITY y \"expanded\">]><a>&y;</a>", "<a>{&y;}</a>" },
        { "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&z;</a>", "<a>{&z;}</a>" },
        { "<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/hostname\">]><a>&e;</a>", "<a>{&e;}</a>" },
    };
    for (const EventCase& c : cases)
        EXPECT_EQ(events(c.document), c.events) << c.document;
}

TEST(Xml, ExpandsNoEntityOfABillionLaughsDocument)
{
    // Ten levels each refer ten times to the level below. Full expansion of &l9; would give 10^9
    // copies of "lol", about three gigabytes, so the reference must stay literal.
    std::string document = "<!DOCTYPE l [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        document += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
            std::string ten;
            for (int j = 0; j < 10; ++j)
                ten += "&l" + std::to_string(i - 1) + ";";
            return ten;
        }() + "\">";
    document += "]><l>&l9;</l>";
    EXPECT_EQ(events(document), "<l>{&l9;}</l>");
}

struct ErrorCase {
    std::string_view document;
    XmlError::Kind kind;
};

TEST(Xml, ReportsBrokenDocumentsWithTheirBytePosition)
{
    // Truncated input is UnexpectedEnd. Wrong closing names, documents with no root element,
    // invalid bytes, a signed character reference, an attribute without a value, a second root and
    // zero-padded input are all Malformed.
    const ErrorCase cases[] = {
        { "<a><b>text", XmlError::Kind::UnexpectedEnd },
        { "<a>text", XmlError::Kind::UnexpectedEnd },
        { "<a></b>", XmlError::Kind::Malformed },
        { "", XmlError::Kind::Malformed },
        { "plain text", XmlError::Kind::Malformed },
        { "<a>\xFF\xFE</a>", XmlError::Kind::Malformed },
        { "<a>&#+65;</a>", XmlError::Kind::Malformed },
        { "<a b>x</a>", XmlError::Kind::Malformed },
        { "<a/><b/>", XmlError::Kind::Malformed },
        { "\0\0\0<\0\0\0a\0\0\0/\0\0\0>"sv, XmlError::Kind::Malformed },
        { "\xFF\xFE<\0a\0/\0>\0"sv, XmlError::Kind::Malformed },
    };
    for (const ErrorCase& c : cases) {
        Recorder recorder;
        const auto parsed = kelvra::xml::parse(c.document, recorder);
        ASSERT_FALSE(parsed) << c.document;
        EXPECT_EQ(parsed.error().kind, c.kind) << c.document << ": " << to_string(parsed.error());
        EXPECT_FALSE(to_string(parsed.error()).empty());
    }
    Recorder recorder;
    const auto mismatch = kelvra::xml::parse("<song>\n  <lyrics></lyric>", recorder);
    ASSERT_FALSE(mismatch);
    // "</lyric>" occupies offsets 17 to 24, after the 7 bytes of "<song>\n" and the 10 of "
    // <lyrics>". Accepting 17 to 26 allows any position from the tag's start to just past the
    // 25-byte document.
    EXPECT_GE(mismatch.error().byte, 17u);
    EXPECT_LE(mismatch.error().byte, 26u);
    EXPECT_NE(to_string(mismatch.error()).find(" (near byte "), std::string::npos);
    // Here an UnexpectedEnd error set to byte 4 still prints without a position.
    EXPECT_EQ(to_string(XmlError { XmlError::Kind::UnexpectedEnd, "", 4 }), "unexpected end of document");
}

TEST(Xml, StopsWhenTheHandlerSaysSo)
{
    Recorder recorder;
    recorder.stop_at = "b";
    // Stop is not an error, so parse succeeds, and no event follows the stopping tag, not even its
    // text.
    EXPECT_TRUE(kelvra::xml::parse("<a><b>x</b><c/></a>", recorder));
    EXPECT_EQ(recorder.log, "<a><b>");
}

TEST(Xml, ReadsADocumentGivenInPieces)
{
    const std::string document = "<a k=\"v\">h&eacute;llo &nbsp;w\xC3\xB8rld<b/></a>";
    // Pieces of 1 to 4 bytes split the tag, the references and the two-byte character at many
    // offsets. The parser must therefore carry partial input between feed calls.
    for (std::size_t piece = 1; piece <= 4; ++piece) {
        Recorder recorder;
        kelvra::xml::Parser parser(recorder);
        for (std::size_t at = 0; at < document.size(); at += piece)
            ASSERT_TRUE(parser.feed(std::string_view(document).substr(at, piece)));
        ASSERT_TRUE(parser.finish());
        EXPECT_EQ(recorder.log, "<a k=[v]>{h&eacute;llo \u00A0w\u00F8rld}<b></b></a>") << piece;
    }
}

TEST(Xml, NeverOpensAFileTheDocumentNames)
{
    const auto secret = std::filesystem::temp_directory_path()
        / ("kelvra-xml-secret-" + std::to_string(::getpid()));
    std::ofstream(secret) << "SECRET";
    const std::string path = secret.string();
    const std::string documents[] = {
        "<!DOCTYPE a SYSTEM \"" + path + "\"><a>&s;</a>",
        "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + path + "\">]><a>&s;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + path + "\"> %p;]><a>x</a>",
        "<?xml-stylesheet href=\"" + path + "\"?><a k=\"&s;\">x</a>",
    };
    for (const std::string& document : documents)
        EXPECT_EQ(events(document).find("SECRET"), std::string::npos) << document;
    std::filesystem::remove(secret);
}

}
