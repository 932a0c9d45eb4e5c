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
    NoPicturesYet pictures;
    std::unique_ptr<ProgramBuilder> builder;
    std::vector<QString> menus; // what the menus showed
};

}
