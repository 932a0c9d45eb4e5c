// Songs listed at open are held by title and search text only; the whole
// song is read from the library when something needs it.

#include "core_fixture.hpp"

#include "kelvra/appcore/saving/save_ops.hpp"

#include <filesystem>

namespace kelvra::appcore::testing {
namespace {

class SongItemsCore : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        song = hymn();
        other = short_song("Other");
        model::Library library = store();
        ASSERT_TRUE(library.save(song));
        ASSERT_TRUE(library.save(other));
    }

    std::vector<std::string> row_titles() const
    {
        std::vector<std::string> titles;
        for (const LibraryRow& row : *core_->view.library_rows.rows)
            titles.push_back(row.title);
        return titles;
    }

    std::vector<std::string> focused_first_lines() const
    {
        std::vector<std::string> lines;
        for (const show::SlideContent& slide : core_->view.focused_slides)
            lines.push_back(slide.lines.empty() ? std::string() : slide.lines.front());
        return lines;
    }

    // Writes the song over its file with a modification time of its own.
    void write_elsewhere(const model::Song& changed, std::chrono::seconds time)
    {
        ASSERT_TRUE(store().save(changed));
        std::filesystem::last_write_time(item_path(library_.path(), SaveKey { SaveKey::Kind::Song, changed.id }),
                                         std::chrono::file_clock::from_sys(Timestamp(time)));
    }

    model::Song song;
    model::Song other;
};

TEST_F(SongItemsCore, SearchFindsLyricsOfSongsNotReadAndFocusOrServiceReadsThem)
{
    open_in_english();
    EXPECT_FALSE(core_->songs.is_read(song.id));
    EXPECT_FALSE(core_->songs.is_read(other.id));
    EXPECT_EQ(row_titles(), (std::vector<std::string> { "Amazing", "Other" }));

    dispatch(command::SetSearch { "C A" });
    EXPECT_EQ(row_titles(), std::vector<std::string> { "Amazing" });
    dispatch(command::SetSearch { "two" });
    EXPECT_EQ(row_titles(), std::vector<std::string> { "Other" });
    EXPECT_FALSE(core_->songs.is_read(song.id));
    EXPECT_FALSE(core_->songs.is_read(other.id));

    // Focused from the library: its slides show and go on air.
    dispatch(command::FocusItem { song.id });
    EXPECT_TRUE(core_->songs.is_read(song.id));
    EXPECT_EQ(focused_first_lines(), (std::vector<std::string> { "v1 a", "c a", "v2 a", "c a" }));
    dispatch(command::Next {});
    EXPECT_EQ(audience_lines(*core_), (std::vector<std::string> { "v1 a", "v1 b" }));
    EXPECT_FALSE(core_->songs.is_read(other.id));

    // Put in a running order: its entry counts its slides.
    dispatch(command::AddToService { other.id });
    ASSERT_TRUE(core_->view.program);
    EXPECT_TRUE(core_->songs.is_read(other.id));

    // Words changed in the console are what the search finds.
    dispatch(command::SetSongText { other.id, "[Verse]\nthree\nfour" });
    dispatch(command::SetSearch { "four" });
    EXPECT_EQ(row_titles(), std::vector<std::string> { "Other" });
    dispatch(command::SetSearch { "two" });
    EXPECT_TRUE(row_titles().empty());
}

TEST_F(SongItemsCore, ASongChangedOnDiskBeforeItIsReadComesAsTheFileNowStandsAndSavesInPlace)
{
    write_elsewhere(song, std::chrono::seconds(1'700'000'000));
    open_in_english();
    model::Song changed = song;
    changed.meta.title = "Amazing Grace";
    changed.sections[0].lines = { "how sweet", "the sound" };
    write_elsewhere(changed, std::chrono::seconds(1'700'000'600));

    dispatch(command::FocusItem { song.id });
    EXPECT_EQ(focused_first_lines(), (std::vector<std::string> { "how sweet", "c a", "v2 a", "c a" }));
    EXPECT_EQ(core_->view.focused_title, "Amazing Grace");
    EXPECT_EQ(row_titles(), (std::vector<std::string> { "Amazing Grace", "Other" }));
    dispatch(command::SetSearch { "sweet" });
    EXPECT_EQ(row_titles(), std::vector<std::string> { "Amazing Grace" });

    // An edit of what was read goes over the file, not into a conflict copy.
    dispatch(command::SetLinesPerSlide { song.id, 1 });
    const Effects flushed = core_->flush();
    ASSERT_EQ(flushed.saves.size(), 1u);
    const SaveOutcome saved = apply(core_->library, flushed.saves[0]);
    EXPECT_TRUE(std::holds_alternative<SaveOutcome::Saved>(saved.result));
    EXPECT_EQ(store().load_song(song.id)->sections[0].lines, (std::vector<std::string> { "how sweet", "the sound" }));
}

TEST_F(SongItemsCore, ASongWhoseFileWentAwayShowsNothingAndIsNeitherChangedNorWritten)
{
    open_in_english();
    std::filesystem::remove(item_path(library_.path(), SaveKey { SaveKey::Kind::Song, song.id }));

    dispatch(command::FocusItem { song.id });
    EXPECT_TRUE(core_->view.focused_slides.empty());
    dispatch(command::SetLinesPerSlide { song.id, 1 });
    dispatch(command::SetSongText { song.id, "[Verse]\nnew" });
    EXPECT_TRUE(core_->flush().saves.empty());
    EXPECT_FALSE(std::filesystem::exists(item_path(library_.path(), SaveKey { SaveKey::Kind::Song, song.id })));

    // The other song is not held back by it.
    dispatch(command::FocusItem { other.id });
    EXPECT_EQ(focused_first_lines(), std::vector<std::string> { "one" });
}

}
}
