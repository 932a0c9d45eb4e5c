#pragma once

// Writing records as JSON text: keys in the order the writer is given them,
// pretty (two-space indent, one member or element a line) or compact.

#include "kelvra/base/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::json {

enum class Layout { Pretty, Compact };

class Writer {
public:
    explicit Writer(Layout layout = Layout::Pretty);

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void unsigned_number(std::uint64_t value);
    void signed_number(std::int64_t value);
    // Shortest text that reads back to the same 32-bit float, with ".0" on
    // whole numbers.
    void float_number(float value);
    void double_number(double value);
    void string(std::string_view text);
    // A file path: like a string, with the path's own message when the bytes
    // are not UTF-8.
    void path(std::string_view text);

    // The text, or the first fault met: a number that is not finite, or text
    // that is not UTF-8. Nothing that cannot be read back is ever returned.
    std::expected<std::string, Error> finish();

private:
    struct Level {
        bool object = false;
        std::size_t count = 0;
    };

    void before_value();
    void new_line();
    void fail(std::string message);
    void close(char bracket);

    Layout layout_;
    std::string out_;
    std::vector<Level> levels_;
    std::string last_key_;
    bool after_key_ = false;
    std::optional<std::string> fault_;
};

void write(Writer& writer, bool value);
void write(Writer& writer, std::uint8_t value);
void write(Writer& writer, std::uint16_t value);
void write(Writer& writer, std::uint32_t value);
void write(Writer& writer, std::uint64_t value);
void write(Writer& writer, std::int32_t value);
void write(Writer& writer, std::int64_t value);
void write(Writer& writer, float value);
void write(Writer& writer, double value);
void write(Writer& writer, std::string_view text);
void write(Writer& writer, const std::string& text);
void write(Writer& writer, const char* text);

template <typename T>
void write(Writer& writer, const std::optional<T>& value)
{
    if (value)
        write(writer, *value);
    else
        writer.null();
}

template <typename T>
void write(Writer& writer, const std::vector<T>& values)
{
    writer.begin_array();
    for (const T& value : values)
        write(writer, value);
    writer.end_array();
}

// Writes one record with `write(writer, record)` and returns the text.
template <typename T>
std::expected<std::string, Error> write_text(const T& record, Layout layout = Layout::Pretty)
{
    Writer writer(layout);
    write(writer, record);
    return writer.finish();
}

}
