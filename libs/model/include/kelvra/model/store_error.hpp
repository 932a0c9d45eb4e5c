#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace kelvra::model {

// The error of every read and write of the library store. Its text form
// (`to_string`) is what callers show or log.
struct StoreError {
    enum class Kind {
        Io,     // "i/o error: {}"
        Parse,  // "cannot parse {}: {}"
        TooNew, // "{} was written by a newer version of Kelvra (schema {})"
    };
    Kind kind = Kind::Io;
    std::error_code code;  // Io: the system's error
    std::string message;   // Io: the error's description; Parse: the reader's or writer's
    std::filesystem::path path; // Parse, TooNew: the item file
    std::uint32_t schema = 0;   // TooNew: the number found

    static StoreError io(std::error_code code);
    static StoreError io(std::error_code code, std::string message);
    static StoreError parse(std::filesystem::path path, std::string message);
    static StoreError too_new(std::filesystem::path path, std::uint32_t schema);
};

std::string to_string(const StoreError& error);

// A path as the store's texts show it: bytes that are not UTF-8 become U+FFFD.
std::string display_path(const std::filesystem::path& path);

}
