/*
 * Renders a song as plain text: the title, then each section of the effective arrangement with a
 * heading in English or Norwegian words, then a footer. A section played again repeats only its
 * heading, not its lines. detect_lang picks the heading language from the existing labels.
 */
#include "kelvra/songformats/plaintext.hpp"

#include "kelvra/lyrics/text.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kelvra::songformats::plaintext {

using model::Section;
using model::Song;

namespace {

using Kind = model::SectionKind::Case;

// Verse always shows a number, at least 1, while PreChorus, Chorus and Bridge show one only from 2
// up. Other uses the section's own label. Example: Chorus 1 gives "Chorus"; Verse 0 gives "Verse
// 1".
std::string header(const Section& section, LabelLang language)
{
    const bool nb = language == LabelLang::Nb;
    const std::uint8_t n = section.kind.number;
    const auto numbered = [&](std::string_view word) {
        return n >= 2 ? fmt::format("{} {}", word, n) : std::string(word);
    };
    switch (section.kind.kind) {
    case Kind::Verse:
        return fmt::format("{} {}", nb ? "Vers" : "Verse", std::max<int>(n, 1));
    case Kind::PreChorus:
        return numbered(nb ? "Pre-refreng" : "Pre-chorus");
    case Kind::Chorus:
        return numbered(nb ? "Refreng" : "Chorus");
    case Kind::Bridge:
        return numbered(nb ? "Bro" : "Bridge");
    case Kind::Intro:
        return "Intro";
    case Kind::Outro:
        return "Outro";
    case Kind::Tag:
        return "Tag";
    case Kind::Ending:
        return nb ? "Slutt" : "Ending";
    case Kind::Other:
        break;
    }
    return section.label;
}

std::vector<std::string> footer(const model::SongMeta& meta)
{
    std::vector<std::string> lines;
    if (meta.copyright) {
        const std::string& copyright = *meta.copyright;
        const bool marked = copyright.starts_with("\xC2\xA9") || lyrics::to_lower(copyright).starts_with("copyright");
        lines.push_back(marked ? copyright : fmt::format("\xC2\xA9 {}", copyright));
    }
    if (meta.ccli_number)
        lines.push_back(fmt::format("CCLI Song #{}", *meta.ccli_number));
    if (!lines.empty() && !meta.authors.empty()) {
        std::string authors;
        for (const std::string& author : meta.authors)
            authors += (authors.empty() ? "" : " | ") + author;
        lines.insert(lines.begin(), authors);
    }
    return lines;
}

}

LabelLang detect_lang(const Song& song)
{
    for (const Section& section : song.sections) {
        const std::string label = lyrics::to_lower(section.label);
        // "vers" counts only when the label does not start with "verse", so English verse labels
        // do not match. The first label that looks Norwegian decides.
        const bool norwegian = (label.starts_with("vers") && !label.starts_with("verse")) || label.starts_with("bro")
            || label.starts_with("refreng") || label.starts_with("slutt") || label.starts_with("pre-refreng");
        if (norwegian)
            return LabelLang::Nb;
    }
    return LabelLang::En;
}

std::string write_in(const Song& song, LabelLang language)
{
    std::string out = song.meta.title + "\n";
    std::vector<const Section*> sung;
    for (const model::SectionId& id : song.effective_arrangement()) {
        const auto section = std::find_if(song.sections.begin(), song.sections.end(),
            [&](const Section& s) { return s.id == id; });
        // Arrangement ids with no matching section are skipped.
        if (section == song.sections.end())
            continue;
        out += '\n';
        const std::string heading = header(*section, language);
        // An empty Other label gives no heading line, only the blank separator line.
        if (!heading.empty())
            out += heading + "\n";
        if (std::find(sung.begin(), sung.end(), &*section) != sung.end())
            continue;
        sung.push_back(&*section);
        for (const std::string& line : section->lines)
            out += line + "\n";
    }
    const std::vector<std::string> footer_lines = footer(song.meta);
    if (!footer_lines.empty()) {
        out += '\n';
        for (const std::string& line : footer_lines)
            out += line + "\n";
    }
    return out;
}

}
