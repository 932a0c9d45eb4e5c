/*
 * Hashes the keys used to find repeated displays and decides, in Seen, whether a display is
 * already counted. A display without a service counts once per song and day; one with a service
 * counts once per song, day and service, and none is counted after a serviceless display that day.
 * Example: song A at service 1 then service 2 on one day is counted twice, but a later serviceless
 * A that day is not.
 */
#include "kelvra/usage/usage_log.hpp"

#include <functional>

namespace kelvra::usage {

namespace {

std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

std::size_t date_hash(const model::Date& date)
{
    // Year goes above bit 16, month into bits 8 to 15 and day into bits 0 to 7, so 2026-03-01
    // packs to 132,776,705; the cast through uint32 keeps a negative year's bits out of the upper
    // half.
    const auto packed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(date.year)) << 16)
        | (static_cast<std::uint64_t>(date.month) << 8) | date.day;
    return std::hash<std::uint64_t> {}(packed);
}

}

std::size_t UsageKeyHash::operator()(const UsageKey& key) const noexcept
{
    std::size_t seed = combine(std::hash<model::ItemId> {}(key.song), date_hash(key.date));
    // Without a service the key hashes the same as a UsageDay of the same song and date.
    if (key.service)
        seed = combine(seed, std::hash<model::ItemId> {}(*key.service));
    return seed;
}

std::size_t UsageKeyHash::operator()(const UsageDay& day) const noexcept
{
    return combine(std::hash<model::ItemId> {}(day.song), date_hash(day.date));
}

bool Seen::counted(const UsageKey& key) const
{
    if (!key.service)
        return by_day.contains(UsageDay { key.song, key.date });
    return by_service.contains(key) || by_service.contains(UsageKey { key.song, key.date, std::nullopt });
}

bool Seen::insert(const UsageKey& key)
{
    if (counted(key))
        return false;
    by_service.insert(key);
    by_day.insert(UsageDay { key.song, key.date });
    return true;
}

}
