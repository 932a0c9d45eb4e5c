/*
 * Tests YouVersionWorker, which runs passage fetches and a version listing on threads made by a
 * ThreadStart, queues each answer and raises the signal. Answers come out through take, or
 * hand_over passes them to the core. A RecordingTransport answers every request with one fixed
 * status and records each URL, and the inline ThreadStart makes everything finish before perform
 * returns.
 */
#include "runtime/youversion_worker.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace kelvra::console {
namespace {

using bible::youversion::Error;
using bible::youversion::Reply;

// Answers every request with one status and writes down the addresses asked.
class RecordingTransport final : public bible::youversion::Transport {
public:
    explicit RecordingTransport(std::uint16_t status) : status_(status) { }

    // Every reply has the fixed status and an empty JSON object as its body. The lock is there
    // because real worker threads call get.
    std::expected<Reply, std::string> get(std::string_view url, const std::optional<std::string>&) const override
    {
        std::lock_guard guard(lock_);
        urls_.emplace_back(url);
        return Reply { status_, "{}", std::nullopt };
    }

    std::vector<std::string> urls() const
    {
        std::lock_guard guard(lock_);
        return urls_;
    }

private:
    std::uint16_t status_;
    mutable std::mutex lock_;
    // Mutable so the const get can record URLs.
    mutable std::vector<std::string> urls_;
};

// Runs each job at once on the calling thread.
YouVersionWorker::ThreadStart inline_threads()
{
    // Runs the body before returning success, so its answers are queued by the time perform
    // returns.
    return [](std::function<void()> body) -> std::expected<void, std::string> {
        body();
        return {};
    };
}

appcore::youversion::YouVersionFetch john_3_16(std::uint32_t version)
{
    appcore::youversion::YouVersionFetch fetch;
    fetch.version.id = version;
    // One range from John 3:16 to 3:16.
    fetch.ranges = { { bible::BookId::John, { 3, 16 }, { 3, 16 } } };
    fetch.by_user = true;
    return fetch;
}

struct Worker {
    std::shared_ptr<RecordingTransport> transport;
    Signal signal;
    YouVersionWorker worker;
};

Worker make_worker(std::uint16_t status, YouVersionWorker::ThreadStart start)
{
    // The transport is shared by the client and the returned Worker, so tests can read its URLs.
    // The signal is copied into the worker, and copies share one state.
    auto transport = std::make_shared<RecordingTransport>(status);
    auto client = std::make_shared<const bible::youversion::Client>("http://127.0.0.1:9/yv", std::nullopt, transport);
    Signal signal;
    return Worker { transport, signal, YouVersionWorker(client, signal, std::move(start)) };
}

TEST(YouVersionWorker, EachRequestAnswersOnceAndWakesThePump)
{
    // Status 401 gives Unauthorized for both fetches and for the listing.
    Worker made = make_worker(401, inline_threads());
    made.worker.perform({ john_3_16(12), john_3_16(13) }, true);
    EXPECT_TRUE(made.signal.take());

    std::vector<YouVersionWorker::Done> answers = made.worker.take();
    // The answers are in order: the two fetches, then the listing.
    ASSERT_EQ(answers.size(), 3u);
    const auto& first = std::get<YouVersionWorker::Fetched>(answers[0]);
    EXPECT_EQ(first.job, john_3_16(12));
    EXPECT_EQ(first.result, std::unexpected(Error::of(Error::Kind::Unauthorized)));
    EXPECT_EQ(std::get<YouVersionWorker::Fetched>(answers[1]).job, john_3_16(13));
    const auto& listed = std::get<YouVersionWorker::Listed>(answers[2]);
    EXPECT_EQ(listed.result, std::unexpected(Error::of(Error::Kind::Unauthorized)));

    const std::vector<std::string> urls = made.transport->urls();
    ASSERT_EQ(urls.size(), 3u);
    // rfind with position 0 checks a prefix. Each fetch names its version and JHN.3.16, and the
    // listing asks for language nb.
    EXPECT_EQ(urls[0].rfind("http://127.0.0.1:9/yv/v1/bibles/12/passages/JHN.3.16?", 0), 0u) << urls[0];
    EXPECT_EQ(urls[1].rfind("http://127.0.0.1:9/yv/v1/bibles/13/passages/JHN.3.16?", 0), 0u) << urls[1];
    EXPECT_EQ(urls[2].rfind("http://127.0.0.1:9/yv/v1/bibles?language_ranges%5B%5D=nb", 0), 0u) << urls[2];

    // take empties the queue, so a second call gets nothing.
    EXPECT_TRUE(made.worker.take().empty());
}

TEST(YouVersionWorker, NothingAskedStartsNothing)
{
    Worker made = make_worker(401, inline_threads());
    // With no fetches and no listing wanted, no thread starts and the signal is never raised.
    made.worker.perform({}, false);
    EXPECT_FALSE(made.signal.take());
    EXPECT_TRUE(made.transport->urls().empty());
}

TEST(YouVersionWorker, ARequestWithoutAThreadNeverAnswers)
{
    // A ThreadStart that fails never runs the job, so no request goes out and no answer ever
    // comes.
    Worker made = make_worker(401, [](std::function<void()>) -> std::expected<void, std::string> {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    });
    made.worker.perform({ john_3_16(12) }, true);
    EXPECT_TRUE(made.worker.take().empty());
    EXPECT_TRUE(made.transport->urls().empty());
}

TEST(YouVersionWorker, RealThreadsAnswerThroughTheChannel)
{
    // An empty ThreadStart runs the job on a real thread; status 404 maps to NotFound.
    Worker made = make_worker(404, {});
    made.worker.perform({ john_3_16(12) }, false);
    std::vector<YouVersionWorker::Done> answers;
    // The thread's answer arrives; a blocking receive would be the same.
    while (answers.empty())
        answers = made.worker.take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(std::get<YouVersionWorker::Fetched>(answers[0]).result, std::unexpected(Error::of(Error::Kind::NotFound)));
}

TEST(YouVersionWorker, TheCoreTakesTheVersionList)
{
    base::testing::TempFolder profile;
    base::testing::TempFolder library;
    const show::Now now { show::Instant(std::chrono::seconds(1'800'000'000)), nullptr };
    auto core = appcore::AppCore::open_with(profile.path(), library.path(), now, false);
    ASSERT_TRUE(core);
    // Marked available so that opening the picker asks for the version list.
    core->youversion_state.available = true;
    const appcore::Effects opened = core->dispatch(appcore::command::OpenYouVersionPicker {}, now);
    ASSERT_TRUE(opened.load_versions);

    Worker made = make_worker(403, inline_threads());
    made.worker.perform(opened.fetches, opened.load_versions);
    // hand_over passes the 403 listing failure to the core, which sets the picker state to Failed
    // and puts a message in the view.
    made.worker.hand_over(*core, now);
    ASSERT_TRUE(core->youversion_state.picker);
    EXPECT_TRUE(std::holds_alternative<appcore::youversion::picker::Failed>(*core->youversion_state.picker));
    ASSERT_TRUE(core->view.bible.youversion.picker);
    EXPECT_TRUE(core->view.bible.youversion.picker->message);
}

}
}
