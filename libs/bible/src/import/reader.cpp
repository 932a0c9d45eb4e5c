/*
 * Reads a stream in 8 KiB blocks into the XML parser through `Driver<Format>`. The driver
 * lower-cases element names, keeps the open-element path and checks the size estimate after every
 * event. A handler refusal, a parse error or a read failure ends with an error. So does a document
 * that stored no verses. Otherwise metadata is applied and the collected translation is returned.
 */
#include "kelvra/bible/import.hpp"

#include <array>

namespace kelvra::bible::import {

namespace {

constexpr std::size_t read_block = 8 * 1024;

// Turns the XML layer's events into a format handler's calls, keeping the
// path of open elements, and stops the parse on the handler's refusal or
// once the translation has grown past what a translation file may hold.
template <typename Format>
class Driver final : public xml::Handler {
public:
    xml::Flow start_element(std::string_view raw, std::span<const xml::Attribute> attributes) override
    {
        // The path gets the name before the handler runs, so `depth()` includes the element being
        // opened.
        set_name(name_, raw);
        path_.push(name_);
        if (auto started = format.start(name_, attributes, path_); !started) {
            refusal = std::move(started.error());
            return xml::Flow::Stop;
        }
        return checked();
    }

    xml::Flow end_element(std::string_view raw) override
    {
        set_name(name_, raw);
        // The handler runs before the pop, so the closing element is still on the path.
        format.end(name_, path_);
        path_.pop();
        return checked();
    }

    xml::Flow text(std::string_view text) override
    {
        // Text outside the root element is not passed on.
        if (path_.depth() > 0)
            format.text(text, path_);
        return checked();
    }

    Format format;
    std::optional<ImportError> refusal;

private:
    xml::Flow checked()
    {
        if (format.size_estimate() <= max_translation_bytes)
            return xml::Flow::Proceed;
        refusal = ImportError::of(ImportError::Kind::TooLarge);
        return xml::Flow::Stop;
    }

    Path path_;
    std::string name_;
};

ImportError xml_error(const xml::XmlError& error)
{
    return ImportError::of(ImportError::Kind::Xml, xml::to_string(error));
}

template <typename Format>
std::expected<Translation, ImportError> read_with(std::istream& in)
{
    Driver<Format> driver;
    xml::Parser parser(driver);
    std::array<char, read_block> block {};
    // The last short read is still fed, since `gcount` reports it even when the stream hits end of
    // file.
    while (!driver.refusal && in) {
        in.read(block.data(), block.size());
        const auto count = static_cast<std::size_t>(in.gcount());
        if (auto fed = parser.feed(std::string_view(block.data(), count)); !fed)
            return std::unexpected(xml_error(fed.error()));
    }
    // A refusal is reported ahead of read or parse errors, since it is why feeding stopped.
    if (driver.refusal)
        return std::unexpected(*driver.refusal);
    if (in.bad())
        return std::unexpected(ImportError::of(ImportError::Kind::Xml, "the file could not be read"));
    if (auto finished = parser.finish(); !finished)
        return std::unexpected(xml_error(finished.error()));
    Collected& collected = driver.format.collected;
    if (collected.verses == 0)
        return std::unexpected(ImportError::of(ImportError::Kind::NoVerses));
    // Metadata is applied only once verses exist, so an empty import never gets a name or id.
    collected.meta.apply(collected.translation);
    return std::move(collected.translation);
}

}

std::expected<Translation, ImportError> read_osis(std::istream& in)
{
    return read_with<osis::Osis>(in);
}

std::expected<Translation, ImportError> read_zefania(std::istream& in)
{
    return read_with<zefania::Zefania>(in);
}

}
