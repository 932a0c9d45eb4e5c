#pragma once

// The console's one text layouter behind a lock. Building a layouter loads
// the fonts, which takes a while, so it is built once, on the "fonts" thread
// at start-up, which then warms it by fitting a sample in each style the
// themes use. The first user that needs it before then stops the warm-up and
// takes the layouter over (or builds it on the spot when nothing was
// started). Copies of the handle share the one layouter.

#include "kelvra/ipc/channel.hpp"
#include "kelvra/layout/layouter.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/theme.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kelvra::appcore {

class SharedLayouter {
public:
    using Build = std::function<layout::Layouter()>;

    // The layouter `build` makes: on the "fonts" thread once it is started,
    // else by the first user that finds none.
    explicit SharedLayouter(Build build);
    // Over the system fonts and the built-in slide fonts.
    static SharedLayouter over_system_fonts();

    // Holds the lock for as long as it lives.
    class Locked {
    public:
        layout::Layouter& operator*() const { return *m_layouter; }
        layout::Layouter* operator->() const { return m_layouter; }

    private:
        friend class SharedLayouter;
        Locked(std::unique_lock<std::mutex> lock, layout::Layouter& layouter);

        std::unique_lock<std::mutex> m_lock;
        layout::Layouter* m_layouter;
    };

    // Starts the "fonts" thread, which builds the layouter and fits a sample
    // in each style until a user hurries it. Only the first call starts it.
    void preload_warm(std::vector<layout::TextStyle> styles) const;
    // Waits for the layouter's other user. Before the layouter is there it
    // hurries the "fonts" thread and waits for its hand-over, or builds the
    // layouter when no thread was started or it ended without one.
    Locked lock() const;
    // Gives the layouter built elsewhere; ignored when one is already there.
    void give(layout::Layouter layouter) const;
    bool built() const;
    // A user asked for the layouter before the warm-up ended.
    bool hurried() const { return m_shared->hurry->load(); }
    // How many styles the "fonts" thread fitted.
    std::size_t warmed() const { return m_shared->warmed->load(); }

private:
    using Handover = ipc::Channel<layout::Layouter>;

    struct Shared {
        std::mutex mutex;
        std::optional<layout::Layouter> layouter;
        std::optional<Handover::Receiver> loading;
        Build build;
        std::shared_ptr<std::atomic<bool>> hurry = std::make_shared<std::atomic<bool>>(false);
        std::shared_ptr<std::atomic<std::size_t>> warmed = std::make_shared<std::atomic<std::size_t>>(0);
        // Joined when the last handle goes, so that the thread never outlives
        // the program's teardown.
        std::thread fonts;

        Shared() = default;
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
        ~Shared();
    };
    std::shared_ptr<Shared> m_shared;
};

// The styles worth warming: the lyric style (else body, else the fallback)
// of the default theme, then of every other theme in order, each family,
// weight, bold and italic once.
std::vector<layout::TextStyle> warm_up_styles(
    const std::vector<model::Theme>& themes, const std::optional<model::ItemId>& default_theme);

}
