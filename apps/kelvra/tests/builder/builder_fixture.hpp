#pragma once

// What the builder's widget tests share: a recording Operator with a
// service in its view model, timers fired by hand, the builder at window
// size, and clicks on the list's painted parts.

#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include "views/builder/program_builder.hpp"
#include "views/builder/timers.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace kelvra::views::builder::testing {

using views::testing::RecordingOperator;

// The recording Operator with a hook run after each dispatch, where a test
// plays the core's part.
class ServiceOperator final : public RecordingOperator {
public:
    void dispatch(const appcore::Command& command) override
    {
        RecordingOperator::dispatch(command);
        if (after_dispatch)
            after_dispatch(command);
    }
    std::function<void(const appcore::Command&)> after_dispatch;

    // While set, paths start an import when none runs, as the Operator's do.
    void import_paths(const std::vector<std::filesystem::path>& paths) override
    {
        RecordingOperator::import_paths(paths);
        if (imports_start && !paths.empty())
            state.sheets.import_running = true;
    }
    bool imports_start = false;
};

// Timers that fire only when told.
class ManualTimers final : public Timers {
public:
    std::unique_ptr<Waiting> after(std::chrono::milliseconds wait, std::function<void()> call) override;
    // Runs every call still waiting, once.
    void fire_all();
    std::size_t waiting() const { return live_.size(); }

private:
    struct Entry;
    std::vector<Entry*> live_;
};

// Pictures a test makes ready by spec key and width; remembers the large
// picture last asked for.
class TestPictures final : public PictureSource {
public:
    QImage picture(const appcore::PictureSpec& spec, QSize size, std::optional<console::pictures::StripPosition>) override
    {
        const auto found = ready.find({ spec.key, size.width() });
        return found == ready.end() ? QImage() : found->second;
    }
    QImage thumbnail(const std::string&) override { return {}; }
    void want_large(const std::optional<appcore::PictureSpec>& spec, QSize size) override
    {
        wanted = spec ? std::optional(std::pair(spec->key, size)) : std::nullopt;
    }

    std::map<std::pair<std::uint64_t, int>, QImage> ready;
    std::optional<std::pair<std::uint64_t, QSize>> wanted;
};

ProgramRow entry(std::uint64_t index, EntryKind kind, std::string title);

// A service of heading "Worship", songs "Amazing Grace" and "Holy Holy",
// heading "Word", a passage, a video; "Amazing Grace" focused.
ProgramView demo_service();

class BuilderTest : public ::testing::Test {
protected:
    BuilderTest();
    ~BuilderTest() override;

    // Puts `view` in the Operator's view model as the open service and syncs.
    void open(ProgramView view);
    void sync() { builder->sync(palette); }
    template <typename T = QWidget> T* find(const QString& name) const
    {
        return builder->findChild<T*>(name);
    }
    // Clicks the list's painted element `id` of entry `entry`.
    void click_list(const QString& id, std::size_t entry = 0);
    void double_click_list(std::size_t entry);
    void click_widget(const QString& name);
    // The commands sent, each as "via kind".
    QStringList sent() const;
    void save(const QString& name);

    theme::Palette palette = views::testing::light;
    ServiceOperator calls;
    ManualTimers timers;
    TestPictures pictures;
    std::unique_ptr<ProgramBuilder> builder;
    std::vector<QString> menus; // what the menus showed
};

}
