/*
 * Tests how dropped paths become import results. importer_for picks an importer from the
 * extension, and for .xml from the sniffed root element. collect_at walks folders. import_files
 * and run_import then run the chosen readers one path at a time through an ImportContext, which
 * carries the library, a shared cancel flag and an optional progress callback. Each file given
 * directly yields one FileImport that holds either the imported items or a one-line error.
 */
#include "kelvra/appcore/import/file_import.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kelvra::appcore {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view song_text = "{title: Song}\n[C]Amazing grace\n";

class FileImports : public ::testing::Test {
protected:
    void SetUp() override
    {
        i18n::set_current_language(i18n::Lang::En);
        // context() opens folder/library, so that folder must exist before any test calls it.
        fs::create_directories(folder / "library");
        fs::create_directories(folder / "in");
    }

    // The default content is a minimal ChordPro song, so write(name) alone makes an importable
    // song; parent folders are created so that nested names like drop/b/c.xml work.
    fs::path write(const fs::path& name, std::string_view bytes = song_text) const
    {
        const fs::path path = folder / "in" / name;
        fs::create_directories(path.parent_path());
        testing::write_file(path, std::string(bytes));
        return path;
    }

    ImportContext context() const { return ImportContext::create(model::Library::open(folder / "library").value()); }

    // Turns result paths into base-relative generic strings so that expected lists compare equal
    // whatever the platform's path separator.
    static std::vector<std::string> names(const std::vector<FileImport>& results, const fs::path& base)
    {
        std::vector<std::string> out;
        for (const auto& result : results)
            out.push_back(result.path.lexically_relative(base).generic_string());
        return out;
    }

    testing::TempFolder temp;
    fs::path folder = temp.path();
};

TEST_F(FileImports, ExtensionTable)
{
    using K = Importer::Kind;
    const auto text = [](TextFormat format) { return Importer { K::Text, format }; };
    // .xml files are classified by their content, so these four are written before the lookups;
    // missing.xml has no content and gets no importer.
    write("song.xml", "<?xml version=\"1.0\"?><!-- c --><ol:song xmlns:ol=\"x\"/>");
    write("bible.xml", "<XMLBIBLE>");
    write("osis.xml", "<osis>");
    write("other.xml", "<html>");
    // Extensions match regardless of case. A bare ".txt", a name with no extension, "..", an
    // unknown extension and the odd-byte extension give no importer, while ".hidden.cho" still
    // counts as ChordPro.
    const std::pair<const char*, std::optional<Importer>> cases[] = {
        { "a.cho", text(TextFormat::ChordPro) },
        { "a.CRD", text(TextFormat::ChordPro) },
        { "a.chopro", text(TextFormat::ChordPro) },
        { "a.ChordPro", text(TextFormat::ChordPro) },
        { "A.TXT", text(TextFormat::PlainText) },
        { "song.xml", text(TextFormat::OpenLyrics) },
        { "bible.xml", text(TextFormat::Zefania) },
        { "osis.xml", text(TextFormat::Osis) },
        { "other.xml", std::nullopt },
        { "missing.xml", std::nullopt },
        { "nb.kbib", text(TextFormat::Kbib) },
        { "talk.pdf", Importer { K::Deck } },
        { "talk.PPTX", Importer { K::Deck } },
        { "talk.htm", Importer { K::Deck } },
        { "talk.html", Importer { K::Deck } },
        { "p.jpg", Importer { K::Image } },
        { "p.JPEG", Importer { K::Image } },
        { "p.png", Importer { K::Image } },
        { "p.heic", Importer { K::Image } },
        { "p.heif", Importer { K::Image } },
        { "p.webp", Importer { K::Image } },
        { "clip.mp4", Importer { K::Media } },
        { "clip.MP3", Importer { K::Media } },
        { "notes", std::nullopt },
        { ".txt", std::nullopt },
        { "a.b.unknownext", std::nullopt },
        { "..", std::nullopt },
        { "a.\xFF", std::nullopt },
        { ".hidden.cho", text(TextFormat::ChordPro) },
    };
    for (const auto& [name, importer] : cases)
        EXPECT_EQ(importer_for(folder / "in" / name), importer) << name;
    // Whether an empty extension after a trailing dot counts as media depends on
    // media_kind_for_extension(""), so the expectation follows that function instead of fixing a
    // value.
    EXPECT_EQ(importer_for(folder / "in" / "a."), model::media_kind_for_extension("")
                      ? std::optional(Importer { K::Media })
                      : std::nullopt);
}

TEST_F(FileImports, FolderWalkKeepsSongsAndBiblesInPathOrder)
{
    // Inside a folder only songs and Bibles are kept: the .pdf and .png are skipped, and so are
    // the hidden file and everything under the hidden folder.
    write("drop/b/c.xml", "<song/>");
    write("drop/a.cho");
    write("drop/d.pdf", "%PDF");
    write("drop/e.png", "png");
    write("drop/.notes.txt", "hidden");
    write("drop/.hidden/x.cho");
    write("drop/B.txt", "Upper case sorts first");
    const auto results = import_files({ folder / "in" / "drop" }, context());
    // "B.txt" comes before "a.cho", so paths are ordered with upper-case names first, as plain
    // byte order sorts them.
    EXPECT_EQ(names(results, folder / "in" / "drop"), (std::vector<std::string> { "B.txt", "a.cho", "b/c.xml" }));
}

TEST_F(FileImports, FolderWalkStopsBelowSixteenLevels)
{
    fs::path deep = "drop";
    // Files are placed at depth 16 and depth 17 below drop; collect_at starts counting at 0, and
    // only the depth-16 file is collected.
    for (int level = 1; level <= 17; ++level) {
        deep /= "d" + std::to_string(level);
        if (level == 16)
            write(deep / "found.cho");
        if (level == 17)
            write(deep / "lost.cho");
    }
    std::vector<fs::path> found;
    collect_at(folder / "in" / "drop", found, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].filename(), "found.cho");
}

TEST_F(FileImports, FolderWalkFollowsLinksOnlyToFiles)
{
    const auto target = write("elsewhere/linked.cho");
    write("elsewhere/inner.cho");
    fs::create_directories(folder / "in" / "drop");
    // There are three links: one to a file, one to a folder and one to a missing target. Only the
    // file link is collected, and it keeps its own path inside drop rather than the target's path.
    fs::create_symlink(target, folder / "in" / "drop" / "link.cho");
    fs::create_directory_symlink(folder / "in" / "elsewhere", folder / "in" / "drop" / "folder");
    fs::create_symlink(folder / "in" / "nowhere.cho", folder / "in" / "drop" / "broken.cho");
    std::vector<fs::path> found;
    collect_at(folder / "in" / "drop", found, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], folder / "in" / "drop" / "link.cho");
}

TEST_F(FileImports, EveryDroppedFileGetsAResult)
{
    const auto song = write("a.cho");
    // Here a deck and an unknown file get the same "cannot import this file type yet" error, and a
    // missing file keeps its path in the result so the failure can be shown against it.
    const auto deck = write("talk.pdf", "%PDF-1.4");
    const auto unknown = write("notes");
    const auto missing = folder / "in" / "gone.cho";
    const auto results = import_files({ song, deck, unknown, missing }, context());
    ASSERT_EQ(results.size(), 4u);
    ASSERT_TRUE(results[0].result.has_value());
    ASSERT_EQ(results[0].result->size(), 1u);
    EXPECT_EQ(std::get<model::Song>(results[0].result->front()).meta.title, "Song");
    EXPECT_EQ(results[1].result.error(), "Kelvra cannot import this file type yet");
    EXPECT_EQ(results[2].result.error(), "Kelvra cannot import this file type yet");
    EXPECT_EQ(results[3].result.error(), "File not found");
    EXPECT_EQ(results[3].path, missing);
}

TEST_F(FileImports, APathThatIsNoRegularFileIsRefusedAtOnce)
{
    const auto fifo = folder / "in" / "pipe.cho";
    // A named pipe, a link to that pipe and a link to a device are all refused before any read;
    // reading a pipe with no writer or an endless device would block or never finish.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto link = folder / "in" / "link.txt";
    fs::create_symlink(fifo, link);
    const auto device = folder / "in" / "null.txt";
    fs::create_symlink("/dev/null", device);
    const auto results = import_files({ fifo, link, device }, context());
    ASSERT_EQ(results.size(), 3u);
    for (const auto& result : results)
        EXPECT_EQ(result.result.error(), "Could not read the file: it is not a regular file") << result.path;
    EXPECT_EQ(open_reader(fifo).error(), "Could not read the file: it is not a regular file");
}

TEST_F(FileImports, ReportsProgressBeforeEachFile)
{
    const auto a = write("a.cho");
    const auto b = write("b.pdf", "%PDF");
    auto context = this->context();
    std::vector<ImportProgress> reports;
    // The callback captures reports by reference; that reference is used only while import_files
    // runs inside this test body.
    context.progress = std::make_shared<const ProgressCallback>(
        [&reports](const ImportProgress& progress) { reports.push_back(progress); });
    // The third path does not exist, yet it still gets a progress report, with its size left
    // empty.
    import_files({ a, b, folder / "in" / "none.cho" }, context);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].name, "a.cho");
    EXPECT_EQ(reports[0].size, song_text.size());
    // kind is set only for decks: it is empty for the ChordPro file and Pdf for the .pdf.
    EXPECT_EQ(reports[0].kind, std::nullopt);
    EXPECT_EQ(reports[1].kind, model::DeckKind::Pdf);
    EXPECT_EQ(reports[2].size, std::nullopt);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].index, i);
        EXPECT_EQ(reports[i].total, 3u);
    }
}

TEST_F(FileImports, CancellingDuringTheSecondFileKeepsAtMostTwoResults)
{
    std::vector<fs::path> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(write("s" + std::to_string(i) + ".cho"));
    auto context = this->context();
    const auto cancel = context.cancel;
    // The shared cancel flag is set when file 1 is reported, which stops the run. File 1 itself
    // may or may not finish, so one or two results are both accepted.
    context.progress = std::make_shared<const ProgressCallback>([cancel](const ImportProgress& progress) {
        if (progress.index == 1)
            cancel->store(true);
    });
    // The import goes through run_import with a Files job, so the job dispatch is covered as well
    // as the per-file loop.
    const auto results = run_import(ImportJob { ImportJob::Files { paths } }, context);
    EXPECT_LE(results.size(), 2u);
    EXPECT_GE(results.size(), 1u);
}

TEST_F(FileImports, ANewSessionSharesCancelAndProgress)
{
    auto context = this->context();
    context.progress = std::make_shared<const ProgressCallback>([](const ImportProgress&) { });
    // A new session copies the shared_ptr members, so cancelling the original also cancels the
    // session; create starts with a fresh flag that stays false.
    const auto session = context.new_session();
    EXPECT_EQ(session.cancel, context.cancel);
    EXPECT_EQ(session.progress, context.progress);
    EXPECT_EQ(session.library.root(), context.library.root());
    context.cancel->store(true);
    EXPECT_TRUE(session.cancelled());
    EXPECT_FALSE(ImportContext::create(context.library).cancelled());
}

}
}
