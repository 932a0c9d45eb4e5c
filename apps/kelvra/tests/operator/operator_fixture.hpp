#pragma once

// An Operator on a seeded library, with a link that records what would reach
// the renderer and fake picture renderers, and the console window around it
// on the offscreen platform.

#include "fake_renderer.hpp"
#include "operator/operator.hpp"
#include "startup/console_window.hpp"
#include "views/builder/timers.hpp"

#include "kelvra/base/testing/temp_folder.hpp"
#include "runtime/local_time.hpp"

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::console {

// A link that records what reaches it and gives the events the test queues.
class RecordingLink final : public RendererLink {
public:
    void send_state(const show::OutputState& state) override { states.push_back(state); }
    void send_command(ipc::RendererCommand command) override { commands.push_back(std::move(command)); }
    std::vector<ipc::RendererEvent> poll() override { return std::exchange(events, {}); }
    void request_preview(ipc::OutputKind kind, std::uint32_t width) override { previews_asked.emplace_back(kind, width); }
    std::vector<PreviewFrame> take_previews() override { return std::exchange(frames, {}); }
    void keep_alive() override { ++keep_alives; }
    void identify(bool on) override { identified.push_back(on); }
    void local_displays(std::vector<ipc::DisplayInfo>) override { }
    void set_waker(std::function<void()>) override { }
    void shutdown() override { *shut_down = true; }
    void use_assets(const std::filesystem::path& folder) override { assets.push_back(folder); }

    std::vector<show::OutputState> states;
    std::vector<ipc::RendererCommand> commands;
    std::vector<ipc::RendererEvent> events;
    std::vector<std::pair<ipc::OutputKind, std::uint32_t>> previews_asked;
    std::vector<PreviewFrame> frames;
    std::vector<bool> identified;
    std::vector<std::filesystem::path> assets;
    int keep_alives = 0;
    std::shared_ptr<bool> shut_down = std::make_shared<bool>(false);
};

// Waits the test ends by hand; each remembers how long it was asked to be.
class HeldTimers final : public views::builder::Timers {
public:
    struct Wait {
        std::chrono::milliseconds delay;
        std::function<void()> call;
        std::weak_ptr<bool> alive;
        bool cancelled() const { return alive.expired(); }
        // Runs the call unless its waiting was dropped.
        void finish() const
        {
            if (!cancelled())
                call();
        }
    };

    std::unique_ptr<views::builder::Waiting> after(std::chrono::milliseconds delay, std::function<void()> call) override
    {
        auto waiting = std::make_unique<Held>();
        waits.push_back({ delay, std::move(call), waiting->alive });
        return waiting;
    }

    std::vector<Wait> waits;

private:
    struct Held final : views::builder::Waiting {
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    };
};

class OperatorFixture : public ::testing::Test {
protected:
    // English, and a library seeded with today's service.
    void SetUp() override;

    // The Operator on that library; its log lands in `log_`. Imports run in
    // place, so a pump pass after a drop finds them done.
    std::unique_ptr<Operator> open(bool saver_running = true);

    // Puts the Operator in `window` at the tests' size and shows it.
    static void show(ConsoleWindow& window, Operator& controller);
    // Runs the queued renders: a region renders on the turn after its notice.
    static void settle();

    // The shown widget of that name: the hidden phase's views keep theirs.
    template <typename T = QWidget> static T* find(QWidget& root, const char* name)
    {
        for (T* widget : root.findChildren<T*>(QString::fromLatin1(name))) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    base::testing::TempFolder folder_;
    std::filesystem::path profile_ = folder_ / "profile";
    std::filesystem::path library_dir_ = folder_ / "library";
    show::Now now_ = now_local();
    Monotonic monotonic_ { std::chrono::seconds(1000) };
    RecordingLink* link_ = nullptr;
    std::shared_ptr<bool> shut_down_;
    std::shared_ptr<pictures::testing::FakeState> fake_ = std::make_shared<pictures::testing::FakeState>();
    std::shared_ptr<HeldTimers> timers_ = std::make_shared<HeldTimers>();
    std::string log_;
};

} // namespace kelvra::console
