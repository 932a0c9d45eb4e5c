/*
 * Wraps PCRE2 compilation and matching for the lyrics patterns. The constructor compiles the
 * pattern once and attaches a match context that caps the matching work. Each find call allocates
 * fresh match data sized from the pattern, so the const method keeps no mutable state that callers
 * share. Returned offsets are byte positions into the UTF-8 text.
 */
#include "regex.hpp"

#include "kelvra/base/log.hpp"

#include <memory>

namespace kelvra::lyrics {
namespace {

// Lines are short; this bounds the work a hostile line can cause.
constexpr std::uint32_t match_limit = 100000;

}

Regex::Regex(std::string_view pattern, std::string_view message)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // "$" only at the very end, as in the patterns' own dialect.
    const std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset,
                          nullptr);
    if (!code_)
        base::fatal(message);
    context_ = pcre2_match_context_create(nullptr);
    // When the limit is reached, pcre2_match returns a negative error code, which find treats the
    // same as no match.
    pcre2_set_match_limit(context_, match_limit);
}

Regex::~Regex()
{
    pcre2_match_context_free(context_);
    pcre2_code_free(code_);
}

std::optional<Match> Regex::find(std::string_view text, std::uint32_t group) const
{
    using MatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;
    const MatchData data(pcre2_match_data_create_from_pattern(code_, nullptr), &pcre2_match_data_free);
    const int result = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data.get(),
                                   context_);
    // pcre2_match returns one more than the highest group that was set, or a negative code on no
    // match or error. For example, a pattern with two groups where only group 1 matched returns 2,
    // so a request for group 2 ends here.
    if (result <= 0 || static_cast<std::uint32_t>(result) <= group)
        return std::nullopt;
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
    // A lower group can still be unset when it sat in a branch that was not taken, as with group 1
    // in (a)|(b) matching "b".
    if (vector[2 * group] == PCRE2_UNSET)
        return std::nullopt;
    return Match { vector[2 * group], vector[2 * group + 1] };
}

}
