/*
 * Puts the console into the performance scene the caller passes. Grid scenes navigate with
 * `phase(true)` and focus entry 0, program scenes navigate with `phase(false)`, and the deck
 * variant also focuses entry 0. The video scene starts a chain of single-shot timers on the
 * window, so its repetitions run one after another on the event loop. Unknown and bad video scenes
 * only log the line that `perf::unknown_line` builds from the environment value.
 */
#include "startup/perf_hook.hpp"

#include "operator/operator.hpp"

#include "kelvra/base/log.hpp"

#include <QPointer>
#include <QTimer>

#include <cstdlib>

namespace kelvra::console {
namespace {

// Repetitions 0 through 4 each focus and trigger; the call with repetition 5 only logs and ends
// the chain.
constexpr int video_repetitions = 5;

// One repetition: focus the entry, wait, send its first slide live, wait.
// A repetition whose Operator has gone keeps its timing but dispatches
// nothing.
void go_live_video(QPointer<Operator> controller, QObject& window, std::size_t entry, VideoScript script, int repetition)
{
    // This check comes before any dispatch, and no timer is armed after it, so the chain stops
    // here.
    if (repetition == video_repetitions) {
        base::log("[perf] scene video: done");
        return;
    }
    // The QPointer turns null if the Operator is destroyed while timers are pending. The timers
    // still fire because they belong to `window`.
    if (controller)
        controller->dispatch(appcore::command::FocusEntry { entry });
    // With the default script: focus at 0 s, trigger at 3 s, next focus at 12 s. Five repetitions
    // end with "done" at about 60 s.
    QTimer::singleShot(script.before_go_live, &window, [controller, &window, entry, script, repetition] {
        base::log("[perf] scene video: go-live {}", repetition);
        if (controller)
            controller->dispatch(appcore::command::Trigger { 0 });
        QTimer::singleShot(script.after_go_live, &window, [controller, &window, entry, script, repetition] {
            go_live_video(controller, window, entry, script, repetition + 1);
        });
    });
}

}

void run_perf_scene(Operator& controller, QObject& window, const std::optional<perf::Scene>& scene, VideoScript script)
{
    if (!scene)
        return;
    using Kind = perf::Scene::Kind;
    switch (scene->kind) {
    case Kind::Grid:
    case Kind::GridScroll:
        controller.navigate(shell::Navigation::phase(true));
        controller.dispatch(appcore::command::FocusEntry { 0 });
        return;
    case Kind::Program:
        controller.navigate(shell::Navigation::phase(false));
        return;
    case Kind::ProgramDeck:
        controller.navigate(shell::Navigation::phase(false));
        controller.dispatch(appcore::command::FocusEntry { 0 });
        return;
    case Kind::Video:
        controller.navigate(shell::Navigation::phase(true));
        // The address becomes a QPointer, so later timer steps can see whether the Operator still
        // exists.
        go_live_video(&controller, window, static_cast<std::size_t>(scene->entry), script, 0);
        return;
    case Kind::Unknown:
    case Kind::BadVideo: {
        // getenv gives null when the variable is unset, so an empty string is passed instead.
        const char* value = std::getenv("KELVRA_PERF_SCENE");
        if (const std::optional<std::string> line = perf::unknown_line(*scene, value ? value : ""))
            base::log_line(*line);
        return;
    }
    }
}

}
