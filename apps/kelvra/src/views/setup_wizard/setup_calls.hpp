#pragma once

// What the first-run setup calls on the console's controller. The wizard
// holds it through a weak handle, so a click after the controller has gone
// does nothing; tests drive the wizard with a recording stand-in.

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/core/view_state.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/theme.hpp"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kelvra::console::pictures {
class SlideImages;
}

namespace kelvra::views::setup {

class SetupCalls {
public:
    virtual ~SetupCalls() = default;

    // The view model of the console's own core.
    virtual const appcore::ViewState& view() const = 0;
    // Every theme the core knows, built-in and the library's.
    virtual std::vector<model::Theme> themes() const = 0;
    // The core handles the command, the effects are applied and the window redraws.
    virtual void dispatch(const appcore::Command& command) = 0;
    // Every display shows its number (on) or stops (off); nothing without a
    // renderer link.
    virtual void identify(bool on) = 0;
    // The library folder the console has open now.
    virtual std::filesystem::path library_folder() const = 0;
    // Switches to `library` (seeded with the demo songs when `samples` and
    // empty), with a fresh core and save worker.
    virtual void apply_setup(const std::filesystem::path& library, bool samples) = 0;
    // The wizard no longer covers the window.
    virtual void close_setup() = 0;
    virtual void focus_main() = 0;
    virtual void redraw() = 0;
    virtual void show_toast(const std::string& text) = 0;
    // After a change of language: the menus and the remote pages follow it.
    virtual void language_changed() = 0;
    // Later workflows, called by name.
    virtual void open_package_file() = 0;
    virtual void open_practice() = 0;
    virtual void print_shortcuts() = 0;
    // The id of the display that holds the console window, made as the
    // renderer makes display ids.
    virtual std::optional<std::string> console_display() const = 0;
    // The slide-picture cache; none where there is no picture thread.
    virtual console::pictures::SlideImages* pictures() = 0;
    // Today in the machine's time zone.
    virtual model::Date today() const = 0;
    // The window file dialogs belong to.
    virtual QWidget* window() = 0;
};

// The calls while the object that owns them lives.
class SetupHandle {
public:
    SetupHandle() = default;
    SetupHandle(QObject* owner, SetupCalls* calls)
        : owner_(owner)
        , calls_(calls)
    {
    }

    SetupCalls* get() const { return owner_ ? calls_ : nullptr; }

private:
    QPointer<QObject> owner_;
    SetupCalls* calls_ = nullptr;
};

// How a view hands a command to the controller; it does nothing once the
// controller has gone.
using Dispatch = std::function<void(const appcore::Command&)>;

// A dispatch through `calls` while `owner` lives.
template <typename Calls>
Dispatch guarded_dispatch(QObject* owner, Calls* calls)
{
    return [owner = QPointer<QObject>(owner), calls](const appcore::Command& command) {
        if (owner)
            calls->dispatch(command);
    };
}

} // namespace kelvra::views::setup
