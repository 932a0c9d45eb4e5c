/*
 * Views of the embedded English and Norwegian catalogue files' raw text.
 */
#pragma once

#include <string_view>

namespace kelvra::appcore::i18n {

std::string_view english_catalogue_text();
std::string_view norwegian_catalogue_text();

}
