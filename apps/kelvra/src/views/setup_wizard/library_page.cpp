/*
 * Builds the songs step. A 500 px left column holds the title, a later note, three option cards
 * for a shared folder, samples and a local library, and a back/finish footer. A 340 px right
 * column previews the result through appcore::songs_panel. The choice and preview are read from
 * the wizard when one exists. Clicking a card calls choose_library with its kind, and the folder
 * row inside the selected shared card calls choose_folder. Finish stays in its waiting state with
 * no action until a shared choice has a folder. Both columns sit between stretches, which centres
 * them as a pair.
 */
#include "views/setup_wizard/pages.hpp"

#include "views/live/live_format.hpp"
#include "views/media/media_parts.hpp"
#include "views/setup_wizard/setup_colours.hpp"
#include "views/setup_wizard/setup_parts.hpp"
#include "views/setup_wizard/setup_widgets.hpp"
#include "views/setup_wizard/setup_wizard.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/settings/display_paths.hpp"

#include <QPainter>

namespace kelvra::views::setup {
namespace {

using appcore::LibraryChoice;
using Kind = LibraryChoice::Kind;

// The folder row inside the shared card: the folder cut to one line, or the
// prompt to choose one, and the song count once known.
QWidget* folder_row(const PageContext& context, const LibraryChoice& choice, const std::optional<appcore::LibraryPreview>& preview)
{
    // The folder row's own click opens the folder chooser.
    const theme::Palette& palette = context.palette;
    auto* link = new Tile;
    link->setObjectName(QStringLiteral("songs-folder"));
    link->sync({control(palette), hairline(palette), 1, 8, faint(palette)},
        on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.choose_folder(); }));
    auto* layout = row(link, 8);
    layout->setContentsMargins(10, 6, 10, 6);
    auto* folder = new media::LineText(12, 500, link);
    folder->sync(choice.folder ? from_utf8(appcore::display_path(*choice.folder)) : tr_key("setup.library.choose"), ink(palette));
    // The path gets its own id only when a folder is set, so the map holds songs-folder-path only
    // in that case.
    if (choice.folder)
        folder->setObjectName(QStringLiteral("songs-folder-path"));
    layout->addWidget(folder, 1);
    // The count needs both a folder and a preview. For example, a song_count of 42 fills n with
    // "42".
    if (choice.folder && preview)
        layout->addWidget(text_label(filled("setup.library.songs_found", {{"n", std::to_string(preview->song_count)}}), 12, 400, muted(palette)));
    return link;
}

// A clickable library option. The extra widget, if given, goes under the detail text.
QWidget* option_card(const PageContext& context, const QString& id, Glyph glyph, const QString& title, const QString& detail,
    bool selected, Kind kind, QWidget* extra = nullptr)
{
    const theme::Palette& palette = context.palette;
    auto* card = new Tile;
    card->setObjectName(id);
    card->sync({control(palette), selected ? ink(palette) : hairline(palette), selected ? 2.0 : 1.0, 12, faint(palette)},
        on_wizard(context.wizard, [kind](SetupWizard& wizard) { wizard.choose_library(kind); }));
    auto* layout = row(card, 12);
    // A selected card has a 2 px border and 13 px padding, and an unselected one has 1 px and 14
    // px. Both add up to 15 px, so the content does not shift when the selection changes.
    const int padding = selected ? 13 : 14;
    layout->setContentsMargins(padding, padding, padding, padding);
    auto* icon = new GlyphWidget(glyph, 36);
    // Only the selected shared card gets the faded accent behind its icon. Every other card uses
    // the wash colour.
    icon->sync(ink(palette), selected && kind == Kind::Shared ? accent(palette).faded(0.12f) : wash(palette));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    // A zero minimum width lets the wrapping detail text shrink instead of widening the card.
    texts->setMinimumWidth(0);
    auto* texts_column = column(texts, 3);
    texts_column->addWidget(text_label(title, 14, 600, ink(palette)));
    texts_column->addWidget(text_label(detail, 12, 400, muted(palette), true));
    if (extra)
        texts_column->addWidget(extra);
    layout->addWidget(texts, 1);
    auto* mark = new GlyphWidget(selected ? Glyph::Check : Glyph::Dot, 20);
    mark->sync(selected ? on_accent(palette) : hairline(palette), selected ? std::optional(ink(palette)) : std::nullopt);
    layout->addWidget(mark, 0, Qt::AlignTop);
    return card;
}

// A card with a label, a number beside it and lines under it.
class PanelLines : public QWidget {
public:
    // Draws thin dividers between the rows of its layout, so it must have a layout installed
    // before it paints. panel_card installs one.
    explicit PanelLines(const theme::Palette& palette)
        : palette_(palette)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const auto* layout = this->layout();
        // Starting at index 1 puts a line above every row except the first. Each line sits 4 px
        // above the row's top, inside the 9 px spacing that panel_card sets.
        for (int index = 1; index < layout->count(); ++index) {
            const QRect item = layout->itemAt(index)->geometry();
            painter.fillRect(QRect(0, item.top() - 4, width(), 1), hairline(palette_).color());
        }
    }

private:
    theme::Palette palette_;
};

// A card with a bold label, an optional number on the right and a divided list of lines. An empty
// number leaves the right side blank.
QWidget* panel_card(const theme::Palette& palette, const QString& id, const QString& label, const QString& number, const std::vector<QString>& lines)
{
    auto* card = new Tile;
    card->setObjectName(id);
    card->sync({control(palette), hairline(palette), 1, 12, {}}, {});
    auto* layout = column(card, 10);
    layout->setContentsMargins(16, 14, 16, 14);
    auto* head = new QWidget;
    auto* head_row = row(head, 8);
    head_row->addWidget(text_label(label, 13, 600, ink(palette)));
    head_row->addStretch(1);
    if (!number.isEmpty())
        head_row->addWidget(text_label(number, 13, 600, muted(palette)));
    layout->addWidget(head);
    auto* list = new PanelLines(palette);
    auto* list_column = column(list, 9);
    for (const QString& line : lines)
        list_column->addWidget(text_label(line, 13, 400, ink(palette)));
    layout->addWidget(list);
    return card;
}

} // namespace

QWidget* library_page(const PageContext& context)
{
    const theme::Palette& palette = context.palette;
    const LibraryChoice choice = context.wizard ? context.wizard->library_choice() : LibraryChoice{};
    const std::optional<appcore::LibraryPreview> preview = context.wizard ? context.wizard->library_preview() : std::nullopt;

    auto* page = new QWidget;
    // Row spacing of 40 px separates the two columns, and the outer stretches centre them.
    auto* outer = row(page, 40);
    outer->setContentsMargins(48, 32, 48, 48);
    outer->addStretch(1);

    auto* left = new QWidget(page);
    left->setFixedWidth(500);
    auto* left_column = column(left, 18);
    left_column->addWidget(serif_title(nullptr, tr_key("setup.library.title"), 40));
    left_column->addWidget(lead(nullptr, tr_key("setup.library.hint"), palette, 15));
    left_column->addWidget(later_note(nullptr, palette));

    const bool shared = choice.kind == Kind::Shared;
    left_column->addWidget(option_card(context, QStringLiteral("songs-shared"), Glyph::Cloud, tr_key("setup.library.shared"),
        tr_key("setup.library.shared_detail"), shared, Kind::Shared, shared ? folder_row(context, choice, preview) : nullptr));
    left_column->addWidget(option_card(context, QStringLiteral("songs-samples"), Glyph::Note, tr_key("setup.library.samples"),
        tr_key("setup.library.samples_detail"), choice.kind == Kind::Samples, Kind::Samples));
    left_column->addWidget(option_card(context, QStringLiteral("songs-local"), Glyph::Folder, tr_key("setup.library.local"),
        filled("setup.library.local_detail", {{"path", appcore::display_path(context.calls.library_folder())}}),
        choice.kind == Kind::Local, Kind::Local));

    // Back returns to step 2, the theme step.
    auto* back = back_link(palette, on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.go(2); }));
    // Waiting means shared was chosen but no folder picked yet. Finish then gets the waiting flag
    // and an empty action.
    const bool waiting = shared && !choice.folder;
    auto* finish = new SetupButtonWidget;
    finish->sync({QStringLiteral("setup-next"), tr_key("setup.finish"), true, waiting, true,
                     waiting ? std::function<void()>() : on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.finish(); })},
        palette);
    left_column->addWidget(footer(back, finish));
    left_column->addStretch(1);
    outer->addWidget(left, 0, Qt::AlignTop);

    const appcore::SongsPanel panel = appcore::songs_panel(choice, preview);
    auto* right = new QWidget(page);
    right->setObjectName(QStringLiteral("songs-preview"));
    right->setFixedWidth(340);
    auto* right_column = column(right, 12);
    // Uses the same 52 px top offset as the look page's preview area.
    right_column->setContentsMargins(0, 52, 0, 0);
    right_column->addWidget(eyebrow(nullptr, from_utf8(panel.caption), palette));
    // The lines go in a fixed order: the song titles, then the empty text if any, then the more
    // line if any.
    std::vector<QString> lines;
    for (const std::string& title : panel.titles)
        lines.push_back(from_utf8(title));
    if (panel.empty_text)
        lines.push_back(from_utf8(*panel.empty_text));
    if (panel.more)
        lines.push_back(from_utf8(*panel.more));
    right_column->addWidget(panel_card(palette, QStringLiteral("songs-list"), tr_key("setup.library.preview_songs"), QString::number(panel.number), lines));
    // The program card appears only when the panel has a program line. It passes an empty number,
    // so no number is shown.
    if (panel.program)
        right_column->addWidget(panel_card(palette, QStringLiteral("songs-program"), tr_key("setup.library.preview_program"), {}, {from_utf8(*panel.program)}));
    right_column->addWidget(text_label(tr_key("setup.library.info"), 12, 400, muted(palette), true));
    right_column->addStretch(1);
    outer->addWidget(right, 0, Qt::AlignTop);
    outer->addStretch(1);
    return page;
}

} // namespace kelvra::views::setup
