#include "pieces.hpp"
#include "size_grid.hpp"
#include "text.hpp"

#include "kelvra/layout/layouter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace kelvra::layout {

namespace {

bool is_positive_finite(float value)
{
    return std::isfinite(value) && value > 0;
}

}

float SizeGrid::size(std::uint32_t k) const
{
    return std::max(largest - 2.0f * static_cast<float>(k), smallest);
}

SizeGrid size_grid(const TextStyle& style)
{
    SizeGrid grid;
    grid.largest = is_positive_finite(style.size_pt) ? std::clamp(style.size_pt, 1.0f, 1000.0f) : 72.0f;
    grid.smallest = is_positive_finite(style.min_size_pt) ? style.min_size_pt : 32.0f;
    grid.smallest = std::min(std::max(grid.smallest, 1.0f), grid.largest);
    grid.line_height = is_positive_finite(style.line_height) ? std::max(style.line_height, 0.5f) : 1.2f;
    grid.steps = static_cast<std::uint32_t>(std::max(std::ceil((grid.largest - grid.smallest) / 2.0f), 0.0f));
    return grid;
}

namespace {

// The grid size between size 0 (known not to fit) and size `steps` (known to
// fit) at which the text just fits, by halving.
std::uint32_t largest_fitting(const SizeGrid& grid, const std::function<bool(float)>& fits)
{
    std::uint32_t lo = 0;
    std::uint32_t hi = grid.steps;
    while (hi - lo > 1) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (fits(grid.size(mid)))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

// The lines as written, trimmed; views into the text, which may be long.
std::vector<std::string_view> written_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        const std::string_view piece = text.substr(start, feed == std::string_view::npos ? feed : feed - start);
        lines.emplace_back(trim_white_space(piece));
        if (feed == std::string_view::npos)
            return lines;
        start = feed + 1;
    }
}

constexpr float unreachable = std::numeric_limits<float>::infinity();

struct Words {
    std::vector<std::string_view> words;
    std::vector<float> widths;
    float space { 0 };
    // prefix[i]: the widths of the first i words added up.
    std::vector<float> prefix;

    // Words first to last - 1 set on one line.
    float line_width(std::size_t first, std::size_t last) const
    {
        return prefix[last] - prefix[first] + static_cast<float>(last - first - 1) * space;
    }
};

// Lines needed when each takes as many words as fit.
std::size_t greedy_line_count(const Words& words, float box_width)
{
    std::size_t count = 1;
    std::size_t start = 0;
    for (std::size_t i = 1; i < words.words.size(); ++i) {
        if (words.line_width(start, i + 1) > box_width) {
            ++count;
            start = i;
        }
    }
    return count;
}

// Cuts the words into exactly `count` lines of at least `minimum` words each,
// keeping the widest line as narrow as possible; of equally good cuts, the
// last line takes the most words. Gives the indices where lines 2.. start.
std::optional<std::vector<std::size_t>> balance(const Words& words, float box_width, std::size_t count,
    std::size_t minimum)
{
    const std::size_t n = words.words.size();
    std::vector<std::vector<float>> best(count + 1, std::vector<float>(n + 1, unreachable));
    std::vector<std::vector<std::size_t>> back(count + 1, std::vector<std::size_t>(n + 1, 0));
    best[0][0] = 0;
    for (std::size_t j = 1; j <= count; ++j) {
        for (std::size_t t = j; t <= n; ++t) {
            for (std::size_t o = t; o-- > j - 1;) {
                const float width = words.line_width(o, t);
                if (width > box_width)
                    break;
                if (t - o < minimum || best[j - 1][o] == unreachable)
                    continue;
                const float candidate = std::max(best[j - 1][o], width);
                if (candidate <= best[j][t]) {
                    best[j][t] = candidate;
                    back[j][t] = o;
                }
            }
        }
    }
    if (best[count][n] == unreachable)
        return std::nullopt;
    std::vector<std::size_t> breaks;
    std::size_t t = n;
    for (std::size_t j = count; j >= 2; --j) {
        t = back[j][t];
        breaks.push_back(t);
    }
    std::reverse(breaks.begin(), breaks.end());
    return breaks;
}

std::vector<std::string> join_lines(const Words& words, const std::vector<std::size_t>& breaks)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t line = 0; line <= breaks.size(); ++line) {
        const std::size_t end = line < breaks.size() ? breaks[line] : words.words.size();
        std::string text;
        for (std::size_t i = start; i < end; ++i) {
            if (i > start)
                text += ' ';
            text += words.words[i];
        }
        lines.push_back(std::move(text));
        start = end;
    }
    return lines;
}

}

namespace {

// Whether a line of this width fits a box `box_width` wide.
bool fits_width(double width, float box_width)
{
    return width <= box_width && width < engine_max_width;
}

// How far measuring a line need go to tell whether it fits the box.
double fit_limit(float box_width)
{
    return std::min(static_cast<double>(box_width), engine_max_width);
}

// Wraps written lines that are too wide at one size, as evenly as it can,
// making no more lines than it is allowed: lines past the box are never laid out.
class LineWrapper {
public:
    LineWrapper(PangoContext* context, const TextStyle& style, float size, float line_height, float box_width)
        : m_context(context)
        , m_attrs(measuring_attrs(style))
        , m_size(size)
        , m_line_height(line_height)
        , m_box_width(box_width)
    {
    }

    std::vector<std::string> wrap(std::string_view line, std::size_t max_lines)
    {
        if (fits_width(measure(line, fit_limit(m_box_width)), m_box_width))
            return { std::string(line) };
        std::optional<Words> words = measure_words(line, max_lines);
        if (!words || words->words.empty())
            return engine_wrap(line, max_lines);

        const std::size_t n = words->words.size();
        const std::size_t count = greedy_line_count(*words, m_box_width);
        if (n > 60 * count)
            return engine_wrap(line, max_lines);
        const std::size_t minimum = count >= 2 && n >= 2 * count ? 2 : 1;
        auto breaks = balance(*words, m_box_width, count, minimum);
        if (!breaks && minimum > 1)
            breaks = balance(*words, m_box_width, count, 1);
        if (!breaks)
            return engine_wrap(line, max_lines);

        auto lines = join_lines(*words, *breaks);
        for (const std::string& joined : lines) {
            if (measure(joined, m_box_width + 0.5) > m_box_width + 0.5f)
                return engine_wrap(line, max_lines);
        }
        return lines;
    }

private:
    double measure(std::string_view text, double stop_above)
    {
        return widest_line(m_context, text, m_attrs, m_size, stop_above);
    }

    // The words with their widths, each distinct word measured once. Nothing
    // when a word is wider than the box, or when the words need more than
    // `max_lines` lines even set as tightly as they go: then the engine wraps.
    std::optional<Words> measure_words(std::string_view line, std::size_t max_lines)
    {
        Words words;
        words.space = static_cast<float>(
            std::max(measure("a a", fit_limit(m_box_width)) - measure("aa", fit_limit(m_box_width)), 0.0));
        words.prefix.push_back(0);
        std::map<std::string_view, float> measured;
        std::size_t greedy_lines = 1;
        std::size_t line_start = 0;
        std::size_t offset = 0;
        for (std::string_view word = next_word(line, offset); !word.empty(); word = next_word(line, offset)) {
            words.words.push_back(word);
            auto found = measured.find(word);
            if (found == measured.end()) {
                const double width = measure(word, fit_limit(m_box_width));
                if (!fits_width(width, m_box_width))
                    return std::nullopt;
                found = measured.emplace(word, static_cast<float>(width)).first;
            }
            words.widths.push_back(found->second);
            words.prefix.push_back(words.prefix.back() + found->second);
            const std::size_t i = words.widths.size() - 1;
            if (i > 0 && words.line_width(line_start, i + 1) > m_box_width) {
                line_start = i;
                if (++greedy_lines > max_lines)
                    return std::nullopt;
            }
        }
        return words;
    }

    std::vector<std::string> engine_wrap(std::string_view line, std::size_t max_lines)
    {
        return wrap_lines(m_context, line, m_attrs, m_size, m_size * m_line_height, m_box_width,
            { .max_lines = max_lines })
            .lines;
    }

    PangoContext* m_context;
    TextAttrs m_attrs;
    float m_size;
    float m_line_height;
    float m_box_width;
};

// The most lines of this height that a box of `height` holds, by the same
// product the overflow test makes.
std::size_t lines_within(float height, float size, float line_height)
{
    const auto too_tall = [&](std::size_t n) { return size * static_cast<float>(n) * line_height > height; };
    const double estimate = std::floor(static_cast<double>(height) / (static_cast<double>(size) * line_height));
    if (!(estimate >= 0))
        return 0;
    std::size_t n = static_cast<std::size_t>(std::min(estimate, 1e9));
    while (n > 0 && too_tall(n))
        --n;
    while (n < 1'000'000'000 && !too_tall(n + 1))
        ++n;
    return n;
}

}

Fitted Layouter::fit_cased(std::string_view text, const TextStyle& style, float width, float height)
{
    const SizeGrid grid = size_grid(style);
    const std::vector<std::string_view> lines = written_lines(text);
    const auto as_written = [&] { return std::vector<std::string>(lines.begin(), lines.end()); };
    const float line_count = static_cast<float>(lines.size());
    const TextAttrs measuring = measuring_attrs(style);

    const auto fits = [&](float size) {
        if (!(height >= size * line_count * grid.line_height))
            return false;
        return std::all_of(lines.begin(), lines.end(), [&](std::string_view line) {
            return fits_width(widest_line(m_context, line, measuring, size, fit_limit(width)), width);
        });
    };

    if (fits(grid.largest))
        return { as_written(), grid.largest, false };
    if (fits(grid.smallest)) {
        if (grid.steps < 2)
            return { as_written(), grid.smallest, false };
        return { as_written(), grid.size(largest_fitting(grid, fits)), false };
    }

    // Once the lines reach one past the bottom of the box the text overflows
    // whatever follows: the rest is never seen, so it is not laid out.
    const std::size_t room = lines_within(height, grid.smallest, grid.line_height);
    LineWrapper wrapper(m_context, style, grid.smallest, grid.line_height, width);
    std::vector<std::string> wrapped;
    for (std::string_view line : lines) {
        if (wrapped.size() > room)
            break;
        for (std::string& piece : wrapper.wrap(line, room + 1 - wrapped.size()))
            wrapped.push_back(std::move(piece));
    }
    const bool overflow = grid.smallest * static_cast<float>(wrapped.size()) * grid.line_height > height;
    return { std::move(wrapped), grid.smallest, overflow };
}

Fitted Layouter::fit_prose_cased(std::string_view text, const TextStyle& style, float width, float height)
{
    const SizeGrid grid = size_grid(style);
    const TextAttrs measuring = measuring_attrs(style);
    // Laying out stops at the first line that ends below the box (a box
    // whose height is not a number has no room).
    const float room = std::isnan(height) ? 0 : height;
    const auto lay_out_at = [&](float size) {
        return wrap_lines(m_context, text, measuring, size, size * grid.line_height, width, { .max_height = room });
    };
    std::optional<ShapedText> last_fitting;
    const auto fits = [&](float size) {
        ShapedText shaped = lay_out_at(size);
        if (!(height >= shaped.height))
            return false;
        last_fitting = std::move(shaped);
        return true;
    };

    if (fits(grid.largest))
        return { std::move(last_fitting->lines), grid.largest, false };
    ShapedText at_smallest = lay_out_at(grid.smallest);
    if (!(height >= at_smallest.height))
        return { std::move(at_smallest.lines), grid.smallest, true };
    if (grid.steps < 2)
        return { std::move(at_smallest.lines), grid.smallest, false };

    const std::uint32_t chosen = largest_fitting(grid, fits);
    auto lines = last_fitting ? std::move(last_fitting->lines) : std::move(at_smallest.lines);
    return { std::move(lines), grid.size(chosen), false };
}

}
