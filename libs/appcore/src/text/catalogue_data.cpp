// The two catalogue files are placed into read-only data as they are, so the
// program carries them without a generated source or a copy at start-up.

#include "text/catalogue_data.hpp"

asm(".section .rodata\n"
    ".balign 16\n"
    "kelvra_catalogue_en_begin:\n"
    ".incbin \"" KELVRA_CATALOGUE_DIR "/en.txt\"\n"
    "kelvra_catalogue_en_end:\n"
    ".balign 16\n"
    "kelvra_catalogue_nb_begin:\n"
    ".incbin \"" KELVRA_CATALOGUE_DIR "/nb.txt\"\n"
    "kelvra_catalogue_nb_end:\n"
    ".globl kelvra_catalogue_en_begin, kelvra_catalogue_en_end\n"
    ".globl kelvra_catalogue_nb_begin, kelvra_catalogue_nb_end\n"
    ".hidden kelvra_catalogue_en_begin, kelvra_catalogue_en_end\n"
    ".hidden kelvra_catalogue_nb_begin, kelvra_catalogue_nb_end\n"
    ".previous\n");

extern "C" {
extern const char kelvra_catalogue_en_begin[];
extern const char kelvra_catalogue_en_end[];
extern const char kelvra_catalogue_nb_begin[];
extern const char kelvra_catalogue_nb_end[];
}

namespace kelvra::appcore::i18n {

std::string_view english_catalogue_text()
{
    return {kelvra_catalogue_en_begin, kelvra_catalogue_en_end};
}

std::string_view norwegian_catalogue_text()
{
    return {kelvra_catalogue_nb_begin, kelvra_catalogue_nb_end};
}

}
