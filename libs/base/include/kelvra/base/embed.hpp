#pragma once

// Pulls a file into the object file with the assembler, which is far cheaper
// to build than a byte array in C++ source. `path` is a string literal naming
// the file (an absolute path the build gives); the bytes are
// [symbol, symbol_end).

#include <cstddef>

#define KELVRA_EMBED_FILE(symbol, path)                                                                               \
    __asm__(".section .rodata\n"                                                                                      \
            ".balign 16\n"                                                                                            \
            ".globl " #symbol "\n"                                                                                    \
            ".hidden " #symbol "\n" #symbol ":\n"                                                                     \
            ".incbin \"" path "\"\n"                                                                                  \
            ".globl " #symbol "_end\n"                                                                                \
            ".hidden " #symbol "_end\n" #symbol "_end:\n"                                                             \
            ".previous\n");                                                                                           \
    extern "C" const std::byte symbol[];                                                                              \
    extern "C" const std::byte symbol##_end[];
