#pragma once

#include "kelvra/base/testing/temp_folder.hpp"

namespace kelvra::appcore::testing {

using base::testing::TempFolder;
using base::testing::read_file;
using base::testing::write_file;
using base::testing::names_in;

}
