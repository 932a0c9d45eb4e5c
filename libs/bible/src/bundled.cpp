/*
 * Builds three compressed translation files into the binary and inflates them when asked. `load`
 * inflates a whole stream within `max_translation_bytes` and parses it. `load_names` inflates only
 * until the books key shows up, closes that head as a translation with no books and parses it. If
 * that fails, it falls back to a full load with the books cleared. `load_all` runs one thread per
 * translation, keeps the ones that load in their given order and logs the rest.
 */
#include "kelvra/bible/bundled.hpp"

#include "kelvra/base/embed.hpp"
#include "kelvra/base/log.hpp"
#include "translation_bytes.hpp"

#include <zlib.h>

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

// The packed translations are made in the build folder KELVRA_BUNDLED_DIR.
#define KELVRA_EMBED_BIBLE(symbol, file) KELVRA_EMBED_FILE(symbol, KELVRA_BUNDLED_DIR "/" file)

KELVRA_EMBED_BIBLE(kelvra_bible_no1930, "no1930.z")
KELVRA_EMBED_BIBLE(kelvra_bible_smb1921, "smb1921.z")
KELVRA_EMBED_BIBLE(kelvra_bible_web, "web.z")

namespace kelvra::bible {

namespace {

LoadError too_large()
{
    return LoadError::of(LoadError::Kind::TooLarge);
}

// Inflates the stream into `out` until it ends, `enough(out)` holds or `out`
// passes `limit`; the zlib status of the last step.
int inflate_into(std::span<const std::byte> data, std::size_t limit, std::size_t step, std::string& out,
                 const std::function<bool(std::string_view)>& enough)
{
    z_stream stream {};
    // An init failure comes back as `Z_STREAM_ERROR`, a status that is never `Z_STREAM_END`, so
    // callers treat it as failure.
    if (inflateInit(&stream) != Z_OK)
        return Z_STREAM_ERROR;
    // zlib's input pointer is non-const, but inflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    // `enough` is checked before each step, so inflation stops as soon as the caller has what it
    // needs.
    while (status == Z_OK && !enough(out)) {
        // Room is capped at `step` and at one byte past `limit`, so output can go over the limit
        // by exactly one byte, which is how overflow shows. With limit 10 and 10 bytes held, room
        // is 1. The loop never starts a step with more than `limit` bytes, so this subtraction
        // cannot wrap.
        const std::size_t room = std::min<std::size_t>(limit + 1 - out.size(), step);
        if (room == 0)
            break;
        const std::size_t used = out.size();
        out.resize(used + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        // Shrinks the buffer back to the bytes inflate actually wrote.
        out.resize(used + room - stream.avail_out);
        if (out.size() > limit)
            break;
    }
    inflateEnd(&stream);
    return status;
}

// The whole stream inflated, or nothing when it is damaged, ends early or
// would pass the limit.
std::optional<std::string> inflate_limited(std::span<const std::byte> data, std::size_t limit)
{
    std::string out;
    // Inflates in 1 MiB steps. `enough` never holds, so only the stream's end, an error or the
    // limit stops it.
    const int status = inflate_into(data, limit, 1 << 20, out, [](std::string_view) { return false; });
    // Anything short of a clean stream end, such as truncated input, gives nothing, as does one
    // byte past the limit.
    if (status != Z_STREAM_END || out.size() > limit)
        return std::nullopt;
    return out;
}

}

std::expected<Translation, LoadError> Bundled::load() const
{
    std::optional<std::string> text = inflate_limited(data, max_translation_bytes);
    if (!text)
        return std::unexpected(too_large());
    return translation_from_bytes(*text);
}

std::expected<Translation, LoadError> Bundled::load_names() const
{
    // The file writes the names first and the books last, so the start of
    // the stream up to the books, closed with no books, is a translation of
    // its own.
    constexpr std::string_view books_key = R"(,"books":)";
    // At most 1 MiB of head, inflated in 16 KiB steps, so reading the names costs little even for
    // a large file.
    constexpr std::size_t names_limit = 1 << 20;
    std::string head;
    (void)inflate_into(data, names_limit, 16 << 10, head,
                       [&](std::string_view out) { return out.find(books_key) != std::string_view::npos; });
    // A head `{"name":...,"books":[...` is cut at the key and closed as `{"name":...,"books":[]}`.
    // If it does not parse, the full load below is used instead.
    if (const std::size_t books = head.find(books_key); books != std::string::npos) {
        head.resize(books);
        head += R"(,"books":[]})";
        if (std::expected<Translation, LoadError> names = translation_from_bytes(head))
            return names;
    }
    // Fallback path: the whole translation is loaded, then only its books are dropped, so the
    // names match what a full load gives.
    std::expected<Translation, LoadError> whole = load();
    if (whole)
        whole->books.clear();
    return whole;
}

std::span<const Bundled> bundled_translations()
{
    // Built once; each id is paired with the start and end symbols of its embedded file.
    static const std::array<Bundled, 3> translations {
        Bundled { "no1930", { kelvra_bible_no1930, kelvra_bible_no1930_end } },
        Bundled { "smb1921", { kelvra_bible_smb1921, kelvra_bible_smb1921_end } },
        Bundled { "web", { kelvra_bible_web, kelvra_bible_web_end } },
    };
    return translations;
}

std::vector<Translation> load_all(std::span<const Bundled> translations)
{
    return load_all(translations, [](std::string_view) { return true; });
}

std::vector<Translation> load_all(std::span<const Bundled> translations,
                                  const std::function<bool(std::string_view id)>& whole)
{
    // One slot per translation. Each thread writes only its own preallocated slot, so threads
    // share no element.
    struct Outcome {
        std::optional<std::expected<Translation, LoadError>> result;
        bool panicked = false;
    };
    std::vector<Outcome> outcomes(translations.size());
    {
        std::vector<std::jthread> threads;
        threads.reserve(translations.size());
        for (std::size_t index = 0; index < translations.size(); ++index) {
            threads.emplace_back([&translations, &outcomes, &whole, index] {
                try {
                    const Bundled& bundled = translations[index];
                    // `whole` decides per id between a full load and a names-only load.
                    outcomes[index].result = whole(bundled.id) ? bundled.load() : bundled.load_names();
                } catch (const std::exception&) {
                    outcomes[index].panicked = true;
                }
            });
        }
    }
    std::vector<Translation> loaded;
    for (std::size_t index = 0; index < translations.size(); ++index) {
        Outcome& outcome = outcomes[index];
        // An empty result means the thread threw before assigning.
        if (outcome.panicked || !outcome.result) {
            base::log("[bible] loading bundled {} panicked\n", translations[index].id);
        } else if (!*outcome.result) {
            base::log("[bible] bundled {} does not load: {}", translations[index].id,
                      to_string(outcome.result->error()));
        } else {
            loaded.push_back(std::move(**outcome.result));
        }
    }
    return loaded;
}

}
