/*
 * Works out which items of a pre-service checklist are done today. Ticks are kept per day: a tick
 * from an earlier day counts as not done, and the first toggle or hide on a new day clears the old
 * ticks. The Sound item is never ticked by hand. It is judged from the audio devices instead, and
 * `judge` merges both sources into one flag per entry of `ITEMS`.
 */
#include "kelvra/appcore/program/checklist.hpp"

#include <algorithm>

namespace kelvra::appcore::checklist {

std::string_view label_key(Item item)
{
    switch (item) {
    case Item::Restart:
        return "checklist.restart";
    case Item::OnScreen:
        return "checklist.on_screen";
    case Item::Sound:
        return "checklist.sound";
    case Item::Dnd:
        return "checklist.dnd";
    }
    // Reached only for a value outside the named enumerators, which falls back to the Restart key.
    return "checklist.restart";
}

std::string_view detail_key(Item item)
{
    switch (item) {
    case Item::Restart:
        return "checklist.restart.detail";
    case Item::OnScreen:
        return "checklist.on_screen.detail";
    case Item::Sound:
        return "checklist.sound.detail";
    case Item::Dnd:
        return "checklist.dnd.detail";
    }
    // Same fallback as in label_key for an unnamed value.
    return "checklist.restart.detail";
}

void Checklist::toggle(Item item, const model::Date& today)
{
    // Sound is derived from the devices by sound_ready, so a manual tick for it is ignored.
    if (item == Item::Sound)
        return;
    // The first toggle on a new day starts a fresh list holding only this item and shows the
    // checklist again. For example, toggling OnScreen on Tuesday after Monday's [Restart, Dnd]
    // leaves [OnScreen].
    if (day != today) {
        items = { item };
        day = today;
        hidden = false;
        return;
    }
    // On the same day a toggle flips the item: an item already present is removed, and a missing
    // one is appended.
    const auto found = std::find(items.begin(), items.end(), item);
    if (found != items.end())
        items.erase(found);
    else
        items.push_back(item);
}

void Checklist::hide(const model::Date& today)
{
    // Hiding on a new day also drops yesterday's ticks, so they cannot reappear once the day
    // matches again.
    if (day != today) {
        items.clear();
        day = today;
    }
    hidden = true;
}

bool Checklist::ticked_on(Item item, const model::Date& today) const
{
    // Ticks recorded on another day never count, even though they stay in items until the next
    // toggle or hide.
    return day == today && std::find(items.begin(), items.end(), item) != items.end();
}

bool sound_ready(const std::optional<std::string>& chosen, std::span<const show::AudioDevice> devices)
{
    // With no device chosen, any available device is enough. An empty device list means not ready.
    if (!chosen)
        return !devices.empty();
    // A chosen device counts only while a device with exactly that uid is present.
    return std::any_of(devices.begin(), devices.end(), [&](const show::AudioDevice& d) { return d.uid == *chosen; });
}

std::size_t Judged::done_count() const
{
    return static_cast<std::size_t>(std::count(done.begin(), done.end(), true));
}

Judged judge(const Checklist& list, const model::Date& today, const std::optional<std::string>& chosen,
    std::span<const show::AudioDevice> devices)
{
    Judged judged;
    // done[i] lines up with ITEMS[i], so callers index both by the same position.
    for (std::size_t i = 0; i < ITEMS.size(); ++i)
        judged.done[i] = ITEMS[i] == Item::Sound ? sound_ready(chosen, devices) : list.ticked_on(ITEMS[i], today);
    return judged;
}

}
