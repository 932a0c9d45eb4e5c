/*
 * Runs one detached thread that draws slide pictures with an offscreen renderer. The UI side's
 * Worker hands over the wanted keys as a job queue in shared state. The thread takes jobs one at a
 * time, marks each key current and then finished, sends a Done over a channel, and raises the done
 * and wake signals. take_results collects those results and clears their finished marks. A
 * renderer idle for release_after is dropped and made again for the next job, its surface waiting
 * in a slot meanwhile; stop and finish end the thread.
 */
#include "pictures/picture_thread.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/thread_name.hpp"
#include "kelvra/render/offscreen.hpp"

#include <fmt/chrono.h>

#include <optional>
#include <system_error>
#include <thread>
#include <variant>

namespace kelvra::console::pictures {

struct Worker::Shared {
    std::mutex lock;
    std::condition_variable ready;
    // The key being drawn now, so hand_over does not queue it again.
    std::optional<PictureKey> current;
    // Drawn and sent, not yet taken in by the UI thread.
    KeySet finished;
    std::deque<Job> jobs;
    // Set by stop, or when no renderer can be made. Once it is seen, next_job returns Stopped even
    // if jobs remain.
    bool stop { false };
    // Set once the thread and its renderer are gone.
    bool ended { false };
    std::condition_variable gone;
};

namespace {

using Nanos = std::chrono::nanoseconds;

// Where the surface waits between renderers. Only the picture thread uses it
// once started.
using SurfaceSlot = std::shared_ptr<std::optional<render::OffscreenSurface>>;

class Offscreen final : public PictureRenderer {
public:
    Offscreen(render::OffscreenRenderer renderer, SurfaceSlot slot)
        : m_renderer(std::move(renderer))
        , m_slot(std::move(slot))
    {
    }
    // Giving the surface back to the slot lets the next renderer reuse it. The maker fails with
    // "the drawing surface was lost" if the slot is empty.
    ~Offscreen() override { *m_slot = std::move(m_renderer).into_surface(); }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    std::expected<render::Bitmap, std::string> render_transparent(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) override
    {
        auto bitmap = m_renderer.render_slide_transparent(audience, theme, width, height);
        if (!bitmap)
            return std::unexpected(render::to_string(bitmap.error()));
        return std::move(*bitmap);
    }

    std::expected<render::SlideWithText, std::string> render_with_text(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) override
    {
        auto slide = m_renderer.render_slide_with_text_bgra(audience, theme, width, height);
        if (!slide)
            return std::unexpected(render::to_string(slide.error()));
        return std::move(*slide);
    }

    render::RenderTimings timings() const override { return m_renderer.timings(); }

private:
    render::OffscreenRenderer m_renderer;
    SurfaceSlot m_slot;
};

struct ThreadParts {
    ipc::Channel<Done>::Sender results;
    std::filesystem::path library;
    std::shared_ptr<Worker::Shared> shared;
    Signal done;
    Signal wake;
    RendererMaker make_renderer;
    Clock clock;
    std::chrono::milliseconds release_after;
};

Nanos since(const Clock& clock, std::chrono::steady_clock::time_point start)
{
    // Clamped at zero, so a clock reading earlier than start never gives a negative time.
    return std::max(Nanos { 0 }, std::chrono::duration_cast<Nanos>(clock() - start));
}

struct Stopped { };
struct Idle { };
using Next = std::variant<Job, Idle, Stopped>;

// The next job; Idle when none came within `idle` (when given).
Next next_job(Worker::Shared& shared, std::optional<std::chrono::milliseconds> idle)
{
    std::unique_lock guard(shared.lock);
    const auto ready = [&] { return shared.stop || !shared.jobs.empty(); };
    // With no idle limit, the wait lasts until a job arrives or stop is set.
    if (!idle)
        shared.ready.wait(guard, ready);
    else if (!shared.ready.wait_for(guard, *idle, ready))
        return Idle {};
    // Stop takes precedence over queued jobs.
    if (shared.stop)
        return Stopped {};
    Job job = std::move(shared.jobs.front());
    shared.jobs.pop_front();
    // The key is marked current under the same lock that popped it, so a hand-over never sees it
    // both off the queue and not under way.
    shared.current = job.key;
    return job;
}

std::optional<Picture> render_job(PictureRenderer& renderer, const Job& job)
{
    const auto& [spec, key] = job;
    if (spec.transparent) {
        auto bitmap = renderer.render_transparent(spec.state, *spec.theme, key.width, key.height);
        if (!bitmap) {
            base::log("[pictures] ({}, {}): {}", key.width, key.height, bitmap.error());
            return std::nullopt;
        }
        // Only the transparent bitmap has its red and blue swapped; the with-text result is used
        // as it comes.
        swap_red_blue(bitmap->pixels);
        return Picture { bgra_image(std::move(bitmap->pixels), bitmap->width, bitmap->height),
            std::make_shared<const TextGeometries>() };
    }
    auto slide = renderer.render_with_text(spec.state, *spec.theme, key.width, key.height);
    if (!slide) {
        base::log("[pictures] ({}, {}): {}", key.width, key.height, slide.error());
        return std::nullopt;
    }
    render::Bitmap& bitmap = slide->bitmap;
    return Picture { bgra_image(std::move(bitmap.pixels), bitmap.width, bitmap.height),
        std::make_shared<const TextGeometries>(std::move(slide->texts)) };
}

void set_stop(Worker::Shared& shared)
{
    std::lock_guard guard(shared.lock);
    shared.stop = true;
}

std::unique_ptr<PictureRenderer> make_renderer(ThreadParts& parts)
{
    const auto started = parts.clock();
    auto made = parts.make_renderer();
    if (!made) {
        base::log("[pictures] no slide pictures: {}", made.error());
        // Setting stop makes every later next_job return Stopped.
        set_stop(*parts.shared);
        return nullptr;
    }
    base::log("[pictures] renderer ready in {}",
        std::chrono::duration<double, std::milli>(since(parts.clock, started)));
    return std::move(*made);
}

void run(ThreadParts parts)
{
    std::unique_ptr<PictureRenderer> renderer = make_renderer(parts);
    if (!renderer)
        return;
    for (;;) {
        // An idle renderer is let go with its graphics context, its targets
        // and its shaders (tens of megabytes in software GL) and made again
        // for the next job.
        Next next = next_job(*parts.shared, renderer ? std::optional(parts.release_after) : std::nullopt);
        if (std::holds_alternative<Stopped>(next))
            return;
        if (std::holds_alternative<Idle>(next)) {
            renderer.reset();
            continue;
        }
        // After an idle release the renderer is made again. If that fails, make_renderer has
        // already set stop and the thread ends.
        if (!renderer && !(renderer = make_renderer(parts)))
            return;
        const Job& job = std::get<Job>(next);
        const auto start = parts.clock();
        std::optional<Picture> picture = render_job(*renderer, job);
        // A failed render still sends a Done, with no picture, so its key leaves current and
        // finished like any other.
        Done done { job.key, std::move(picture), since(parts.clock, start), renderer->timings() };
        {
            // Until the UI thread takes the result in, its key counts as
            // under way, or a hand-over in between would draw it again.
            std::lock_guard guard(parts.shared->lock);
            parts.shared->current.reset();
            parts.shared->finished.insert(done.key);
        }
        // A closed channel ends the thread without raising either signal.
        if (parts.results.send(std::move(done)) == ipc::SendResult::Closed)
            return;
        parts.done.raise();
        parts.wake.raise();
    }
}

}

void swap_red_blue(std::vector<std::uint8_t>& pixels)
{
    // The bound at + 3 < size skips a trailing partial pixel of fewer than 4 bytes.
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 4)
        std::swap(pixels[at], pixels[at + 2]);
}

RendererSource offscreen_renderers()
{
    return [](const std::filesystem::path& library) -> RendererMaker {
        // One surface per library, made when the maker is built. Each renderer takes it out of the
        // slot, and the Offscreen destructor puts it back.
        auto slot = std::make_shared<std::optional<render::OffscreenSurface>>(render::OffscreenSurface::make());
        return [library, slot]() -> std::expected<std::unique_ptr<PictureRenderer>, std::string> {
            if (!*slot)
                return std::unexpected("the drawing surface was lost");
            render::OffscreenSurface surface = std::move(**slot);
            slot->reset();
            auto renderer
                = render::OffscreenRenderer::with_fonts({}, library, layout::system_fonts(), std::move(surface));
            if (!renderer)
                return std::unexpected(render::to_string(renderer.error()));
            return std::make_unique<Offscreen>(std::move(*renderer), slot);
        };
    };
}

Worker::Worker(ipc::Channel<Done>::Receiver results, std::filesystem::path root, std::shared_ptr<Shared> shared)
    : m_results(std::move(results))
    , m_root(std::move(root))
    , m_shared(std::move(shared))
{
}

Worker& Worker::operator=(Worker&& other) noexcept
{
    // Stops the thread this Worker drove before taking over the other's. The moved-from Worker is
    // left with no shared state, so its stop and destructor do nothing.
    if (this != &other) {
        stop();
        m_results = std::move(other.m_results);
        m_root = std::move(other.m_root);
        m_shared = std::move(other.m_shared);
    }
    return *this;
}

Worker::~Worker()
{
    // A render still under way when the application goes would use a
    // graphics context torn down under it: wait for it, a little.
    finish(std::chrono::seconds(2));
}

void Worker::stop()
{
    if (!m_shared)
        return;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->stop = true;
    }
    // notify_all wakes the thread whether it waits without a limit or idles with one.
    m_shared->ready.notify_all();
    // With the pointer dropped, later stop and finish calls return at once.
    m_shared.reset();
}

bool Worker::finish(std::chrono::milliseconds limit)
{
    // Keeps its own reference, because stop drops the member, so it can still wait on gone.
    const std::shared_ptr<Shared> shared = m_shared;
    stop();
    if (!shared)
        return true;
    std::unique_lock guard(shared->lock);
    // True if the thread ended within the limit; on false it keeps running detached.
    return shared->gone.wait_for(guard, limit, [&] { return shared->ended; });
}

std::vector<Done> Worker::take_results()
{
    std::vector<Done> results;
    // Results are drained first, and each finished mark is cleared only once its Done is in hand,
    // so a key is always either marked or returned.
    while (auto done = m_results.try_recv())
        results.push_back(std::move(*done));
    std::lock_guard guard(m_shared->lock);
    for (const Done& done : results)
        m_shared->finished.erase(done.key);
    return results;
}

void Worker::hand_over(std::span<const Wanted> wanted, const PictureCache& cached, const KeySet& failed)
{
    std::unique_lock guard(m_shared->lock);
    std::vector<PictureKey> keys;
    keys.reserve(wanted.size());
    for (const Wanted& entry : wanted)
        keys.push_back(entry.key);
    KeySet to_render;
    // A key is queued only if still_to_request keeps it, it has not failed, and no result for it
    // is waiting to be taken.
    for (const PictureKey& key : appcore::still_to_request(keys, m_shared->current, cached))
        if (!failed.contains(key) && !m_shared->finished.contains(key))
            to_render.insert(key);
    std::deque<Job> jobs;
    // Jobs follow the order of wanted, and erase makes a key listed twice queue once.
    for (const Wanted& entry : wanted)
        if (to_render.erase(entry.key))
            jobs.push_back(Job { *entry.spec, entry.key });
    // The new queue replaces any jobs not yet started, so keys no longer wanted are dropped.
    m_shared->jobs = std::move(jobs);
    const bool work = !m_shared->jobs.empty();
    // Unlocking before notify lets the woken thread take the lock at once.
    guard.unlock();
    if (work)
        m_shared->ready.notify_one();
}

void Worker::empty_jobs()
{
    std::lock_guard guard(m_shared->lock);
    // Only queued jobs go; a render already under way still finishes and sends its result.
    m_shared->jobs.clear();
}

Worker spawn(std::filesystem::path library, RendererMaker make_renderer, Signal done, Signal wake, Clock clock,
    std::chrono::milliseconds release_after)
{
    auto shared = std::make_shared<Worker::Shared>();
    auto [sender, receiver] = ipc::Channel<Done>::make();
    ThreadParts parts { std::move(sender), library, shared, std::move(done), std::move(wake),
        std::move(make_renderer), std::move(clock), release_after };
    try {
        // The thread is detached; finish learns that it ended only through the ended flag and the
        // gone notice set after run returns.
        std::thread([parts = std::move(parts)]() mutable {
            base::set_thread_name("slide-pictures");
            const std::shared_ptr<Worker::Shared> shared = parts.shared;
            run(std::move(parts));
            std::lock_guard guard(shared->lock);
            shared->ended = true;
            shared->gone.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        base::log("[pictures] cannot start the picture thread: {}", error.what());
        // If the thread cannot start, stop and ended are set at once, so finish returns true
        // without waiting and a Worker is still returned.
        set_stop(*shared);
        std::lock_guard guard(shared->lock);
        shared->ended = true;
    }
    return Worker(std::move(receiver), std::move(library), std::move(shared));
}

}
