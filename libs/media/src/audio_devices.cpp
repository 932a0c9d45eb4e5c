/*
 * Asks a short-lived mpv instance which sound outputs it can play to and turns that into the
 * operator's sorted list. `output_devices` creates a handle, turns off config files, terminal
 * output, video output and scripts, picks the named driver if there is one, initialises, and reads
 * "audio-device-list" as a node tree. It copies each entry's name and description out before
 * freeing the tree, then hands them to `listed_devices` to filter and sort. `default_output` asks
 * the sound server for its default sink and names it through the same driver. Each call builds and
 * destroys its own handle, so calls share no state.
 */
#include "kelvra/media/audio_devices.hpp"
#include "kelvra/media/sound_server.hpp"

#include <QString>

#include "kelvra/media/mpv_library.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kelvra::media {

namespace {

// Only used on handles made after `mpv_library()` returned non-null; the table sits in a static,
// so this call returns that same table.
struct MpvDeleter {
    void operator()(mpv_handle* mpv) const { mpv_library()->mpv_terminate_destroy(mpv); }
};

// Linear search of an mpv map node, comparing each C-string key. Null when the node is not a map
// or the key is absent.
const mpv_node* map_value(const mpv_node& map, std::string_view key)
{
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (key == map.u.list->keys[i])
            return &map.u.list->values[i];
    }
    return nullptr;
}

// Empty when the key is missing or not a string. An entry without a "name" therefore ends up with
// an empty identifier, which `listed_devices` drops.
std::string text_value(const mpv_node& map, std::string_view key)
{
    const mpv_node* value = map_value(map, key);
    return value && value->format == MPV_FORMAT_STRING ? value->u.string : "";
}

// Keeps mpv's order. A node that is not an array gives an empty list rather than an error.
std::vector<show::AudioDevice> devices_in(const mpv_node& list)
{
    std::vector<show::AudioDevice> devices;
    if (list.format != MPV_FORMAT_NODE_ARRAY)
        return devices;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node& entry = list.u.list->values[i];
        devices.push_back({ text_value(entry, "name"), text_value(entry, "description") });
    }
    return devices;
}

// Goes through QString so that letters outside ASCII are lower-cased too, not only A to Z.
std::string lower(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

}

SystemAudio::SystemAudio(std::optional<std::string> driver)
    : m_driver(std::move(driver))
{
}

SystemAudio SystemAudio::from_environment()
{
    const char* driver = std::getenv("KELVRA_AUDIO_OUTPUT");
    // An unset or empty variable both mean no driver, which leaves the choice to mpv.
    return SystemAudio(driver && *driver ? std::optional<std::string>(driver) : std::nullopt);
}

std::vector<show::AudioDevice> SystemAudio::output_devices()
{
    const MpvLibrary* api = mpv_library();
    if (!api)
        return {};
    // Owning the handle means `mpv_terminate_destroy` runs on every early return below.
    const std::unique_ptr<mpv_handle, MpvDeleter> mpv(api->mpv_create());
    if (!mpv)
        return {};
    // Options only take effect when set before `mpv_initialize`; with `config` off, the user's mpv
    // config files are not loaded.
    api->mpv_set_option_string(mpv.get(), "config", "no");
    api->mpv_set_option_string(mpv.get(), "terminal", "no");
    api->mpv_set_option_string(mpv.get(), "vo", "null");
    api->mpv_set_option_string(mpv.get(), "load-scripts", "no");
    if (m_driver)
        api->mpv_set_option_string(mpv.get(), "ao", m_driver->c_str());
    if (api->mpv_initialize(mpv.get()) < 0)
        return {};
    mpv_node list {};
    // On failure the node was not filled, so there is nothing to free.
    if (api->mpv_get_property(mpv.get(), "audio-device-list", MPV_FORMAT_NODE, &list) < 0)
        return {};
    std::vector<show::AudioDevice> reported = devices_in(list);
    // `devices_in` already copied the strings into `std::string`s, so freeing mpv's node leaves
    // `reported` intact.
    api->mpv_free_node_contents(&list);
    return listed_devices(std::move(reported), m_driver);
}

std::optional<std::string> SystemAudio::default_output() const
{
    const auto sink = default_sink(std::chrono::milliseconds(500));
    // `sink_device` gives none when the driver does not play through the server, so the result is
    // none in that case too.
    return sink ? sink_device(m_driver, *sink) : std::nullopt;
}

std::vector<show::AudioDevice> listed_devices(
    std::vector<show::AudioDevice> reported, const std::optional<std::string>& driver)
{
    // Example with driver "alsa": "alsa" and "alsa/hw:0" stay, while "pulse/x" and "alsa2/y" go,
    // because "alsa2/y" neither equals "alsa" nor starts with "alsa/".
    std::erase_if(reported, [](const show::AudioDevice& device) { return device.uid.empty() || device.uid == "auto"; });
    if (driver) {
        // mpv lists every driver's devices: "alsa" is ALSA's default device,
        // "alsa/…" the others.
        const std::string prefix = *driver + "/";
        std::erase_if(reported, [&](const show::AudioDevice& device) {
            return device.uid != *driver && !device.uid.starts_with(prefix);
        });
    }
    // Each lower-cased key is made once per device rather than once per comparison.
    std::vector<std::pair<std::string, show::AudioDevice>> keyed;
    keyed.reserve(reported.size());
    for (show::AudioDevice& device : reported)
        keyed.emplace_back(lower(device.name), std::move(device));
    // Keys compare byte by byte as UTF-8. Because the sort is stable, devices whose names are
    // equal keep the order mpv gave them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<show::AudioDevice> sorted;
    sorted.reserve(keyed.size());
    for (auto& [key, device] : keyed)
        sorted.push_back(std::move(device));
    return sorted;
}

}
