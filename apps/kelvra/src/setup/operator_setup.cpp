/*
 * Connects the setup wizard to the Operator. install_setup_wizard builds an OperatorSetup adapter
 * and the wizard, only while the Operator's setup flag is on, and redraws the wizard with the
 * shell's palette each time the Operator reports a change. The adapter forwards the wizard's calls
 * to the Operator, its renderer link or the window shell. It holds the shell and the wizard
 * through QPointer, so redraw, window and language_changed do nothing once those are destroyed.
 */
#include "setup/operator_setup.hpp"

#include "operator/operator.hpp"
#include "runtime/local_time.hpp"
#include "shell/menus.hpp"
#include "views/setup_wizard/setup_wizard.hpp"
#include "window/window_shell.hpp"

#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

namespace kelvra::console {

namespace {

// What the wizard asks of the Operator. A child of the Operator, so the
// wizard's handle lets go of it when the Operator goes.
class OperatorSetup : public QObject, public views::setup::SetupCalls {
public:
    OperatorSetup(Operator& controller, app::WindowShell& shell)
        : QObject(&controller)
        , controller_(controller)
        , shell_(&shell)
    {
    }

    void set_wizard(views::setup::SetupWizard* wizard) { wizard_ = wizard; }

    const appcore::ViewState& view() const override { return controller_.view(); }
    std::vector<model::Theme> themes() const override { return controller_.core().themes; }
    void dispatch(const appcore::Command& command) override { controller_.dispatch(command); }
    void identify(bool on) override
    {
        if (RendererLink* link = controller_.link())
            link->identify(on);
    }
    std::filesystem::path library_folder() const override { return controller_.core().library_dir; }
    void apply_setup(const std::filesystem::path& library, bool samples) override { controller_.apply_setup(library, samples); }
    void close_setup() override { controller_.close_setup(); }
    void focus_main() override { controller_.focus_main(); }
    void redraw() override
    {
        if (wizard_)
            wizard_->request_render();
    }
    void show_toast(const std::string& text) override { controller_.show_toast(text); }
    void language_changed() override
    {
        // Menus are installed again only when the shell still exists and its window is a
        // QMainWindow; otherwise the call does nothing.
        if (auto* window = shell_ ? qobject_cast<QMainWindow*>(shell_->window()) : nullptr)
            app::install_menus(*window->menuBar(), controller_);
    }
    void open_package_file() override { controller_.open_package_file(); }
    void open_practice() override { controller_.open_practice_home(); }
    // The shortcut sheet's printing is not built yet.
    void print_shortcuts() override { }
    std::optional<std::string> console_display() const override { return controller_.view().operator_display; }
    pictures::SlideImages* pictures() override { return &controller_.pictures().slide_images(); }
    // The clock is read on each call, so a wizard left open across midnight sees the new day.
    model::Date today() const override { return local_date(now_local()); }
    QWidget* window() override { return shell_ ? shell_->window() : nullptr; }

private:
    Operator& controller_;
    QPointer<app::WindowShell> shell_;
    QPointer<views::setup::SetupWizard> wizard_;
};

}

void install_setup_wizard(app::WindowShell& shell, Operator& controller)
{
    if (!controller.setup_open())
        return;
    // The adapter has the Operator as its Qt parent, so nothing deletes it here; it goes with the
    // Operator.
    auto* calls = new OperatorSetup(controller, shell);
    auto* wizard = new views::setup::SetupWizard(views::setup::SetupHandle(calls, calls), &shell);
    calls->set_wizard(wizard);
    wizard->set_palette(shell.palette());
    shell.set_setup_wizard(wizard);
    // The wizard is the connection's context object, so Qt drops the connection when the wizard is
    // destroyed. The shell is checked through a QPointer because it may go first.
    QObject::connect(&controller, &Operator::changed, wizard, [wizard, shell = QPointer<app::WindowShell>(&shell)] {
        if (shell)
            wizard->set_palette(shell->palette());
        wizard->request_render();
    });
    // The first render happens at once, before any changed signal arrives.
    wizard->render();
}

}
