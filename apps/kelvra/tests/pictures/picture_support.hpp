#pragma once

// Specs and waits shared by the picture tests.

#include "runtime/signal.hpp"

#include "kelvra/appcore/slides/slide_images.hpp"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace kelvra::console::pictures::testing {

inline std::shared_ptr<const model::Theme> plain_theme()
{
    static const auto theme = [] {
        model::Theme t;
        t.id = model::ItemId { { 7 } };
        t.background = { model::ThemeBackground::Case::Color, { 10, 20, 30, 255 }, {} };
        return std::make_shared<const model::Theme>(t);
    }();
    return theme;
}

// A lyric slide whose key depends only on its line and transparency.
inline appcore::PictureSpec spec(const std::string& line, bool transparent = false)
{
    show::AudienceState state;
    state.slide = show::SlideContent {};
    state.slide->lines = { line };
    state.theme = plain_theme()->id;
    return appcore::PictureSpec::with_hashes(state, plain_theme(), 1, appcore::hash_audience(state), transparent);
}

// Takes the signal's next raise, waiting for it within a generous limit.
inline bool raised(const Signal& signal)
{
    if (signal.take())
        return true;
    auto woken = std::make_shared<std::promise<void>>();
    auto once = std::make_shared<std::once_flag>();
    signal.set_waiter([woken, once] { std::call_once(*once, [&] { woken->set_value(); }); });
    const bool came = woken->get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    signal.set_waiter({});
    return came && signal.take();
}

}
