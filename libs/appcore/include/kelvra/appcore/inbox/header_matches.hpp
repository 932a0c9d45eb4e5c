#pragma once

// Whether a running-order heading names a section such as the sermon:
// "Sermon", "preken" or "Sermon: Grace" all match "inbox.section.sermon".

#include <string_view>

namespace kelvra::appcore::inbox {

bool header_matches(std::string_view title, std::string_view key);

}
