#pragma once

// A compiled PCRE2 expression with Unicode classes, for the fixed patterns
// of the lyrics functions. Matching keeps its scratch data per call, so one
// expression serves every thread.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <optional>
#include <string_view>

namespace kelvra::lyrics {

struct Match {
    std::size_t begin = 0;
    std::size_t end = 0;
};

class Regex {
public:
    // A pattern that does not compile stops the program with `message`.
    Regex(std::string_view pattern, std::string_view message);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The leftmost match (group 0) or a capture group of it; none when the
    // text does not match or the group took no part.
    std::optional<Match> find(std::string_view text, std::uint32_t group = 0) const;

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_context* context_ = nullptr;
};

}
