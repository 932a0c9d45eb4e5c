/*
 * Builds the store's error values and turns them into text for display. Each factory starts from a
 * default StoreError and fills only the fields its kind uses: code and message for Io, path and
 * message for Parse, and path and schema for TooNew. to_string picks the wording by kind. A kind
 * outside the switch falls back to the Io wording. Paths go through display_path, which converts
 * the native bytes to UTF-8 lossily so any path can be printed.
 */
#include "kelvra/model/store_error.hpp"
#include "store_internal.hpp"

#include "kelvra/base/utf8.hpp"

#include <fmt/core.h>

namespace kelvra::model {

StoreError StoreError::io(std::error_code code)
{
    return io(code, code.message());
}

StoreError StoreError::io(std::error_code code, std::string message)
{
    StoreError error;
    error.kind = Kind::Io;
    error.code = code;
    error.message = std::move(message);
    return error;
}

StoreError StoreError::parse(std::filesystem::path path, std::string message)
{
    StoreError error;
    error.kind = Kind::Parse;
    error.path = std::move(path);
    error.message = std::move(message);
    return error;
}

StoreError StoreError::too_new(std::filesystem::path path, std::uint32_t schema)
{
    StoreError error;
    error.kind = Kind::TooNew;
    error.path = std::move(path);
    error.schema = schema;
    return error;
}

std::string to_string(const StoreError& error)
{
    switch (error.kind) {
    case StoreError::Kind::Io:
        return "i/o error: " + error.message;
    case StoreError::Kind::Parse:
        return fmt::format("cannot parse {}: {}", display_path(error.path), error.message);
    case StoreError::Kind::TooNew:
        return fmt::format("{} was written by a newer version of Kelvra (schema {})", display_path(error.path),
                           error.schema);
    }
    return "i/o error: " + error.message;
}

std::string display_path(const std::filesystem::path& path)
{
    return base::lossy_utf8(path.native());
}

}
