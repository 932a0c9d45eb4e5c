/*
 * Reads and writes a saved passage as a JSON object holding its translation id and its ranges.
 * Reading first resets the passage, then hands each field of the two-field shape to the matching
 * reader by its index.
 */
#include "kelvra/appcore/bible/bible_records.hpp"

namespace kelvra::appcore {

namespace {

constexpr json::Field passage_fields[] = { { "translation" }, { "ranges" } };
constexpr json::RecordShape passage_shape { "struct SavedPassage", passage_fields, 2 };

}

json::Status read(const json::Value& value, SavedPassage& out)
{
    out = SavedPassage {};
    return json::read_record(value, passage_shape, [&](std::size_t field, const json::Value& v) -> json::Status {
        if (field == 0)
            return json::read(v, out.translation);
        return json::read(v, out.ranges);
    });
}

void write(json::Writer& writer, const SavedPassage& passage)
{
    writer.begin_object();
    writer.key("translation");
    json::write(writer, passage.translation);
    writer.key("ranges");
    json::write(writer, passage.ranges);
    writer.end_object();
}

}
