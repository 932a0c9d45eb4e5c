/*
 * Loads libheif by the soname of the header's major version and binds the functions used for
 * reading HEIC and HEIF. If the library or any function is missing it logs once and yields
 * nothing. It calls `heif_init` before handing the table out, and keeps the result in a static for
 * the process.
 */
#include "libraries/heif_library.hpp"

#include "libraries/shared_library.hpp"

#include <optional>
#include <string>

namespace kelvra::media {

namespace {

std::optional<HeifLibrary> load_heif()
{
    // LIBHEIF_NUMERIC_VERSION keeps the major version in its top byte, so shifting right by 24
    // leaves just the major.
    auto library = SharedLibrary::open("libheif.so." + std::to_string(LIBHEIF_NUMERIC_VERSION >> 24));
    if (!library) {
        log_missing_library("opening HEIC and HEIF pictures", library.error());
        return std::nullopt;
    }
    HeifLibrary calls {};
#define KELVRA_BIND(function) library->bind(#function, calls.function)
    KELVRA_BIND(heif_check_filetype);
    KELVRA_BIND(heif_context_alloc);
    KELVRA_BIND(heif_context_free);
    KELVRA_BIND(heif_context_get_primary_image_handle);
    KELVRA_BIND(heif_context_read_from_memory_without_copy);
    KELVRA_BIND(heif_decode_image);
    KELVRA_BIND(heif_image_get_height);
    KELVRA_BIND(heif_image_get_plane_readonly);
    KELVRA_BIND(heif_image_get_width);
    KELVRA_BIND(heif_image_handle_get_height);
    KELVRA_BIND(heif_image_handle_get_width);
    KELVRA_BIND(heif_image_handle_has_alpha_channel);
    KELVRA_BIND(heif_image_handle_release);
    KELVRA_BIND(heif_image_release);
    KELVRA_BIND(heif_init);
#undef KELVRA_BIND
    // A single missing function drops the whole table.
    if (const std::string missing = library->missing(); !missing.empty()) {
        log_missing_library("opening HEIC and HEIF pictures", missing);
        return std::nullopt;
    }
    // libheif finds its codecs once per process.
    calls.heif_init(nullptr);
    return calls;
}

}

const HeifLibrary* heif_library()
{
    // Initialised once, thread-safely; a failed load is not retried.
    static const std::optional<HeifLibrary> loaded = load_heif();
    return loaded ? &*loaded : nullptr;
}

}
