/*
 * Gives tests a scratch folder that lasts as long as its TempFolder object, plus whole-file read
 * and write helpers in binary mode so line endings pass through unchanged.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kelvra::usage::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to live in a writable
        // buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-usage-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

inline void write_file(const std::filesystem::path& path, const std::string& text)
{
    // Parent folders are made first, so tests can write into usage/ before any log code has
    // created it.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}
