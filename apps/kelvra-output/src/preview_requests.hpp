#pragma once

#include "kelvra/ipc/protocol.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelvra::output {

using PreviewRequest = std::pair<ipc::OutputKind, std::uint32_t>;

// The previews to make for the requests that waited together: one per
// output, in the order the outputs were first asked for, each at the width
// asked for last.
inline std::vector<PreviewRequest> one_per_output(const std::vector<PreviewRequest>& requests)
{
    std::vector<PreviewRequest> wanted;
    for (const auto& [kind, width] : requests) {
        auto same = std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == kind; });
        if (same == wanted.end())
            wanted.emplace_back(kind, width);
        else
            same->second = width;
    }
    return wanted;
}

}
