#pragma once

// The JSON document tree that every record reader works from. Objects keep
// their members in document order with repeated keys intact, numbers keep
// their kind (unsigned, signed, float), and every value knows where it
// stands in the text, so readers can report faults by line and column.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::json {

// Where reading stood: the line counted from 1 and the number of bytes read
// on that line. Line 0 means the place is not known.
struct Position {
    std::uint32_t line = 0;
    std::uint32_t column = 0;

    friend bool operator==(const Position&, const Position&) = default;
};

struct Error {
    std::string message;
    Position position;

    // The message followed by " at line {} column {}" when the place is known.
    std::string text() const;
};

enum class Kind : std::uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };

struct Member;

struct Value {
    Kind kind = Kind::Null;
    // Reading stood here just before the value's first byte and just after
    // its last one.
    Position begin;
    Position end;

    bool boolean = false;
    std::uint64_t unsigned_number = 0; // Unsigned: integers from 0 up
    std::int64_t signed_number = 0;    // Signed: negative integers
    double float_number = 0;           // Float: fractions, exponents, huge integers
    // String: the text. Float: empty, or the number as written when the
    // double lies halfway between two floats, so a float field can round it
    // once.
    std::string text;
    std::vector<Value> items;          // Array
    std::vector<Member> members;       // Object, in document order
};

struct Member {
    std::string key;
    Position key_end; // just after the key's closing quote
    Value value;
};

// Reads one JSON document; nothing but white space may follow it. Arrays and
// objects nested 128 deep are refused, so hostile input cannot exhaust the
// stack.
std::expected<Value, Error> parse(std::string_view text);

}
