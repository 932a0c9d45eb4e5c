/*
 * Shares one costly text layouter among copies of SharedLayouter through shared state guarded by a
 * mutex. preload_warm may start a background thread that builds the layouter, fits a sample in
 * each given style, and hands it over through a one-slot channel. lock takes that layouter, or
 * builds one on the calling thread, and returns it with the mutex held. Destroying the shared
 * state sets the hurry flag and joins the thread. warm_up_styles lists the lyric faces to warm,
 * with the default theme's face first.
 */
#include "kelvra/appcore/slides/shared_layouter.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/thread_name.hpp"
#include "kelvra/layout/builtin_fonts.hpp"

#include <algorithm>
#include <system_error>
#include <thread>

namespace kelvra::appcore {
namespace {

constexpr float warm_width = 1600;
constexpr float warm_height = 900;

// The "fonts" thread: build, warm until hurried, hand over. A build or fit
// that throws ends the thread without a hand-over; the first user then
// builds the layouter itself.
void load_fonts(ipc::Channel<layout::Layouter>::Sender sender, SharedLayouter::Build build,
    std::vector<layout::TextStyle> styles, std::shared_ptr<std::atomic<bool>> hurry,
    std::shared_ptr<std::atomic<std::size_t>> warmed)
{
    base::set_thread_name("fonts");
    try {
        layout::Layouter layouter = build();
        for (const layout::TextStyle& style : styles) {
            // lock or the destructor sets hurry; the styles still left are then skipped so the
            // hand-over comes sooner.
            if (hurry->load())
                break;
            (void)layouter.fit_cased("Aa", style, warm_width, warm_height);
            // Counts styles warmed so far; the counter is shared with the Shared state.
            ++*warmed;
        }
        (void)sender.send(std::move(layouter));
    } catch (const std::exception& error) {
        base::log("[fonts] cannot load fonts in the background: {}", error.what());
    }
}

bool same_face(const layout::TextStyle& a, const layout::TextStyle& b)
{
    return a.family == b.family && a.weight == b.weight && a.bold == b.bold && a.italic == b.italic;
}

}

// This runs when the last SharedLayouter copy goes. Setting hurry first means the join waits for
// at most the current fit and the hand-over.
SharedLayouter::Shared::~Shared()
{
    if (!fonts.joinable())
        return;
    hurry->store(true);
    fonts.join();
}

SharedLayouter::SharedLayouter(Build build)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->build = std::move(build);
}

SharedLayouter SharedLayouter::over_system_fonts()
{
    return SharedLayouter([] { return layout::Layouter::from_db(layout::system_fonts(), layout::builtin_fonts()); });
}

SharedLayouter::Locked::Locked(std::unique_lock<std::mutex> lock, layout::Layouter& layouter)
    : m_lock(std::move(lock))
    , m_layouter(&layouter)
{
}

void SharedLayouter::preload_warm(std::vector<layout::TextStyle> styles) const
{
    std::lock_guard lock(m_shared->mutex);
    // Starts at most one loader: nothing happens once a layouter exists or a load is already under
    // way.
    if (m_shared->layouter || m_shared->loading)
        return;
    auto [sender, receiver] = Handover::make(1);
    try {
        m_shared->fonts = std::thread(load_fonts, std::move(sender), m_shared->build, std::move(styles),
            m_shared->hurry, m_shared->warmed);
    } catch (const std::system_error& error) {
        base::log("[fonts] cannot load fonts in the background: {}", error.what());
        return;
    }
    m_shared->loading.emplace(std::move(receiver));
}

SharedLayouter::Locked SharedLayouter::lock() const
{
    // Waiting for the thread happens under the lock: one user waits, the
    // others queue behind it.
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->layouter) {
        // Stops warming, then waits for the hand-over. When recv yields nothing, as when the
        // thread ended without sending, the layouter is built here.
        m_shared->hurry->store(true);
        // The receiver is taken out so that no later call waits on it again.
        std::optional<Handover::Receiver> loading = std::exchange(m_shared->loading, std::nullopt);
        std::optional<layout::Layouter> handed = loading ? loading->recv() : std::nullopt;
        m_shared->layouter.emplace(handed ? std::move(*handed) : m_shared->build());
    }
    return Locked(std::move(lock), *m_shared->layouter);
}

void SharedLayouter::give(layout::Layouter layouter) const
{
    std::lock_guard lock(m_shared->mutex);
    // A layouter that is already present wins, and the given one is discarded.
    if (!m_shared->layouter)
        m_shared->layouter.emplace(std::move(layouter));
}

bool SharedLayouter::built() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->layouter.has_value();
}

std::vector<layout::TextStyle> warm_up_styles(
    const std::vector<model::Theme>& themes, const std::optional<model::ItemId>& default_theme)
{
    std::vector<const model::Theme*> order;
    const auto chosen = default_theme
        ? std::ranges::find_if(themes, [&](const model::Theme& theme) { return theme.id == *default_theme; })
        : themes.end();
    // The default theme goes first. When it is unset or not found, the first theme goes first
    // instead; with no themes there is no first.
    const model::Theme* first = chosen != themes.end() ? &*chosen : (themes.empty() ? nullptr : &themes.front());
    if (first)
        order.push_back(first);
    for (const model::Theme& theme : themes)
        if (&theme != first)
            order.push_back(&theme);

    std::vector<layout::TextStyle> styles;
    for (const model::Theme* theme : order) {
        layout::TextStyle style = layout::text_style(model::style_for(*theme, model::TextRole::Lyric));
        // Keeps one style per face (family, weight, bold, italic), ignoring size, so two themes
        // that differ only in size are warmed once.
        if (std::ranges::none_of(styles, [&](const layout::TextStyle& kept) { return same_face(kept, style); }))
            styles.push_back(std::move(style));
    }
    return styles;
}

}
