#include "startup/app_shell.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/layout/builtin_fonts.hpp"
#include "operator/operator.hpp"
#include "output/screen_list.hpp"
#include "startup/console_window.hpp"
#include "startup/perf_hook.hpp"
#include "startup/quit_signals.hpp"
#include "startup/startup_log.hpp"
#include "window/kit/appearance.hpp"

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>

#include <future>

namespace kelvra::console {

namespace {

// Qt loads every picture format's plugin the first time it reads a picture
// (the window's own first is an icon of the menu bar): done here, it goes on
// while the library is still being read.
void warm_picture_readers()
{
    static const unsigned char png_signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(png_signature), sizeof png_signature);
    buffer.open(QIODevice::ReadOnly);
    (void)QImageReader::imageFormat(&buffer);
}

void register_slide_fonts()
{
    int failed = 0;
    for (const std::span<const std::byte> font : layout::builtin_fonts()) {
        // The fonts live in the program's own read-only data for as long as
        // it runs, so Qt reads them in place rather than from a 2.7 MB copy.
        const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(font.data()),
                                                        static_cast<qsizetype>(font.size()));
        failed += QFontDatabase::addApplicationFontFromData(data) < 0 ? 1 : 0;
    }
    if (failed > 0)
        base::log("[main] cannot register the slide fonts: {} of them did not load", failed);
}

}

std::expected<Shell, int> open_shell(PendingLaunch pending, std::vector<std::filesystem::path> loop_folders)
{
    startup::stamp("Qt application running");
    // The app key is asked of the keyring through another program: it is
    // waited for only when the operator is made.
    std::future<std::shared_ptr<const YouVersionWorker::Client>> youversion_client
        = std::async(std::launch::async, &YouVersionWorker::machine_client);
    register_slide_fonts();
    startup::stamp("Qt initialised, slide fonts registered");

    Shell shell;
    shell.window = std::make_unique<ConsoleWindow>();
    startup::stamp("window created");

    Operator::Options options;
    options.local_displays = local_displays();
    options.operator_display = window_display(*shell.window);
    options.loop_folders = std::move(loop_folders);
    warm_picture_readers();
    startup::stamp("displays, picture readers");

    std::expected<Launch, int> finished = pending.finish();
    if (!finished)
        return std::unexpected(finished.error());
    Launch& launch = *finished;
    theme::CHOICE = static_cast<std::uint8_t>(launch.core.settings.appearance);
    options.youversion_client = youversion_client.get();
    auto* controller = new Operator(std::move(launch.core), std::move(launch.link), std::move(launch.saver),
        std::move(launch.signal), std::move(options), shell.window.get());
    shell.controller = controller;
    startup::stamp("Operator::new");

    shell.window->set_operator(*controller);
    run_perf_scene(*controller, *shell.window, perf::scene());
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, controller, [controller] { controller->shutdown(); });
    quit_on_termination_signals(controller);

    shell.window->show();
    shell.window->raise();
    shell.window->activateWindow();
    base::log("[main] window open");
    return shell;
}

}
