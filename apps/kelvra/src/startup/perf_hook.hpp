#pragma once

// Sets the console up for the developer's performance scene, once, when the
// window is built (KELVRA_PERF_SCENE; see runtime/perf_scene.hpp).

#include "runtime/perf_scene.hpp"

#include <chrono>
#include <optional>

class QObject;

namespace kelvra::console {

class Operator;

struct VideoScript {
    std::chrono::milliseconds before_go_live { 3000 };
    std::chrono::milliseconds after_go_live { 9000 };
};

// Runs `scene` on the Operator; the video script's timers live in `window`.
void run_perf_scene(Operator& controller, QObject& window, const std::optional<perf::Scene>& scene,
    VideoScript script = {});

}
