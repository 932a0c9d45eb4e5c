#pragma once

// A core whose Bibles come from the test in place of its "bibles" thread.

#include "bible/bible_fixture.hpp"
#include "core/core_fixture.hpp"

#include <optional>
#include <vector>

namespace kelvra::appcore::testing {

// The two small built-in translations, "no1930" and "web" (abbreviated
// "WEB"), with `installed` beside them.
inline LoadedBibles builtins_and(std::vector<kelvra::bible::Translation> installed = {})
{
    LoadedBibles loaded;
    loaded.installed = std::move(installed);
    loaded.builtin = { translation("no1930", "Bibelen 1930", "nb", " nb"), translation("web", "World English Bible") };
    loaded.builtin[1].abbrev = "WEB";
    return loaded;
}

class BibleCoreFixture : public CoreFixture {
protected:
    // Opens the core in English with a loader of the test's own; the
    // Bibles stay loading until `deliver`.
    AppCore& open_waiting()
    {
        AppCore& core = open_in_english();
        auto [sender, receiver] = ipc::Channel<LoadedBibles>::make(1);
        core.bible_loader.emplace(std::move(receiver));
        loader_.emplace(std::move(sender));
        return core;
    }

    // Hands the core what the loader found, once.
    void deliver(LoadedBibles loaded)
    {
        ASSERT_EQ(loader_->try_send(std::move(loaded)), ipc::SendResult::Queued);
        loader_.reset();
    }

    // Opens the core with the built-ins and `installed` taken in at once.
    AppCore& open_loaded(std::vector<kelvra::bible::Translation> installed = {})
    {
        AppCore& core = open_waiting();
        deliver(builtins_and(std::move(installed)));
        EXPECT_TRUE(core.take_loaded_bibles());
        return core;
    }

    std::optional<ipc::Channel<LoadedBibles>::Sender> loader_;
};

} // namespace kelvra::appcore::testing
