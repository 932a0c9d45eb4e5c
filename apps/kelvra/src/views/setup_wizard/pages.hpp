#pragma once

// The wizard's pages. Each builds a fresh element from the view model and
// the wizard's fields; clicks act on the wizard, which reaches the
// controller through its weak handle.

#include "views/setup_wizard/setup_calls.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/appcore/settings/setup_pages.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace kelvra::views::setup {

class SetupWizard;

struct PageContext {
    QPointer<SetupWizard> wizard;
    SetupCalls& calls;
    const appcore::ViewState& view;
    const std::vector<model::Theme>& themes;
    const theme::Palette& palette;
    // To the controller while it exists.
    Dispatch dispatch;
};

QWidget* welcome_page(const PageContext& context);
QWidget* screens_page(const PageContext& context, appcore::ScreensPageState state);
QWidget* look_page(const PageContext& context);
QWidget* library_page(const PageContext& context);
QWidget* done_page(const PageContext& context);

// A click on the wizard while it exists.
std::function<void()> on_wizard(const QPointer<SetupWizard>& wizard, std::function<void(SetupWizard&)> action);

// A row with `first` at its start and `second`, when given, at its end.
QWidget* footer(QWidget* first, QWidget* second);
// The text of a key with its placeholders filled.
QString filled(std::string_view key, std::initializer_list<appcore::i18n::Placeholder> pairs);

} // namespace kelvra::views::setup
