/*
 * Tests the Bible readers for Zefania, OSIS and stored .kbib files, and the generic import_files
 * entry that sends each file to the right reader. Each test writes its input into a per-test
 * temporary folder through the fixture's write helper. It then checks either the parsed
 * translation or the exact one-line error text. The language is set to English before and after
 * each test, because the error strings are localised.
 */
#include "kelvra/appcore/import/bible_files.hpp"
#include "kelvra/appcore/import/file_import.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>


namespace kelvra::appcore {
namespace {

namespace fs = std::filesystem;

// A minimal Zefania document holding a single verse, which is enough for books to come back
// non-empty.
constexpr std::string_view zefania = R"(<?xml version="1.0"?>
<XMLBIBLE biblename="Test">
  <BIBLEBOOK bnumber="43"><CHAPTER cnumber="3"><VERS vnumber="16">For God so loved the world.</VERS></CHAPTER></BIBLEBOOK>
</XMLBIBLE>
)";

// The same single verse in OSIS form, so both readers get equivalent input.
constexpr std::string_view osis = R"(<?xml version="1.0"?>
<osis><osisText osisIDWork="Test"><div type="book" osisID="John"><chapter osisID="John.3">
<verse osisID="John.3.16">For God so loved the world.</verse></chapter></div></osisText></osis>
)";

class BibleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        i18n::set_current_language(i18n::Lang::En);
    }
    // Resetting in TearDown keeps a language change made inside a test, such as the switch to Nb
    // below, from leaking into later tests.
    void TearDown() override { i18n::set_current_language(i18n::Lang::En); }

    fs::path write(const std::string& name, std::string_view bytes) const
    {
        const fs::path path = folder / name;
        testing::write_file(path, std::string(bytes));
        return path;
    }

    // temp is declared before folder so it is constructed first; folder is initialised from
    // temp.path() and depends on that order.
    testing::TempFolder temp;
    fs::path folder = temp.path();
};

TEST_F(BibleFiles, ReadsEachFormatIntoOneTranslation)
{
    const auto z = write("z.xml", zefania);
    const auto o = write("o.xml", osis);
    const auto zefania_bible = import_zefania(z);
    ASSERT_TRUE(zefania_bible.has_value()) << zefania_bible.error();
    const auto osis_bible = import_osis(o);
    ASSERT_TRUE(osis_bible.has_value()) << osis_bible.error();
    EXPECT_FALSE(zefania_bible->books.empty());
    EXPECT_FALSE(osis_bible->books.empty());

    // Writes the parsed Zefania translation out as .kbib JSON and reads it back; equality shows
    // that to_json and import_kbib round-trip every compared field.
    const auto stored = write("t.kbib", zefania_bible->to_json());
    EXPECT_EQ(import_kbib(stored), *zefania_bible);

    fs::create_directories(folder / "library");
    const auto context = ImportContext::create(model::Library::open(folder / "library").value());
    // import_files picks a reader for each path, and each of the three must yield exactly one
    // Translation.
    const auto results = import_files({ z, o, stored }, context);
    ASSERT_EQ(results.size(), 3u);
    for (const auto& result : results) {
        ASSERT_TRUE(result.result.has_value()) << result.path;
        ASSERT_EQ(result.result->size(), 1u);
        EXPECT_TRUE(std::holds_alternative<kelvra::bible::Translation>(result.result->front()));
    }
}

TEST_F(BibleFiles, FailuresBecomeOneLineForTheFile)
{
    const auto empty = write("empty.xml", "<osis><osisText></osisText></osis>");
    EXPECT_EQ(import_osis(empty).error(), "No Bible verses found");

    // The file is cut off inside a tag so the XML parser fails; only the prefix is checked because
    // the parser's own detail follows it.
    const auto broken = write("broken.xml", "<XMLBIBLE><BIBLEBOOK bnumber=\"43\"><CHAPTER cnumber=\"1\"><VERS");
    const auto text = import_zefania(broken).error();
    EXPECT_TRUE(text.starts_with("Could not read the Bible: invalid XML: ")) << text;

    // Valid OSIS handed to the Zefania reader fails on its root element, not on XML syntax.
    const auto wrong = write("wrong.xml", osis);
    const auto not_zefania = import_zefania(wrong).error();
    EXPECT_TRUE(not_zefania.starts_with("Could not read the Bible: not a ")) << not_zefania;

    EXPECT_EQ(import_osis(folder / "missing.xml").error(), "File not found");
}

TEST_F(BibleFiles, AStoredTranslationFromANewerProgramGivesItsOwnTextUntranslated)
{
    // Even with Norwegian selected, the schema message is expected in English, so this error text
    // is not passed through translation.
    i18n::set_current_language(i18n::Lang::Nb);
    const auto newer = write("newer.kbib",
        R"({"schema_version":2,"id":"i","name":"N","abbrev":"A","language":"en","copyright":"","books":[]})");
    EXPECT_EQ(import_kbib(newer).error(), "unsupported schema version 2 (this build reads up to 1)");
}

}
}
