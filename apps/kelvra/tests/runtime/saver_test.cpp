/*
 * Tests Saver, which writes save jobs on a worker thread in the order sent, returns their outcomes
 * through drain and raises a Signal so the pump wakes. start takes the library, the signal and,
 * optionally, a write function. send queues jobs until finish, which waits up to a time limit and
 * then refuses any later job.
 */
#include "runtime/saver.hpp"

#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace kelvra::console {
namespace {

using namespace std::chrono_literals;
using appcore::SaveOp;
using appcore::SaveOutcome;

// Each job gets a freshly generated id, so every call has its own key.
SaveOp song_job(const std::string& title)
{
    model::Song song;
    song.id = model::ItemId::generate();
    song.meta.title = title;
    return SaveOp { SaveOp::Song { song, std::nullopt } };
}

// Polls drain for up to 2000 rounds of 1 ms, stopping once count outcomes are in. It can return
// fewer, which the callers' size asserts catch.
std::vector<SaveOutcome> drain_until(Saver& saver, std::size_t count)
{
    std::vector<SaveOutcome> all;
    for (int i = 0; i < 2000 && all.size() < count; ++i) {
        for (SaveOutcome& outcome : saver.drain())
            all.push_back(std::move(outcome));
        std::this_thread::sleep_for(1ms);
    }
    return all;
}

class SaverTest : public ::testing::Test {
protected:
    base::testing::TempFolder folder_;
    model::Library library_ = model::Library::open(folder_.path()).value();
};

TEST_F(SaverTest, WritesJobsInTheOrderSentAndRaisesTheSignalForEach)
{
    Signal signal;
    int raised = 0;
    // Raises can merge into fewer waiter calls than jobs, so only at least one call is expected.
    signal.set_waiter([&] { ++raised; });
    std::vector<std::string> written;
    // The writer runs on the worker thread, so the lock guards written.
    std::mutex lock;
    Saver saver = Saver::start(library_, signal, [&](const model::Library& library, SaveOp op) {
        std::lock_guard guard(lock);
        written.push_back(std::get<SaveOp::Song>(op.job).song.meta.title);
        return appcore::apply(library, std::move(op));
    });
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(saver.send(song_job("song " + std::to_string(i))), Saver::Sent::Queued);
    const std::vector<SaveOutcome> outcomes = drain_until(saver, 10);
    ASSERT_EQ(outcomes.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(written[static_cast<std::size_t>(i)], "song " + std::to_string(i));
        EXPECT_TRUE(std::holds_alternative<SaveOutcome::Saved>(outcomes[static_cast<std::size_t>(i)].result));
    }
    EXPECT_GE(raised, 1);
    saver.finish(1s);
}

TEST_F(SaverTest, AJobThatThrowsFailsAloneAndTheWorkerGoesOn)
{
    Saver saver = Saver::start(library_, Signal {}, [](const model::Library& library, SaveOp op) {
        if (std::get<SaveOp::Song>(op.job).song.meta.title == "bad")
            throw std::runtime_error("disk on fire");
        return appcore::apply(library, std::move(op));
    });
    // Kept so its key can be compared with the failure.
    const SaveOp bad = song_job("bad");
    // Caught from before the first job: the worker may log at once.
    testing::internal::CaptureStderr();
    saver.send(bad);
    saver.send(song_job("good"));
    const std::vector<SaveOutcome> outcomes = drain_until(saver, 2);
    saver.finish(1s);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(outcomes.size(), 2u);
    // The failure comes back first, in send order, with the thrown message and the job's key; the
    // next job still saves.
    const auto* failed = std::get_if<SaveOutcome::Failed>(&outcomes[0].result);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->reason, "disk on fire");
    EXPECT_EQ(failed->key, key_of(bad));
    EXPECT_TRUE(std::holds_alternative<SaveOutcome::Saved>(outcomes[1].result));
    EXPECT_NE(log.find("[save] failed: disk on fire"), std::string::npos);
}

TEST_F(SaverTest, FinishGivesUpOnASlowWriteAfterTheLimitAndRefusesLaterJobs)
{
    // Shared with the worker, which outlives the test's scope once let go.
    struct Gate {
        std::mutex lock;
        std::condition_variable release;
        bool released = false;
    };
    // Shared ownership keeps the gate alive for the worker, which is still blocked when finish
    // returns.
    auto gate = std::make_shared<Gate>();
    Saver saver = Saver::start(library_, Signal {}, [gate](const model::Library& library, SaveOp op) {
        std::unique_lock guard(gate->lock);
        // The write blocks until the gate is released, holding the worker past finish's limit.
        gate->release.wait(guard, [&] { return gate->released; });
        return appcore::apply(library, std::move(op));
    });
    saver.send(song_job("slow"));
    testing::internal::CaptureStderr();
    // finish logs and gives up after 30 ms, leaving the worker blocked in its write.
    saver.finish(30ms);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[save] still writing at quit; giving up after 30ms"),
        std::string::npos);
    // Once finished, send refuses the job and reports Finished.
    EXPECT_EQ(saver.send(song_job("late")), Saver::Sent::Finished);
    saver.finish(1s); // a second finish finds no worker and returns at once
    {
        // Opening the gate lets the stuck worker complete its write and end.
        std::lock_guard guard(gate->lock);
        gate->released = true;
    }
    gate->release.notify_all();
}

TEST_F(SaverTest, DrainWithNothingFinishedIsEmpty)
{
    // An idle saver drains nothing, both before and after finish.
    Saver saver = Saver::start(library_, Signal {});
    EXPECT_TRUE(saver.drain().empty());
    saver.finish(1s);
    EXPECT_TRUE(saver.drain().empty());
}

TEST(NotWritten, ItemJobsFailWithTheirKeyAndTimersAreTriedAgain)
{
    const SaveOp song = song_job("x");
    // A song job is turned into Failed with the job's key; a timer job is turned into a Timers
    // outcome with saved set to false.
    const SaveOutcome failed = not_written(song, "gone");
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Failed>(failed.result));
    EXPECT_EQ(std::get<SaveOutcome::Failed>(failed.result).key, key_of(song));
    const SaveOutcome timers = not_written(SaveOp { SaveOp::LiveTimers {} }, "gone");
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Timers>(timers.result));
    EXPECT_FALSE(std::get<SaveOutcome::Timers>(timers.result).saved);
}

}
}
