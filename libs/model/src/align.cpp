/*
 * Reads and writes Align and VAlign as JSON strings through one name table each, so reading and
 * writing use the same words.
 */
#include "kelvra/model/align.hpp"

#include "record_read.hpp"

namespace kelvra::model {

namespace {

constexpr std::string_view align_names[] = { "left", "center", "right" };
constexpr std::string_view valign_names[] = { "top", "center", "bottom" };

}

json::Status read(const json::Value& value, Align& out)
{
    return read_enum(value, out, align_names, "enum Align");
}

void write(json::Writer& writer, Align align)
{
    // Indexes the table by the enum's value, so each table's order must follow its enum's
    // declaration order.
    writer.string(align_names[static_cast<std::size_t>(align)]);
}

json::Status read(const json::Value& value, VAlign& out)
{
    return read_enum(value, out, valign_names, "enum VAlign");
}

void write(json::Writer& writer, VAlign align)
{
    writer.string(valign_names[static_cast<std::size_t>(align)]);
}

}
