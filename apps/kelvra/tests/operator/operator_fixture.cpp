/*
 * Builds an operator over a seeded library for console tests. SetUp saves English machine settings
 * and seeds the library. open then assembles an AppCore, a recording link, a saver and options
 * whose clocks read the fixture's now_ and monotonic_ fields, so a test moves time by setting
 * them. show attaches the operator to a window, and settle pumps the event loop.
 */
#include "operator_fixture.hpp"

#include "startup/seed.hpp"

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <QApplication>

namespace kelvra::console {

using namespace std::chrono_literals;

void OperatorFixture::SetUp()
{
    appcore::i18n::set_current_language(appcore::i18n::Lang::En);
    appcore::MachineSettings settings;
    settings.language = appcore::i18n::Lang::En;
    ASSERT_TRUE(settings.save(profile_));
    const model::Library library = model::Library::open(library_dir_).value();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(seed_if_empty(library, local_date(now_)).value());
    ::testing::internal::GetCapturedStderr();
}

std::unique_ptr<Operator> OperatorFixture::open(bool saver_running)
{
    auto core = appcore::AppCore::open_with(profile_, library_dir_, now_, false);
    EXPECT_TRUE(core);
    auto link = std::make_unique<RecordingLink>();
    // A raw pointer is kept so tests can inspect the link after the operator takes ownership of
    // it.
    link_ = link.get();
    shut_down_ = link->shut_down;
    Operator::Options options;
    options.now = [this] { return now_; };
    options.monotonic = [this] { return monotonic_; };
    options.run_loops = false;
    options.picture_renderers = pictures::testing::fake_renderers(fake_);
    options.timers = timers_;
    // Imports run inline on the calling thread, so each finishes before its caller continues.
    options.import_thread = [](std::function<void()> body) -> std::expected<void, std::string> {
        body();
        return {};
    };
    const model::Library library = model::Library::open(library_dir_).value();
    ::testing::internal::CaptureStderr();
    Saver saver = Saver::start(library, Signal {});
    // A saver finished with at most one second to spare stands in for one that is not running.
    if (!saver_running)
        saver.finish(1s);
    auto controller = std::make_unique<Operator>(
        std::move(*core), std::move(link), std::move(saver), Signal {}, std::move(options));
    log_ = ::testing::internal::GetCapturedStderr();
    return controller;
}

void OperatorFixture::show(ConsoleWindow& window, Operator& controller)
{
    window.set_operator(controller);
    window.resize(1320, 820);
    window.show();
    settle();
}

void OperatorFixture::settle()
{
    // Several passes let events posted while handling earlier events run too.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace kelvra::console
