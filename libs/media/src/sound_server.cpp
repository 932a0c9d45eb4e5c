/*
 * Asks a PulseAudio server for its default sink name within a time limit by turning a private main
 * loop by hand, and maps that name to an audio device id for a driver. The deleters tie the loop,
 * context and request to scope. Because `asking` is declared after `context`, and `context` after
 * `loop`, the request is cancelled first and the loop freed last.
 */
#include "kelvra/media/sound_server.hpp"

#include "libraries/pulse_library.hpp"

#include <memory>

namespace kelvra::media {

namespace {

struct LoopFree {
    void operator()(pa_mainloop* loop) const { pulse_library()->pa_mainloop_free(loop); }
};

struct ContextEnd {
    void operator()(pa_context* context) const
    {
        pulse_library()->pa_context_disconnect(context);
        pulse_library()->pa_context_unref(context);
    }
};

struct OperationEnd {
    void operator()(pa_operation* operation) const
    {
        pulse_library()->pa_operation_cancel(operation);
        pulse_library()->pa_operation_unref(operation);
    }
};

struct Answer {
    bool done = false;
    std::optional<std::string> sink;
};

// Marks the answer done even without server info, so the loop ends with no sink; an empty name
// also counts as none.
void take_info(pa_context*, const pa_server_info* info, void* data)
{
    auto* answer = static_cast<Answer*>(data);
    answer->done = true;
    if (info && info->default_sink_name && *info->default_sink_name)
        answer->sink = info->default_sink_name;
}

}

std::optional<std::string> default_sink(std::chrono::milliseconds limit, const std::optional<std::string>& server)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    const PulseLibrary* pulse = pulse_library();
    // Without the loaded library there is no server to ask.
    if (!pulse)
        return std::nullopt;
    const std::unique_ptr<pa_mainloop, LoopFree> loop(pulse->pa_mainloop_new());
    if (!loop)
        return std::nullopt;
    const std::unique_ptr<pa_context, ContextEnd> context(pulse->pa_context_new(pulse->pa_mainloop_get_api(loop.get()), "Kelvra"));
    if (!context)
        return std::nullopt;
    // A null server name means the default server; NOAUTOSPAWN keeps a missing server from being
    // started.
    if (pulse->pa_context_connect(context.get(), server ? server->c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::nullopt;
    Answer answer;
    std::unique_ptr<pa_operation, OperationEnd> asking;
    while (!answer.done) {
        const pa_context_state_t state = pulse->pa_context_get_state(context.get());
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            return std::nullopt;
        // The request is sent once, as soon as the context is ready.
        if (state == PA_CONTEXT_READY && !asking) {
            asking.reset(pulse->pa_context_get_server_info(context.get(), take_info, &answer));
            if (!asking)
                return std::nullopt;
        }
        // The remaining time, in microseconds, is the poll timeout given to pa_mainloop_prepare.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        // One turn of the loop, waiting at most until the deadline.
        if (pulse->pa_mainloop_prepare(loop.get(), static_cast<int>(left.count())) < 0 || pulse->pa_mainloop_poll(loop.get()) < 0
            || pulse->pa_mainloop_dispatch(loop.get()) < 0)
            return std::nullopt;
    }
    return answer.sink;
}

// With no driver the sink goes to "pulse"; e.g. sink "s" and driver "pipewire" give "pipewire/s",
// and any other driver gives none.
std::optional<std::string> sink_device(const std::optional<std::string>& driver, const std::string& sink)
{
    if (sink.empty())
        return std::nullopt;
    if (!driver)
        return "pulse/" + sink;
    if (*driver == "pulse" || *driver == "pipewire")
        return *driver + "/" + sink;
    return std::nullopt;
}

}
