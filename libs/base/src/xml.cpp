/*
 * Drives a libxml2 push parser and reports the elements, text and comments of a UTF-8 document to
 * a Handler. Parser::feed holds back the first three bytes so that a UTF-8 byte-order mark can be
 * dropped, then passes the rest to libxml2 in blocks. libxml2 calls State's static callbacks,
 * which gather text in pending and flush it to the handler before the next element start, element
 * end, comment or processing instruction. Each handler call returns a Flow, and Stop halts libxml2
 * and turns every later result into success. Unknown entities are made up in a holder document so
 * that they come out as their own text. The first fatal error is kept and returned by feed and
 * finish.
 */
#include "kelvra/base/xml.hpp"

#include <fmt/format.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <optional>
#include <vector>

namespace kelvra::xml {

namespace {

std::string_view view(const xmlChar* text)
{
    // A null libxml2 string becomes an empty view.
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

const xmlChar* chars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// NEL and LINE SEPARATOR end lines in the song programs that wrote these
// files; the readers only know line feeds.
void replace_line_separators(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "\xC2\x85" is NEL and "\xE2\x80\xA8" is LINE SEPARATOR. The index skips the rest of the
        // sequence, so "a\xE2\x80\xA8b" becomes "a\nb".
        if (text.compare(i, 2, "\xC2\x85") == 0) {
            out += '\n';
            i += 1;
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0) {
            out += '\n';
            i += 2;
        } else {
            out += text[i];
        }
    }
    text = std::move(out);
}

std::string qualified_name(const xmlChar* prefix, const xmlChar* local)
{
    // A name without a prefix is just its local part. Otherwise it is rebuilt as "prefix:local",
    // exactly as written.
    if (!prefix)
        return std::string(view(local));
    return fmt::format("{}:{}", view(prefix), view(local));
}

// Attribute values arrive with "&amp;" as "&#38;" and every other named
// reference as written; "&nbsp;" is the one the formats mean as a character.
std::string decode_attribute(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The index advances by the match length minus one because the loop adds one. For example,
        // "a&#38;b" becomes "a&b" and "&nbsp;" becomes the two bytes of U+00A0.
        if (value.compare(i, 5, "&#38;") == 0) {
            out += '&';
            i += 4;
        } else if (value.compare(i, 6, "&nbsp;") == 0) {
            out += "\xC2\xA0";
            i += 5;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Feeding libxml2 in blocks keeps its int lengths in range for any input.
constexpr std::size_t block_size = 1 << 20;

}

std::string to_string(const XmlError& error)
{
    // An unexpected end carries no message or byte of its own.
    if (error.kind == XmlError::Kind::UnexpectedEnd)
        return "unexpected end of document";
    return fmt::format("{} (near byte {})", error.message, error.byte);
}

struct Parser::State {
    explicit State(Handler& handler);
    ~State();

    Handler& handler;
    xmlParserCtxtPtr context = nullptr;
    // Holds the entities the hook makes up; a document with an internal
    // subset, since entities cannot be added without one.
    xmlDocPtr holder = nullptr;
    // Character data not yet reported; libxml2 may deliver one text run in several pieces.
    std::string pending;
    // Buffer for the element name, reused for each start and end call.
    std::string name;
    // Owns the attribute strings; attributes is filled from it only after it has stopped growing.
    std::vector<std::pair<std::string, std::string>> attribute_texts;
    std::vector<Attribute> attributes;
    // Number of open elements. Text at depth 0, outside the root, is dropped.
    int depth = 0;
    // Set once, by the first Stop from the handler.
    bool stopped = false;
    // Set by finish, so that a fatal error while elements are still open counts as an unexpected
    // end.
    bool finishing = false;
    // The first bytes are held until a byte-order mark can be told apart.
    std::string head;
    bool head_done = false;
    // Only the first fatal error is kept.
    std::optional<XmlError> error;

    void parse_bytes(std::string_view bytes);
    void release_head();

    void obey(Flow flow);
    void flush();
    std::expected<void, XmlError> answer() const;

    static State& of(void* user) { return *static_cast<State*>(user); }
    static xmlEntityPtr get_entity(void* user, const xmlChar* name);
    static void start_element(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar*,
        int namespace_count, const xmlChar** namespaces, int attribute_count, int, const xmlChar** attributes);
    static void end_element(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar*);
    static void characters(void* user, const xmlChar* text, int length);
    static void comment(void* user, const xmlChar* text);
    static void processing_instruction(void* user, const xmlChar*, const xmlChar*);
    static void structured_error(void* user, xmlErrorPtr error);
};

Parser::State::State(Handler& handler_)
    : handler(handler_)
{
    // libxml2's first set-up is not safe to run on two threads at once.
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;

    xmlSAXHandler sax {};
    // libxml2 parses in its namespace mode whatever callbacks it is given; the
    // names are put back together as written and no prefix is resolved.
    sax.initialized = XML_SAX2_MAGIC;
    sax.getEntity = &State::get_entity;
    sax.startElementNs = &State::start_element;
    sax.endElementNs = &State::end_element;
    sax.characters = &State::characters;
    // Ignorable white space and CDATA sections reach the handler as ordinary text.
    sax.ignorableWhitespace = &State::characters;
    sax.cdataBlock = &State::characters;
    sax.comment = &State::comment;
    sax.processingInstruction = &State::processing_instruction;
    sax.serror = &State::structured_error;

    holder = xmlNewDoc(chars("1.0"));
    if (holder)
        xmlCreateIntSubset(holder, chars("holder"), nullptr, nullptr);
    // This State is libxml2's user data, which is how each static callback finds it through of().
    context = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
    // On failure the State keeps the error; the destructor frees whichever of the two was made.
    if (!context || !holder) {
        error = XmlError { XmlError::Kind::Malformed, "out of memory", 0 };
        return;
    }
    // The text is UTF-8 by contract: no guessing UTF-16 or UCS-4 from the
    // first bytes, which would also let libxml2 print to stderr.
    xmlCtxtResetPush(context, nullptr, 0, nullptr, "UTF-8");
    // No network access, and any encoding declaration in the document is ignored in favour of the
    // UTF-8 set above.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    context->replaceEntities = 0;
}

Parser::State::~State()
{
    if (context)
        xmlFreeParserCtxt(context);
    if (holder)
        xmlFreeDoc(holder);
}

void Parser::State::obey(Flow flow)
{
    // Only the first Stop calls xmlStopParser; later ones change nothing.
    if (flow == Flow::Stop && !stopped) {
        stopped = true;
        xmlStopParser(context);
    }
}

void Parser::State::flush()
{
    if (pending.empty())
        return;
    // The buffer is left empty before the handler runs. Text is thrown away once stopped or
    // outside every element.
    std::string text = std::move(pending);
    pending.clear();
    if (stopped || depth == 0)
        return;
    replace_line_separators(text);
    obey(handler.text(text));
}

std::expected<void, XmlError> Parser::State::answer() const
{
    // A stop by the handler is success, even if an error was kept before it.
    if (stopped)
        return {};
    if (error)
        return std::unexpected(*error);
    return {};
}

xmlEntityPtr Parser::State::get_entity(void* user, const xmlChar* name)
{
    // libxml2's predefined entities, such as amp and lt, resolve as usual.
    if (const xmlEntityPtr predefined = xmlGetPredefinedEntity(name))
        return predefined;
    State& state = of(user);
    // A name made up once is reused from the holder on later references.
    if (const xmlEntityPtr known = xmlGetDocEntity(state.holder, name))
        return known;
    // The replacement is parsed as markup: "&amp;" makes the name come out as
    // the text it was, and nothing the document declared is ever expanded.
    const std::string content = view(name) == "nbsp"
        ? std::string("\xC2\xA0")
        : fmt::format("&amp;{};", view(name));
    // For example, "&copy;" gets the content "&amp;copy;", which parses back to the text "&copy;".
    return xmlAddDocEntity(state.holder, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr,
        chars(content.c_str()));
}

void Parser::State::start_element(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar*,
    int namespace_count, const xmlChar** namespaces, int attribute_count, int, const xmlChar** attributes)
{
    State& state = of(user);
    // Text before the tag is reported before the element itself.
    state.flush();
    if (state.stopped)
        return;
    ++state.depth;
    state.attribute_texts.clear();
    // Namespace declarations come as (prefix, URI) pairs and are reported as ordinary xmlns
    // attributes; a null or empty prefix gives plain "xmlns".
    for (int i = 0; i < namespace_count; ++i) {
        const std::string_view declared = view(namespaces[2 * i]);
        state.attribute_texts.emplace_back(
            declared.empty() ? std::string("xmlns") : fmt::format("xmlns:{}", declared),
            std::string(view(namespaces[2 * i + 1])));
    }
    for (int i = 0; i < attribute_count; ++i) {
        // Each attribute takes five pointers: local name, prefix, URI, value start and value end.
        // The value is not NUL-terminated, so its length comes from the end minus the start.
        const xmlChar** at = attributes + 5 * i;
        const std::string_view value(reinterpret_cast<const char*>(at[3]), static_cast<std::size_t>(at[4] - at[3]));
        state.attribute_texts.emplace_back(qualified_name(at[1], at[0]), decode_attribute(value));
    }
    state.attributes.clear();
    for (const auto& [name, value] : state.attribute_texts)
        state.attributes.push_back(Attribute { name, value });
    state.name = qualified_name(prefix, local);
    state.obey(state.handler.start_element(state.name, state.attributes));
}

void Parser::State::end_element(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar*)
{
    State& state = of(user);
    state.flush();
    if (state.stopped)
        return;
    state.name = qualified_name(prefix, local);
    state.obey(state.handler.end_element(state.name));
    // The depth drops only after the handler has seen the end tag.
    --state.depth;
}

void Parser::State::characters(void* user, const xmlChar* text, int length)
{
    State& state = of(user);
    // Pieces are joined here; flush hands them over as one string.
    if (state.depth > 0 && !state.stopped)
        state.pending.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

void Parser::State::comment(void* user, const xmlChar* text)
{
    State& state = of(user);
    state.flush();
    if (!state.stopped)
        state.obey(state.handler.comment(view(text)));
}

void Parser::State::processing_instruction(void* user, const xmlChar*, const xmlChar*)
{
    // Processing instructions are not reported, but they still end the current run of text.
    of(user).flush();
}

void Parser::State::structured_error(void* user, xmlErrorPtr reported)
{
    State& state = of(user);
    if (!reported || reported->level != XML_ERR_FATAL || state.error || state.stopped)
        return;
    std::string message(view(reinterpret_cast<const xmlChar*>(reported->message)));
    // libxml2 messages end in a newline; it is trimmed along with any trailing spaces.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // The count covers what libxml2 has consumed, which does not include a byte-order mark
    // stripped by release_head.
    const long byte = xmlByteConsumed(state.context);
    const auto kind = state.finishing && state.depth > 0 ? XmlError::Kind::UnexpectedEnd
                                                         : XmlError::Kind::Malformed;
    state.error = XmlError { kind, std::move(message), byte > 0 ? static_cast<std::uint64_t>(byte) : 0 };
}

Parser::Parser(Handler& handler)
    : state_(std::make_unique<State>(handler))
{
}

Parser::~Parser() = default;

void Parser::State::parse_bytes(std::string_view bytes)
{
    while (!bytes.empty() && !stopped && !error) {
        // Bytes left after a stop or an error are discarded. For example, 2.5 MiB goes in as 1
        // MiB, 1 MiB and 0.5 MiB.
        const std::size_t size = std::min(bytes.size(), block_size);
        xmlParseChunk(context, bytes.data(), static_cast<int>(size), 0);
        bytes.remove_prefix(size);
    }
}

void Parser::State::release_head()
{
    head_done = true;
    std::string_view bytes = head;
    // The three bytes EF BB BF are the UTF-8 byte-order mark.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    parse_bytes(bytes);
    head.clear();
}

std::expected<void, XmlError> Parser::feed(std::string_view bytes)
{
    if (!state_->head_done) {
        // The head fills up across calls. For example, feed("\xEF") keeps one byte, then
        // feed("\xBB\xBFab") completes the head, drops it as a mark and parses "ab".
        const std::size_t taken = std::min<std::size_t>(3 - state_->head.size(), bytes.size());
        state_->head.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (state_->head.size() < 3)
            return state_->answer();
        state_->release_head();
    }
    state_->parse_bytes(bytes);
    return state_->answer();
}

std::expected<void, XmlError> Parser::finish()
{
    // A document shorter than three bytes is still in head at this point.
    if (!state_->head_done)
        state_->release_head();
    if (!state_->stopped && !state_->error) {
        state_->finishing = true;
        // A terminate flag of 1 tells libxml2 that no more input follows, so unclosed elements
        // become a fatal error.
        xmlParseChunk(state_->context, nullptr, 0, 1);
        // A document marked not well-formed without any fatal callback still fails, with byte 0.
        if (!state_->stopped && !state_->error && !state_->context->wellFormed)
            state_->error = XmlError { XmlError::Kind::Malformed, "not well-formed", 0 };
    }
    return state_->answer();
}

std::expected<void, XmlError> parse(std::string_view document, Handler& handler)
{
    // Feeding the whole document stops at the first error before finish runs.
    Parser parser(handler);
    if (auto fed = parser.feed(document); !fed)
        return fed;
    return parser.finish();
}

}
