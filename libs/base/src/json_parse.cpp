/*
 * Parses JSON text into a Value tree by recursive descent. For each value, a Plan decides whether
 * it is built whole, built after a shape, kept empty, or read and dropped. Parser walks the text
 * once, tracking the current line and the index where that line began, so each Value and key gets
 * a line and column. Each step returns false right after fail stores the error in error_, and
 * document turns that into the result. parse keeps everything, while parse_for starts from a
 * record shape so that parts no reader looks at are not kept.
 */
#include "kelvra/base/json.hpp"
#include "kelvra/base/json_read.hpp"

#include "json_float.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace kelvra::json {

std::string Error::text() const
{
    if (position.line == 0)
        return message;
    return message + " at line " + std::to_string(position.line) + " column " + std::to_string(position.column);
}

namespace {

// Each nested array or object uses one level, so with 128 up to 127 containers may nest before
// enter refuses the next one.
constexpr int depth_limit = 128;

// How much of a value is built. A dropped value is read and checked but not
// kept; an emptied one keeps its kind and place but not its contents, for a
// reader that counts it but never looks inside. Either way what no reader
// looks at costs no memory.
struct Plan {
    // Whole builds the value and everything in it. Shaped builds it and takes its children's plans
    // from shape or record. Emptied keeps the value but drops all its children. Drop reads the
    // value into a scratch slot that is then discarded, children included.
    enum class How : std::uint8_t { Whole, Shaped, Emptied, Drop };
    How how = How::Whole;
    const Shape* shape = nullptr;        // Shaped, other than a record
    const RecordShape* record = nullptr; // Shaped as a record

    static Plan of(const RecordShape& record) { return { How::Shaped, nullptr, &record }; }
    // A null shape means nothing is known of the value, so it is built whole. A record form
    // becomes the record plan, so record is set and shape stays null.
    static Plan of(const Shape* shape)
    {
        if (!shape)
            return {};
        if (shape->form == Shape::Form::Record)
            return of(*shape->record);
        return { How::Shaped, shape };
    }

    // The plan of the value at `index` of an array, given what is built of
    // the array so far.
    Plan item(std::size_t index, const Value& array) const
    {
        // Under a whole value everything is whole; under an emptied or dropped one everything is
        // dropped.
        if (how == How::Whole)
            return {};
        if (how != How::Shaped)
            return { How::Drop };
        if (record)
            return positional(*record, index);
        // Array forms other than a list or an internal tag are built whole.
        switch (shape->form) {
        case Shape::Form::List: return of(shape->item);
        case Shape::Form::InternalTag: return tagged_item(index, array);
        default: return {};
        }
    }

    // The plan of an object's member under `key`.
    Plan member(std::string_view key) const
    {
        if (how == How::Whole)
            return {};
        if (how != How::Shaped)
            return { How::Drop };
        if (record)
            return field(*record, key);
        // Object forms without a rule of their own are built whole.
        switch (shape->form) {
        case Shape::Form::Map: return map_value(key);
        case Shape::Form::InternalTag: return case_field(key);
        case Shape::Form::ExternalTag: return named(key);
        default: return {};
        }
    }

private:
    // The n-th value of a record's array form is its n-th field; values past
    // the last field are counted by the reader, which refuses them.
    static Plan positional(const RecordShape& record, std::size_t index)
    {
        // For example, a record with two fields builds [a, b, c] by its two field shapes and keeps
        // c emptied, so c still counts toward the array's length.
        if (index < record.fields.size())
            return of(record.fields[index].shape);
        return { How::Emptied };
    }

    static Plan field(const RecordShape& record, std::string_view key)
    {
        // Keys that name no field of the record are read for correctness and dropped.
        const std::optional<std::size_t> index = detail::field_index(record, key);
        return index ? of(record.fields[*index].shape) : Plan { How::Drop };
    }

    // [name, the case's values...]: the name comes first, so the values
    // after it are built as the case's record. Values of a case without
    // fields, or after a name no case has, are never read.
    Plan tagged_item(std::size_t index, const Value& array) const
    {
        // The case name is built whole and is never dropped, so it is always stored first and
        // array.items.front() exists for every later index.
        if (index == 0)
            return {};
        const Value& tag = array.items.front();
        // The name must be a string equal to a listed name whose case record is present; index - 1
        // skips the name, so the value after it is field 0.
        for (std::size_t i = 0; i < shape->names.size() && i < shape->cases.size(); ++i) {
            if (tag.kind == Kind::String && tag.text == shape->names[i] && shape->cases[i])
                return positional(*shape->cases[i], index - 1);
        }
        return { How::Drop };
    }

    // "type" beside the case's fields: the case is not known until "type"
    // is read, which may come last, so any case's field is built.
    Plan case_field(std::string_view key) const
    {
        // The tag itself is built whole so the reader can choose the case from it.
        if (key == "type")
            return {};
        // The first case that has a field of this name supplies its shape.
        for (const RecordShape* case_record : shape->cases) {
            if (!case_record)
                continue;
            if (const std::optional<std::size_t> index = detail::field_index(*case_record, key))
                return of(case_record->fields[*index].shape);
        }
        return { How::Drop };
    }

    Plan map_value(std::string_view key) const
    {
        // An empty name list accepts every key. A key outside a non-empty list is kept emptied, so
        // the entry still shows.
        const bool accepted = shape->names.empty()
            || std::find(shape->names.begin(), shape->names.end(), key) != shape->names.end();
        return accepted ? of(shape->item) : Plan { How::Emptied };
    }

    Plan named(std::string_view key) const
    {
        // A key naming a case is built as that case's record, or whole when the case has no
        // record; an unknown key is kept emptied.
        for (std::size_t i = 0; i < shape->names.size(); ++i) {
            if (key != shape->names[i])
                continue;
            const bool has_record = i < shape->cases.size() && shape->cases[i];
            return has_record ? of(*shape->cases[i]) : Plan {};
        }
        return { How::Emptied };
    }
};

class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text)
    {
    }

    // The text must hold exactly one value, with only white space around it. The depth starts at
    // the limit and counts down as containers open.
    std::expected<Value, Error> document(Plan plan)
    {
        Value value;
        if (!parse_value(value, depth_limit, plan))
            return std::unexpected(std::move(error_));
        skip_white_space();
        if (!at_end())
            return std::unexpected(Error { "trailing characters", peek_position() });
        return value;
    }

private:
    bool at_end() const { return index_ >= text_.size(); }
    // There is no bound check here, so callers test at_end first.
    char peek() const { return text_[index_]; }

    // Where reading stands after the bytes consumed so far.
    Position position() const
    {
        // Columns count bytes, not characters, from the start of the line.
        return { line_, static_cast<std::uint32_t>(index_ - line_start_) };
    }

    // Where reading stands once the next byte is looked at too.
    Position peek_position() const
    {
        Position here = position();
        if (!at_end())
            ++here.column;
        return here;
    }

    // Returning false lets callers write return fail(...). Every caller then returns at once, so
    // error_ holds the failure that stopped the parse.
    bool fail(std::string message, Position where)
    {
        error_ = Error { std::move(message), where };
        return false;
    }

    void skip_white_space()
    {
        while (!at_end()) {
            const char c = peek();
            // Only "\n" starts a new line. "\r" is plain white space, so "\r\n" counts as one
            // line.
            if (c == '\n') {
                ++index_;
                ++line_;
                line_start_ = index_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++index_;
            } else {
                return;
            }
        }
    }

    bool parse_value(Value& value, int depth, Plan plan)
    {
        skip_white_space();
        if (at_end())
            return fail("EOF while parsing a value", peek_position());
        // begin excludes the white space before the value. end is set even when parsing failed.
        value.begin = position();
        bool ok = false;
        switch (peek()) {
        case 'n':
            ok = parse_word("null");
            value.kind = Kind::Null;
            break;
        case 't':
            ok = parse_word("true");
            value.kind = Kind::Bool;
            value.boolean = true;
            break;
        case 'f':
            ok = parse_word("false");
            value.kind = Kind::Bool;
            break;
        case '"':
            // The opening quote is consumed here; parse_string starts just after it and consumes
            // the closing quote.
            ++index_;
            value.kind = Kind::String;
            ok = parse_string(value.text);
            break;
        case '[':
            ok = parse_array(value, depth, plan);
            break;
        case '{':
            ok = parse_object(value, depth, plan);
            break;
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
                ok = parse_number(value);
                break;
            }
            // Nothing has been consumed yet, so the column points at the byte that cannot start a
            // value.
            return fail("expected value", peek_position());
        }
        value.end = position();
        return ok;
    }

    bool parse_word(std::string_view word)
    {
        for (const char expected : word) {
            if (at_end())
                return fail("EOF while parsing a value", position());
            // After a byte is consumed, position() gives that byte's 1-based column, so a mismatch
            // is reported at the wrong byte itself.
            const char got = text_[index_++];
            if (got != expected)
                return fail("expected ident", position());
        }
        return true;
    }

    bool parse_digits(bool& any)
    {
        any = false;
        while (!at_end() && peek() >= '0' && peek() <= '9') {
            ++index_;
            any = true;
        }
        return true;
    }

    bool expect_digit()
    {
        if (at_end())
            return fail("EOF while parsing a value", position());
        const char c = text_[index_++];
        if (c < '0' || c > '9')
            return fail("invalid number", position());
        return true;
    }

    bool parse_number(Value& value)
    {
        const std::size_t start = index_;
        const bool negative = peek() == '-';
        if (negative)
            ++index_;
        if (at_end())
            return fail("EOF while parsing a value", position());
        const char first = text_[index_++];
        if (first < '0' || first > '9')
            return fail("invalid number", position());
        bool more = false;
        // A leading zero must stand alone: "01" is refused at the 1, while "0.5" and "0e3" go on.
        if (first == '0') {
            if (!at_end() && peek() >= '0' && peek() <= '9')
                return fail("invalid number", peek_position());
        } else {
            parse_digits(more);
        }
        const std::size_t integer_end = index_;
        bool is_float = false;
        // A point needs at least one digit after it, so "1." and "1.e5" fail.
        if (!at_end() && peek() == '.') {
            ++index_;
            if (!expect_digit())
                return false;
            parse_digits(more);
            is_float = true;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            ++index_;
            // The exponent takes one optional sign and then at least one digit, so "1e" and "1e+"
            // fail.
            if (!at_end() && (peek() == '+' || peek() == '-'))
                ++index_;
            if (!expect_digit())
                return false;
            parse_digits(more);
            is_float = true;
        }
        const std::string_view token = text_.substr(start, index_ - start);
        // Only a token with no fraction or exponent is tried as an integer. If it does not fit,
        // read_float takes it as a double.
        if (!is_float && integer_end == index_ && read_integer(value, token, negative))
            return true;
        return read_float(value, token, negative);
    }

    // Integers that fit are kept exact; larger ones become floats.
    static bool read_integer(Value& value, std::string_view token, bool negative)
    {
        // from_chars into uint64 refuses anything past 2^64 - 1, so "18446744073709551616" falls
        // through to a float.
        const std::string_view digits = negative ? token.substr(1) : token;
        std::uint64_t magnitude = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        if (ec != std::errc() || end != digits.data() + digits.size())
            return false;
        if (!negative) {
            value.kind = Kind::Unsigned;
            value.unsigned_number = magnitude;
            return true;
        }
        constexpr std::uint64_t most_negative = std::uint64_t(1) << 63;
        // "-0" has magnitude 0 and goes to read_float, which keeps it as -0.0. Magnitudes above
        // 2^63 do not fit an int64.
        if (magnitude == 0 || magnitude > most_negative)
            return false;
        value.kind = Kind::Signed;
        // 2^63 cannot be negated as an int64, so the most negative value is set directly.
        value.signed_number = magnitude == most_negative ? std::numeric_limits<std::int64_t>::min()
                                                         : -static_cast<std::int64_t>(magnitude);
        return true;
    }

    bool read_float(Value& value, std::string_view token, bool negative)
    {
        double number = 0;
        // The token keeps its '-', which from_chars accepts, so the sign is read along with the
        // digits.
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), number);
        if (ec == std::errc::result_out_of_range) {
            // Too small rounds to zero; too large is refused, even when
            // written with a negative exponent.
            if (detail::decimal_magnitude(token) > 0)
                return fail("number out of range", position());
            // For example, "1e-400" has decimal magnitude -399 and becomes a zero with the token's
            // sign, while "1e400" gives 401 and fails above.
            number = negative ? -0.0 : 0.0;
        } else if (ec != std::errc() || std::isinf(number)) {
            return fail("number out of range", position());
        }
        // Fractions, exponents and integers too large for the integer kinds all end here as
        // doubles. value.text is set only in the halfway case.
        value.kind = Kind::Float;
        value.float_number = number;
        // A float field must round the text itself; the double alone cannot
        // tell which way to go from here.
        if (detail::halfway_between_floats(number))
            value.text = token;
        return true;
    }

    bool parse_hex4(std::uint32_t& out)
    {
        // Four hex digits, in either case, build a value from 0 to 0xFFFF, most significant digit
        // first.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end())
                return fail("EOF while parsing a string", position());
            const char c = text_[index_++];
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return fail("invalid escape", position());
            out = out * 16 + digit;
        }
        return true;
    }

    static void append_utf8(std::string& out, std::uint32_t code)
    {
        // Writes code as one to four UTF-8 bytes, chosen by range. The one caller passes at most
        // 0x10FFFF and never a surrogate.
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    bool parse_unicode_escape(std::string& out)
    {
        std::uint32_t code = 0;
        if (!parse_hex4(code))
            return false;
        // A code in DC00–DFFF cannot start a pair, so it is refused on its own.
        if (code >= 0xDC00 && code <= 0xDFFF)
            return fail("lone leading surrogate in hex escape", position());
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (index_ + 1 >= text_.size() || text_[index_] != '\\' || text_[index_ + 1] != 'u') {
                if (index_ + 1 >= text_.size())
                    return fail("EOF while parsing a string", position());
                return fail("unexpected end of hex escape", peek_position());
            }
            index_ += 2;
            std::uint32_t low = 0;
            if (!parse_hex4(low))
                return false;
            if (low < 0xDC00 || low > 0xDFFF)
                return fail("lone leading surrogate in hex escape", position());
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, code);
        return true;
    }

    bool parse_escape(std::string& out)
    {
        if (at_end())
            return fail("EOF while parsing a string", position());
        const char c = text_[index_++];
        switch (c) {
        case '"': out.push_back('"'); return true;
        case '\\': out.push_back('\\'); return true;
        case '/': out.push_back('/'); return true;
        case 'b': out.push_back('\b'); return true;
        case 'f': out.push_back('\f'); return true;
        case 'n': out.push_back('\n'); return true;
        case 'r': out.push_back('\r'); return true;
        case 't': out.push_back('\t'); return true;
        case 'u': return parse_unicode_escape(out);
        default: return fail("invalid escape", position());
        }
    }

    // Length of the UTF-8 sequence starting at the current byte, or 0 when
    // the bytes there are not valid UTF-8.
    std::size_t utf8_sequence_length() const
    {
        // Bytes past the end read as 0, which is no continuation byte, so a sequence cut short by
        // the end gives 0.
        const auto byte = [&](std::size_t offset) {
            return index_ + offset < text_.size() ? static_cast<unsigned char>(text_[index_ + offset]) : 0u;
        };
        const auto continuation = [&](std::size_t offset) { return (byte(offset) & 0xC0) == 0x80; };
        const unsigned lead = byte(0);
        // Leads 0x80–0xC1 fail: continuation bytes cannot lead, and C0 and C1 would encode ASCII
        // in two bytes.
        if (lead >= 0xC2 && lead <= 0xDF)
            return continuation(1) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned second = byte(1);
            // After E0 the second byte must be at least A0, ruling out overlong forms. After ED it
            // must be at most 9F, so the surrogates D800–DFFF are refused.
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
                return 0;
            return continuation(1) && continuation(2) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned second = byte(1);
            // After F0 the second byte must be at least 90, ruling out overlong forms. After F4 it
            // must be at most 8F, so nothing above U+10FFFF passes. Leads above F4 fall through to
            // 0.
            if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
                return 0;
            return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
        }
        return 0;
    }

    bool parse_string(std::string& out)
    {
        while (true) {
            const std::size_t run_start = index_;
            // Plain ASCII runs are copied in one append. Quotes, backslashes, control bytes and
            // non-ASCII bytes stop the run for a closer look.
            while (!at_end()) {
                const unsigned char c = static_cast<unsigned char>(peek());
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++index_;
            }
            out.append(text_.substr(run_start, index_ - run_start));
            if (at_end())
                return fail("EOF while parsing a string", position());
            const unsigned char c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++index_;
                return true;
            }
            if (c == '\\') {
                ++index_;
                if (!parse_escape(out))
                    return false;
                continue;
            }
            if (c < 0x20) {
                ++index_;
                return fail("control character (\\u0000-\\u001F) found while parsing a string", position());
            }
            // Non-ASCII bytes are copied only as whole, well-formed UTF-8 sequences.
            const std::size_t length = utf8_sequence_length();
            if (length == 0) {
                ++index_;
                return fail("invalid unicode code point", position());
            }
            out.append(text_.substr(index_, length));
            index_ += length;
        }
    }

    bool enter(int& depth)
    {
        // depth is this container's own copy and is passed on to its children, so siblings do not
        // use up levels. On success the opening bracket is consumed.
        if (--depth == 0)
            return fail("recursion limit exceeded", peek_position());
        ++index_;
        return true;
    }

    bool parse_array(Value& value, int depth, Plan plan)
    {
        value.kind = Kind::Array;
        if (!enter(depth))
            return false;
        skip_white_space();
        if (!at_end() && peek() == ']') {
            ++index_;
            return true;
        }
        Value skipped;
        while (true) {
            // value.items.size() counts kept items. An item's plan is Drop only under an emptied
            // or dropped array, where every item drops, or after an unknown case name, where every
            // later item drops. So the count still matches the item's position wherever the plan
            // depends on it.
            const Plan inner = plan.item(value.items.size(), value);
            // A dropped item is parsed into the reused skipped, which is reset first so nothing
            // carries over from an earlier item.
            Value& item = inner.how == Plan::How::Drop ? (skipped = Value {}) : value.items.emplace_back();
            if (!parse_value(item, depth, inner))
                return false;
            skip_white_space();
            if (at_end())
                return fail("EOF while parsing a list", peek_position());
            if (peek() == ']') {
                ++index_;
                return true;
            }
            if (peek() != ',')
                return fail("expected `,` or `]`", peek_position());
            ++index_;
            skip_white_space();
            // A comma must be followed by another value, so "[1,]" fails here.
            if (!at_end() && peek() == ']')
                return fail("trailing comma", peek_position());
        }
    }

    bool parse_key(Member& member)
    {
        skip_white_space();
        if (at_end())
            return fail("EOF while parsing an object", peek_position());
        if (peek() != '"')
            return fail("key must be a string", peek_position());
        ++index_;
        if (!parse_string(member.key))
            return false;
        // key_end lies just past the key's closing quote, before any white space and the colon.
        member.key_end = position();
        skip_white_space();
        if (at_end())
            return fail("EOF while parsing an object", peek_position());
        if (peek() != ':')
            return fail("expected `:`", peek_position());
        ++index_;
        return true;
    }

    bool parse_object(Value& value, int depth, Plan plan)
    {
        value.kind = Kind::Object;
        if (!enter(depth))
            return false;
        skip_white_space();
        if (!at_end() && peek() == '}') {
            ++index_;
            return true;
        }
        Member skipped;
        while (true) {
            // The key is read into skipped first, because the value's plan depends on it. A kept
            // member is then moved into the object in text order; duplicate keys are each kept.
            skipped = Member {};
            if (!parse_key(skipped))
                return false;
            const Plan inner = plan.member(skipped.key);
            Member& member = inner.how == Plan::How::Drop ? skipped : value.members.emplace_back(std::move(skipped));
            if (!parse_value(member.value, depth, inner))
                return false;
            skip_white_space();
            if (at_end())
                return fail("EOF while parsing an object", peek_position());
            if (peek() == '}') {
                ++index_;
                return true;
            }
            if (peek() != ',')
                return fail("expected `,` or `}`", peek_position());
            ++index_;
            skip_white_space();
            if (!at_end() && peek() == '}')
                return fail("trailing comma", peek_position());
        }
    }

    // A view of the caller's text, which must outlive the Parser; the strings kept in a Value are
    // copies.
    std::string_view text_;
    std::size_t index_ = 0;
    // line_ starts at 1, and line_start_ is the index just past the latest newline; position
    // derives the column from both.
    std::uint32_t line_ = 1;
    std::size_t line_start_ = 0;
    // Set by fail and moved out by document once parsing stops.
    Error error_;
};

}

std::expected<Value, Error> parse(std::string_view text)
{
    // With no shape, every value is built whole.
    return Parser(text).document(Plan {});
}

std::expected<Value, Error> parse_for(std::string_view text, const RecordShape& shape)
{
    // Parts of the text the record shape gives no place are still read and checked, but not kept.
    return Parser(text).document(Plan::of(shape));
}

}
