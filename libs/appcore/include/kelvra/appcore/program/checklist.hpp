#pragma once

// The short checklist of the service day: three things ticked by hand and
// the sound output, which the console judges itself. A checklist belongs to
// one day; the first tick or hide on another day starts it afresh.

#include "kelvra/model/date.hpp"
#include "kelvra/show/media.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::appcore::checklist {

enum class Item : std::uint8_t { Restart, OnScreen, Sound, Dnd };

// The four items in the order they show.
inline constexpr std::array<Item, 4> ITEMS { Item::Restart, Item::OnScreen, Item::Sound, Item::Dnd };

// "checklist.restart" and the others.
std::string_view label_key(Item item);
std::string_view detail_key(Item item);

struct Checklist {
    std::vector<Item> items; // ticked, in the order ticked
    std::optional<model::Date> day;
    bool hidden = false;

    // Ticks or unticks `item` for `today`; a list of another day is emptied
    // first. The sound item is never stored.
    void toggle(Item item, const model::Date& today);
    // Hides the checklist for `today`; a list of another day is emptied.
    void hide(const model::Date& today);
    bool hidden_on(const model::Date& today) const { return hidden && day == today; }
    bool ticked_on(Item item, const model::Date& today) const;

    friend bool operator==(const Checklist&, const Checklist&) = default;
};

// The sound is right when the chosen output is connected, or, with none
// chosen, when there is any output at all.
bool sound_ready(const std::optional<std::string>& chosen, std::span<const show::AudioDevice> devices);

// What the checklist shows on `today`.
struct Judged {
    std::array<bool, 4> done {};
    std::size_t done_count() const;
};

Judged judge(const Checklist& list, const model::Date& today, const std::optional<std::string>& chosen,
    std::span<const show::AudioDevice> devices);

}
