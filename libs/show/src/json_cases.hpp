#pragma once

#include "kelvra/base/json_write.hpp"

#include <string_view>

namespace kelvra::show {

// A union case with one named field, written {"Case":{"field":value}}.
template <typename WriteValue>
void write_case_with_field(json::Writer& writer, std::string_view name, std::string_view field, WriteValue write_value)
{
    writer.begin_object();
    writer.key(name);
    writer.begin_object();
    writer.key(field);
    write_value();
    writer.end_object();
    writer.end_object();
}

}
