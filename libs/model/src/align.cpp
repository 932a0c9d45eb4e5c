#include "kelvra/model/align.hpp"

namespace kelvra::model {

namespace {

constexpr std::string_view align_names[] = { "left", "center", "right" };
constexpr std::string_view valign_names[] = { "top", "center", "bottom" };

}

json::Status read(const json::Value& value, Align& out)
{
    const auto index = json::read_name(value, align_names, "enum Align");
    if (!index)
        return std::unexpected(index.error());
    out = static_cast<Align>(*index);
    return {};
}

void write(json::Writer& writer, Align align)
{
    writer.string(align_names[static_cast<std::size_t>(align)]);
}

json::Status read(const json::Value& value, VAlign& out)
{
    const auto index = json::read_name(value, valign_names, "enum VAlign");
    if (!index)
        return std::unexpected(index.error());
    out = static_cast<VAlign>(*index);
    return {};
}

void write(json::Writer& writer, VAlign align)
{
    writer.string(valign_names[static_cast<std::size_t>(align)]);
}

}
