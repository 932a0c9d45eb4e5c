/*
 * Checks how SaveHealth turns per-key save failures into one SaveStatus, and how
 * humanize_save_error rewords raw error text. A key is either a song or std::nullopt, which here
 * stands for the settings file. The health shows the oldest failing key with that key's latest
 * reason. The retry flag is set only while some song has failed. The tests compare whole
 * SaveStatus values, built from the saved and saving constants and the failed() helper.
 */
#include "kelvra/appcore/saving/save_status.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {


// Only the last byte of a default ItemId is set, so song(1) and song(2) differ and compare as two
// keys.
SaveKey song(int n)
{
    model::ItemId id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return { SaveKey::Kind::Song, id };
}

const SaveStatus saved { SaveStatus::Kind::Saved, {}, false };
const SaveStatus saving { SaveStatus::Kind::Saving, {}, false };

// The bool is the retry flag of the expected status. It is true in every case where a song is
// among the failures.
SaveStatus failed(std::string reason, bool retry)
{
    return { SaveStatus::Kind::Failed, std::move(reason), retry };
}

TEST(SaveHealth, WithoutFailuresShowsSavingOrSaved)
{
    // With nothing failed, the argument alone picks the status: true means a save is running,
    // false means everything is saved.
    const SaveHealth health;
    EXPECT_EQ(health.status(true), saving);
    EXPECT_EQ(health.status(false), saved);
}

TEST(SaveHealth, ShowsTheOldestFailureUntilItsItemSaves)
{
    SaveHealth health;
    health.failed(song(1), "disk full");
    health.failed(song(2), "i/o error: gone");
    EXPECT_EQ(health.status(true), failed("disk full", true));

    // A repeated failure for song(1) replaces its reason but keeps its first place. So order still
    // holds two entries and song(1)'s new reason is shown.
    health.failed(song(1), "still full");
    EXPECT_EQ(health.status(false), failed("still full", true)) << "newer reason, same place";
    EXPECT_EQ(health.order.size(), 2u);

    health.clear(song(1));
    EXPECT_EQ(health.status(false), failed("i/o error: gone", true));
    health.clear(song(2));
    // Clearing a key that is no longer failing leaves the health unchanged.
    health.clear(song(2));
    EXPECT_EQ(health.status(false), saved);
}

TEST(SaveHealth, SettingsFailuresAloneAreNotRetried)
{
    SaveHealth health;
    // Two settings failures keep only the later reason. Retry stays false while only settings have
    // failed.
    health.failed(std::nullopt, "settings: first");
    health.failed(std::nullopt, "settings: second");
    EXPECT_EQ(health.status(false), failed("settings: second", false));

    health.failed(song(1), "item");
    // The settings failure is older, so its reason is still shown, but a failed song turns retry
    // on.
    EXPECT_EQ(health.status(false), failed("settings: second", true));

    health.clear(std::nullopt);
    EXPECT_EQ(health.status(false), failed("item", true));
}

TEST(SaveHealth, ReadOnlyPlacesReadAsTheCatalogueText)
{
    const std::pair<const char*, const char*> cases[] = {
        { "i/o error: Read-only file system (os error 30)", "the folder is read-only" },
        { "i/o error: Permission denied (os error 13)", "the folder is read-only" },
        { "PERMISSION DENIED", "the folder is read-only" },
        { "i/o error: No space left on device (os error 28)", "i/o error: No space left on device (os error 28)" },
    };
    // The expected read-only wording is the English catalogue text, so the language is fixed
    // first. Case differences still match, as the upper-case case shows, and unmatched errors such
    // as a full disk pass through unchanged.
    i18n::set_current_language(i18n::Lang::En);
    for (const auto& [error, reason] : cases)
        EXPECT_EQ(humanize_save_error(error), reason) << error;
}

}
}
