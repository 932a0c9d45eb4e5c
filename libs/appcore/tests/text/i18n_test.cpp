/*
 * Tests the translation layer: parsing of the catalogue format, the two built-in catalogues,
 * lookup by key and placeholder filling. Parser tests feed literal texts to parse_catalogue and
 * compare either the resulting map or the CatalogueError with its line and message. Catalogue
 * tests parse catalogue_text for English and Norwegian and require matching keys and placeholder
 * names. tf reads the process-wide current language, so tests that change it hold a LanguageGuard.
 */
#include <kelvra/appcore/text/i18n.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace i18n = kelvra::appcore::i18n;
using kelvra::appcore::i18n::Lang;

namespace {

// Captures the language at construction and restores it in the destructor. A test that switches
// language therefore leaves later tests unaffected, even when an assertion returns early.
struct LanguageGuard {
    Lang saved = i18n::current_language();
    ~LanguageGuard() { i18n::set_current_language(saved); }
};

// Collects the names found between single braces. A set drops duplicates and order, so "{n} of
// {n}" and "{n}" compare equal. Braces are excluded inside the match, so "{{a}}" yields "a".
std::set<std::string> placeholders(std::string_view text)
{
    std::set<std::string> names;
    static const std::regex pattern(R"(\{([^{}]*)\})");
    // sregex_iterator needs std::string iterators, so the view is copied into a string that
    // outlives the loop.
    const std::string owned(text);
    for (std::sregex_iterator it(owned.begin(), owned.end(), pattern), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

}

TEST(CatalogueParser, AcceptsEntriesCommentsAndBlankLines)
{
    // Lines starting with # and blank lines are skipped. Spaces around key and value and a
    // trailing carriage return are trimmed, and an empty quoted value is a valid entry, which
    // gives three entries.
    const auto parsed = i18n::parse_catalogue(
        "# heading\n\n  a.b=\"x\"  \r\nempty = \"\"\nkeys.cmd.ClearAudio = \"Clear sound\"\n");
    ASSERT_TRUE(parsed.has_value()) << to_string(parsed.error());
    EXPECT_EQ(parsed->size(), 3u);
    EXPECT_EQ(parsed->at("a.b"), "x");
    EXPECT_EQ(parsed->at("empty"), "");
    EXPECT_EQ(parsed->at("keys.cmd.ClearAudio"), "Clear sound");
}

TEST(CatalogueParser, KeepsTheFirstEqualsAsSeparatorAndInnerBlanks)
{
    // Only the first equals sign splits key from value, so "1 = 1" stays whole. Spaces inside the
    // quotes survive trimming.
    const auto parsed = i18n::parse_catalogue("and = \" and \"\nsum = \"1 = 1\"");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->at("and"), " and ");
    EXPECT_EQ(parsed->at("sum"), "1 = 1");
}

TEST(CatalogueParser, ReportsTheFirstFaultWithItsLine)
{
    struct Case {
        const char* text;
        unsigned line;
        const char* message;
    };
    const Case cases[] = {
        {"a.b=\"x\" # note", 1, "value must be in double quotes"},
        {"a.b = \"", 1, "value must be in double quotes"},
        {"a.b = x", 1, "value must be in double quotes"},
        {"# c\na-b = \"x\"", 2, "invalid key"},
        {" = \"x\"", 1, "invalid key"},
        {"a.b \"x\"", 1, "expected `key = \"value\"`"},
        {"a = \"x\"\n\nb = \"y\"\na = \"z\"", 4, "duplicate key"},
        {"a = \"back\\slash\"", 1, "values may not contain quotes or backslashes"},
        {"a = \"say \"hi\"\"", 1, "values may not contain quotes or backslashes"},
        {"a = \"ok\"\nb.c = \"bad\\\"\nd-e = \"x\"", 2, "values may not contain quotes or backslashes"},
    };
    for (const auto& c : cases) {
        const auto parsed = i18n::parse_catalogue(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed.error(), (i18n::CatalogueError {c.line, c.message})) << c.text;
    }
}

TEST(BuiltInCatalogues, HoldTheSameKeysWithTheSamePlaceholders)
{
    const auto english = i18n::parse_catalogue(i18n::catalogue_text(Lang::En));
    const auto norwegian = i18n::parse_catalogue(i18n::catalogue_text(Lang::Nb));
    ASSERT_TRUE(english.has_value()) << to_string(english.error());
    ASSERT_TRUE(norwegian.has_value()) << to_string(norwegian.error());
    // Both catalogues must hold exactly this count, so adding a key means updating both catalogues
    // and this number.
    EXPECT_EQ(english->size(), 1529u);
    EXPECT_EQ(norwegian->size(), 1529u);

    // The check runs in both directions, since each loop only finds keys missing on the other
    // side.
    for (const auto& [key, value] : *english) {
        const auto other = norwegian->find(key);
        if (other == norwegian->end()) {
            ADD_FAILURE() << key << " is missing in nb";
            continue;
        }
        EXPECT_EQ(placeholders(value), placeholders(other->second)) << key;
        // Lookup falls back to the key itself, so a value equal to its key would look like a
        // missing translation.
        EXPECT_NE(value, key) << key;
        EXPECT_NE(other->second, key) << key;
    }
    for (const auto& entry : *norwegian)
        EXPECT_TRUE(english->contains(entry.first)) << entry.first << " is missing in en";
}

TEST(BuiltInCatalogues, SpeakOfThisComputerNotAMac)
{
    // Scans the raw catalogue text, comments included, for platform-specific words and a symbol
    // that no text may contain.
    for (const Lang lang : {Lang::En, Lang::Nb}) {
        const auto text = i18n::catalogue_text(lang);
        for (const char* word : {"Mac ", "Mac.", "Mac’", "Finder", "⌘", "System Settings", "macOS"})
            EXPECT_EQ(text.find(word), std::string_view::npos) << word;
    }
}

TEST(Lookup, FindsTextsInTheAskedLanguageOnly)
{
    // t_in takes the language as an argument instead of using the current one. For an unknown key
    // it returns the key in either language.
    EXPECT_EQ(i18n::t_in(Lang::En, "layer.black"), "Black");
    EXPECT_EQ(i18n::t_in(Lang::Nb, "layer.black"), "Svart");
    EXPECT_EQ(i18n::t_in(Lang::En, "no.such.key"), "no.such.key");
    EXPECT_EQ(i18n::t_in(Lang::Nb, "no.such.key"), "no.such.key");
    EXPECT_EQ(i18n::t_in(Lang::En, "output.window.stage"), "Kelvra – Stage");
    EXPECT_EQ(i18n::t_in(Lang::Nb, "output.window.stage"), "Kelvra – Scene");
}

TEST(Lookup, FillsPlaceholdersPairByPair)
{
    LanguageGuard guard;
    i18n::set_current_language(Lang::En);
    // Each pair fills the placeholder of the same name. Pairs naming no placeholder change
    // nothing, and placeholders without a pair stay as written.
    EXPECT_EQ(i18n::tf("setup.step", {{"n", "3"}, {"total", "5"}}), "Step 3 of 5");
    EXPECT_EQ(i18n::tf("layer.black", {{"n", "3"}}), "Black");
    EXPECT_EQ(i18n::tf("setup.step", {{"count", "3"}}), "Step {n} of {total}");
    EXPECT_EQ(i18n::tf("missing.key", {{"n", "1"}}), "missing.key");

    // The same key now comes from the Norwegian catalogue. The guard restores the earlier language
    // when the test ends.
    i18n::set_current_language(Lang::Nb);
    EXPECT_EQ(i18n::tf("setup.step", {{"n", "1"}, {"total", "3"}}), "Steg 1 av 3");
}

TEST(Lookup, ReplacesEveryOccurrenceAndLaterPairsSeeEarlierValues)
{
    EXPECT_EQ(i18n::fill("{a}+{a}={b}", {{"a", "1"}, {"b", "2"}}), "1+1=2");
    // Pairs are applied in order over the whole text. a → "{b}" turns "{a} {b}" into "{b} {b}",
    // and b → x then gives "x x". The next case reaches the same result in the other order.
    EXPECT_EQ(i18n::fill("{a} {b}", {{"a", "{b}"}, {"b", "x"}}), "x x");
    EXPECT_EQ(i18n::fill("{b} {a}", {{"b", "{a}"}, {"a", "x"}}), "x x");
    // Only the inner braces form a placeholder, so the outer pair stays.
    EXPECT_EQ(i18n::fill("{{a}}", {{"a", "1"}}), "{1}");
    EXPECT_EQ(i18n::fill("", {{"a", "1"}}), "");
}
