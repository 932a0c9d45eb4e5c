/*
 * Checks one_per_output: repeated requests for an output collapse into one. That one carries the
 * width asked last, and the outputs come in the order each was first asked.
 */
#include "preview_requests.hpp"

#include <gtest/gtest.h>

namespace kelvra::output {
namespace {

TEST(PreviewRequests, OnePerOutputAtTheLastWidthInFirstAskedOrder)
{
    using ipc::OutputKind;
    // In the second case Stage, asked at 320 and then at 0, still comes before Audience, now with
    // width 0.
    const struct {
        std::vector<PreviewRequest> asked;
        std::vector<PreviewRequest> made;
    } cases[] = {
        { { { OutputKind::Audience, 480 }, { OutputKind::Audience, 960 }, { OutputKind::Stage, 320 } },
            { { OutputKind::Audience, 960 }, { OutputKind::Stage, 320 } } },
        { { { OutputKind::Stage, 320 }, { OutputKind::Audience, 480 }, { OutputKind::Stage, 0 } },
            { { OutputKind::Stage, 0 }, { OutputKind::Audience, 480 } } },
        { {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(one_per_output(c.asked), c.made);
}

}
}
