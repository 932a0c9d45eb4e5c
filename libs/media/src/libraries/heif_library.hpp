#pragma once

// libheif, loaded on first use rather than at start.

#include <libheif/heif.h>

namespace kelvra::media {

struct HeifLibrary {
    decltype(&::heif_check_filetype) heif_check_filetype;
    decltype(&::heif_context_alloc) heif_context_alloc;
    decltype(&::heif_context_free) heif_context_free;
    decltype(&::heif_context_get_primary_image_handle) heif_context_get_primary_image_handle;
    decltype(&::heif_context_read_from_memory_without_copy) heif_context_read_from_memory_without_copy;
    decltype(&::heif_decode_image) heif_decode_image;
    decltype(&::heif_image_get_height) heif_image_get_height;
    decltype(&::heif_image_get_plane_readonly) heif_image_get_plane_readonly;
    decltype(&::heif_image_get_width) heif_image_get_width;
    decltype(&::heif_image_handle_get_height) heif_image_handle_get_height;
    decltype(&::heif_image_handle_get_width) heif_image_handle_get_width;
    decltype(&::heif_image_handle_has_alpha_channel) heif_image_handle_has_alpha_channel;
    decltype(&::heif_image_handle_release) heif_image_handle_release;
    decltype(&::heif_image_release) heif_image_release;
    decltype(&::heif_init) heif_init;
};

// The library, loaded and started (its codecs found) by the first call from
// any thread. Null when it cannot be loaded: one "[media] " line says why,
// and HEIC and HEIF pictures do not open.
const HeifLibrary* heif_library();

}
