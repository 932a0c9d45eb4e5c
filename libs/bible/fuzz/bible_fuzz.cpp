// Feeds arbitrary bytes to the OSIS and Zefania readers, to the reference
// parser and to the passage page reader: every input must give a result or a
// clean error. An imported translation must survive its own file, parsed
// ranges must run forwards and write back as text, and page verses are never
// empty.
#include "kelvra/bible/import.hpp"
#include "kelvra/bible/reference.hpp"
#include "kelvra/bible/youversion_html.hpp"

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

void check_page(std::string_view page)
{
    const auto verses = kelvra::bible::youversion::html::passage_verses(page, page.size() % 2 == 0, 7);
    if (!verses)
        return;
    for (const auto& [number, text] : *verses) {
        if (text.empty() || text.front() == ' ' || text.back() == ' ')
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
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
    case 2: check_reference(input); break;
    default: check_page(input);
    }
    return 0;
}
