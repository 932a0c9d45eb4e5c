// A folder of real files dropped on the console, through the import run and
// into the core, with the saves written as the save worker writes them.

#include "core/core_fixture.hpp"

#include "kelvra/appcore/import/file_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace kelvra::appcore::testing {
namespace {

namespace fs = std::filesystem;

// Builds a folder of real files beside the library and runs the import over it, either as one
// folder or as a sorted list of files. The results go to the core, and every save the core asks
// for is applied to the store, with its outcome reported back through saved, in the same order the
// save worker uses. make_folder must run before either import. import_folder returns the per-file
// results and the core's summary, and it collects progress reports under a lock. The first test
// checks what a folder import takes, what reaches disk and how a second run names songs; the
// second checks that every kind of file lands in the library.
const fs::path pictures = fs::path(KELVRA_TEST_DATA) / "pictures";

// The smallest Zefania-style document the tests use: one book, one chapter, one verse and a bible
// name attribute.
constexpr std::string_view zefania = R"(<?xml version="1.0"?>
<XMLBIBLE biblename="Zefania Test">
  <BIBLEBOOK bnumber="43"><CHAPTER cnumber="3"><VERS vnumber="16">For God so loved the world.</VERS></CHAPTER></BIBLEBOOK>
</XMLBIBLE>
)";

// The same verse in OSIS form with a work title in its header, so the folder holds one Bible in
// each of two formats.
constexpr std::string_view osis = R"(<?xml version="1.0"?>
<osis><osisText osisIDWork="OsisTest"><header><work osisWork="OsisTest"><title>Osis Test</title></work></header>
<div type="book" osisID="John"><chapter osisID="John.3">
<verse osisID="John.3.16">For God so loved the world.</verse></chapter></div></osisText></osis>
)";

// UTF-16 LE with its byte-order mark.
std::string utf16_le(std::u16string_view text)
{
    // FF FE is the little-endian byte-order mark and is placed before any text, so a reader can
    // tell the byte order.
    std::string bytes = "\xFF\xFE";
    // Each UTF-16 code unit is written low byte first, so 'A' (0x0041) becomes 0x41 then 0x00;
    // surrogate halves are separate units and pass through the same way.
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

class ImportEndToEnd : public CoreFixture {
protected:
    // Writes the bytes in binary mode, so line ends and encodings reach disk unchanged; the
    // temporary stream is closed at the end of the statement, before the path is returned.
    fs::path write(const std::string& name, std::string_view bytes)
    {
        const fs::path path = dropped_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void make_clip(const std::string& name, const std::string& arguments)
    {
        // The output path is single-quoted so names with spaces survive the shell; this needs an
        // ffmpeg the shell can find, and -y overwrites an existing file.
        const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments + " '"
            + (dropped_ / name).string() + "'";
        // An ASSERT in a void helper only returns from the helper, so a failed ffmpeg run fails
        // the test but the caller goes on.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void make_folder()
    {
        // Eleven files: three song texts, two Bible XMLs, three pictures, two generated clips and
        // one PDF that the second test expects to be rejected.
        fs::create_directories(dropped_);
        write("Stille natt.cho", "{title: Stille natt}\n[C]Stille natt, hellige natt\n");
        // UTF-16 LE text with its mark; the test checks that its first line reads back as written.
        write("Kom.txt", utf16_le(u"Å kom, du Frelser\n\nÅ kom, du Frelser kom\n"));
        // The literal is split after each \xE6 because a hex escape takes every hex digit that
        // follows, so \xE6de would be one escape; that lone byte is not valid UTF-8, and the test
        // expects the line to read Glæde.
        write("Glede.txt", "Gl\xE6" "de i himmelen\n\nGl\xE6" "de, gl\xE6" "de\n");
        write("zefania.xml", zefania);
        write("osis.xml", osis);
        fs::copy_file(pictures / "wide.png", dropped_ / "Morgen.png");
        fs::copy_file(pictures / "upright.jpg", dropped_ / "Kveld.jpg");
        fs::copy_file(pictures / "halves.heic", dropped_ / "Fjord.heic");
        // One second of a 160x90 test pattern and, below, one second of a 440 Hz tone, generated
        // at run time instead of stored.
        make_clip("Intro.mp4", "-f lavfi -i testsrc=size=160x90:rate=25 -t 1 -pix_fmt yuv420p");
        make_clip("Bells.mp3", "-f lavfi -i sine=frequency=440:duration=1");
        // A bare PDF header and end marker.
        write("Notices.pdf", "%PDF-1.4\n%%EOF\n");
    }

    // One run over the dropped folder, taken into the core, its saves
    // written and their outcomes handed back.
    std::pair<std::vector<FileImport>, ImportSummary> import_folder(std::vector<ImportProgress>& reports)
    {
        // The mutex keeps reports that arrive concurrently from racing on the vector; the callback
        // captures reports and lock by reference, so it must not outlive this call.
        ImportContext context = ImportContext::create(store());
        std::mutex lock;
        context.progress = std::make_shared<const ProgressCallback>([&](const ImportProgress& progress) {
            const std::lock_guard guard(lock);
            reports.push_back(progress);
        });
        // Only the folder path is given, so the run walks the folder itself and decides which
        // files it takes.
        std::vector<FileImport> results = run_import(ImportJob { ImportJob::Files { { dropped_ } } }, context);
        std::vector<FileImport> adopted;
        // Each result and path is copied into a new list, so the caller still gets results intact
        // for its own checks.
        for (const FileImport& file : results)
            adopted.push_back({ file.result, file.path });
        // The core adopts the records and returns the saves it wants written, together with the
        // summary of titles and failures.
        auto [effects, summary] = core_->add_imported(std::move(adopted), now());
        // Each save is applied to the store in order, and its outcome goes back to the core as the
        // save worker would send it; without this step nothing reaches disk and a reopened core
        // finds nothing.
        for (SaveOp& op : effects.saves)
            core_->saved(apply(store(), std::move(op)), now());
        return { std::move(results), std::move(summary) };
    }

    // A sibling of the library folder named after it with -dropped added, for example lib gives
    // lib-dropped, so the dropped files never sit inside the library.
    fs::path dropped_ = library_.path().parent_path() / (library_.path().filename().string() + "-dropped");

    // Removes the dropped folder after each test; fs::copy_file fails on an existing target, so a
    // leftover folder would break the next make_folder.
    void TearDown() override { fs::remove_all(dropped_); }
};

TEST_F(ImportEndToEnd, ADroppedFolderEndsInTheLibraryAndAgainWithNumberedTitles)
{
    make_folder();
    AppCore& core = open_in_english();
    std::vector<ImportProgress> reports;
    const auto [results, summary] = import_folder(reports);

    // Only songs and Bibles are taken from a dropped folder.
    std::vector<std::string> names;
    for (const FileImport& file : results) {
        EXPECT_TRUE(file.result.has_value()) << file.path << ": " << file.result.error();
        names.push_back(file.path.filename().string());
    }
    // From a folder only the five songs and Bibles come back, in path order; uppercase names sort
    // before lowercase ones, which is why osis.xml and zefania.xml come last.
    EXPECT_EQ(names,
        (std::vector<std::string> { "Glede.txt", "Kom.txt", "Stille natt.cho", "osis.xml", "zefania.xml" }));
    // There is one progress report per accepted file, each with its zero-based index, the total
    // and the file name, in result order.
    ASSERT_EQ(reports.size(), names.size());
    for (std::size_t at = 0; at < reports.size(); ++at) {
        EXPECT_EQ(reports[at].index, at);
        EXPECT_EQ(reports[at].total, names.size());
        EXPECT_EQ(reports[at].name, names[at]);
    }

    // Plain texts are titled by their file names; each text reads as written.
    std::vector<std::string> titles = summary.songs;
    // Only the contents of the summary are checked, not its order, so both sides are sorted.
    std::ranges::sort(titles);
    EXPECT_EQ(titles, (std::vector<std::string> { "Glede", "Kom", "Stille natt" }));
    std::vector<std::string> first_lines;
    // The first line of each song's first section covers all three encodings: UTF-8 chord text,
    // UTF-16 LE and the non-UTF-8 byte.
    for (const SongEntry& entry : core.songs.list())
        first_lines.push_back(core.songs.get(entry.id)->sections.at(0).lines.at(0));
    std::ranges::sort(first_lines);
    EXPECT_EQ(first_lines,
        (std::vector<std::string> { "Glæde i himmelen", "Stille natt, hellige natt", "Å kom, du Frelser" }));
    std::vector<std::string> bibles = summary.bibles;
    std::ranges::sort(bibles);
    // Exactly two translations are taken, and no file in the folder failed.
    ASSERT_EQ(bibles.size(), 2u);
    EXPECT_TRUE(summary.failed.empty());

    // What was written is what a core opened afresh finds.
    AppCore reopened = AppCore::open_with(profile_.path(), library_.path(), now(), false, BibleLoading::Foreground).value();
    std::vector<std::string> stored;
    for (const SongEntry& song : reopened.songs.list())
        stored.push_back(song.meta.title);
    std::ranges::sort(stored);
    EXPECT_EQ(stored, titles);
    for (const std::string& name : bibles)
        EXPECT_TRUE(std::ranges::any_of(reopened.bibles.installed(),
            [&](const kelvra::bible::Translation& translation) { return translation.name == name; }))
            << name;

    // The same folder again: the songs come in under numbered titles.
    reports.clear();
    // The same files again: the first titles are already taken, so each song gets a (2) suffix and
    // the library holds six songs.
    const auto [again, second] = import_folder(reports);
    std::vector<std::string> numbered = second.songs;
    std::ranges::sort(numbered);
    EXPECT_EQ(numbered,
        (std::vector<std::string> { "Glede (2)", "Kom (2)", "Stille natt (2)" }));
    EXPECT_EQ(core.songs.list().size(), 6u);
}

TEST_F(ImportEndToEnd, EveryDroppedFileHasItsResult)
{
    make_folder();
    AppCore& core = open_in_english();
    // Every file is passed by path and sorted, so results can be matched to files by position.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dropped_))
        files.push_back(entry.path());
    std::ranges::sort(files);

    ImportContext context = ImportContext::create(store());
    std::vector<ImportProgress> reports;
    std::mutex lock;
    context.progress = std::make_shared<const ProgressCallback>([&](const ImportProgress& progress) {
        const std::lock_guard guard(lock);
        reports.push_back(progress);
    });
    // Given as files rather than a folder, the pictures, clips and PDF are read too, and one
    // result comes back for each path in the order given.
    std::vector<FileImport> results = run_import(ImportJob { ImportJob::Files { files } }, context);
    ASSERT_EQ(results.size(), files.size());
    EXPECT_EQ(reports.size(), files.size());
    for (std::size_t at = 0; at < files.size(); ++at) {
        const FileImport& file = results[at];
        EXPECT_EQ(file.path, files[at]);
        // The PDF is the only failure, and its error is the localised unsupported-file text.
        if (file.path.extension() == ".pdf") {
            ASSERT_FALSE(file.result.has_value());
            EXPECT_EQ(file.result.error(), text("import.error.unsupported"));
        } else {
            EXPECT_TRUE(file.result.has_value()) << file.path << ": " << file.result.error();
        }
    }

    // Here the results go straight to the core with the failure included, and that one failure
    // ends up in summary.failed.
    auto [effects, summary] = core.add_imported(std::move(results), now());
    for (SaveOp& op : effects.saves)
        core.saved(apply(store(), std::move(op)), now());
    EXPECT_EQ(summary.songs.size(), 3u);
    EXPECT_EQ(summary.bibles.size(), 2u);
    std::vector<std::string> presentations = summary.presentations;
    std::ranges::sort(presentations);
    // Pictures become presentations and clips become media items, each titled by its file stem.
    EXPECT_EQ(presentations, (std::vector<std::string> { "Fjord", "Kveld", "Morgen" }));
    std::vector<std::string> media = summary.media;
    std::ranges::sort(media);
    EXPECT_EQ(media, (std::vector<std::string> { "Bells", "Intro" }));
    ASSERT_EQ(summary.failed.size(), 1u);
    EXPECT_EQ(summary.failed[0].first.filename(), "Notices.pdf");
    EXPECT_EQ(summary.added.size(), 8u);

    // On disk: the designed slides with their pictures, the clips with the
    // video's thumbnail, the songs and the Bibles.
    const model::Library library = store();
    const auto stored_presentations = library.list_presentations().value();
    EXPECT_EQ(stored_presentations.items.size(), 3u);
    for (const model::Presentation& presentation : stored_presentations.items) {
        // Each presentation's first slide starts with an image element; std::get throws if the
        // element is another kind, and the image path is relative to the library's media folder.
        const auto& image = std::get<model::CanvasImage>(presentation.slides.at(0).elements.at(0).kind.value);
        EXPECT_TRUE(fs::is_regular_file(library_.path() / "media" / image.path)) << presentation.title;
    }
    const auto stored_media = library.list_media_items().value();
    ASSERT_EQ(stored_media.items.size(), 2u);
    for (const model::MediaItem& item : stored_media.items) {
        EXPECT_TRUE(fs::is_regular_file(library_.path() / "media" / item.file)) << item.title;
        // Only video items have to carry a thumbnail, so the audio clip skips this check.
        if (item.kind == model::MediaKind::Video) {
            ASSERT_TRUE(item.thumbnail) << item.title;
            EXPECT_TRUE(fs::is_regular_file(library_.path() / "media" / *item.thumbnail)) << *item.thumbnail;
        }
    }
    EXPECT_EQ(library.list_songs().value().items.size(), 3u);
    std::size_t kbib = 0;
    for (const auto& entry : fs::directory_iterator(library_.path() / "bibles"))
        kbib += entry.path().extension() == ".kbib";
    EXPECT_EQ(kbib, 2u);
}

}
}
