#include "kelvra/bible/version.hpp"

#include "text/unicode_text.hpp"

#include <fmt/format.h>

namespace kelvra::bible {

namespace {

constexpr json::Field version_fields[] = {
    { "id" },
    { "abbreviation" },
    { "localized_abbreviation", false },
    { "title", false },
    { "localized_title", false },
    { "language_tag", false },
    { "copyright", false },
    { "promotional_content", false },
    { "books", false },
};
constexpr json::RecordShape version_shape { "struct Version", version_fields, 9 };

bool is_blank(std::string_view text)
{
    return trim(text).empty();
}

std::optional<std::string> trimmed_unless_blank(const std::optional<std::string>& text)
{
    if (!text || is_blank(*text))
        return std::nullopt;
    return std::string(trim(*text));
}

}

std::string Version::name() const
{
    // Example: a localized title of "  " counts as blank, so title is used.
    return is_blank(localized_title) ? title : localized_title;
}

std::string Version::abbrev() const
{
    return is_blank(localized_abbreviation) ? abbreviation : localized_abbreviation;
}

std::string Version::attribution() const
{
    // Both optional lines are trimmed before use. When neither has text, the result is "Name
    // (Abbrev)" built from the two fallbacks above.
    if (std::optional<std::string> line = trimmed_unless_blank(copyright))
        return *line;
    if (std::optional<std::string> line = trimmed_unless_blank(promotional_content))
        return *line;
    return fmt::format("{} ({})", name(), abbrev());
}

Translation Version::translation() const
{
    Translation shell = Translation::create(fmt::format("youversion-{}", id), name(), abbrev(), language_tag);
    shell.copyright = attribution();
    return shell;
}

json::Status read(const json::Value& value, Version& out)
{
    // Resetting first means a field the callback is never called for keeps its default value, not
    // a value from an earlier read into the same object.
    out = Version {};
    return json::read_record(value, version_shape, [&](std::size_t field, const json::Value& v) -> json::Status {
        switch (field) {
        case 0: return json::read(v, out.id);
        case 1: return json::read(v, out.abbreviation);
        case 2: return json::read(v, out.localized_abbreviation);
        case 3: return json::read(v, out.title);
        case 4: return json::read(v, out.localized_title);
        case 5: return json::read(v, out.language_tag);
        case 6: return json::read(v, out.copyright);
        case 7: return json::read(v, out.promotional_content);
        // Index 8 is books; the shape's count of 9 matches the nine entries and these cases.
        default: return json::read(v, out.books);
        }
    });
}

void write(json::Writer& writer, const Version& version)
{
    writer.begin_object();
    writer.key("id");
    json::write(writer, version.id);
    writer.key("abbreviation");
    json::write(writer, version.abbreviation);
    writer.key("localized_abbreviation");
    json::write(writer, version.localized_abbreviation);
    writer.key("title");
    json::write(writer, version.title);
    writer.key("localized_title");
    json::write(writer, version.localized_title);
    writer.key("language_tag");
    json::write(writer, version.language_tag);
    writer.key("copyright");
    json::write(writer, version.copyright);
    writer.key("promotional_content");
    json::write(writer, version.promotional_content);
    writer.key("books");
    json::write(writer, version.books);
    writer.end_object();
}

}
