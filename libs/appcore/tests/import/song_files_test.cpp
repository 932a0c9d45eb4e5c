/*
 * Tests the low-level readers behind song and Bible imports. sniff_xml and sniff_xml_file classify
 * XML by its root element, and read_text turns a file's bytes into UTF-8 under a size limit.
 * io_reason, display_name and file_stem produce user-facing text. import_chordpro,
 * import_openlyrics and import_plaintext build model::Song values from files. The last tests cover
 * unique_title and SongTitles, which number an imported title that clashes with a song already in
 * the library.
 */
#include "kelvra/appcore/import/song_files.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::appcore {
namespace {

namespace fs = std::filesystem;

class SongFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        i18n::set_current_language(i18n::Lang::En);
        // The folder name carries the process id, and any leftover from an earlier run with the
        // same id is removed first.
        folder = fs::temp_directory_path() / ("kelvra-song-files-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, std::string_view bytes) const
    {
        const fs::path path = folder / name;
        // Bytes are written in binary mode so that embedded zero bytes and line endings reach the
        // file unchanged.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path folder;
};

TEST(SniffXml, FindsTheRootElement)
{
    // The root is found past an XML declaration, a comment containing '>', a DOCTYPE whose
    // internal subset contains '>', and leading bytes and spaces; a prefixed or capitalised song
    // root still counts as OpenLyrics. A lyrics root, unfinished markup, text before the first
    // tag, a lone '<' and empty input give no kind.
    const std::pair<const char*, std::optional<XmlKind>> cases[] = {
        { "<?xml version=\"1.0\"?>\n<!-- a > b -->\n<ol:song xmlns:ol=\"x\">", XmlKind::OpenLyrics },
        { "\xEF\xBB\xBF\xEF\xBB\xBF  <Song/>", XmlKind::OpenLyrics },
        { "<!DOCTYPE x [<!ENTITY a \">\">]><XMLBIBLE>", XmlKind::Zefania },
        { "<osis>", XmlKind::Osis },
        { "<lyrics><song/></lyrics>", std::nullopt },
        { "<?xml version=\"1.0\"", std::nullopt },
        { "<!-- never closed <song>", std::nullopt },
        { "text <song>", std::nullopt },
        { "<", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(sniff_xml(text), kind) << text;
}

TEST_F(SongFiles, SniffsOnlyTheHeadOfRegularFiles)
{
    EXPECT_EQ(sniff_xml_file(write("a.xml", "<song/>")), XmlKind::OpenLyrics);
    // The root sits after more than 8200 bytes of comment, beyond the head that sniff_xml_file
    // reads, so no kind is found.
    EXPECT_EQ(sniff_xml_file(write("late.xml", "<!--" + std::string(8200, 'x') + "--><song/>")), std::nullopt);
    EXPECT_EQ(sniff_xml_file(folder / "missing.xml"), std::nullopt);
    // A pipe with no writer and an endless device must both be turned away without reading; the
    // five-second bound catches a read that blocks or never ends.
    ASSERT_EQ(::mkfifo((folder / "fifo.xml").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.xml");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sniff_xml_file(folder / "fifo.xml"), std::nullopt);
    EXPECT_EQ(sniff_xml_file(folder / "zero.xml"), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SongFiles, DecodesTextInTheEncodingItWasWritten)
{
    // Each case pairs raw file bytes with the UTF-8 text read_text must return. The cases cover
    // files with and without leading marker bytes, and XML files that declare an encoding,
    // including an unknown one. In the last case the bytes come back unchanged despite the
    // declared encoding.
    const std::pair<std::string, std::string> cases[] = {
        { std::string("\xFF\xFE" "B\0l\0\xE5\0\x3D\xD8\x00\xDE" "x", 13), "Bl\xC3\xA5\xF0\x9F\x98\x80" },
        { std::string("\xFE\xFF\0B\xD8\x3D\0x", 8), "B\xEF\xBF\xBDx" },
        { "\xEF\xBB\xBF\xEF\xBB\xBFok", "\xEF\xBB\xBFok" },
        { "bl\xE5" "b\xE6r \x80 \x81", "bl\xC3\xA5" "b\xC3\xA6r \xE2\x82\xAC \xC2\x81" },
        { "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\xB9</a>", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\xC4\x85</a>" },
        { "<?xml version='1.0' encoding='ISO-8859-2'?><a>\xB1</a>", "<?xml version='1.0' encoding='ISO-8859-2'?><a>\xC4\x85</a>" },
        { "<?xml version=\"1.0\" encoding=\"x-no-such\"?><a>\xB1</a>", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><a>\xC2\xB1</a>" },
        { "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\xC3\xB8</a>", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\xC3\xB8</a>" },
    };
    for (const auto& [bytes, text] : cases) {
        // Every case rewrites the same song.txt, so read_text only ever sees the current case's
        // bytes.
        const auto read = read_text(write("song.txt", bytes));
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, text);
    }
}

TEST_F(SongFiles, RefusesWhatCannotBeASongFile)
{
    const std::string read_prefix = "Could not read the file: ";
    // Exactly max_song_file_bytes is accepted, and one byte more is refused as too large.
    std::string exact(max_song_file_bytes, 'a');
    EXPECT_TRUE(read_text(write("exact.cho", exact)));
    exact += 'a';
    EXPECT_EQ(read_text(write("large.cho", exact)).error(), read_prefix + "the file is too large to be a song");
    EXPECT_EQ(read_text(folder / "missing.cho").error(), "File not found");
    // Bytes that do not form text are refused rather than decoded.
    EXPECT_EQ(read_text(write("binary.cho", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10))).error(),
        read_prefix + "the file does not hold text");

    ASSERT_EQ(::mkfifo((folder / "x.cho").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.cho");
    fs::create_directory(folder / "folder.cho");
    // A pipe, a link to a device and a folder all count as not regular files, so nothing is read
    // from any of them.
    for (const char* name : { "x.cho", "zero.cho", "folder.cho" })
        EXPECT_EQ(read_text(folder / name).error(), read_prefix + "it is not a regular file") << name;

    i18n::set_current_language(i18n::Lang::Nb);
    // import_chordpro passes read_text's error through, translated into the current language.
    EXPECT_EQ(import_chordpro(folder / "large.cho").error(), "Kunne ikke lese filen: filen er for stor til \xC3\xA5 v\xC3\xA6re en sang");
    i18n::set_current_language(i18n::Lang::En);
}

TEST(IoReason, NamesTheCommonCases)
{
    i18n::set_current_language(i18n::Lang::En);
    // Common error codes get their own sentence; any other code is shown after the read-failure
    // prefix, followed by the system's message.
    EXPECT_EQ(io_reason(std::make_error_code(std::errc::no_such_file_or_directory)), "File not found");
    EXPECT_EQ(io_reason(std::make_error_code(std::errc::permission_denied)), "Kelvra is not allowed to read the file");
    EXPECT_EQ(io_reason(std::error_code(EIO, std::system_category())), "Could not read the file: Input/output error");
}

TEST(FileNames, GivesDisplayNameAndStem)
{
    // display_name is the file name, or the whole path when there is none, as for "/" and a
    // trailing "..". file_stem drops only the last extension, trims surrounding spaces, keeps a
    // leading-dot name whole, and is empty when there is no file name. An invalid byte is replaced
    // in both.
    const std::tuple<fs::path, std::string, std::string> cases[] = {
        { "/songs/Amazing Grace.cho", "Amazing Grace.cho", "Amazing Grace" },
        { "/songs/ spaced .tar.gz", " spaced .tar.gz", "spaced .tar" },
        { "/songs/.hidden", ".hidden", ".hidden" },
        { "/songs/noext", "noext", "noext" },
        { "/songs/dot.", "dot.", "dot" },
        { "/songs/..", "/songs/..", "" },
        { "/", "/", "" },
        { "/songs/bad\xFF.txt", "bad\xEF\xBF\xBD.txt", "bad\xEF\xBF\xBD" },
    };
    for (const auto& [path, display, stem] : cases) {
        EXPECT_EQ(display_name(path), display) << path;
        EXPECT_EQ(file_stem(path), stem) << path;
    }
}

TEST_F(SongFiles, ImportsSongsFromEachFormat)
{
    const std::string chordpro = "{artist: A}\n[G]Amazing grace\n\n{soc}\nR\xC3\xA5\n{eoc}\n";
    // There is no title directive, so the title comes from the file stem with its surrounding
    // spaces trimmed.
    const auto utf8 = import_chordpro(write(" My Song .cho", chordpro));
    ASSERT_TRUE(utf8) << utf8.error();
    EXPECT_EQ(utf8->meta.title, "My Song");
    EXPECT_EQ(utf8->sections.size(), 2u);

    // Builds a two-bytes-per-character copy of the song by following each byte of the text with a
    // zero byte; the parsed result must match the UTF-8 file's sections and chords.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("{artist: A}\n[G]Amazing grace\n\n{soc}\nR\xE5\n{eoc}\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    const auto wide = import_chordpro(write("wide.cho", utf16));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->meta, (model::SongMeta { "wide", { "A" }, {}, {}, {}, {} }));
    EXPECT_EQ(wide->sections[1].lines, utf8->sections[1].lines);
    EXPECT_EQ(wide->sections[0].chords, utf8->sections[0].chords);

    // A title written in an unmarked single-byte encoding is converted to UTF-8 before parsing.
    const auto windows = import_chordpro(write("w.cho", "{title: Bl\xE5" "b\xE6r}\nL\xF8v\n"));
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->meta.title, "Bl\xC3\xA5" "b\xC3\xA6r");

    // The file declares its encoding and has an empty title, so the title falls back to the stem
    // "Grace". Of the two verses named v1, the one whose lang matches the current language is
    // used.
    const auto xml = import_openlyrics(write("Grace.xml",
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?><song><properties><titles><title></title></titles></properties>"
        "<lyrics><verse name=\"v1\" lang=\"en\"><lines>Boh\xF9</lines></verse><verse name=\"v1\" lang=\"nb\"><lines>Gud</lines></verse></lyrics></song>"));
    ASSERT_TRUE(xml) << xml.error();
    EXPECT_EQ(xml->meta.title, "Grace");
    EXPECT_EQ(xml->sections[0].lines, (std::vector<std::string> { "Boh\xC5\xAF" }));
    i18n::set_current_language(i18n::Lang::Nb);
    EXPECT_EQ(import_openlyrics(folder / "Grace.xml")->sections[0].lines, (std::vector<std::string> { "Gud" }));
    i18n::set_current_language(i18n::Lang::En);

    const auto plain = import_plaintext(write("Plain.TXT", "Verse 1\nA line\n\nChorus\nAnother\n"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->meta.title, "Plain");
    EXPECT_EQ(plain->sections.size(), 2u);
    // Blank lines split plain text into sections, and a file holding only blank or space-only
    // lines has no lyrics.
    EXPECT_EQ(import_plaintext(write("empty.txt", "\n  \n")).error(), "No lyrics found");
}

TEST_F(SongFiles, FailsCleanlyOnBrokenFiles)
{
    // Builds nine levels of entities, each referencing the previous one ten times, so expanding
    // &l9; would produce ten to the ninth copies of "lol"; the reader must keep the reference as
    // literal text.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE song [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><song><lyrics><verse name=\"v1\"><lines>&l9;</lines></verse></lyrics></song>";
    const auto not_expanded = import_openlyrics(write("laughs.xml", laughs));
    ASSERT_TRUE(not_expanded);
    EXPECT_EQ(not_expanded->sections[0].lines, (std::vector<std::string> { "&l9;" }));

    // An external entity naming a local file is not resolved either, so that file's contents never
    // reach the lyrics.
    const fs::path secret = write("secret.txt", "SECRET");
    const auto outside = import_openlyrics(write("outside.xml",
        "<!DOCTYPE song [<!ENTITY s SYSTEM \"" + secret.string() + "\">]><song><lyrics><verse name=\"v1\">"
        "<lines>&s;</lines></verse></lyrics></song>"));
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->sections[0].lines, (std::vector<std::string> { "&s;" }));

    // A parse failure carries the parser's message, a wrong root names the element, and a song
    // with empty lyrics reports no lyrics found.
    const std::pair<std::string, std::string> cases[] = {
        { "<song><lyrics><verse name=\"v1\"><lines>a", "invalid XML: unexpected end of document" },
        { "<lyrics/>", "invalid XML: not an OpenLyrics document (root element `lyrics`)" },
        { "<song><lyrics/></song>", "No lyrics found" },
    };
    for (const auto& [text, error] : cases)
        EXPECT_EQ(import_openlyrics(write("bad.xml", text)).error(), error) << text;
    // An unclosed directive reports the line on which it starts.
    EXPECT_EQ(import_chordpro(write("bad.cho", "A\n{title: open\n")).error(), "unterminated directive on line 2");
}

TEST_F(SongFiles, ReadsOneHugeLineWithoutTrouble)
{
    // A single line just under the size limit. ChordPro must keep it whole, while the XML and
    // plain-text readers only need to return either a value or a non-empty error.
    const std::string line(max_song_file_bytes - 64, 'a');
    const auto chordpro = import_chordpro(write("huge.cho", line + "\n"));
    ASSERT_TRUE(chordpro);
    EXPECT_EQ(chordpro->sections[0].lines[0].size(), line.size());
    const auto xml = import_openlyrics(write("huge.xml", "<song><lyrics><verse name=\"v1\"><lines>" + line + "</lines></verse></lyrics></song>"));
    EXPECT_TRUE(xml || !xml.error().empty());
    const auto plain = import_plaintext(write("huge.txt", line));
    EXPECT_TRUE(plain || !plain.error().empty());
}

// Builds a song with only the title and CCLI number set, the two fields these tests vary.
model::Song song(std::string title, std::optional<std::string> ccli)
{
    model::Song made;
    made.meta.title = std::move(title);
    made.meta.ccli_number = std::move(ccli);
    return made;
}

TEST(UniqueTitle, NumbersClashingTitles)
{
    // Titles clash regardless of case, and numbers already taken are skipped: "amazing grace (2)"
    // exists, so the next free one is "(3)". A song with a CCLI number does not clash with one
    // that has none, and numbers 7 and 8 do not clash. Both CCLI-1 cases clash with the library's
    // CCLI-1 title even though their bytes differ.
    const std::vector<model::Song> library { song("Amazing Grace", std::nullopt), song("amazing grace (2)", std::nullopt),
        song("\xC3\x85nd", "1"), song("Other", "7") };
    EXPECT_EQ(unique_title(song("AMAZING grace", std::nullopt), library), "AMAZING grace (3)");
    EXPECT_EQ(unique_title(song("Amazing Grace", "5"), library), "Amazing Grace");
    EXPECT_EQ(unique_title(song("\xC3\xA5nd", "1"), library), "\xC3\xA5nd (2)");
    EXPECT_EQ(unique_title(song("A\xCC\x8AND", "1"), library), "A\xCC\x8AND (2)");
    EXPECT_EQ(unique_title(song("Other", std::nullopt), library), "Other");
    EXPECT_FALSE(titles_clash(song("Other", "7"), song("Other", "8")));
}


// The folded index answers as comparing with every library song would,
// also across ASCII and other titles that normalise alike.
TEST(UniqueTitle, TheIndexAgreesWithComparingEverySong)
{
    const std::vector<model::Song> library { song("Grace\u200B", std::nullopt), song("HOLY  ", std::nullopt),
        song("Holy (2)", std::nullopt), song("Fjord\u00A0", "9"), song("", std::nullopt), song("Praise", "") };
    // An empty CCLI string is treated differently from none: "praise" without a number keeps its
    // title, while with an empty one it clashes with "Praise".
    const struct {
        model::Song imported;
        const char* title;
    } cases[] = {
        { song("grace", std::nullopt), "grace (2)" },
        { song("Holy\u200B", std::nullopt), "Holy\u200B (3)" },
        { song("holy", std::nullopt), "holy" },
        { song("FJORD", "9"), "FJORD (2)" },
        { song("FJORD", std::nullopt), "FJORD" },
        { song("", std::nullopt), " (2)" },
        { song("praise", std::nullopt), "praise" },
        { song("praise", ""), "praise (2)" },
    };
    // SongTitles builds its index once from the library. Each answer is checked against a
    // brute-force loop that appends " (n)" from 2 upward until titles_clash finds no matching
    // library song.
    SongTitles titles(library);
    for (const auto& c : cases) {
        EXPECT_EQ(titles.unique_title(c.imported), c.title) << c.imported.meta.title;
        model::Song brute = c.imported;
        for (int n = 2; std::ranges::any_of(library, [&](const auto& other) { return titles_clash(brute, other); }); ++n)
            brute.meta.title = c.imported.meta.title + " (" + std::to_string(n) + ")";
        EXPECT_EQ(brute.meta.title, c.title) << c.imported.meta.title;
    }
    // add puts a newly imported song into the index, so a later import of the same title is
    // numbered.
    titles.add(song("Fresh", std::nullopt));
    EXPECT_EQ(titles.unique_title(song("FRESH", std::nullopt)), "FRESH (2)");
}
}
}
