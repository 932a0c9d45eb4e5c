/*
 * Builds the wizard's last page: a 600 px column centred between two stretches, with a check
 * badge, title and lead, a boxed summary, the open and practice buttons, and a boxed list of
 * shortcuts. The summary rows restate the screens, theme, songs and logo choices through appcore
 * helpers fed from the context's view state and themes. Each row carries a control that goes back
 * to the matching step or picks a logo. The library choice and preview come from the wizard when
 * there is one, and otherwise fall back to an empty choice and no preview. Each helper returns a
 * new widget with no parent, and the caller places it in a layout.
 */
#include "views/setup_wizard/pages.hpp"

#include "views/live/live_format.hpp"
#include "views/setup_wizard/setup_colours.hpp"
#include "views/setup_wizard/setup_parts.hpp"
#include "views/setup_wizard/setup_widgets.hpp"
#include "views/setup_wizard/setup_wizard.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

namespace kelvra::views::setup {
namespace {

// One shortcut line. The letter becomes a one-key chord for the keycap, and action and hint are
// translation keys for the two lines of text beside it.
struct KeyRow {
    std::optional<std::string_view> letter; // none: the space key's own text
    std::string_view action;
    std::string_view hint;
};

// The rows appear in this order. The first row has no letter, so key_label shows the translated
// space text instead of a chord label.
constexpr KeyRow key_rows[] = {
    {std::nullopt, "setup.done.key_next", "setup.done.key_next_hint"},
    {"r", "setup.done.key_chorus", "setup.done.key_chorus_hint"},
    {"l", "setup.done.key_logo", "setup.done.key_logo_hint"},
    {"b", "setup.done.key_black", "setup.done.key_black_hint"},
};

QString key_label(const KeyRow& key)
{
    if (!key.letter)
        return tr_key("setup.done.key_space");
    // Builds a one-key chord from the letter and uses that chord's label as the keycap text.
    return from_utf8(appcore::Chord{*key.letter}.label(false));
}

// Lays out a glyph, a text and a control in one line. The text gets stretch factor 1, so it takes
// the spare width and pushes the control to the right edge.
QWidget* summary_row(const PageContext& context, Glyph glyph, const QString& text, QWidget* control_widget)
{
    const theme::Palette& palette = context.palette;
    auto* line = new QWidget;
    auto* layout = row(line, 10);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* mark = new GlyphWidget(glyph, 20);
    // A check is drawn in the on-accent colour on a success fill. Any other glyph is drawn faint
    // with no fill.
    mark->sync(glyph == Glyph::Check ? on_accent(palette) : faint(palette), glyph == Glyph::Check ? std::optional(success(palette)) : std::nullopt);
    layout->addWidget(mark);
    QLabel* label = text_label(text, 13, 400, ink(palette));
    // Every summary row shares this name, so when an element map is written, each visible row
    // gives a line under the same id.
    label->setObjectName(QStringLiteral("done-line"));
    layout->addWidget(label, 1);
    layout->addWidget(control_widget);
    return line;
}

// Summary row that always shows a check. Its change link sends the wizard to the given step index,
// for example 1 for the screens row.
QWidget* change_row(const PageContext& context, const QString& id, const std::string& text, std::size_t page)
{
    auto* change = new TextLink(id);
    change->sync(tr_key("setup.done.change"), context.palette, on_wizard(context.wizard, [page](SetupWizard& wizard) { wizard.go(page); }));
    return summary_row(context, Glyph::Check, from_utf8(text), change);
}

// The keycap is top-aligned and at least 64 px wide, so caps stay lined up and sit at the top when
// a hint wraps onto several lines.
QWidget* key_row(const KeyRow& key, const theme::Palette& palette)
{
    auto* line = new QWidget;
    auto* layout = row(line, 14);
    auto* cap = new Keycap(key_label(key), palette);
    cap->setObjectName(QStringLiteral("done-key"));
    cap->setMinimumWidth(64);
    layout->addWidget(cap, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* texts_column = column(texts, 2);
    texts_column->addWidget(text_label(tr_key(key.action), 14, 600, ink(palette)));
    texts_column->addWidget(text_label(tr_key(key.hint), 12, 400, muted(palette), true));
    layout->addWidget(texts, 1);
    return line;
}

// A card with the control fill, a 1 px hairline border and no click action, used for both the
// summary box and the keys box.
QWidget* boxed(const theme::Palette& palette, const QString& id)
{
    auto* card = new Tile;
    card->setObjectName(id);
    card->sync({control(palette), hairline(palette), 1, 12, {}}, {});
    return card;
}

} // namespace

QWidget* done_page(const PageContext& context)
{
    const theme::Palette& palette = context.palette;
    const appcore::ViewState& view = context.view;
    // Pairs of theme id and name, which done_look_line uses to name the default theme.
    std::vector<std::pair<model::ItemId, std::string>> names;
    for (const auto& theme : context.themes)
        names.emplace_back(theme.id, theme.name);
    const appcore::LibraryChoice choice = context.wizard ? context.wizard->library_choice() : appcore::LibraryChoice{};
    const std::optional<appcore::LibraryPreview> preview = context.wizard ? context.wizard->library_preview() : std::nullopt;

    auto* page = new QWidget;
    auto* outer = row(page, 0);
    outer->setContentsMargins(48, 32, 48, 48);
    outer->addStretch(1);
    auto* content = new QWidget(page);
    content->setFixedWidth(600);
    auto* layout = column(content, 20);

    auto* badge = new GlyphWidget(Glyph::Check, 48);
    badge->sync(on_accent(palette), success(palette));
    layout->addWidget(badge);
    layout->addWidget(serif_title(nullptr, tr_key("setup.done.title"), 48));
    layout->addWidget(lead(nullptr, tr_key("setup.done.lead"), palette, 16));

    QWidget* summary = boxed(palette, QStringLiteral("done-summary"));
    auto* summary_column = column(summary, 0);
    // The last argument is the step each change link returns to: 1 for screens, 2 for the theme
    // and 3 for songs.
    summary_column->addWidget(change_row(context, QStringLiteral("done-screens"), appcore::done_screens_line(view.settings.screens, view.displays), 1));
    summary_column->addWidget(change_row(context, QStringLiteral("done-theme"), appcore::done_look_line(view.library_settings.default_theme, names), 2));
    summary_column->addWidget(change_row(context, QStringLiteral("done-songs"), appcore::done_songs_line(choice, preview), 3));
    const std::optional<std::string>& logo = view.library_settings.logo_path;
    auto* logo_button = new SetupButtonWidget;
    // The label reads change once a logo path is set, and choose otherwise. Either way, clicking
    // asks the wizard to pick a logo.
    logo_button->sync({QStringLiteral("done-logo"), tr_key(logo ? "setup.done.change" : "setup.done.logo_choose"), false, false, false,
                          on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.choose_logo(); })},
        palette);
    // The glyph follows logo_file_name rather than the presence of the path: a check when it
    // yields a name, a dot otherwise.
    summary_column->addWidget(summary_row(context, appcore::logo_file_name(logo) ? Glyph::Check : Glyph::Dot,
        from_utf8(appcore::done_logo_line(logo)), logo_button));
    layout->addWidget(summary);

    auto* buttons = new QWidget;
    auto* buttons_row = row(buttons, 12);
    auto* open = new SetupButtonWidget;
    open->sync({QStringLiteral("setup-open"), tr_key("setup.done.open") + QStringLiteral(" →"), true, false, true,
                   on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.close(); })},
        palette);
    auto* practise = new SetupButtonWidget;
    practise->sync({QStringLiteral("setup-practice"), tr_key("setup.done.practice"), false, false, true,
                       on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.practice(); })},
        palette);
    buttons_row->addWidget(open);
    buttons_row->addWidget(practise);
    buttons_row->addStretch(1);
    layout->addWidget(buttons);

    QWidget* keys = boxed(palette, QStringLiteral("done-keys"));
    auto* keys_column = column(keys, 14);
    keys_column->setContentsMargins(20, 18, 20, 18);
    auto* keys_head = new QWidget;
    auto* keys_head_row = row(keys_head, 12);
    keys_head_row->addWidget(serif_title(nullptr, tr_key("setup.done.keys_title"), 24), 1);
    auto* print = new TextLink(QStringLiteral("setup-print-keys"));
    // The lambda captures a handle instead of the wizard and resolves it on each click. If get()
    // returns nothing, or there was no wizard and a default handle was used, the click does
    // nothing.
    print->sync(tr_key("setup.done.print_keys"), palette, [handle = context.wizard ? context.wizard->handle() : SetupHandle()] {
        if (SetupCalls* calls = handle.get())
            calls->print_shortcuts();
    }, 11);
    keys_head_row->addWidget(print);
    keys_column->addWidget(keys_head);
    for (const KeyRow& key : key_rows)
        keys_column->addWidget(key_row(key, palette));
    layout->addWidget(keys);
    layout->addWidget(text_label(tr_key("setup.done.footer"), 12, 400, muted(palette), true));
    // The trailing stretch keeps the content packed at the top of the column when the page is
    // taller than it needs.
    layout->addStretch(1);
    outer->addWidget(content, 0, Qt::AlignTop);
    outer->addStretch(1);
    return page;
}

} // namespace kelvra::views::setup
