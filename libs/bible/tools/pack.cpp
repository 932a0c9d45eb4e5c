// Makes the built-in translations at build time: reads the verse lists in
// data/ (gzip-compressed, one verse a line: OSIS code, chapter, verse, text),
// takes out the editorial marks their README names and nothing else, and
// writes each translation file as a zlib stream.
//
//   kelvra_bible_pack <data folder> <output folder>

#include "kelvra/bible/model.hpp"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace {

using kelvra::bible::Translation;

struct Source {
    std::string_view file;
    std::string_view id;
    std::string_view language;
    std::string_view name;
    std::string_view abbrev;
    std::string_view copyright;
    std::function<std::string(std::string_view)> clean;
};

// The Bokmål text keeps nine footnote marks without their notes.
std::string without_stars(std::string_view text)
{
    // Drops each '*' byte and keeps everything else, so "a*b" becomes "ab". Working byte by byte
    // is enough because '*' never occurs inside a multi-byte UTF-8 character.
    std::string out;
    for (const char c : text) {
        if (c != '*')
            out.push_back(c);
    }
    return out;
}

bool all_digits(std::string_view text)
{
    // Empty text counts as not digits, so "[Stu21: ]" and "[-3]" fail the mark tests below.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "[Stu21: 39]": the verse number of the 1921 print.
bool is_print_number(std::string_view mark)
{
    // The number is the text between ": " and the closing bracket. For "[Stu21: 39]" (size 11), ":
    // " is at 6, so substr(8, 11 - 6 - 3 = 2) gives "39".
    return mark.starts_with("[Stu") && mark.ends_with("]") && mark.find(": ") != std::string_view::npos
        && all_digits(mark.substr(mark.find(": ") + 2, mark.size() - mark.find(": ") - 3));
}

// "[2-3]": the verses this slot stands for.
bool is_verse_span(std::string_view mark)
{
    // For "[2-3]", the dash is at 2, so both sides are checked: substr(1, 1) is "2" and substr(3,
    // 5 - 2 - 2 = 1) is "3". "[-]" fails because its left side is empty.
    const std::size_t dash = mark.find('-');
    return mark.size() > 2 && mark.front() == '[' && mark.back() == ']' && dash != std::string_view::npos
        && all_digits(mark.substr(1, dash - 1)) && all_digits(mark.substr(dash + 1, mark.size() - dash - 2));
}

std::string trimmed(std::string_view text)
{
    // Only ' ' is trimmed, not tabs. Text that is empty or all spaces gives an empty string.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The Nynorsk module marks its own numbering: "[-]" for a verse it joined to
// another, a leading "[N-M]" on the joined verse, and "[Stu21: N]" wherever
// the 1921 print starts a verse.
std::string without_print_marks(std::string_view text)
{
    // A slot that is only "[-]" was joined to another verse, so it cleans to empty and fill stores
    // nothing for it.
    if (text == "[-]")
        return {};
    std::string out;
    std::size_t at = 0;
    // `at` is where the unread text starts. Each pass copies the text before the next bracketed
    // mark, then either drops the mark or keeps it. When no '[' is left, or a '[' has no ']' after
    // it, the rest is copied as it is.
    while (at < text.size()) {
        const std::size_t open = text.find('[', at);
        // A missing '[' makes close npos too, so both cases end in the same branch.
        const std::size_t close = open == std::string_view::npos ? open : text.find(']', open);
        if (close == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        const std::string_view mark = text.substr(open, close - open + 1);
        out += text.substr(at, open - at);
        at = close + 1;
        // Print numbers are dropped wherever they occur, but a verse span only when it opens the
        // text. The spaces after a dropped mark go with it, so "[2-3] X" leaves "X". Any other
        // bracketed text is kept.
        if (is_print_number(mark) || (open == 0 && is_verse_span(mark))) {
            while (at < text.size() && text[at] == ' ')
                ++at;
        } else {
            out += mark;
        }
    }
    // This removes the space a dropped mark leaves in front of itself, so "A [Stu21: 4]" becomes
    // "A " and then "A".
    return trimmed(out);
}

std::string unchanged(std::string_view text)
{
    return std::string(text);
}

// Sources are handled in this order, and main stops at the first failure. A bad file therefore
// leaves the translations after it unwritten.
const Source sources[] = {
    { "nb1930.tsv.gz", "no1930", "nb", "Bibelselskapets 1930-oversettelse", "NO30",
      "Public domain. Text of the CrossWire SWORD module \"Norsk\" 2.0 (2020-02-08), \"Det Norsk Bibelselskapets "
      "1930 utgave\", from unbound.biola.edu, scanned and proofed by H. Priebe.",
      without_stars },
    { "nn1921.tsv.gz", "smb1921", "nn", "Studentmållagsbibelen 1921", "SMB",
      "Public domain. Text of the CrossWire SWORD module \"NorSMB\" 1.0 (2012-01-25), \"Studentmållagsbibelen frå "
      "1921\", published by Studentmållaget i Oslo in 1921, from gamal.nynorsk.no.",
      without_print_marks },
    { "web.tsv.gz", "web", "en", "World English Bible", "WEB",
      "Public domain. Text of the World English Bible from the Debian package sword-text-web 426.0-1 (module "
      "engWEB2015eb, the 2020 stable text).",
      unchanged },
};

// Appends the whole decompressed file to `out` in 64 KiB pieces. gzread returns 0 at the end and a
// negative value on an error, so only a read that ends on 0 counts as success.
bool read_gzip(const std::string& path, std::string& out)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[1 << 16];
    int count = 0;
    while ((count = gzread(file, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(count));
    const bool clean_end = count == 0;
    gzclose(file);
    return clean_end;
}

std::uint16_t number(std::string_view text)
{
    // from_chars's result is ignored. Text that does not start with a digit, or a number above
    // 65535, leaves the value at 0. "12a" gives 12.
    std::uint16_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Splits `lines` on '\n' and skips empty lines. Each remaining line needs three tabs, and the
// fourth field takes the rest, including any further tabs. The first line with too few tabs or an
// unknown OSIS code returns false, and the verses already set stay in the translation.
bool fill(Translation& translation, std::string_view lines, const Source& source)
{
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        // A last line with no '\n' takes the rest, which empties `lines` and ends the loop.
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        if (line.empty())
            continue;
        std::string_view fields[4];
        for (int index = 0; index < 3; ++index) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string_view::npos)
                return false;
            fields[index] = line.substr(0, tab);
            line.remove_prefix(tab + 1);
        }
        fields[3] = line;
        const auto book = kelvra::bible::book_from_osis(fields[0]);
        if (!book)
            return false;
        // Empty slots are left to set_verse: one inside a chapter becomes a
        // gap, one at a chapter's end no verse at all.
        std::string text = source.clean(fields[3]);
        if (!text.empty())
            translation.set_verse({ *book, number(fields[1]), number(fields[2]) }, std::move(text));
    }
    return true;
}

bool write_stream(const std::string& path, const std::string& text)
{
    // compressBound gives the largest size the packed data can need. compress2 then lowers `size`
    // to the bytes it actually wrote, and the resize below cuts the buffer to that length.
    uLongf size = compressBound(text.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  text.size(), Z_BEST_COMPRESSION)
        != Z_OK)
        return false;
    packed.resize(size);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    // This also reports a write that failed after the file was opened, not only a file that could
    // not be opened.
    return static_cast<bool>(out);
}

}

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong usage and 1 for any read, parse or write failure.
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelvra_bible_pack <data folder> <output folder>\n");
        return 2;
    }
    const std::string data = argv[1];
    const std::string output = argv[2];
    for (const Source& source : sources) {
        std::string lines;
        if (!read_gzip(data + "/" + std::string(source.file), lines)) {
            std::fprintf(stderr, "[bible] cannot read %s\n", std::string(source.file).c_str());
            return 1;
        }
        Translation translation = Translation::create(source.id, source.name, source.abbrev, source.language);
        translation.copyright = source.copyright;
        if (!fill(translation, lines, source)) {
            std::fprintf(stderr, "[bible] %s holds a malformed line\n", std::string(source.file).c_str());
            return 1;
        }
        // Each translation is written as its id plus ".z", for example "web.z" for the English
        // source.
        const std::string path = output + "/" + std::string(source.id) + ".z";
        if (!write_stream(path, translation.to_json())) {
            std::fprintf(stderr, "[bible] cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
