/*
 * Keeps the templates sheet and the YouVersion picker in the sheet host matched to the Operator.
 * `sync` runs once at construction and again on every `changed` or `regions_changed` signal. For
 * each sheet, it passes the host whether the sheet should be open and a function that builds its
 * contents. The object is a child of the shell, so it is deleted with it.
 */
#include "startup/console_sheets.hpp"

#include "operator/operator.hpp"
#include "window/sheets/templates_sheet.hpp"
#include "window/sheets/youversion_sheet.hpp"
#include "window/window_shell.hpp"

namespace kelvra::console {

ConsoleSheets::ConsoleSheets(app::WindowShell& shell, Operator& controller, views::PictureSource& pictures)
    : QObject(&shell)
    , shell_(shell)
    , controller_(controller)
    , pictures_(pictures)
{
    connect(&controller, &Operator::changed, this, [this] { sync(); });
    connect(&controller, &Operator::regions_changed, this, [this] { sync(); });
    sync();
}

void ConsoleSheets::sync()
{
    const theme::Palette palette = shell_.palette();
    views::SheetHost& host = shell_.sheet_host();

    const auto& templates = controller_.templates();
    host.sync(views::SheetSlot::Templates, templates.has_value(), [&](QWidget& root) -> QWidget* {
        views::templates_sheet::Contents contents { *templates, controller_.core().default_theme_name(),
            controller_.templates_into_service() };
        return views::templates_sheet::render(root, contents, palette, controller_, pictures_);
    });

    const auto& picker = controller_.view().bible.youversion.picker;
    host.sync(views::SheetSlot::YouVersion, picker.has_value(), [&](QWidget& root) -> QWidget* {
        return views::youversion_sheet::render(root, *picker, palette, controller_);
    });
    // An existing YouVersion sheet is also updated in place with the current picker and palette.
    // The cast yields null when the slot holds no YouVersionSheet, and then nothing more happens.
    if (auto* sheet = dynamic_cast<views::youversion_sheet::YouVersionSheet*>(host.child(views::SheetSlot::YouVersion)))
        sheet->sync(*picker, palette);
}

}
