/*
 * Writes JSON text incrementally through a Writer that tracks one level per open array or object.
 * Each value call first runs before_value, which adds the comma and, in pretty layout, a newline
 * indented two spaces per level. A call after key() skips both. Problems such as invalid UTF-8 or
 * non-finite numbers are recorded by fail, and writing still goes on. finish then returns either
 * the text or the first recorded problem.
 */
#include "kelvra/base/json_write.hpp"

#include "json_float.hpp"
#include "kelvra/base/utf8.hpp"

#include <cmath>

namespace kelvra::json {

namespace {

void append_escaped(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out.push_back(hex[(c >> 4) & 0x0F]);
                out.push_back(hex[c & 0x0F]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

}

Writer::Writer(Layout layout)
    : layout_(layout)
{
    out_.reserve(128);
}

void Writer::new_line()
{
    out_.push_back('\n');
    out_.append(levels_.size() * 2, ' ');
}

// Pretty layout of {"a":1} traces as "{", then a newline and two spaces before "a", then ": 1",
// then a newline and "}".
void Writer::before_value()
{
    // The value right after a key belongs to that key, so it takes no comma and no new line.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    if (level.count > 0)
        out_.push_back(',');
    // The count is what lets close() tell an empty container, which is written as {} or [], from a
    // filled one.
    ++level.count;
    if (layout_ == Layout::Pretty)
        new_line();
}

void Writer::begin_object()
{
    before_value();
    out_.push_back('{');
    levels_.push_back({ true, 0 });
}

void Writer::begin_array()
{
    before_value();
    out_.push_back('[');
    levels_.push_back({ false, 0 });
}

// Pops the level before the closing newline, so the bracket lines up with the line that opened it.
void Writer::close(char bracket)
{
    const bool had_members = !levels_.empty() && levels_.back().count > 0;
    if (!levels_.empty())
        levels_.pop_back();
    if (had_members && layout_ == Layout::Pretty)
        new_line();
    out_.push_back(bracket);
}

void Writer::end_object()
{
    close('}');
}

void Writer::end_array()
{
    close(']');
}

// Counts as the container's element for comma placement, and its value then skips before_value's
// work. The name is kept for error messages.
void Writer::key(std::string_view name)
{
    before_value();
    append_escaped(out_, name);
    out_ += layout_ == Layout::Pretty ? ": " : ":";
    last_key_ = name;
    after_key_ = true;
}

void Writer::null()
{
    before_value();
    out_ += "null";
}

void Writer::boolean(bool value)
{
    before_value();
    out_ += value ? "true" : "false";
}

void Writer::unsigned_number(std::uint64_t value)
{
    before_value();
    out_ += std::to_string(value);
}

void Writer::signed_number(std::int64_t value)
{
    before_value();
    out_ += std::to_string(value);
}

// A non-finite number still writes null, so the output stays well formed while finish reports the
// fault.
void Writer::float_number(float value)
{
    before_value();
    if (!std::isfinite(value)) {
        fail("cannot write the non-finite number " + std::to_string(value) + " in `" + last_key_ + "`");
        out_ += "null";
        return;
    }
    out_ += detail::format_float(value);
}

void Writer::double_number(double value)
{
    before_value();
    if (!std::isfinite(value)) {
        fail("cannot write the non-finite number " + std::to_string(value) + " in `" + last_key_ + "`");
        out_ += "null";
        return;
    }
    out_ += detail::format_double(value);
}

// Invalid UTF-8 is still written, byte for byte, and only marks the result as failed.
void Writer::string(std::string_view text)
{
    before_value();
    if (!base::is_utf8(text))
        fail("text in `" + last_key_ + "` is not valid UTF-8");
    append_escaped(out_, text);
}

void Writer::path(std::string_view text)
{
    before_value();
    if (!base::is_utf8(text))
        fail("path contains invalid UTF-8 characters");
    append_escaped(out_, text);
}

// Only the first fault is kept. Later ones are dropped.
void Writer::fail(std::string message)
{
    if (!fault_)
        fault_ = std::move(message);
}

// On success the buffer is moved out, so a second call returns whatever is left of out_. The error
// carries a default position.
std::expected<std::string, Error> Writer::finish()
{
    if (fault_)
        return std::unexpected(Error { *fault_, {} });
    return std::move(out_);
}

void write(Writer& writer, bool value) { writer.boolean(value); }
void write(Writer& writer, std::uint8_t value) { writer.unsigned_number(value); }
void write(Writer& writer, std::uint16_t value) { writer.unsigned_number(value); }
void write(Writer& writer, std::uint32_t value) { writer.unsigned_number(value); }
void write(Writer& writer, std::uint64_t value) { writer.unsigned_number(value); }
void write(Writer& writer, std::int32_t value) { writer.signed_number(value); }
void write(Writer& writer, std::int64_t value) { writer.signed_number(value); }
void write(Writer& writer, float value) { writer.float_number(value); }
void write(Writer& writer, double value) { writer.double_number(value); }
void write(Writer& writer, std::string_view text) { writer.string(text); }
void write(Writer& writer, const std::string& text) { writer.string(text); }
void write(Writer& writer, const char* text) { writer.string(text); }

}
