/*
 * Holds the lyrics of a demo song in a bracketed-section text format and builds a song from such
 * lyrics by parsing them into the given title and naming one fixed author.
 */
#include "kelvra/appcore/practice/demo.hpp"

#include "kelvra/lyrics/parse.hpp"

namespace kelvra::appcore::demo {

// Each section starts with a bracketed header and sections are separated by blank lines; the final
// header has no lines of its own beneath it.
const std::string_view morgenlys_lyrics = "[Vers 1]\n"
                                          "Morgenlyset bryter frem\n"
                                          "over åser, over hjem\n"
                                          "stille våkner alt som bor\n"
                                          "under himlens vide jord\n"
                                          "\n"
                                          "[Refreng]\n"
                                          "Takk for dagen som er ny\n"
                                          "takk for sol bak grå en sky\n"
                                          "alt vi har, er gitt av deg\n"
                                          "du går med oss hele veien\n"
                                          "\n"
                                          "[Vers 2]\n"
                                          "Fuglen synger på sin gren\n"
                                          "dugg som glitrer, klar og ren\n"
                                          "hjertet kjenner fred og ro\n"
                                          "her får håp og glede gro\n"
                                          "\n"
                                          "[Refreng]";

model::Song song(std::string title, std::string_view lyrics)
{
    // Whatever authors the parse found are replaced by the single fixed name.
    model::Song song = lyrics::parse_with(lyrics, true).into_song(std::move(title));
    song.meta.authors = { "Kelvra" };
    return song;
}

}
