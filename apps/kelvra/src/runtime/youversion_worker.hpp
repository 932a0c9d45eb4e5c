#pragma once

// The Bible-service worker: the core asks, in its effects, for the version
// list and for passage texts of YouVersion translations; each request runs
// on a "youversion" thread of its own, and its answer comes back over a
// channel, raising the wake signal so the next pump hands it to the core.
// The UI thread never waits on the network.

#include "kelvra/appcore/bible/youversion.hpp"
#include "kelvra/appcore/core/app_core.hpp"
#include "kelvra/base/thread_group.hpp"
#include "kelvra/bible/youversion.hpp"
#include "kelvra/ipc/channel.hpp"
#include "runtime/signal.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::console {

class YouVersionWorker {
public:
    using Client = bible::youversion::Client;
    using Error = bible::youversion::Error;

    struct Listed {
        std::expected<std::vector<bible::Version>, Error> result;
    };
    struct Fetched {
        appcore::youversion::YouVersionFetch job;
        std::expected<bible::youversion::PassageText, Error> result;
    };
    using Done = std::variant<Listed, Fetched>;

    // Runs a body on a thread of its own, or says why it could not.
    using ThreadStart = base::ThreadStart;

    // The client over this machine's app key, to the service itself, else
    // without a key through the inbox service's proxy; says which.
    static std::shared_ptr<const Client> machine_client();

    // Without a starter, requests run on "youversion" threads of its own,
    // waited for a short while when it goes (a request may block for its
    // whole timeout).
    YouVersionWorker(std::shared_ptr<const Client> client, Signal signal, ThreadStart start = {});

    // One thread for each fetch, in order, then one for the version list
    // when asked.
    void perform(const std::vector<appcore::youversion::YouVersionFetch>& fetches, bool load_versions);
    // The answers that have arrived, in arrival order, without waiting.
    std::vector<Done> take();
    // Hands every arrived answer to the core; their effects, merged.
    appcore::Effects hand_over(appcore::AppCore& core, const show::Now& now);

private:
    void spawn(std::function<Done()> job);

    std::shared_ptr<const Client> client_;
    Signal signal_;
    base::ThreadGroup threads_ { std::chrono::seconds(2) };
    ThreadStart start_;
    ipc::Channel<Done>::Sender sender_;
    ipc::Channel<Done>::Receiver receiver_;
};

}
