#pragma once

// The console's one text layouter behind a lock. Building a layouter loads
// the fonts, which takes a while, so it is built once: handed in by the
// thread that warms the fonts up, or by the first user that needs it before
// then. Copies of the handle share the one layouter.

#include "kelvra/layout/layouter.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kelvra::appcore {

class SharedLayouter {
public:
    using Build = std::function<layout::Layouter()>;

    // The layouter `build` makes, built by the first user that finds none.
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

    // Waits for the layouter's other user, building the layouter first when
    // nobody has yet.
    Locked lock() const;
    // Gives the layouter built elsewhere; ignored when one is already there.
    void give(layout::Layouter layouter) const;
    bool built() const;

private:
    struct Shared {
        std::mutex mutex;
        std::optional<layout::Layouter> layouter;
        Build build;
    };
    std::shared_ptr<Shared> m_shared;
};

}
