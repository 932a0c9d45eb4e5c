/*
 * Builds the import progress panel and the summary shown after an import. ImportSteps::apply folds
 * each ImportProgress into the current file. When the file index changes, the previous file moves
 * to done. A DeckSteps is created on the first report that carries a deck kind, and apply_stage
 * updates its totals, converter phase and notes flag. steps, file_steps and detail render that
 * state as labelled steps marked Done, Active or Waiting. The free functions format sizes,
 * tallies, failure rows and add labels from catalogue texts.
 */
#include "kelvra/appcore/import/import_steps.hpp"

#include "kelvra/appcore/import/song_files.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvra::appcore {

namespace {

std::string text(std::string_view key)
{
    return std::string(i18n::t_in(i18n::current_language(), key));
}

// The fixed opening of a catalogue text: what comes before its first
// placeholder.
std::string_view opening(std::string_view text)
{
    // Cuts the text at its first '{', so for "Failed: {error}" the opening is "Failed: ". A text
    // with no placeholder is returned whole, because find gives npos.
    return text.substr(0, text.find('{'));
}

Step drawing_step(const DeckSteps& deck)
{
    // An unknown total shows as 0 in the messages built below.
    const auto total = fmt::to_string(deck.total.value_or(0));
    const auto made = [&] { return i18n::tf("import.deck.rendered", { { "total", total } }); };
    const auto making = [&](std::size_t n) {
        return i18n::tf("import.deck.rendering", { { "n", fmt::to_string(n) }, { "total", total } });
    };
    // Once the deck has finished or reached its notes, drawing is Done. The label names the total
    // only when it is known.
    if (deck.finished || deck.notes)
        return { deck.total ? made() : text("import.deck.rendering_start"), StepState::Done };
    // All slides drawn, for example 12 of 12, counts as Done even before the import finishes.
    if (deck.total && *deck.total > 0 && deck.rendered >= *deck.total)
        return { made(), StepState::Done };
    // A Converted or Simplified converter means drawing has begun, even before the first slide
    // arrives.
    const bool drawing = deck.converter.kind == ConverterPhase::Kind::Converted
        || deck.converter.kind == ConverterPhase::Kind::Simplified;
    if (deck.rendered > 0 || drawing)
        return { deck.total ? making(deck.rendered) : text("import.deck.rendering_start"), StepState::Active };
    // With a total known but nothing drawn yet, a non-PPTX deck shows "0 of N" as active, while a
    // PPTX deck keeps waiting for its converter.
    if (deck.total && deck.kind != model::DeckKind::Pptx)
        return { making(0), StepState::Active };
    return { text("import.deck.rendering_start"), StepState::Waiting };
}

Step notes_step(const DeckSteps& deck)
{
    StepState state = StepState::Waiting;
    if (deck.finished)
        state = StepState::Done;
    else if (deck.notes || (deck.total && *deck.total > 0 && deck.rendered >= *deck.total))
        state = StepState::Active;
    return { text("import.deck.notes"), state };
}

Step converter_step(const DeckSteps& deck)
{
    const auto app = renderer_name(deck.converter.app);
    switch (deck.converter.kind) {
    case ConverterPhase::Kind::Looking:
        // Looking counts as Done only if the import finished while still looking.
        return { text("import.deck.looking"), deck.finished ? StepState::Done : StepState::Active };
    case ConverterPhase::Kind::Converting:
        return { i18n::tf("import.progress.converting", { { "app", app } }), StepState::Active };
    case ConverterPhase::Kind::Converted:
        return { i18n::tf("import.deck.found_converter", { { "app", app } }), StepState::Done };
    case ConverterPhase::Kind::Simplified:
        break;
    }
    return { text("import.deck.simplified_step"), StepState::Done };
}

void apply_stage(DeckSteps& deck, const model::Stage& stage)
{
    if (const auto* opened = std::get_if<model::Stage::Opened>(&stage.value)) {
        // Opened never lowers a known total: if 10 slides are known and Opened reports 8, the
        // total stays 10.
        deck.total = std::max(deck.total.value_or(0), opened->slides);
    } else if (const auto* chosen = std::get_if<model::Stage::RendererChosen>(&stage.value)) {
        // The built-in renderer skips conversion and goes straight to Simplified; any other
        // renderer starts in Converting.
        deck.converter = chosen->renderer == model::DeckRenderer::Builtin
            ? ConverterPhase { ConverterPhase::Kind::Simplified, chosen->renderer }
            : ConverterPhase { ConverterPhase::Kind::Converting, chosen->renderer };
    } else if (const auto* slide = std::get_if<model::Stage::Slide>(&stage.value)) {
        // The first slide shows that conversion worked, so Converting becomes Converted.
        if (deck.converter.kind == ConverterPhase::Kind::Converting)
            deck.converter.kind = ConverterPhase::Kind::Converted;
        deck.rendered = slide->done;
        // Unlike Opened, a slide report overwrites the total.
        deck.total = slide->total;
    } else {
        // Any stage that is not Opened, RendererChosen or Slide marks the notes as started.
        deck.notes = true;
    }
}

}

std::vector<Step> DeckSteps::steps() const
{
    // The deck counts as opened once a total is known or the import has finished.
    const bool opened = total.has_value() || finished;
    switch (kind) {
    case model::DeckKind::Pdf:
        return { { text("import.deck.opening_pdf"), opened ? StepState::Done : StepState::Active },
            drawing_step(*this) };
    case model::DeckKind::Pptx:
        return { converter_step(*this), drawing_step(*this), notes_step(*this) };
    case model::DeckKind::Html:
        break;
    }
    const Step page = opened ? Step { text("import.deck.opened_html"), StepState::Done }
                             : Step { text("import.deck.opening_html"), StepState::Active };
    return { page, drawing_step(*this), notes_step(*this) };
}

std::string DeckSteps::detail() const
{
    std::vector<std::string> parts;
    if (total)
        parts.push_back(*total == 1 ? text("grid.slide_count_one")
                                    : i18n::tf("grid.slide_count", { { "count", fmt::to_string(*total) } }));
    if (size)
        parts.push_back(format_size(*size, i18n::current_language() == i18n::Lang::En));
    std::string line;
    for (const auto& part : parts)
        line += (line.empty() ? "" : " \u00B7 ") + part;
    return line;
}

void ImportSteps::apply(const ImportProgress& progress)
{
    total = progress.total;
    // A new index closes the previous file. Its name moves to done and the deck state is dropped,
    // so deck numbers never carry over to the next file.
    if (current != progress.index) {
        if (current_name)
            done.push_back(*current_name);
        current_name = progress.name;
        current = progress.index;
        deck.reset();
    }
    // Reports without a deck kind stop here, so non-deck files never create DeckSteps.
    if (!progress.kind)
        return;
    // The deck's size, name and kind come from the first deck report for the file only.
    if (!deck) {
        deck = DeckSteps {};
        deck->size = progress.size;
        deck->name = progress.name;
        deck->kind = *progress.kind;
    }
    if (progress.stage)
        apply_stage(*deck, *progress.stage);
    if (progress.slide_file)
        deck->slides.push_back(*progress.slide_file);
}

std::vector<Step> ImportSteps::file_steps() const
{
    std::vector<Step> steps;
    for (const auto& name : done)
        steps.push_back({ name, StepState::Done });
    if (current_name) {
        auto label = *current_name;
        // The slide count is appended only after the first slide has been drawn.
        if (deck && deck->total && deck->rendered > 0)
            label = fmt::format("{} \u00B7 {}", label,
                i18n::tf("import.progress.slide",
                    { { "n", fmt::to_string(deck->rendered) }, { "total", fmt::to_string(*deck->total) } }));
        steps.push_back({ std::move(label), StepState::Active });
    }
    const auto listed = steps.size();
    // The remaining files are counted from listed rows. With a total of 5, two done and one
    // current make 3 listed, giving "2 left"; the row is shown only while the import is
    // unfinished.
    if (!finished && listed < total) {
        const auto left = total - listed;
        steps.push_back({ left == 1 ? text("import.files_left_one")
                                    : i18n::tf("import.files_left", { { "count", fmt::to_string(left) } }),
            StepState::Waiting });
    }
    return steps;
}

void ImportSteps::commit_images(const std::vector<FileImport>& results, const std::filesystem::path& media_folder)
{
    // Acts only while a deck is tracked. The first Deck item among the successful results replaces
    // the slide list with its images under media_folder, and the loop stops there.
    if (!deck)
        return;
    for (const auto& file : results) {
        if (!file.result)
            continue;
        for (const auto& item : *file.result) {
            const auto* imported = std::get_if<model::Deck>(&item);
            if (!imported)
                continue;
            deck->slides.clear();
            for (const auto& slide : imported->slides)
                deck->slides.push_back(media_folder / slide.image);
            return;
        }
    }
}

std::string renderer_name(model::DeckRenderer renderer)
{
    switch (renderer) {
    case model::DeckRenderer::Pdfium:
        return "PDFium";
    case model::DeckRenderer::PowerPoint:
        return "PowerPoint";
    case model::DeckRenderer::Keynote:
        return "Keynote";
    case model::DeckRenderer::LibreOffice:
        return "LibreOffice";
    case model::DeckRenderer::Builtin:
        return "Kelvra";
    case model::DeckRenderer::WebKit:
        break;
    }
    return "WebKit";
}

std::string format_size(std::uint64_t bytes, bool english)
{
    // Below 1000 the exact byte count is shown; larger sizes use decimal units.
    if (bytes < 1000)
        return fmt::format("{} byte", bytes);
    const auto [divisor, unit] = bytes < 1'000'000 ? std::pair { 1e3, "kB" }
        : bytes < 1'000'000'000                    ? std::pair { 1e6, "MB" }
                                                   : std::pair { 1e9, "GB" };
    // 1,234,567 bytes gives 1.234567 MB; being below 10, it rounds to one decimal as "1.2 MB", or
    // "1,2 MB" when not English. 15,500,000 bytes gives 15.5, which rounds to "16 MB".
    const double value = static_cast<double>(bytes) / divisor;
    // Halves round up, as people round, not to the even digit.
    auto number = value >= 10 ? fmt::format("{:.0f}", std::round(value))
                              : fmt::format("{:.1f}", std::round(value * 10) / 10);
    if (!english)
        std::replace(number.begin(), number.end(), '.', ',');
    return fmt::format("{} {}", number, unit);
}

std::string import_tally(std::size_t imported, std::size_t failures)
{
    const auto count = i18n::tf("import.tally.imported", { { "n", fmt::to_string(imported) } });
    // With no failures and nothing imported the tally is empty.
    if (failures == 0)
        return imported == 0 ? std::string() : count;
    const auto key = failures == 1 ? "import.tally.attention.one" : "import.tally.attention.many";
    return fmt::format("{} \u00B7 {}", count, i18n::tf(key, { { "n", fmt::to_string(failures) } }));
}

FailureRow failure_row(const std::filesystem::path& path, std::string message)
{
    FailureRow row;
    row.path = path.string();
    row.name = display_name(path);
    // Retry is offered for cancelled and not-found files. Read and unreadable errors are matched
    // only by their fixed opening, because the rest of the message is filled with details.
    row.retry = message == text("import.error.cancelled") || message == text("import.error.not_found");
    for (const auto* key : { "import.error.read", "import.error.deck_unreadable", "import.error.bible_unreadable",
             "import.error.media_unreadable" })
        row.retry = row.retry || message.starts_with(opening(text(key)));
    row.needs_access = message == text("import.error.no_access");
    row.message = std::move(message);
    return row;
}

ImportOutcome import_outcome(const ImportSummary& summary, bool cancelled)
{
    ImportOutcome outcome;
    for (const auto& name : summary.songs)
        outcome.names.push_back(name);
    for (const auto& deck : summary.decks)
        outcome.names.push_back(deck.first);
    for (const auto* names : { &summary.media, &summary.presentations, &summary.bibles })
        outcome.names.insert(outcome.names.end(), names->begin(), names->end());
    const std::size_t total = summary.imported();
    outcome.tally = import_tally(total, summary.failed.size());
    // New items are handed on only when the import was not cancelled.
    if (!cancelled)
        outcome.new_items = summary.added;
    for (const auto& [path, message] : summary.failed)
        outcome.failures.push_back(failure_row(path, message));
    // single is set only when exactly one item was imported with no failures and no cancellation.
    if (total == 1 && summary.failed.empty() && !summary.cancelled)
        outcome.single = outcome.names.front();
    return outcome;
}

std::string add_label(std::size_t count, const std::optional<std::string>& service)
{
    // Exactly one item uses the singular texts. A service name selects the variant that names the
    // program.
    if (count == 1)
        return service ? i18n::tf("import.add_one", { { "program", *service } }) : text("import.add_one_new");
    const auto n = fmt::to_string(count);
    return service ? i18n::tf("import.add_many", { { "n", n }, { "program", *service } })
                   : i18n::tf("import.add_many_new", { { "n", n } });
}

}
