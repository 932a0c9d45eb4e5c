#pragma once

// Reading XML from outside files as a stream of events. The documents are
// untrusted: no DTD is loaded, no declared entity is expanded, nothing is
// fetched from the network and namespaces are not processed (names arrive as
// written, prefix included). The text is read as UTF-8 whatever its
// declaration says. References the formats keep but never declare are
// answered here: "&nbsp;" is U+00A0 and any other unknown name stays as
// written ("&hellip;").

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kelvra::xml {

struct Attribute {
    std::string_view name;  // as written, prefix included
    std::string_view value; // references resolved
};

// Whether the parser goes on after an event.
enum class Flow {
    Proceed,
    Stop,
};

// Receives a document's events in document order. The views are valid only
// during the call.
class Handler {
public:
    virtual ~Handler() = default;

    // An element begins. An empty element gets its start and then its end.
    virtual Flow start_element(std::string_view name, std::span<const Attribute> attributes) = 0;
    virtual Flow end_element(std::string_view name) = 0;

    // The character data, CDATA sections and references gathered since the
    // last other event, in one call just before the next element start or
    // end, comment or processing instruction, and only inside the root
    // element. U+0085 and U+2028 arrive as line feeds.
    virtual Flow text(std::string_view text) = 0;

    virtual Flow comment(std::string_view) { return Flow::Proceed; }
};

struct XmlError {
    enum class Kind {
        Malformed,     // the parser's message and the byte it stopped near
        UnexpectedEnd, // the document ended inside an element
    };
    Kind kind = Kind::Malformed;
    std::string message;
    std::uint64_t byte = 0;
};

// "{message} (near byte {byte})" or "unexpected end of document".
std::string to_string(const XmlError& error);

// Parses a document given in pieces, for files read a block at a time.
class Parser {
public:
    explicit Parser(Handler& handler);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser();

    // Parses what the bytes complete. After an error or a stop, later calls
    // change nothing and give the same answer.
    std::expected<void, XmlError> feed(std::string_view bytes);

    // The end of the document. A handler's stop counts as success: the
    // handler knows why it stopped.
    std::expected<void, XmlError> finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A whole document at once.
std::expected<void, XmlError> parse(std::string_view document, Handler& handler);

}
