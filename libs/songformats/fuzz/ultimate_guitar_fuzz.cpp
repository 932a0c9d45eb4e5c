// Any page is searched for a tab, and any markup converts to ChordPro that
// the ChordPro reader never refuses for an open directive.
#include "kelvra/songformats/chordpro.hpp"
#include "kelvra/songformats/ultimate_guitar.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using kelvra::songformats::SongFormatError;
namespace ug = kelvra::songformats::ultimate_guitar;

void check(const ug::UgTab& tab)
{
    const auto song = kelvra::songformats::chordpro::parse(ug::to_chordpro(tab));
    if (!song && song.error().kind == SongFormatError::Kind::UnterminatedDirective)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto tab = ug::tab_from_page(text))
        check(*tab);
    const std::size_t split = text.find('\x01');
    check(ug::UgTab { std::string(text.substr(0, std::min(split, text.size()))), "artist", std::string(text) });
    return 0;
}
