#pragma once

// The fixed texts the renderer draws on the stage and audience screens, in
// one language.

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/show/state.hpp"

namespace kelvra::appcore {

show::OutputLabels output_labels(i18n::Lang lang);

}
