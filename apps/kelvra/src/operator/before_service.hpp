#pragma once

// What the Operator keeps for the service day: the day's checklist, where
// its popover hangs from, the sound outputs last read, and the pending end
// of a display-number showing.

#include "kelvra/appcore/program/checklist.hpp"
#include "kelvra/show/media.hpp"
#include "views/builder/timers.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra::console {

struct BeforeService {
    appcore::checklist::Checklist checklist;
    std::optional<std::pair<int, int>> popover;
    std::vector<show::AudioDevice> outputs;
    std::optional<std::chrono::steady_clock::time_point> outputs_read;
    std::unique_ptr<views::builder::Waiting> identify_end;
};

// The desktop's notification settings program and its arguments, found on
// PATH; none on a desktop without one.
std::optional<std::pair<QString, QStringList>> notification_settings_program();

}
