/*
 * The console's main window. `set_operator` puts a WindowShell in it, turns the Operator's change
 * signals into shell and region notifications, and installs the views, menus, key filter and panic
 * fallbacks before focusing the main area. `closeEvent` lets the Operator refuse to quit. The
 * event filter wraps each paint of the shell to write the element map, mark the first frame, run
 * the deferred start-up work and log frame timings.
 */
#include "startup/console_window.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "operator/operator.hpp"
#include "runtime/frame_timing.hpp"
#include "shell/key_filter.hpp"
#include "shell/menus.hpp"
#include "shell/panic_fallbacks.hpp"
#include "startup/console_views.hpp"
#include "startup/startup_log.hpp"
#include "views/setup_wizard/element_map.hpp"
#include "window/kit/appearance.hpp"
#include "window/regions.hpp"
#include "window/window_shell.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace kelvra::console {

namespace {

QString app_name()
{
    const std::string_view name = appcore::i18n::t_in(appcore::i18n::current_language(), "app.name");
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}

ConsoleWindow::ConsoleWindow()
{
    setObjectName("console-window");
    setWindowTitle(app_name());
    setMinimumSize(1040, 640);
    // The window starts at 1320×820, centred on the primary screen's available area; with no
    // primary screen, it stays at the origin.
    QRect frame(QPoint(0, 0), QSize(1320, 820));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.moveCenter(screen->availableGeometry().center());
    setGeometry(frame);
}

void ConsoleWindow::set_operator(Operator& controller)
{
    operator_ = &controller;
    // Appearance changes notify the shell only once it exists; `shell_` is still null at this
    // point.
    auto* appearance = new theme::WindowAppearance([this] { if (shell_) shell_->notify(); }, this);
    theme::sync_appearance(appearance->system());
    shell_ = new app::WindowShell(controller, controller, [appearance] { return appearance->resolved(); },
        frame_timing::mode().has_value());
    setCentralWidget(shell_);
    shell_->installEventFilter(this);
    controller.set_window(this, &shell_->main_focus());
    install_views(*shell_, controller);

    connect(&controller, &Operator::changed, shell_, [shell = shell_] { shell->notify(); });
    // `regions` is a bit mask indexed by RegionName; for example, 0b101 notifies regions 0 and 2.
    // `stage_panel` notifies Stage whether or not its bit is set.
    connect(&controller, &Operator::regions_changed, shell_, [shell = shell_](unsigned regions, bool stage_panel) {
        for (std::size_t index = 0; index < region::region_count; ++index) {
            if (regions & (1U << index))
                shell->regions()[static_cast<region::RegionName>(index)].notify();
        }
        if (stage_panel)
            shell->regions()[region::RegionName::Stage].notify();
    });

    app::install_menus(*menuBar(), controller);
    new shell::KeyFilter(*this, controller);
    app::install_panic_fallbacks(*this, controller, controller);
    shell_->notify();
    controller.focus_main();
}

void ConsoleWindow::closeEvent(QCloseEvent* event)
{
    // The close is accepted when there is no operator, when it has already shut down, or when
    // `request_quit` agrees. Otherwise the event is ignored and the window stays open.
    if (operator_ && !operator_->shut_down() && !operator_->request_quit()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event)
{
    // `painting_` stops recursion: the filter itself delivers the paint event to the shell, and
    // that delivery passes through this filter again.
    if (watched != shell_ || event->type() != QEvent::Paint || painting_)
        return QMainWindow::eventFilter(watched, event);
    painting_ = true;
    const auto started = frame_timing::Clock::now();
    // The filter delivers the paint to the shell itself and returns true, so the shell paints once
    // and `started` measures that paint.
    static_cast<QObject*>(shell_)->event(event);
    painting_ = false;
    views::setup::write_main_window_map(*this);
    if (startup::enabled() && startup::take_first_paint())
        startup::stamp("first frame painted");
    // The exchange empties `after_first_frame_`, so the work runs once, on the next loop turn
    // after this paint.
    if (auto run = std::exchange(after_first_frame_, nullptr))
        QTimer::singleShot(0, this, std::move(run));
    if (frame_timing::mode()) {
        // The summary persists across frames. Each frame's region counts are moved into it, and
        // REGIONS is cleared for the next frame.
        static frame_timing::FrameSummary summary;
        for (const auto& [name, count] : kelvra::frame_timing::REGIONS)
            for (std::uint32_t i = 0; i < count; ++i)
                summary.count_region(name);
        kelvra::frame_timing::REGIONS.clear();
        const auto now = frame_timing::Clock::now();
        for (const std::string& line : summary.add(now - started, now))
            base::log_line(line);
    }
    return true;
}

}
