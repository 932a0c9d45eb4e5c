// The look pane: the default look and the lines per slide for songs.

#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"

#include "window/kit/popup_button.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"

#include <QVBoxLayout>

namespace kelvra::views::settings {

LookPane::LookPane(SettingsSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , sheet_(sheet)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    theme_ = new PopupButtonWidget;
    theme_row_ = new HintRow(QStringLiteral("settings-theme-row"), theme_);
    lines_ = new SegmentedWidget;
    lines_->setFixedWidth(124);
    lines_row_ = new HintRow(QStringLiteral("settings-lines-row"), lines_);
    card_ = new Card(this);
    card_->add(theme_row_);
    card_->add(lines_row_);
    column->addWidget(card_);
    column->addStretch(1);
}

void LookPane::sync(const PaneContext& context)
{
    const auto& palette = context.palette;
    // `shown_theme` falls back to the first listed look when the stored one is missing and is null
    // only when no looks are listed; then the button has an empty name and no swatch.
    const ThemeRow* shown = shown_theme(context.snapshot.library.default_theme, context.themes);
    PopupButton theme(QStringLiteral("settings-theme"),
        shown ? QString::fromStdString(shown->name) : QString(), palette);
    if (shown)
        theme.swatch = shown->swatch;
    // The menu is built at click time from the copy of the looks captured at this sync, and
    // `shown_id` marks the look the button shows as checked.
    theme.on_click = [this, themes = context.themes, shown_id = shown ? std::optional(shown->id) : std::nullopt] {
        std::vector<MenuItem> items;
        for (const auto& row : themes) {
            items.push_back({QString::fromStdString(row.name),
                [this, id = row.id] { sheet_.dispatch(appcore::command::SetTheme {id}); }, row.swatch,
                shown_id == row.id});
        }
        sheet_.show_menu(SettingsMenu::Theme, *theme_, std::move(items));
    };
    theme_->sync(std::move(theme));
    theme_row_->sync(tr_key("settings.default_theme"), tr_key("settings.default_theme_hint"), palette);

    Segmented lines(QStringLiteral("default-lines"),
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, palette);
    // The stored count is 1-based and the segments 0-based: a stored 3 selects segment 2.
    const auto stored = context.snapshot.library.default_lines_per_slide;
    // A value outside 1 to 4 leaves `selected` as `Segmented` was constructed.
    if (stored >= 1 && stored <= 4)
        lines.selected = stored - 1u;
    lines.on_change = [this](std::size_t segment) {
        // Segment 0 sends 1 and segment 3 sends 4; with four segments the sum always fits the
        // byte.
        sheet_.dispatch(appcore::command::SetDefaultLinesPerSlide {static_cast<std::uint8_t>(segment + 1)});
    };
    lines_->sync(std::move(lines));
    lines_row_->sync(tr_key("settings.lines_per_slide"), tr_key("settings.lines_per_slide_hint"), palette);
    // The card takes the palette after its rows are synced.
    card_->sync(palette);
}

} // namespace kelvra::views::settings
