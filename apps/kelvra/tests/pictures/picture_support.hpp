#pragma once

// Specs and waits shared by the picture tests.

#include "signal.hpp"

#include "kelvra/appcore/slides/slide_images.hpp"

#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace kelvra::app::pictures::testing {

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

// Waits, within a generous limit, for the signal's next raise.
inline bool raised(const Signal& signal)
{
    auto woken = std::make_shared<std::promise<void>>();
    if (signal.wait([woken] { woken->set_value(); }))
        return true;
    if (woken->get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        return false;
    signal.wait([] {}); // consumes the raising that woke us
    return true;
}

}
