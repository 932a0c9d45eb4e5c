/*
 * Compares, searches, normalises and writes JSON value trees. Objects may hold repeated keys.
 * Equality treats an object as the map a reader builds, where each key's last value wins.
 * collapse_repeated_keys rewrites the tree into that form in place. find, however, returns the
 * first member with a key, so it matches the reader's view only after collapsing.
 */
#include "kelvra/base/json_value.hpp"

#include <algorithm>
#include <unordered_map>

namespace kelvra::json {

namespace {

// Where each key first stands among the members.
using FirstPlaces = std::unordered_map<std::string_view, std::size_t>;

// Each key's last value: the map a reader builds from the members.
std::unordered_map<std::string_view, const Value*> last_values(const std::vector<Member>& members)
{
    std::unordered_map<std::string_view, const Value*> values;
    values.reserve(members.size());
    for (const Member& member : members)
        values.insert_or_assign(member.key, &member.value);
    return values;
}

// Member order and earlier duplicates are ignored. For example, {"a":1,"a":2} equals {"a":2}, and
// {"a":1,"b":2} equals {"b":2,"a":1}.
bool equal_members(const Value& a, const Value& b)
{
    const auto ours = last_values(a.members);
    const auto theirs = last_values(b.members);
    if (ours.size() != theirs.size())
        return false;
    return std::ranges::all_of(ours, [&](const auto& entry) {
        const auto found = theirs.find(entry.first);
        return found != theirs.end() && equal(*entry.second, *found->second);
    });
}

}

// Kinds must match exactly, so unsigned 1 and signed 1 differ. Float comparison uses ==, which
// makes NaN unequal to itself and 0.0 equal to -0.0. Arrays must have the same length and
// pairwise-equal items.
bool equal(const Value& a, const Value& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Kind::Null: return true;
    case Kind::Bool: return a.boolean == b.boolean;
    case Kind::Unsigned: return a.unsigned_number == b.unsigned_number;
    case Kind::Signed: return a.signed_number == b.signed_number;
    case Kind::Float: return a.float_number == b.float_number;
    case Kind::String: return a.text == b.text;
    case Kind::Array: return std::ranges::equal(a.items, b.items, equal);
    case Kind::Object: return equal_members(a, b);
    }
    return false;
}

// Linear scan that returns the first member with the key, or null when the object has none.
const Value* find(const Value& object, std::string_view key)
{
    for (const Member& member : object.members) {
        if (member.key == key)
            return &member.value;
    }
    return nullptr;
}

// Each key keeps the place of its first occurrence and the value of its last. For example,
// {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}. Array items and member values are collapsed
// recursively, including values that are later overwritten.
void collapse_repeated_keys(Value& value)
{
    for (Value& item : value.items)
        collapse_repeated_keys(item);
    if (value.members.empty())
        return;
    std::vector<Member> kept;
    // The kept keys are owned by `kept`, whose members never move while it
    // only grows within its reserved size.
    kept.reserve(value.members.size());
    FirstPlaces places;
    places.reserve(value.members.size());
    for (Member& member : value.members) {
        collapse_repeated_keys(member.value);
        // The map's views refer to keys held in `kept`, so lookups stay valid as long as `kept`
        // does not reallocate.
        const auto found = places.find(member.key);
        if (found != places.end()) {
            kept[found->second].value = std::move(member.value);
            continue;
        }
        kept.push_back(std::move(member));
        places.emplace(kept.back().key, kept.size() - 1);
    }
    value.members = std::move(kept);
}

// Float values go out as doubles, so a non-finite one records a fault on the writer.
void write(Writer& writer, const Value& value)
{
    switch (value.kind) {
    case Kind::Null: writer.null(); return;
    case Kind::Bool: writer.boolean(value.boolean); return;
    case Kind::Unsigned: writer.unsigned_number(value.unsigned_number); return;
    case Kind::Signed: writer.signed_number(value.signed_number); return;
    case Kind::Float: writer.double_number(value.float_number); return;
    case Kind::String: writer.string(value.text); return;
    case Kind::Array:
        writer.begin_array();
        for (const Value& item : value.items)
            write(writer, item);
        writer.end_array();
        return;
    case Kind::Object:
        writer.begin_object();
        for (const Member& member : value.members) {
            writer.key(member.key);
            write(writer, member.value);
        }
        writer.end_object();
        return;
    }
}

}
