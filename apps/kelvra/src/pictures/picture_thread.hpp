#pragma once

// The "slide-pictures" thread of one picture store: it owns an off-screen
// renderer while it has work, renders the front of a job queue that
// the store rewrites on every pump, and sends each result back over a
// channel, raising the store's two signals after it.

#include "pictures/picture.hpp"
#include "runtime/signal.hpp"

#include "kelvra/appcore/slides/slide_images.hpp"
#include "kelvra/ipc/channel.hpp"
#include "kelvra/render/offscreen.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kelvra::console::pictures {

using appcore::PictureKey;
using appcore::PictureKeyHash;
using appcore::PictureSpec;
using KeySet = std::unordered_set<PictureKey, PictureKeyHash>;
using PictureCache = appcore::PictureCache<Picture>;

// What the thread draws with. Errors are the renderer's own texts.
class PictureRenderer {
public:
    virtual ~PictureRenderer() = default;
    // Red-green-blue-alpha, everything the slide does not cover transparent.
    virtual std::expected<render::Bitmap, std::string> render_transparent(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) = 0;
    // Blue-green-red-alpha with the geometry of the slide's tagged text.
    virtual std::expected<render::SlideWithText, std::string> render_with_text(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) = 0;
    virtual render::RenderTimings timings() const = 0;
};

// Called once on the thread, where the renderer then lives.
using RendererMaker = std::function<std::expected<std::unique_ptr<PictureRenderer>, std::string>()>;
// Called on the UI thread when a thread is started for a library folder.
using RendererSource = std::function<RendererMaker(const std::filesystem::path& library)>;

// The console's renderer: the output renderer's compositor off screen, over
// the system and built-in fonts (those of the shared layouter). Its surface
// is made here, on the GUI thread, as X11 requires.
RendererSource offscreen_renderers();

struct Job {
    PictureSpec spec;
    PictureKey key;
};

struct Done {
    PictureKey key;
    std::optional<Picture> picture; // none when the render failed
    std::chrono::nanoseconds elapsed { 0 };
    render::RenderTimings timings;
};

// One entry of the store's wanted list; the store owns the picture description it points at.
struct Wanted {
    PictureKey key;
    const PictureSpec* spec;
};

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// The store's handle of its thread. Dropping it stops the thread and waits
// a little for it: a waiting thread ends at once, a rendering one after its
// render, without sending.
class Worker {
public:
    Worker(Worker&&) noexcept = default;
    Worker& operator=(Worker&&) noexcept;
    ~Worker();

    const std::filesystem::path& root() const { return m_root; }
    // Every result sent so far, oldest first, without waiting.
    std::vector<Done> take_results();
    // Replaces the waiting jobs by the wanted keys, in order and each once,
    // leaving out the one being rendered, those `cached` holds and those in
    // `failed`. Wakes the thread when there is work.
    void hand_over(std::span<const Wanted> wanted, const PictureCache& cached, const KeySet& failed);
    // Drops the waiting jobs; a render under way is finished.
    void empty_jobs();
    // Stops the thread and waits, at most `limit`, until it and its renderer
    // are gone: before the application object goes at quit. False when the
    // limit passed.
    bool finish(std::chrono::milliseconds limit);

    struct Shared;

private:
    friend Worker spawn(std::filesystem::path, RendererMaker, Signal, Signal, Clock, std::chrono::milliseconds);
    Worker(ipc::Channel<Done>::Receiver results, std::filesystem::path root, std::shared_ptr<Shared> shared);
    void stop();

    ipc::Channel<Done>::Receiver m_results;
    std::filesystem::path m_root;
    std::shared_ptr<Shared> m_shared;
};

// How long the thread keeps its renderer without a job. Made again, the next
// picture waits for a new context and its shaders (0.1-0.6 s in software GL,
// felt by an operator who pauses while typing on a slide); kept, it holds its
// context, targets and shaders (40-60 MB in software GL).
inline constexpr std::chrono::milliseconds renderer_kept_idle { 30'000 };

// Starts the detached thread "slide-pictures" for a library folder. Its
// renderer is made at once, let go after `release_after` without a job and
// made again for the next one.
Worker spawn(std::filesystem::path library, RendererMaker make_renderer, Signal done, Signal wake,
    Clock clock = std::chrono::steady_clock::now, std::chrono::milliseconds release_after = renderer_kept_idle);

// Swaps the first and third byte of every pixel.
void swap_red_blue(std::vector<std::uint8_t>& pixels);

}
