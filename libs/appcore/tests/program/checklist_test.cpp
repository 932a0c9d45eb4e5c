// The day's checklist: ticks belong to one day, the sound item is judged
// from the chosen output and the outputs present.

#include "kelvra/appcore/program/checklist.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::checklist {
namespace {

// Consecutive days, used to show that ticks and hiding belong to one day.
const model::Date monday { 2026, 3, 9 };
const model::Date tuesday { 2026, 3, 10 };

TEST(Checklist, TicksBelongToOneDay)
{
    Checklist list;
    // Ticks are kept in the order they were made, and a second toggle removes the item.
    list.toggle(Item::Restart, monday);
    list.toggle(Item::Dnd, monday);
    EXPECT_EQ(list.items, (std::vector<Item> { Item::Restart, Item::Dnd }));
    list.toggle(Item::Restart, monday); // twice: unticked
    EXPECT_EQ(list.items, (std::vector<Item> { Item::Dnd }));
    EXPECT_TRUE(list.ticked_on(Item::Dnd, monday));
    EXPECT_FALSE(list.ticked_on(Item::Dnd, tuesday));

    list.hide(monday);
    EXPECT_TRUE(list.hidden_on(monday));
    EXPECT_FALSE(list.hidden_on(tuesday));
    // The next day's first tick starts a new list with only that item and
    // shows the checklist again.
    list.toggle(Item::OnScreen, tuesday);
    EXPECT_EQ(list.items, (std::vector<Item> { Item::OnScreen }));
    EXPECT_EQ(list.day, tuesday);
    EXPECT_FALSE(list.hidden);
}

TEST(Checklist, TheSoundIsNeverStored)
{
    Checklist list;
    // Sound is judged live from the outputs, so ticking it stores nothing and sets no day.
    list.toggle(Item::Sound, monday);
    EXPECT_TRUE(list.items.empty());
    EXPECT_FALSE(list.day);
}

TEST(Checklist, HidingOnAnotherDayDropsItsTicks)
{
    Checklist list;
    list.toggle(Item::Restart, monday);
    // Hiding on a later day drops the earlier day's ticks.
    list.hide(tuesday);
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(list.hidden_on(tuesday));
}

TEST(Checklist, TheSoundIsJudgedFromTheOutputs)
{
    const std::vector<show::AudioDevice> one { { "hdmi", "HDMI" } };
    struct Case {
        std::optional<std::string> chosen;
        std::vector<show::AudioDevice> devices;
        bool ready;
    };
    // With no output chosen, any present device is enough; a chosen output must be present by id.
    const Case cases[] {
        { std::nullopt, {}, false },
        { std::nullopt, one, true },
        { "hdmi", one, true },
        { "usb", one, false }, // chosen but unplugged
        { "usb", {}, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sound_ready(c.chosen, c.devices), c.ready) << c.chosen.value_or("none") << " " << c.devices.size();
}

TEST(Checklist, DoneCountsIncludeTheSound)
{
    const std::vector<show::AudioDevice> one { { "hdmi", "HDMI" } };
    Checklist list;
    // done_count adds the judged sound to the ticks stored for that day, so an empty list with a
    // usable output scores one.
    EXPECT_EQ(judge(list, monday, std::nullopt, one).done_count(), 1u);
    EXPECT_EQ(judge(list, monday, "usb", one).done_count(), 0u);
    list.toggle(Item::Restart, monday);
    list.toggle(Item::OnScreen, monday);
    list.toggle(Item::Dnd, monday);
    const Judged all = judge(list, monday, std::nullopt, one);
    EXPECT_EQ(all.done_count(), 4u);
    EXPECT_EQ(all.done, (std::array<bool, 4> { true, true, true, true }));
    // Yesterday's ticks count for nothing today.
    EXPECT_EQ(judge(list, tuesday, std::nullopt, one).done_count(), 1u);
}

}
}
