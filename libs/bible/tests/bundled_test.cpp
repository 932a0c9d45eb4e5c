/*
 * Checks the translations built into the library against the gzip-compressed tab-separated sources
 * they came from, and the loader's handling of names-only loads and of damaged, oversized and
 * non-UTF-8 streams. read_source turns a source file from KELVRA_BIBLE_DATA into SourceVerse rows,
 * text_at finds a position in a loaded Translation, and pack builds zlib streams for Bundled to
 * read. loaded calls load_all once, and every later test reads that same vector of three
 * translations.
 */
#include "kelvra/bible/bundled.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <charconv>
#include <fstream>

namespace kelvra::bible {
namespace {

// One source line: OSIS book code, chapter, verse and text, split at tabs.
struct SourceVerse {
    BookId book;
    std::uint16_t chapter;
    std::uint16_t verse;
    std::string text;
};

// from_chars leaves value untouched when the text has no leading digits or overflows 16 bits, so
// both cases read as 0.
std::uint16_t number(std::string_view text)
{
    std::uint16_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Reads the whole file into memory in 64 KiB blocks, then splits it into lines and each line at
// its first three tabs. If gzopen fails the text stays empty and no rows come back. Each first
// column must be a known OSIS code, since the optional from book_from_osis is dereferenced.
std::vector<SourceVerse> read_source(std::string_view file)
{
    const std::string path = std::string(KELVRA_BIBLE_DATA) + "/" + std::string(file);
    gzFile gz = gzopen(path.c_str(), "rb");
    std::string text;
    char buffer[1 << 16];
    int count = 0;
    while (gz != nullptr && (count = gzread(gz, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    gzclose(gz);
    std::vector<SourceVerse> verses;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        // Removes the line and its newline; min stops the last line, which may lack a newline,
        // from removing past the end.
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = line.find('\t', t1 + 1);
        // Each search starts just after the previous tab, and the text column runs from the third
        // tab to the end of the line, so any further tabs stay in the text.
        const std::size_t t3 = line.find('\t', t2 + 1);
        verses.push_back(SourceVerse { *book_from_osis(line.substr(0, t1)), number(line.substr(t1 + 1, t2 - t1 - 1)),
                                       number(line.substr(t2 + 1, t3 - t2 - 1)), std::string(line.substr(t3 + 1)) });
    }
    return verses;
}

// Returns null when the book is absent or the chapter or verse lies past the end. Chapter and
// verse are 1-based and callers pass numbers of at least 1.
const std::string* text_at(const Translation& translation, BookId id, std::uint16_t chapter, std::uint16_t verse)
{
    const Book* book = translation.find(id);
    if (book == nullptr || chapter > book->chapters.size() || verse > book->chapters[chapter - 1].size())
        return nullptr;
    return &book->chapters[chapter - 1][verse - 1];
}

// compressBound gives the largest size level 9 can produce; the buffer is then cut to the length
// compress2 wrote back into size.
std::vector<std::byte> pack(const std::string& text)
{
    uLongf size = compressBound(text.size());
    std::vector<std::byte> packed(size);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), 9);
    packed.resize(size);
    return packed;
}

// The static is built on the first call only, so the cost of decompressing and parsing is paid
// once per test run.
const std::vector<Translation>& loaded()
{
    static const std::vector<Translation> translations = load_all();
    return translations;
}

// Expects the book and chapter to exist; callers pass only ones they know are present.
std::size_t verse_count(const Translation& translation, BookId book, std::uint16_t chapter)
{
    return translation.find(book)->chapters[chapter - 1].size();
}

// The order is fixed, Bokmål, Nynorsk, English, and each holds 66 books matching the first 66
// entries of all_books.
TEST(Bundled, LoadsAllThreeInOrder)
{
    const auto& translations = loaded();
    ASSERT_EQ(translations.size(), 3u);
    struct Expected {
        std::string_view id, language, name, abbrev;
    };
    const Expected expected[] = {
        { "no1930", "nb", "Bibelselskapets 1930-oversettelse", "NO30" },
        { "smb1921", "nn", "Studentmållagsbibelen 1921", "SMB" },
        { "web", "en", "World English Bible", "WEB" },
    };
    for (std::size_t index = 0; index < 3; ++index) {
        const Translation& translation = translations[index];
        EXPECT_EQ(translation.id, expected[index].id);
        EXPECT_EQ(translation.language, expected[index].language);
        EXPECT_EQ(translation.name, expected[index].name);
        EXPECT_EQ(translation.abbrev, expected[index].abbrev);
        EXPECT_EQ(translation.schema_version, 1u);
        EXPECT_TRUE(translation.copyright.starts_with("Public domain.")) << translation.copyright;
        ASSERT_EQ(translation.books.size(), 66u);
        for (std::size_t book = 0; book < 66; ++book)
            EXPECT_EQ(translation.books[book].id, all_books()[book]);
    }
}

// Every source verse with text must be stored word for word. A source row with empty text either
// has no slot, when nothing follows it in its chapter, or an empty slot when later verses follow;
// only the latter count as gaps, and exactly four are expected.
TEST(Bundled, EnglishHoldsEveryVerseAsWrittenWithFourGaps)
{
    const Translation& web = loaded()[2];
    std::vector<VerseRef> gaps;
    for (const SourceVerse& source : read_source("web.tsv.gz")) {
        const std::string* text = text_at(web, source.book, source.chapter, source.verse);
        if (!source.text.empty()) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(*text, source.text);
        } else if (text != nullptr) {
            EXPECT_TRUE(text->empty());
            gaps.push_back({ source.book, source.chapter, source.verse });
        }
    }
    EXPECT_EQ(gaps, (std::vector<VerseRef> { { BookId::Luke, 17, 36 },
                                             { BookId::Acts, 8, 37 },
                                             { BookId::Acts, 15, 34 },
                                             { BookId::Acts, 24, 7 } }));
    // Chapters end at their last verse with text, so empty trailing rows in the source add
    // nothing.
    EXPECT_EQ(verse_count(web, BookId::Rom, 16), 24u) << "an empty end of a chapter is no verse";
    EXPECT_EQ(verse_count(web, BookId::John3, 1), 14u);
    EXPECT_EQ(verse_count(web, BookId::Rev, 12), 17u);
}

// Asterisks are removed from each source row before it is compared and are counted along the way,
// twelve in all. Rows left empty are skipped without looking at the stored slot.
TEST(Bundled, BokmalLosesOnlyItsStrayStars)
{
    const Translation& no1930 = loaded()[0];
    int stars = 0;
    for (SourceVerse& source : read_source("nb1930.tsv.gz")) {
        stars += static_cast<int>(std::erase(source.text, '*'));
        const std::string* text = text_at(no1930, source.book, source.chapter, source.verse);
        if (source.text.empty())
            continue;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, source.text);
    }
    EXPECT_EQ(stars, 12) << "in nine verses";
    EXPECT_EQ(verse_count(no1930, BookId::Dan, 10), 20u);
    EXPECT_EQ(*text_at(no1930, BookId::Josh, 9, 21),
              "Høvdingene sa altså til dem: De skal få leve. Så blev de vedhuggere og vannbærere for hele menigheten, "
              "således som høvdingene hadde sagt til dem.");
}

// Source rows that are empty or only [-] are skipped. Rows without a bracket must match exactly,
// and rows with one must be stored with no bracket left. Slots that exist but are empty are
// collected, and five are expected.
TEST(Bundled, NynorskLosesItsPrintMarks)
{
    const Translation& smb1921 = loaded()[1];
    std::vector<VerseRef> gaps;
    for (const SourceVerse& source : read_source("nn1921.tsv.gz")) {
        const std::string* text = text_at(smb1921, source.book, source.chapter, source.verse);
        if (text != nullptr && text->empty())
            gaps.push_back({ source.book, source.chapter, source.verse });
        if (source.text.empty() || source.text == "[-]")
            continue;
        ASSERT_NE(text, nullptr);
        if (source.text.find('[') == std::string::npos)
            EXPECT_EQ(*text, source.text);
        else
            EXPECT_EQ(text->find('['), std::string::npos) << *text;
    }
    EXPECT_EQ(gaps, (std::vector<VerseRef> { { BookId::Num, 4, 3 },
                                             { BookId::Num, 5, 13 },
                                             { BookId::Num, 5, 14 },
                                             { BookId::Deut, 13, 3 },
                                             { BookId::Deut, 13, 13 } }));
    // Three verses whose stored text pins exactly what is left once the marks are removed.
    const std::pair<VerseRef, std::string_view> cleaned[] = {
        { { BookId::John, 1, 38 },
          "Då snudde Jesus seg, og då han såg dei fylgde etter honom, sagde han til deim: «Kva vil de?» «Kvar bur "
          "du, rabbi?» spurde dei - rabbi tyder meister -." },
        { { BookId::Gal, 5, 23 }, "spaklynde, fråhald. Mot slike er ikkje lovi." },
        { { BookId::Acts, 19, 40 },
          "For det er jamvel fåre for at me skal verta klaga for upprør etter dette i dag, då det ingen grunn finst, "
          "som me kann bruka til å gjera greida for dette upplaupet.» Og med å segja dette fekk han hopen til å "
          "skiljast." },
    };
    for (const auto& [at, text] : cleaned)
        EXPECT_EQ(*text_at(smb1921, at.book, at.chapter, at.verse), text);
    // Num 4:2 sits just before the gap at 4:3 and keeps its own text.
    EXPECT_TRUE(text_at(smb1921, BookId::Num, 4, 2)->starts_with("«I Levi-ætti skal du"));
    // Sweeps every stored verse, not just those the source lists, so no bracket survives anywhere.
    for (const Book& book : smb1921.books) {
        for (const Chapter& chapter : book.chapters) {
            for (const std::string& text : chapter)
                EXPECT_EQ(text.find('['), std::string::npos) << text;
        }
    }
}

// load_names must equal a full load with books cleared, field for field. The second part gives
// load_all a predicate that says which ids get their books: only web does, the other two still
// load their names with no books, and the count stays three.
TEST(Bundled, NamesAreTheTranslationWithoutItsBooks)
{
    for (std::size_t index = 0; index < 3; ++index) {
        Translation whole = loaded()[index];
        whole.books.clear();
        const auto names = bundled_translations()[index].load_names();
        ASSERT_TRUE(names) << to_string(names.error());
        EXPECT_EQ(*names, whole);
    }
    const std::vector<Translation> partly
        = load_all(bundled_translations(), [](std::string_view id) { return id == "web"; });
    ASSERT_EQ(partly.size(), 3u);
    EXPECT_EQ(partly[0].name, loaded()[0].name);
    EXPECT_TRUE(partly[0].books.empty());
    EXPECT_TRUE(partly[1].books.empty());
    EXPECT_EQ(partly[2], loaded()[2]);
}

TEST(Bundled, NamesOfStreamsWrittenOtherwise)
{
    Translation written = Translation::create("mine", "Mine", "MN", "nb");
    written.copyright = "Quoted: \",\"books\":[] here";
    written.set_verse({ BookId::John, 3, 16 }, "For God so loved");
    Translation names = written;
    names.books.clear();
    // Keys in another order than the writer's, and a copyright that spells the books key.
    const std::string books_first = R"({"books":[],"schema_version":1,"id":"mine","name":"Mine","abbrev":"MN",)"
                                    R"("language":"nb","copyright":""})";
    const std::vector<std::byte> packed_books_first = pack(books_first);
    const std::vector<std::byte> packed_written = pack(written.to_json());
    const std::byte damaged[] = { std::byte { 0x78 }, std::byte { 0x9C }, std::byte { 0xFF }, std::byte { 0x00 } };

    const auto from_written = Bundled { "mine", packed_written }.load_names();
    ASSERT_TRUE(from_written);
    EXPECT_EQ(*from_written, names);
    const auto from_books_first = Bundled { "mine", packed_books_first }.load_names();
    ASSERT_TRUE(from_books_first);
    names.copyright.clear();
    EXPECT_EQ(*from_books_first, names);
    const auto from_damaged = Bundled { "broken", damaged }.load_names();
    ASSERT_FALSE(from_damaged);
    EXPECT_EQ(from_damaged.error().kind, LoadError::Kind::TooLarge);
}

// load_all skips each stream that fails, keeps the others in their order and writes one stderr
// line per failure. Both the damaged stream and the oversized fixture fail with the same too-large
// message.
TEST(Bundled, LeavesOutStreamsThatDoNotLoad)
{
    const std::byte damaged[] = { std::byte { 0x78 }, std::byte { 0x9C }, std::byte { 0xFF }, std::byte { 0x00 } };

    // 64 MiB and one byte of spaces.
    std::ifstream in(std::string(KELVRA_TEST_DATA) + "/past_limit.z", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::span<const std::byte> huge = std::as_bytes(std::span(bytes));

    const Bundled list[] = {
        Bundled { "broken", damaged },
        bundled_translations()[2],
        Bundled { "huge", huge },
    };
    testing::internal::CaptureStderr();
    const std::vector<Translation> translations = load_all(list);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(translations.size(), 1u);
    EXPECT_EQ(translations[0].id, "web");
    EXPECT_EQ(log,
              "[bible] bundled broken does not load: file is too large to be a translation\n"
              "[bible] bundled huge does not load: file is too large to be a translation\n");
}

// A byte that is not valid UTF-8 inside the JSON makes load fail with the Io kind, and its text
// starts with the invalid-data prefix.
TEST(Bundled, RefusesTextThatIsNotUtf8)
{
    const std::vector<std::byte> packed = pack("{\"id\":\"\xFF\"}");
    const auto loaded_text = Bundled { "latin", packed }.load();
    ASSERT_FALSE(loaded_text);
    EXPECT_EQ(loaded_text.error().kind, LoadError::Kind::Io);
    EXPECT_TRUE(to_string(loaded_text.error()).starts_with("io: invalid data: "));
}

}
}
