/*
 * Reads a Color from a JSON array of four numbers in the order r, g, b, a, and writes it back as
 * that same array.
 */
#include "kelvra/model/color.hpp"

namespace kelvra::model {

json::Status read(const json::Value& value, Color& out)
{
    constexpr std::string_view expected = "an array of length 4";
    if (value.kind != json::Kind::Array)
        return std::unexpected(json::invalid_type(value, expected));
    // Pointers let the loop fill the channels by index, and the status of the first item that
    // fails is returned as it is.
    std::uint8_t* const components[] = { &out.r, &out.g, &out.b, &out.a };
    for (std::size_t i = 0; i < value.items.size() && i < 4; ++i) {
        if (json::Status status = json::read(value.items[i], *components[i]); !status)
            return status;
    }
    // The count is checked only after the items, so a bad item among the first four is reported
    // first, and items past the fourth are never read.
    if (value.items.size() != 4)
        return std::unexpected(json::invalid_length(value.items.size(), expected, value.end));
    return {};
}

void write(json::Writer& writer, const Color& color)
{
    writer.begin_array();
    writer.unsigned_number(color.r);
    writer.unsigned_number(color.g);
    writer.unsigned_number(color.b);
    writer.unsigned_number(color.a);
    writer.end_array();
}

}
