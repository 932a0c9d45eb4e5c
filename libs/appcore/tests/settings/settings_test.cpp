/*
 * Checks how MachineSettings is read from and written to JSON text and to the profile's
 * machine.json. Two helpers wrap json::read_text: error_of reduces a result to its message and
 * read_ok returns the parsed value. The reader tests cover the smallest accepted document, every
 * key including the legacy ones, and the exact first-fault message with its line and column. The
 * file tests pin the exact pretty-printed output and its key order, and round-trip it through save
 * and load. They also check load's three outcomes: an empty success when the file is missing, a
 * parse error with the path, and an i/o error for a non-regular file.
 */
#include "kelvra/appcore/settings/settings.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Turns success or failure into one string, so a single EXPECT_EQ can compare against either a
// parser message or the "no error" marker.
std::string error_of(std::string_view text)
{
    const auto settings = json::read_text<MachineSettings>(text);
    return settings ? "no error" : settings.error().text();
}

// On a parse failure it logs the parser's message and returns defaults, so the test keeps running
// and fails on its field comparisons rather than on a bad dereference.
MachineSettings read_ok(std::string_view text)
{
    auto settings = json::read_text<MachineSettings>(text);
    EXPECT_TRUE(settings) << settings.error().text();
    return settings ? *settings : MachineSettings {};
}

// Holds only schema, screens with both lists and language; the refusal cases show that leaving out
// any of these fails.
constexpr const char* smallest = R"({"schema": 3, "screens": {"audience": [], "stage": []}, "language": "en"})";

TEST(MachineSettingsReader, TheSmallestDocumentTakesTheDefaults)
{
    // The defaults write language "nb", so this expectation must switch to En to match the
    // document.
    MachineSettings expected;
    expected.language = i18n::Lang::En;
    EXPECT_EQ(read_ok(smallest), expected);
}

TEST(MachineSettingsReader, ReadsEveryKeyAndTheOldChurchKeys)
{
    // Besides every key, this accepts a few other shapes: screens as a two-element array in
    // audience-then-stage order, enums in map form ({"nb": null}), and repeated unknown keys.
    // Repeated known keys are refused, as RefusesWithTheFirstFault shows.
    const MachineSettings settings = read_ok(R"({
        "schema": 4, "screens": [["A"], ["B", "C"]], "language": {"nb": null},
        "library_path": "/srv/lib", "remote_enabled": true, "audio_device": "hdmi", "spotify_linked": true,
        "practice": {"done": ["b", "a", "b"], "last_present_at": "2026-03-01T11:30:00+01:00", "later": 1},
        "appearance": {"light": null}, "unknown": 1, "unknown": 2,
        "ccli_licence": "12345", "default_lines_per_slide": null, "default_theme": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001"
    })");
    EXPECT_EQ(settings.schema, 4u);
    EXPECT_EQ(settings.screens.audience, std::vector<std::string> { "A" });
    EXPECT_EQ(settings.screens.stage, (std::vector<std::string> { "B", "C" }));
    EXPECT_EQ(settings.language, i18n::Lang::Nb);
    EXPECT_EQ(settings.library_path, std::filesystem::path("/srv/lib"));
    EXPECT_TRUE(settings.remote_enabled);
    EXPECT_EQ(settings.audio_device, "hdmi");
    // practice.done is a set, so the input ["b", "a", "b"] comes back sorted with its duplicate
    // dropped.
    EXPECT_EQ(settings.practice.done, (std::set<std::string> { "a", "b" }));
    ASSERT_TRUE(settings.practice.last_present_at);
    // The offset is folded into UTC: 11:30 at +01:00 is written back as 10:30Z.
    EXPECT_EQ(show::format_rfc3339(*settings.practice.last_present_at), "2026-03-01T10:30:00Z");
    EXPECT_EQ(settings.appearance, Appearance::Light);
    EXPECT_EQ(settings.legacy.ccli_licence, "12345");
    // An explicit null leaves this optional empty, and a legacy key left out (logo_path) stays
    // empty too.
    EXPECT_FALSE(settings.legacy.default_lines_per_slide);
    EXPECT_TRUE(settings.legacy.default_theme);
    EXPECT_FALSE(settings.legacy.logo_path);
}

TEST(MachineSettingsReader, RefusesWithTheFirstFault)
{
    // Each message names only the first fault the parser meets, with the line and column where it
    // stopped. In the remote_enabled case, the duplicate is reported before the missing screens
    // and language. In the third case, the unknown "x" inside screens is skipped and the missing
    // stage list is reported. The value 300 fails because the field is a u8.
    const std::pair<const char*, const char*> cases[] = {
        { "{}", "missing field `schema` at line 1 column 2" },
        { R"({"schema": 3, "screens": [[], []]})", "missing field `language` at line 1 column 34" },
        { R"({"schema": 3, "screens": {"audience": [], "x": 1}, "language": "en"})",
          "missing field `stage` at line 1 column 49" },
        { R"({"schema": 3, "screens": [[]], "language": "en"})",
          "invalid length 1, expected struct ScreenAssignment with 2 elements at line 1 column 29" },
        { R"({"schema": 3, "screens": [[], []], "language": "NB"})",
          "unknown variant `NB`, expected `nb` or `en` at line 1 column 51" },
        { R"({"schema": 3, "remote_enabled": true, "remote_enabled": false})",
          "duplicate field `remote_enabled` at line 1 column 54" },
        { R"({"schema": 3, "screens": [[], []], "language": "en", "appearance": null})",
          "invalid type: null, expected enum Appearance at line 1 column 71" },
        { R"({"schema": 3, "screens": [[], []], "language": "en", "default_lines_per_slide": 300})",
          "invalid value: integer `300`, expected u8 at line 1 column 83" },
        { R"({"schema": 3, "screens": [[], []], "language": "en", "practice": [[], null, 1]})",
          "invalid length 3, expected struct PracticeProgress with 2 elements at line 1 column 78" },
        { R"({"schema": 3, "screens": [[], []], "language": "en"} x)", "trailing characters at line 1 column 54" },
        { "", "EOF while parsing a value at line 1 column 0" },
    };
    for (const auto& [text, error] : cases)
        EXPECT_EQ(error_of(text), error) << text;
}

TEST(MachineSettingsFile, DefaultsAreWrittenExactly)
{
    // The defaults show which keys are always written, library_path even as null. Empty optional
    // fields, such as last_present_at and the legacy keys, are left out.
    const auto text = machine_settings_text(MachineSettings {});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({
  "schema": 3,
  "screens": {
    "audience": [],
    "stage": []
  },
  "language": "nb",
  "library_path": null,
  "remote_enabled": false,
  "spotify_linked": false,
  "practice": {
    "done": []
  },
  "appearance": "system"
})");
    EXPECT_EQ(read_ok(*text), MachineSettings {});
}

TEST(MachineSettingsFile, IsWrittenInItsKeyOrder)
{
    MachineSettings settings;
    settings.screens.audience = { "A" };
    settings.practice.done = { "b", "a" };
    // The fractional .250 seconds must survive the write, as the expected text below shows.
    settings.practice.last_present_at = show::parse_rfc3339("2026-03-01T10:30:00.250Z");
    settings.appearance = Appearance::Dark;
    settings.legacy.ccli_licence = "12345";
    settings.legacy.default_lines_per_slide = 3;

    TempFolder profile;
    // The parent folders "new/profile" do not exist beforehand, so save has to create them.
    ASSERT_TRUE(settings.save(profile / "new" / "profile"));
    const std::string text = read_file(profile / "new" / "profile" / "machine.json");
    EXPECT_EQ(text, R"({
  "schema": 3,
  "screens": {
    "audience": [
      "A"
    ],
    "stage": []
  },
  "language": "nb",
  "library_path": null,
  "remote_enabled": false,
  "spotify_linked": false,
  "practice": {
    "done": [
      "a",
      "b"
    ],
    "last_present_at": "2026-03-01T10:30:00.250Z"
  },
  "appearance": "dark",
  "ccli_licence": "12345",
  "default_lines_per_slide": 3
})");
    const auto loaded = MachineSettings::load(profile / "new" / "profile");
    // loaded holds two layers: the outer one says no error happened, and the inner optional says
    // the file was there. Both must be set before comparing.
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ(**loaded, settings);
}

TEST(MachineSettingsFile, LoadTellsAMissingFileFromABrokenOne)
{
    TempFolder profile;
    // A missing file is a success holding an empty optional, not an error. names_in then shows
    // that load created nothing.
    const auto missing = MachineSettings::load(profile.path());
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
    EXPECT_TRUE(testing::names_in(profile.path()).empty());

    write_file(profile / "machine.json", R"({"schema": 3, "screens": [[], []]})");
    const auto broken = MachineSettings::load(profile.path());
    ASSERT_FALSE(broken);
    EXPECT_EQ(to_string(broken.error()),
              "settings: " + (profile / "machine.json").string() + ": missing field `language` at line 1 column 34");

    // A directory named machine.json gives an i/o error, whose text has no "settings:" path prefix
    // like the parse error above.
    std::filesystem::create_directory(profile / "folder");
    std::filesystem::create_directory(profile / "folder" / "machine.json");
    const auto unreadable = MachineSettings::load(profile / "folder");
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(to_string(unreadable.error()), "i/o error: not a regular file");
}

}
}
