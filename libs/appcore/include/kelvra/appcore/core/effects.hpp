#pragma once

// What handling a command (or a tick, a pump step, a save outcome) asks the
// outside world to do: publish an output state, run save jobs, command the
// renderer, drive Spotify, and show the operator one toast.

#include "kelvra/appcore/bible/youversion.hpp"
#include "kelvra/appcore/media/spotify.hpp"
#include "kelvra/appcore/saving/autosave.hpp"
#include "kelvra/appcore/saving/save_ops.hpp"
#include "kelvra/ipc/output_link.hpp"
#include "kelvra/show/state.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::appcore {

namespace toast_action {
// Saves again: the failed item, or every pending one.
struct Retry {
    std::optional<SaveKey> key;
    bool operator==(const Retry&) const = default;
};
// Opens a file, e.g. the conflict copy to compare.
struct Compare {
    std::string path;
    bool operator==(const Compare&) const = default;
};
struct RestartRenderer {
    bool operator==(const RestartRenderer&) const = default;
};
struct UndoRemoveEntry {
    bool operator==(const UndoRemoveEntry&) const = default;
};
}

using ToastAction = std::variant<toast_action::Retry, toast_action::Compare, toast_action::RestartRenderer,
    toast_action::UndoRemoveEntry>;

struct Toast {
    std::string text;
    std::optional<ToastAction> action;
    bool sticky = false; // stays until replaced or dismissed

    static Toast from(std::string text) { return Toast { std::move(text), std::nullopt, false }; }

    friend bool operator==(const Toast&, const Toast&) = default;
};

struct Effects {
    // A new complete output state, present only when the show's revision moved.
    std::optional<show::OutputState> output;
    std::vector<SaveOp> saves;
    // Sent before the output state, in order.
    std::vector<ipc::RendererCommand> renderer;
    // Run in order on the "spotify" thread.
    std::vector<SpotifyAction> spotify;
    // Passage texts to fetch from the Bible service, each on its own thread.
    std::vector<youversion::YouVersionFetch> fetches;
    std::optional<Toast> toast;
    // Ask for the Bible service's list of versions in the background.
    bool load_versions = false;

    // Folds `other` in: its output replaces ours, its lists follow ours, and
    // its toast replaces ours unless a plain toast would replace a sticky one.
    void merge(Effects other);
};

}
