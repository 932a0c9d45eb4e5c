/*
 * Parses KELVRA_PERF_SCENE into a Scene and answers from that parse: the grid-scroll step, and a
 * log line for values that name nothing usable. scene() keeps the parse in a function-local
 * static, so the variable is read once per process and later changes to it are ignored.
 */
#include "runtime/perf_scene.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/numbers.hpp"

#include <cstdlib>
#include <fmt/format.h>

namespace kelvra::console::perf {
namespace {

constexpr std::string_view video_prefix = "video:";
constexpr float grid_scroll_step = 6.0f;

}

std::optional<Scene> scene_of(const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    const std::string_view text = *value;
    if (text == "grid")
        return Scene { Scene::Kind::Grid };
    if (text == "grid-scroll")
        return Scene { Scene::Kind::GridScroll };
    if (text == "program")
        return Scene { Scene::Kind::Program };
    if (text == "program-deck")
        return Scene { Scene::Kind::ProgramDeck };
    // An unsigned number after "video:" selects that entry: "video:12" gives Video with entry 12.
    // Text that base::parse_unsigned rejects gives BadVideo, not Unknown, so the log line can show
    // the expected form.
    if (text.starts_with(video_prefix)) {
        if (const std::optional<std::uint64_t> entry = base::parse_unsigned(text.substr(video_prefix.size())))
            return Scene { Scene::Kind::Video, *entry };
        return Scene { Scene::Kind::BadVideo };
    }
    return Scene { Scene::Kind::Unknown };
}

const std::optional<Scene>& scene()
{
    static const std::optional<Scene> read = [] {
        const char* text = std::getenv("KELVRA_PERF_SCENE");
        return scene_of(text ? std::optional<std::string>(text) : std::nullopt);
    }();
    return read;
}

std::optional<float> scroll_step()
{
    const std::optional<Scene>& chosen = scene();
    if (chosen && chosen->kind == Scene::Kind::GridScroll)
        return grid_scroll_step;
    return std::nullopt;
}

// Only Unknown and BadVideo produce a line; each recognised scene gives none, so callers can log
// whatever comes back.
std::optional<std::string> unknown_line(const Scene& scene, std::string_view value)
{
    if (scene.kind == Scene::Kind::Unknown)
        return fmt::format("[frame] unknown KELVRA_PERF_SCENE {}", base::debug_quoted(value));
    if (scene.kind == Scene::Kind::BadVideo)
        return std::string("[frame] KELVRA_PERF_SCENE=video:<entry>");
    return std::nullopt;
}

}
