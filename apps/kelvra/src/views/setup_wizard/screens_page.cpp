/*
 * Builds the wizard's screens page for one of three states: no projector found, waiting for
 * displays, or a list of displays to assign. The page is a centred row with a 520 px text column
 * on the left and a 660 px room picture on the right, both rebuilt from the view state on each
 * call. The column holds a title, a lead from lead_key, the state's content and a footer. In the
 * displays state the rows dispatch role changes, and once an audience display exists a card either
 * asks the user to check the screens or says they are ready. Buttons reach the wizard only through
 * on_wizard.
 */
#include "views/setup_wizard/pages.hpp"

#include "views/live/live_format.hpp"
#include "views/setup_wizard/room.hpp"
#include "views/setup_wizard/screen_rows.hpp"
#include "views/setup_wizard/setup_colours.hpp"
#include "views/setup_wizard/setup_parts.hpp"
#include "views/setup_wizard/setup_widgets.hpp"
#include "views/setup_wizard/setup_wizard.hpp"
#include "window/kit/text.hpp"

namespace kelvra::views::setup {
namespace {

using appcore::ScreensPageState;

// Returns a tile with no parent and hands back its inner column through `inside`, which must be a
// valid pointer. The column gets `padding` on every side and `gap` between its items.
QWidget* card(const TileLook& look, int padding, int gap, QVBoxLayout** inside)
{
    auto* tile = new Tile;
    tile->sync(look, {});
    *inside = column(tile, gap);
    (*inside)->setContentsMargins(padding, padding, padding, padding);
    return tile;
}

// "1." and the tip's text.
QWidget* check_row(int number, std::string_view key, const theme::Palette& palette)
{
    auto* line = new QWidget;
    auto* layout = row(line, 8);
    // The number is aligned to the top, so it stays beside the first line of a longer tip.
    layout->addWidget(text_label(QStringLiteral("%1.").arg(number), 13, 600, muted(palette)), 0, Qt::AlignTop);
    layout->addWidget(text_label(tr_key(key), 13, 400, ink(palette), true), 1);
    return line;
}

QWidget* no_projector_content(const theme::Palette& palette)
{
    auto* content = new QWidget;
    auto* layout = column(content, 14);

    // Builds two cards: a status line with a dot and the searching text, then a help card with
    // three numbered tips.
    QVBoxLayout* status = nullptr;
    QWidget* status_card = card({control(palette), hairline(palette), 1, 12, {}}, 14, 2, &status);
    auto* status_line = new QWidget;
    auto* status_row = row(status_line, 8);
    auto* dot = new GlyphWidget(Glyph::Dot, 12);
    dot->sync(accent(palette));
    status_row->addWidget(dot);
    status_row->addWidget(text_label(tr_key("setup.none.searching"), 13, 600, ink(palette)), 1);
    status->addWidget(status_line);
    status->addWidget(text_label(tr_key("setup.none.found_self"), 12, 400, muted(palette)));
    layout->addWidget(status_card);

    QVBoxLayout* help = nullptr;
    QWidget* help_card = card({control(palette), hairline(palette), 1, 12, {}}, 16, 8, &help);
    help_card->setObjectName(QStringLiteral("setup-help"));
    help->addWidget(text_label(tr_key("setup.none.help_title"), 14, 600, ink(palette)));
    help->addWidget(check_row(1, "setup.none.tip_cable", palette));
    help->addWidget(check_row(2, "setup.none.tip_adapter", palette));
    help->addWidget(check_row(3, "setup.none.tip_mirroring", palette));
    layout->addWidget(help_card);
    return content;
}

QWidget* ready_card(const theme::Palette& palette)
{
    QVBoxLayout* inside = nullptr;
    // An accent-washed tile with an empty edge colour, shown once the current assignment has been
    // confirmed.
    QWidget* tile = card({accent_wash(palette), {}, 1, 12, {}}, 16, 0, &inside);
    tile->setObjectName(QStringLiteral("setup-ready"));
    auto* line = new QWidget;
    auto* layout = row(line, 12);
    auto* check = new GlyphWidget(Glyph::Check, 28);
    check->sync(on_accent(palette), success(palette));
    layout->addWidget(check, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* texts_column = column(texts, 2);
    texts_column->addWidget(text_label(tr_key("setup.screens.ready_title"), 14, 600, ink(palette)));
    texts_column->addWidget(text_label(tr_key("setup.screens.ready_body"), 13, 400, muted(palette), true));
    layout->addWidget(texts, 1);
    inside->addWidget(line);
    return tile;
}

QWidget* check_card(const PageContext& context, std::size_t audience)
{
    const theme::Palette& palette = context.palette;
    QVBoxLayout* inside = nullptr;
    QWidget* tile = card({warning_wash(palette), warning_edge(palette), 1, 12, {}}, 16, 10, &inside);
    tile->setObjectName(QStringLiteral("setup-check"));
    // The title fills {n} with the 1-based position of the first audience display.
    inside->addWidget(text_label(filled("setup.screens.check_title", {{"n", std::to_string(audience)}}), 15, 600, ink(palette), true));
    inside->addWidget(text_label(tr_key("setup.screens.check_body"), 13, 400, muted(palette), true));
    auto* buttons = new QWidget;
    auto* buttons_row = row(buttons, 8);
    auto* swap = new SetupButtonWidget;
    swap->sync({QStringLiteral("setup-swap"), tr_key("setup.screens.swap"), false, false, false,
                   on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.swap_screens(); })},
        palette);
    auto* confirm = new SetupButtonWidget;
    // The confirm action captures the assignment shown when the page was built, so the wizard
    // confirms what the user saw even if the settings change before the click.
    confirm->sync({QStringLiteral("setup-confirm"), tr_key("setup.screens.confirm") + QStringLiteral(" →"), true, false, false,
                      on_wizard(context.wizard, [shown = context.view.settings.screens](SetupWizard& wizard) { wizard.confirm_screens(shown); })},
        palette);
    buttons_row->addWidget(swap);
    buttons_row->addWidget(confirm);
    buttons_row->addStretch(1);
    inside->addWidget(buttons);
    return tile;
}

// In the waiting state the lead depends on the renderer: not found gets its own text, and any
// other status gets the pending hint.
QString lead_key(ScreensPageState state, const appcore::RendererStatus& renderer)
{
    switch (state) {
    case ScreensPageState::NoProjector:
        return tr_key("setup.none.lead");
    case ScreensPageState::Displays:
        return tr_key("setup.screens.hint");
    case ScreensPageState::Waiting:
        break;
    }
    return tr_key(renderer.kind == appcore::RendererStatus::Case::NotFound ? "renderer.not_found" : "setup.screens.hint_pending");
}

} // namespace

QWidget* screens_page(const PageContext& context, ScreensPageState state)
{
    const theme::Palette& palette = context.palette;
    const appcore::ViewState& view = context.view;
    const ipc::ScreenAssignment& current = view.settings.screens;
    // Positions of the first audience and stage displays, used by both the check card and the room
    // picture.
    const appcore::RoleNumbers numbers = appcore::role_numbers(current, view.displays);

    auto* page = new QWidget;
    // Stretches at both ends centre the two columns; the 48 px side margins, the 520 px column,
    // the 32 px gap and the 660 px room add up to 1308 px.
    auto* outer = row(page, 32);
    outer->setContentsMargins(48, 32, 48, 48);
    outer->addStretch(1);

    auto* left = new QWidget(page);
    left->setFixedWidth(520);
    auto* left_column = column(left, 18);
    const bool none = state == ScreensPageState::NoProjector;
    left_column->addWidget(serif_title(nullptr, tr_key(none ? "setup.none.title" : "setup.screens.title"), 40));
    left_column->addWidget(lead(nullptr, lead_key(state, view.renderer), palette, 15));
    left_column->addWidget(later_note(nullptr, palette));

    // Cleared when the check card is shown, so the footer then has only the back link and the user
    // must confirm or swap first.
    bool main_button = true;
    if (none) {
        left_column->addWidget(no_projector_content(palette));
    } else if (state == ScreensPageState::Displays) {
        auto* rows = new ScreenRows(RowForm::Wizard);
        rows->sync(ScreenRowsInput::of(view), palette, context.dispatch);
        QVBoxLayout* inside = nullptr;
        QWidget* list = card({control(palette), hairline(palette), 1, 12, {}}, 0, 0, &inside);
        list->setObjectName(QStringLiteral("setup-displays"));
        inside->addWidget(rows);
        left_column->addWidget(list);
        if (numbers.audience) {
            // When the wizard no longer exists, nullopt is passed as the confirmed screens.
            if (appcore::screens_confirmed(context.wizard ? context.wizard->confirmed_screens() : std::nullopt, current)) {
                left_column->addWidget(ready_card(palette));
            } else {
                left_column->addWidget(check_card(context, *numbers.audience));
                main_button = false;
            }
        }
    }

    // Back returns to page 0; both forward buttons go to page 2.
    auto* back = back_link(palette, on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.go(0); }));
    SetupButtonWidget* next = nullptr;
    if (none) {
        next = new SetupButtonWidget;
        next->sync({QStringLiteral("setup-windows"), tr_key("setup.none.use_windows"), false, false, true,
                       on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.go(2); })},
            palette);
    } else if (main_button) {
        const bool waiting = state == ScreensPageState::Waiting;
        next = new SetupButtonWidget;
        // While waiting, the button gets its second flag set and no action, so clicking it does
        // nothing.
        next->sync({QStringLiteral("setup-next"), tr_key("setup.continue") + QStringLiteral(" →"), true, waiting, true,
                       waiting ? std::function<void()>() : on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.go(2); })},
            palette);
    }
    left_column->addWidget(footer(back, next));
    left_column->addStretch(1);
    outer->addWidget(left, 0, Qt::AlignTop);

    auto* room = new RoomDiagram(page);
    // Waiting and displays both draw the Roles room from the same numbers; no projector draws the
    // empty room.
    room->sync(none ? RoomState{RoomState::Kind::NoProjector, {}, {}} : RoomState{RoomState::Kind::Roles, numbers.audience, numbers.stage},
        palette, 660);
    outer->addWidget(room, 0, Qt::AlignTop);
    outer->addStretch(1);
    return page;
}

} // namespace kelvra::views::setup
