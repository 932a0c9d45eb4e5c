#include "operator/operator.hpp"
#include "startup/seed.hpp"

#include "kelvra/appcore/live/route.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/testing/temp_folder.hpp"
#include "runtime/local_time.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A link that records what reaches it and gives the events the test queues.
class RecordingLink final : public RendererLink {
public:
    void send_state(const show::OutputState& state) override { states.push_back(state); }
    void send_command(ipc::RendererCommand command) override { commands.push_back(std::move(command)); }
    std::vector<ipc::RendererEvent> poll() override { return std::exchange(events, {}); }
    void request_preview(ipc::OutputKind kind, std::uint32_t width) override { previews_asked.emplace_back(kind, width); }
    std::vector<PreviewFrame> take_previews() override { return std::exchange(frames, {}); }
    void keep_alive() override { ++keep_alives; }
    void identify(bool) override { }
    void local_displays(std::vector<ipc::DisplayInfo>) override { }
    void set_waker(std::function<void()>) override { }
    void shutdown() override { *shut_down = true; }

    std::vector<show::OutputState> states;
    std::vector<ipc::RendererCommand> commands;
    std::vector<ipc::RendererEvent> events;
    std::vector<std::pair<ipc::OutputKind, std::uint32_t>> previews_asked;
    std::vector<PreviewFrame> frames;
    int keep_alives = 0;
    std::shared_ptr<bool> shut_down = std::make_shared<bool>(false);
};

class OperatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appcore::i18n::set_current_language(appcore::i18n::Lang::En);
        appcore::MachineSettings settings;
        settings.language = appcore::i18n::Lang::En;
        ASSERT_TRUE(settings.save(profile_));
        const model::Library library = model::Library::open(library_dir_).value();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(seed_if_empty(library, local_date(now_)).value());
        testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<Operator> open()
    {
        auto core = appcore::AppCore::open_with(profile_, library_dir_, now_, false);
        EXPECT_TRUE(core);
        auto link = std::make_unique<RecordingLink>();
        link_ = link.get();
        shut_down_ = link->shut_down;
        Operator::Options options;
        options.now = [this] { return now_; };
        options.monotonic = [this] { return monotonic_; };
        options.run_loops = false;
        const model::Library library = model::Library::open(library_dir_).value();
        testing::internal::CaptureStderr();
        auto controller = std::make_unique<Operator>(std::move(*core), std::move(link), Saver::start(library, Signal {}),
            Signal {}, std::move(options));
        log_ = testing::internal::GetCapturedStderr();
        return controller;
    }

    base::testing::TempFolder folder_;
    fs::path profile_ = folder_ / "profile";
    fs::path library_dir_ = folder_ / "library";
    show::Now now_ = now_local();
    Monotonic monotonic_ { std::chrono::seconds(1000) };
    RecordingLink* link_ = nullptr;
    std::shared_ptr<bool> shut_down_;
    std::string log_;
};

TEST_F(OperatorTest, OpensTheNewestServiceFocusedOnItsFirstSongOnThePrepareScreen)
{
    auto controller = open();
    EXPECT_NE(log_.find("[app] ready: 4 library rows, service Some(\"Sunday Service\")"), std::string::npos) << log_;
    ASSERT_TRUE(controller->core().open_service_record());
    ASSERT_TRUE(controller->core().focus);
    EXPECT_EQ(controller->core().focus->entry, std::optional<std::size_t>(1));
    EXPECT_FALSE(controller->presenting()) << "never live before";
}

TEST_F(OperatorTest, EnterAndRightGoLiveAndReachTheLinkInOrder)
{
    auto controller = open();
    controller->navigate(shell::Navigation::phase(true));
    const std::size_t before = link_->states.size();
    controller->dispatch(appcore::command::Trigger { 0 });
    ASSERT_EQ(link_->states.size(), before + 1);
    const std::uint64_t live = link_->states.back().revision;
    EXPECT_TRUE(link_->states.back().audience.slide);
    controller->dispatch(appcore::command::Next {});
    ASSERT_EQ(link_->states.size(), before + 2);
    EXPECT_GT(link_->states.back().revision, live);
}


}
}
