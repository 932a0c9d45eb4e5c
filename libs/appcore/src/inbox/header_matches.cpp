/*
 * Decides whether a section heading names a translation key in either its Norwegian or English
 * interface text, after trimming and ASCII lower-casing. A heading also matches when the part
 * before its first colon matches and something non-blank follows, so "X: more" matches where "X:"
 * alone does not.
 */
#include "kelvra/appcore/inbox/header_matches.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"
#include "text/ascii.hpp"

namespace kelvra::appcore::inbox {
namespace {

bool same_name(std::string_view title, std::string_view key)
{
    const std::string name = ascii_lower(std::string(lyrics::trim(title)));
    return name == ascii_lower(std::string(i18n::t_in(i18n::Lang::Nb, key))) || name == ascii_lower(std::string(i18n::t_in(i18n::Lang::En, key)));
}

}

bool header_matches(std::string_view title, std::string_view key)
{
    if (same_name(title, key))
        return true;
    const std::size_t colon = title.find(':');
    if (colon == std::string_view::npos || lyrics::trim(title.substr(colon + 1)).empty())
        return false;
    return same_name(title.substr(0, colon), key);
}

}
