/*
 * Runs YouVersion requests off the UI thread. perform turns each fetch, and an optional
 * version-list request, into a job; spawn runs each job on its own thread, which sends a Listed or
 * Fetched answer over the channel and raises the signal. hand_over drains the channel into the
 * core and merges the effects. Answers come in the order the threads send them, not the order of
 * the requests.
 */
#include "runtime/youversion_worker.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/inbox/inbox_url.hpp"


namespace kelvra::console {

std::shared_ptr<const YouVersionWorker::Client> YouVersionWorker::machine_client()
{
    auto transport = std::make_shared<bible::youversion::NetTransport>();
    if (std::optional<bible::youversion::AppKey> key = bible::youversion::resolve_key()) {
        base::log("[youversion] app key from {}", bible::youversion::source_name(key->source));
        return std::make_shared<const Client>(std::string(bible::youversion::service_address), std::move(key->key),
                                              std::move(transport));
    }
    base::log("[youversion] no app key here: through the inbox proxy");
    return std::make_shared<const Client>(bible::youversion::proxy_address(inbox::inbox_url()), std::nullopt,
                                          std::move(transport));
}

YouVersionWorker::YouVersionWorker(std::shared_ptr<const Client> client, Signal signal, ThreadStart start)
    : client_(std::move(client))
    , signal_(std::move(signal))
    , start_(start ? std::move(start) : threads_.starter("youversion"))
{
    auto [sender, receiver] = ipc::Channel<Done>::make();
    sender_ = std::move(sender);
    receiver_ = std::move(receiver);
}

void YouVersionWorker::spawn(std::function<Done()> job)
{
    // The thread owns what it uses: a worker dropped meanwhile loses only the answer.
    auto body = [job = std::move(job), sender = sender_, signal = signal_]() mutable {
        // A job that throws sends nothing, so that request has no answer; the signal is still
        // raised, so the UI thread wakes either way.
        try {
            (void)sender.try_send(job());
        } catch (const std::exception& error) {
            base::log("[youversion] request failed: {}", error.what());
        }
        signal.raise();
    };
    // When no thread starts, the job is dropped after logging and no signal is raised.
    if (const std::expected<void, std::string> started = start_(std::move(body)); !started)
        base::log("[youversion] cannot start a request: {}", started.error());
}

void YouVersionWorker::perform(const std::vector<appcore::youversion::YouVersionFetch>& fetches, bool load_versions)
{
    for (const appcore::youversion::YouVersionFetch& fetch : fetches) {
        // Each lambda captures the client shared_ptr and a copy of the fetch, so the thread keeps
        // both alive after the worker or the vector is gone.
        spawn([client = client_, fetch]() -> Done { return Fetched { fetch, client->fetch(fetch.version, fetch.ranges) }; });
    }
    if (load_versions)
        spawn([client = client_]() -> Done { return Listed { client->versions() }; });
}

std::vector<YouVersionWorker::Done> YouVersionWorker::take()
{
    std::vector<Done> answers;
    while (std::optional<Done> answer = receiver_.try_recv())
        answers.push_back(std::move(*answer));
    return answers;
}

appcore::Effects YouVersionWorker::hand_over(appcore::AppCore& core, const show::Now& now)
{
    appcore::Effects effects;
    for (Done& answer : take()) {
        if (auto* listed = std::get_if<Listed>(&answer))
            effects.merge(core.youversion_listed(std::move(listed->result), now));
        else if (auto* fetched = std::get_if<Fetched>(&answer))
            effects.merge(core.youversion_fetched(fetched->job, std::move(fetched->result), now));
    }
    return effects;
}

}
