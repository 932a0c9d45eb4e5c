#pragma once

// Replacing a file in one step: readers see either the old file or the whole
// new one, never a part of it, even after a crash or a power cut.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvra::base {

struct WriteError {
    enum class Kind {
        NoParent, // the path names no file inside a folder; `message` is the path
        Io,       // a system call failed; `message` is the system's text
    };
    Kind kind = Kind::Io;
    std::string message;
};

// The system's text for an error number in the form the program reports it
// everywhere: "Permission denied (os error 13)".
std::string system_error_text(int error_number);

// Writes the bytes to ".{uuid}.tmp" (a fresh random version-4 UUID) beside the
// target, created with permission bits 0666 before the umask, syncs it to the
// disk, renames it over the target and syncs the folder, so the rename itself
// survives a power cut. On a failure the temporary file is removed and the
// target is left as it was. A file that holds a secret passes the stricter
// permission bits it must be created with.
std::expected<void, WriteError> write_atomic(
    const std::filesystem::path& path, std::string_view bytes, unsigned permissions = 0666);

}
