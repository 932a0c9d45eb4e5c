#include "kelvra/appcore/slides/shared_layouter.hpp"

#include "kelvra/layout/builtin_fonts.hpp"

namespace kelvra::appcore {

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

SharedLayouter::Locked SharedLayouter::lock() const
{
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->layouter)
        m_shared->layouter.emplace(m_shared->build());
    return Locked(std::move(lock), *m_shared->layouter);
}

void SharedLayouter::give(layout::Layouter layouter) const
{
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->layouter)
        m_shared->layouter.emplace(std::move(layouter));
}

bool SharedLayouter::built() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->layouter.has_value();
}

}
