// Feeds arbitrary bytes to the OSIS and Zefania readers and to the reference
// parser: every input must give a result or a clean error. An imported
// translation must survive its own file, and parsed ranges must run forwards
// and write back as text.
#include "kelvra/bible/import.hpp"
#include "kelvra/bible/reference.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void check_import(const kelvra::bible::Translation& translation)
{
    const auto again = kelvra::bible::Translation::from_json(translation.to_json());
    if (!again || *again != translation)
        std::abort();
}

void check_reference(std::string_view text)
{
    const auto ranges = kelvra::bible::parse_reference(text);
    if (!ranges)
        return;
    for (const kelvra::bible::RefRange& range : *ranges) {
        if (range.end.chapter < range.start.chapter)
            std::abort();
    }
    for (const auto lang : { kelvra::bible::Lang::Nb, kelvra::bible::Lang::En }) {
        if (kelvra::bible::format_references(*ranges, lang, true).empty())
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        std::istringstream in(input);
        if (auto translation = kelvra::bible::import::read_osis(in))
            check_import(*translation);
        break;
    }
    case 1: {
        std::istringstream in(input);
        if (auto translation = kelvra::bible::import::read_zefania(in))
            check_import(*translation);
        break;
    }
    default: check_reference(input);
    }
    return 0;
}
