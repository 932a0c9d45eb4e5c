// Feeds arbitrary text to the JSON reader and to the reader of every item
// record: each input must come back as a value or a clean error, and what
// was read must write out and read back the same.
#include "kelvra/base/json_value.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"
#include "kelvra/model/theme.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace kelvra;

void check_document(std::string_view text)
{
    auto value = json::parse(text);
    if (!value)
        return;
    // Trees compare as the maps a reader builds, each key once.
    json::collapse_repeated_keys(*value);
    json::Writer writer(json::Layout::Pretty);
    json::write(writer, *value);
    const auto written = writer.finish();
    if (!written)
        std::abort();
    auto again = json::parse(*written);
    if (!again)
        std::abort();
    json::collapse_repeated_keys(*again);
    if (!json::equal(*value, *again))
        std::abort();
}

template <typename T>
void check_record(std::string_view text)
{
    const std::filesystem::path path = "/library/item.json";
    const auto record = model::parse_item<T>(path, text);
    if (!record)
        return;
    // A record read from a file always writes; only what the writer refuses
    // itself (a value no file may hold) may stop here.
    const auto written = json::write_text(*record);
    if (!written)
        return;
    // Writing may bring an older record up to date, so what was written
    // must read back to a record that writes the very same text.
    const auto again = model::parse_item<T>(path, *written);
    if (!again)
        std::abort();
    const auto rewritten = json::write_text(*again);
    if (!rewritten || *rewritten != *written)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_document(text);
    check_record<model::Song>(text);
    check_record<model::Service>(text);
    check_record<model::Theme>(text);
    check_record<model::Deck>(text);
    check_record<model::Presentation>(text);
    check_record<model::MediaItem>(text);
    return 0;
}
