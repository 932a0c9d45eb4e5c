#pragma once

// Helpers for the record tests: fixtures, and reading and writing records
// with their texts.

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>

namespace kelvra::model::record_testing {

// The whole text of a file in tests/data.
inline std::string fixture(const char* name)
{
    std::ifstream file(std::string(KELVRA_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The record read from the text; a failure fails the test.
template <typename T>
T read_ok(std::string_view text)
{
    const auto record = json::read_text<T>(text);
    EXPECT_TRUE(record) << text << ": " << record.error().text();
    return record.value_or(T {});
}

// The error text of reading the text, or "no error".
template <typename T>
std::string error_of(std::string_view text)
{
    const auto record = json::read_text<T>(text);
    return record ? std::string("no error") : record.error().text();
}

template <typename T>
std::string compact(const T& record)
{
    return *json::write_text(record, json::Layout::Compact);
}

}
