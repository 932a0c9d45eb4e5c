/*
 * Converts a loaded deck into show slides and into the view data used to display the deck. Slide
 * text is split into trimmed, non-blank lines, notes are trimmed, and image names are placed under
 * media/. The missing-font and simplification warnings are merged into one localized string, with
 * the font list joined by a localized word before the last name.
 */
#include "kelvra/appcore/slides/deck.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"

#include <fmt/format.h>

namespace kelvra::appcore {
namespace {

std::string_view text_of(std::string_view key)
{
    return i18n::t_in(i18n::current_language(), key);
}

std::vector<std::string> trimmed_lines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        // Handles both \n and \r\n line endings. Blank and whitespace-only lines are dropped, so
        // "a\r\n\r\n b" gives "a" and "b".
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = lyrics::trim(line);
        if (!line.empty())
            lines.emplace_back(line);
        // The last line has no newline after it, so the loop ends there.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view label_of(model::DeckKind kind)
{
    switch (kind) {
    case model::DeckKind::Pdf:
        return "PDF";
    case model::DeckKind::Pptx:
        return "PowerPoint";
    case model::DeckKind::Html:
        return "HTML";
    }
    // Reached only for a kind value outside the listed cases.
    return "";
}

}

std::vector<show::SlideContent> deck_slides(const model::Deck& deck)
{
    std::vector<show::SlideContent> slides;
    slides.reserve(deck.slides.size());
    for (const model::DeckSlide& slide : deck.slides) {
        show::SlideContent content;
        // Image names become paths under media/, so "slide.jpg" becomes "media/slide.jpg".
        content.kind = show::SlideKind::deck_image(fmt::format("media/{}", slide.image));
        content.lines = trimmed_lines(slide.text);
        const std::string_view notes = lyrics::trim(slide.notes);
        // Notes made only of whitespace are left unset.
        if (!notes.empty())
            content.notes = std::string(notes);
        content.stage_only = slide.stage_only;
        slides.push_back(std::move(content));
    }
    return slides;
}

std::optional<std::string> font_names(const std::vector<std::string>& names)
{
    if (names.empty())
        return std::nullopt;
    if (names.size() == 1)
        return names.front();
    std::string joined;
    // Every name but the last is joined with ", ", then the localized connector comes before the
    // last name. A, B and C give "A, B", then the connector, then "C". Any spacing around the
    // connector must come from the localized text.
    for (std::size_t at = 0; at + 1 < names.size(); ++at) {
        if (at > 0)
            joined += ", ";
        joined += names[at];
    }
    joined += text_of("deck.warning.fonts_and");
    joined += names.back();
    return joined;
}

std::optional<std::string> missing_fonts_text(const std::vector<std::string>& names)
{
    const std::optional<std::string> fonts = font_names(names);
    if (!fonts)
        return std::nullopt;
    // The singular or plural template is chosen by the number of names.
    const std::string_view key = names.size() == 1 ? "deck.warning.missing_font" : "deck.warning.missing_fonts";
    return i18n::tf(key, { { "fonts", *fonts } });
}

std::optional<std::string> deck_warning(const model::Deck& deck)
{
    std::vector<std::string> texts;
    if (std::optional<std::string> fonts = missing_fonts_text(deck.missing_fonts))
        texts.push_back(std::move(*fonts));
    if (deck.warning)
        texts.emplace_back(text_of("deck.warning.simplified"));
    if (texts.empty())
        return std::nullopt;
    std::string joined = texts.front();
    // Warnings are joined with single spaces, with the font warning first.
    for (std::size_t at = 1; at < texts.size(); ++at)
        joined += " " + texts[at];
    return joined;
}

DeckView DeckView::of(const model::Deck& deck, const model::Library& library)
{
    DeckView view;
    for (const model::DeckSlide& slide : deck.slides) {
        // Each slide adds one path, left empty when the library cannot resolve the image, so
        // images stays in step with slides by index.
        const auto resolved = library.resolve_media_path(slide.image);
        view.images.push_back(resolved ? *resolved : std::filesystem::path());
        if (!lyrics::trim(slide.notes).empty())
            view.has_notes = true;
    }
    view.source_path = deck.source.path;
    const std::filesystem::path source(deck.source.path);
    const std::filesystem::path name = source.filename();
    // The source name stays empty when the path has no usable file name.
    if (!name.empty() && name != "." && name != "..")
        view.source_name = name.string();
    view.warning = deck_warning(deck);
    view.kind_label = std::string(label_of(deck.source.kind));
    view.id = deck.id;
    return view;
}

}
