/*
 * Writes times with the show library's media-time format and fills named `{name}` placeholders in
 * catalogue texts for the live panels.
 */
#include "views/live/live_format.hpp"

#include "window/kit/text.hpp"

#include "kelvra/show/media.hpp"

#include <algorithm>

namespace kelvra::views {

QString clock_text(std::uint64_t ms)
{
    return QString::fromStdString(show::format_media_time(ms));
}

QString timer_text(std::int64_t remaining_ms)
{
    // Division truncates towards zero, so −999 ms still reads as −0:00.
    const std::int64_t whole = remaining_ms / 1000;
    // Example: −61500 ms gives whole −61 and seconds 61, so the result is the minus sign followed
    // by the clock text of 61000 ms.
    const auto seconds = static_cast<std::uint64_t>(whole < 0 ? -whole : whole);
    const QString sign = remaining_ms < 0 ? QStringLiteral("\u2212") : QString();
    return sign + clock_text(seconds * 1000);
}

QString unknown_time()
{
    return QStringLiteral("\u2013:\u2013\u2013");
}

QString tr_filled(std::string_view key, std::initializer_list<std::pair<std::string_view, QString>> values)
{
    // One pass, so a value that holds a placeholder (a title with "{n}") is
    // left as it is.
    const QString text = tr_key(key);
    QString filled;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open);
        // A '{' without a closing '}', or no brace left at all, ends the loop; the rest of the
        // text is then appended unchanged.
        if (close < 0)
            break;
        filled += text.mid(at, open - at);
        const QString name = text.mid(open + 1, close - open - 1);
        const auto* value = std::find_if(values.begin(), values.end(), [&](const auto& pair) { return qt_text(pair.first) == name; });
        // A name with no matching value keeps its braces, so "{x}" stays "{x}" when no value named
        // x is given.
        filled += value != values.end() ? value->second : text.mid(open, close - open + 1);
        at = close + 1;
    }
    return filled + text.mid(at);
}

} // namespace kelvra::views
