/*
 * Exercises import_media end to end: each test opens a fresh library in a temporary folder, makes
 * source files with the ffmpeg program or by writing bytes, imports them and checks the returned
 * item, what is left under media/clips and what the library loads back. A parameterised suite
 * covers the accepted kinds, title cleaning and stored file names. The other tests cover refusals,
 * a failing probe, cancelling before and during the copy, a clip whose thumbnail cannot be made
 * and a save that fails. The same cancel flag goes into every import, so a test can set it before
 * the call or from another thread.
 */
#include "kelvra/appcore/media/import.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace kelvra::appcore {
namespace {

namespace fs = std::filesystem;
using model::MediaKind;
using testing::TempFolder;

// The files under a folder, relative to it, sorted; none when it is absent.
std::vector<std::string> files_under(const fs::path& folder)
{
    // The error_code form of the iterator yields no entries for a missing folder instead of
    // throwing, so checks on a library that never made a clip folder get an empty list.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        names.push_back(fs::relative(entry.path(), folder).string());
    // Sorted so that comparisons do not depend on directory order; subfolders are listed as
    // entries too, as the thumbnail test's expected list shows.
    std::ranges::sort(names);
    return names;
}

class MediaImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pins the language so that refusal messages compare equal to the English strings the
        // tests expect.
        i18n::set_current_language(i18n::Lang::En);
        fs::create_directories(sources);
        // Opening must succeed on the empty temporary folder; a failed ASSERT here ends SetUp, and
        // gtest then skips the test body.
        auto opened = model::Library::open(library_folder.path());
        ASSERT_TRUE(opened);
        library.emplace(std::move(*opened));
    }

    // A clip made with the ffmpeg program, one second long and small.
    fs::path make_clip(const std::string& name, const std::string& arguments)
    {
        const fs::path path = sources / name;
        // The path is single-quoted for the shell so that names with spaces, such as "Opening
        // video.mp4", reach ffmpeg as one argument; -y overwrites and -nostdin keeps ffmpeg from
        // reading the test's input.
        const std::string command
            = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments + " '" + path.string() + "'";
        // Non-fatal, so a failed encode is reported with its command and the test goes on to fail
        // at the import.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    fs::path write_text(const std::string& name, const std::string& text)
    {
        // Binary mode writes the bytes unchanged, which the cut-off clip test relies on.
        std::ofstream(sources / name, std::ios::binary) << text;
        return sources / name;
    }

    // Resizing an empty file gives the requested length without writing data, so files of
    // gigabytes cost almost no disk and read back as zeros.
    fs::path sparse_file(const std::string& name, std::uint64_t size)
    {
        std::ofstream(sources / name, std::ios::binary).close();
        fs::resize_file(sources / name, size);
        return sources / name;
    }

    // Imports into the fixture's library with its shared cancel flag.
    std::expected<model::MediaItem, std::string> import(const fs::path& source)
    {
        return import_media(source, *library, cancel);
    }

    std::vector<std::string> clips_left() const { return files_under(library_folder / "media/clips"); }

    TempFolder library_folder;
    TempFolder source_folder;
    // Initialised from source_folder, which is declared just above and is therefore constructed
    // first.
    fs::path sources = source_folder / "in";
    // Optional because the library only exists once Library::open has succeeded in SetUp.
    std::optional<model::Library> library;
    // Atomic because the mid-copy cancel test sets it from another thread while the import reads
    // it.
    std::atomic<bool> cancel = false;
};

// One second of 160x90 picture at 10 frames a second, plus a sine tone; -shortest stops at the
// shorter stream so the clip stays about a second long.
const std::string video_with_sound = "-f lavfi -i color=c=blue:s=160x90:r=10:d=1 "
                                     "-f lavfi -i sine=frequency=440:duration=1 "
                                     "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest";
const std::string silent_video = "-f lavfi -i color=c=blue:s=160x90:r=10:d=1 "
                                 "-c:v libx264 -preset ultrafast -pix_fmt yuv420p";
// Names no codec, so ffmpeg picks one from the output extension; the .wav row uses it that way.
const std::string tone = "-f lavfi -i sine=frequency=440:duration=1";

// clip_name is the expected name inside the clip folder, and size is empty for sound-only files.
struct ImportCase {
    std::string name;
    std::string arguments;
    MediaKind kind;
    std::string title;
    std::string clip_name;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
};

// Makes gtest print just the row's file name for a failing case.
void PrintTo(const ImportCase& row, std::ostream* out)
{
    *out << row.name;
}

class ImportRows : public MediaImport, public ::testing::WithParamInterface<ImportCase> { };

TEST_P(ImportRows, CopyTheFileIntoAClipFolderOfItsOwn)
{
    const ImportCase& c = GetParam();
    const fs::path source = make_clip(c.name, c.arguments);
    const auto item = import(source);
    ASSERT_TRUE(item) << item.error();

    // The clip folder is relative to the library's media folder and named after the new item's id.
    const std::string folder = "clips/" + model::to_string(item->id);
    EXPECT_EQ(item->kind, c.kind);
    EXPECT_EQ(item->title, c.title);
    EXPECT_EQ(item->file, folder + "/" + c.clip_name);
    EXPECT_EQ(item->source, source.string());
    EXPECT_EQ(item->size, c.size);
    ASSERT_TRUE(item->duration_ms);
    // Allows 100 ms either way, since encoded streams need not last exactly one second.
    EXPECT_NEAR(static_cast<double>(*item->duration_ms), 1000.0, 100.0);
    EXPECT_EQ(item->thumbnail, folder + "/thumb.png");

    const fs::path media = library_folder / "media";
    std::vector<std::string> expected { c.clip_name, "thumb.png" };
    std::ranges::sort(expected);
    EXPECT_EQ(files_under(media / folder), expected);
    // An equal size shows that the whole source was copied.
    EXPECT_EQ(fs::file_size(media / item->file), fs::file_size(source));
    // Loading the id back must give an equal item, so the import has also saved it.
    EXPECT_EQ(library->load_media_item(item->id), *item);
}

// Rows are named by index because the file names contain spaces, dots and colons.
INSTANTIATE_TEST_SUITE_P(
    MediaImport, ImportRows,
    ::testing::Values(
        ImportCase { "Opening video.mp4", video_with_sound, MediaKind::Video, "Opening video", "Opening video.mp4",
                     std::pair { 160u, 90u } },
        ImportCase { "silent_loop.mov", silent_video, MediaKind::Video, "Silent loop", "silent_loop.mov",
                     std::pair { 160u, 90u } },
        // A video extension without a picture track is sound.
        ImportCase { "voice-over.mp4", tone + " -c:a aac", MediaKind::Audio, "Voice over", "voice-over.mp4",
                     std::nullopt },
        ImportCase { "amazing_grace-live.m4a", tone + " -c:a aac", MediaKind::Audio, "Amazing grace live",
                     "amazing_grace-live.m4a", std::nullopt },
        ImportCase { "HYMN.MP3", tone + " -c:a libmp3lame", MediaKind::Audio, "HYMN", "HYMN.MP3", std::nullopt },
        ImportCase { "..my:clip.wav", tone, MediaKind::Audio, "..my:clip", "my_clip.wav", std::nullopt }),
    [](const auto& info) { return std::to_string(info.index); });

// Every case must fail before anything is copied: a hidden file such as ".mp4" has no extension
// and counts as an unknown type even when it holds a real video, a path through a regular file
// counts as not found, and a file one byte over media_import_limit is refused by size.
TEST_F(MediaImport, RefusesWhatItCannotTakeAndLeavesNothing)
{
    const struct {
        fs::path source;
        std::string error;
    } cases[] = {
        { write_text("notes.txt", "hello"), "Kelvra cannot import this file type yet" },
        { make_clip(".mp4", silent_video), "Kelvra cannot import this file type yet" },
        { write_text(".mp3", "not a song"), "Kelvra cannot import this file type yet" },
        { write_text("noext", "hello"), "Kelvra cannot import this file type yet" },
        { sources / "gone.mp4", "File not found" },
        { sources / "notes.txt" / "inside.mp4", "File not found" },
        { sparse_file("big.mov", media_import_limit + 1), "The file is larger than 8 GB" },
    };
    // After each refusal no clip folder may be left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.string());
        EXPECT_EQ(import(c.source), std::unexpected(c.error));
        EXPECT_EQ(clips_left(), std::vector<std::string> {});
    }
}

// These files pass the type and size checks, so the probe refuses them; exact.mp4, at exactly
// media_import_limit, shows that the limit itself is still allowed.
TEST_F(MediaImport, AFileThatIsNoMediaIsRefusedByTheProbe)
{
    for (const fs::path& source : { write_text("readme.mp3", "just some text\n"),
                                    sparse_file("exact.mp4", media_import_limit) }) {
        SCOPED_TRACE(source.string());
        const auto item = import(source);
        ASSERT_FALSE(item);
        EXPECT_TRUE(item.error().starts_with("Could not read the video or audio file: ")) << item.error();
        EXPECT_EQ(clips_left(), std::vector<std::string> {});
    }
}

// With cancel already set, the import must stop before copying and leave no folder.
TEST_F(MediaImport, ACancelBeforeTheCopyLeavesNothing)
{
    cancel = true;
    EXPECT_EQ(import(make_clip("intro.mp4", silent_video)), std::unexpected(std::string("Cancelled")));
    EXPECT_EQ(clips_left(), std::vector<std::string> {});
}

// A WAV file of 256 MiB of silence, sparse on disk, so the copy by hand
// takes many chunks.
fs::path long_silence(const fs::path& path)
{
    // A 44-byte PCM WAV header for mono 16-bit sound at 8000 Hz, so the byte rate is rate * 2 and
    // the block align 2; the RIFF size is the 36 header bytes after it plus the data.
    constexpr std::uint32_t data_size = 256u << 20;
    constexpr std::uint32_t rate = 8000;
    // WAV fields are little-endian, so the lowest byte is written first.
    const auto le32 = [](std::uint32_t v) {
        return std::string { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
    };
    const auto le16 = [](std::uint16_t v) { return std::string { char(v), char(v >> 8) }; };
    std::ofstream out(path, std::ios::binary);
    out << "RIFF" << le32(36 + data_size) << "WAVEfmt " << le32(16) << le16(1) << le16(1) << le32(rate)
        << le32(rate * 2) << le16(2) << le16(16) << "data" << le32(data_size);
    out.close();
    // Growing the closed file fills the data with zeros, which is silence in 16-bit PCM.
    fs::resize_file(path, 44 + std::uint64_t { data_size });
    return path;
}

TEST_F(MediaImport, ACancelDuringTheCopyRemovesTheClipFolder)
{
    const fs::path source = long_silence(sources / "silence.wav");
    // Cancels as soon as the copy has written its first chunks.
    std::atomic<bool> done = false;
    // Polls every clip folder for the temporary copy and sets cancel once it holds at least two
    // chunks, so the cancel lands mid-copy.
    std::thread canceller([&] {
        // Stops once the import has returned, through done, even if cancel was never set.
        while (!done && !cancel) {
            std::error_code error;
            for (const auto& clip : fs::directory_iterator(library_folder / "media/clips", error)) {
                if (fs::file_size(clip.path() / ".silence.wav.tmp", error) >= 2 * media_copy_chunk)
                    cancel = true;
            }
        }
    });
    const auto item = import(source);
    done = true;
    canceller.join();

    EXPECT_EQ(item, std::unexpected(std::string("Cancelled")));
    EXPECT_EQ(clips_left(), std::vector<std::string> {});
}

TEST_F(MediaImport, AClipWithoutAThumbnailIsStillImported)
{
    // The picture's description is there, its data is cut off.
    const fs::path whole = make_clip("whole.mp4", silent_video + " -movflags +faststart");
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes { std::istreambuf_iterator<char>(in), {} };
    const fs::path source = write_text("cut.mp4", bytes.substr(0, bytes.find("mdat") + 4));

    ::testing::internal::CaptureStderr();
    const auto item = import(source);
    const std::string log = ::testing::internal::GetCapturedStderr();

    ASSERT_TRUE(item) << item.error();
    EXPECT_EQ(item->kind, MediaKind::Video);
    EXPECT_EQ(item->size, (std::pair { 160u, 90u }));
    EXPECT_FALSE(item->thumbnail);
    // The clip folder keeps the clip but no thumb.png.
    EXPECT_EQ(clips_left(), (std::vector<std::string> { model::to_string(item->id),
                                                        model::to_string(item->id) + "/cut.mp4" }));
    EXPECT_NE(log.find("[media] no thumbnail for " + source.string() + ": "), std::string::npos) << log;
    EXPECT_EQ(library->load_media_item(item->id), *item);
}

TEST_F(MediaImport, AnItemThatCannotBeSavedTakesItsClipAlong)
{
    const fs::path source = make_clip("intro.mp4", silent_video);
    // Replaces the clips folder at the library's root with a plain file, so saving the item fails
    // after its clip has been copied.
    fs::remove_all(library_folder / "clips");
    write_text("placeholder", "");
    fs::copy_file(sources / "placeholder", library_folder / "clips");

    const auto item = import(source);

    ASSERT_FALSE(item);
    EXPECT_TRUE(item.error().starts_with("Could not read the file: ")) << item.error();
    // The failed save must also remove the clip folder already made under media/clips.
    EXPECT_EQ(clips_left(), std::vector<std::string> {});
}

TEST(CleanTitle, MakesATitleOfAFileName)
{
    // Underscores and hyphens become spaces, runs of whitespace, including no-break and em spaces,
    // shrink to one and ends are trimmed. Only the first letter is raised, by full case mapping,
    // so ß becomes "SS". A name made only of separators gives an empty title.
    const std::array<std::pair<std::string, std::string>, 9> cases { {
        { "my_song-final", "My song final" },
        { "  ocean   and\t\twaves  ", "Ocean and waves" },
        { "amazing_grace-live", "Amazing grace live" },
        { "\xC3\x9F" "e", "SSe" },                          // ß has a two-letter capital
        { "\xC3\xA9lan vital", "\xC3\x89lan vital" },       // élan
        { "\xC2\xA0x\xE2\x80\x83y", "X y" },                // no-break and em spaces
        { "---", "" },
        { "", "" },
        { "iPhone video", "IPhone video" },
    } };
    for (const auto& [text, title] : cases)
        EXPECT_EQ(clean_title(text), title) << text;
}

}
}
