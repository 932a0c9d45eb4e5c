/*
 * Checks the library.json format of LibrarySettings and the merging save used when another
 * computer may have changed the file. read_settings_text and read_settings_value parse text or a
 * JSON object into settings, or return errors giving line and column. save writes indented JSON in
 * a fixed key order, to_map turns settings back into an object, and LibraryFile::read reports what
 * the folder holds. merge3 merges base, ours and theirs objects. save_merged reads the file,
 * merges our changes since base onto it and writes the result. It refuses to overwrite a file it
 * cannot read or one not yet downloaded.
 */
#include "kelvra/appcore/settings/library_settings.hpp"

#include "kelvra/base/json_value.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// This is the exact text save writes for defaults: two-space indent, null for unset values and no
// trailing newline. Keys that are unset and optional in the file, such as tech_contact_name, are
// left out.
const char* const default_text = R"({
  "schema": 3,
  "default_bible": null,
  "church_name": null,
  "ccli_licence": null,
  "default_theme": null,
  "logo_path": null,
  "default_lines_per_slide": 2,
  "saved_passages": [],
  "verse_numbers": true,
  "plan_ai": "auto"
})";

// A parse failure is reported, and an empty Value is returned so the remaining cases still run.
json::Value parsed(std::string_view text)
{
    auto value = json::parse(text);
    EXPECT_TRUE(value) << value.error().text();
    return value ? *value : json::Value {};
}

// The compact layout has no whitespace, so the expected strings compare character by character.
std::string compact(const json::Value& value)
{
    json::Writer writer(json::Layout::Compact);
    json::write(writer, value);
    return *writer.finish();
}

// A text that parses gives "no error", so a case that wrongly parses fails with a readable message
// instead of touching an empty error.
std::string error_of(std::string_view text)
{
    const auto settings = read_settings_text(text);
    return settings ? "no error" : settings.error().text();
}

model::ItemId item(int n)
{
    model::ItemId id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

kelvra::bible::Version version(std::uint32_t id, const char* abbreviation)
{
    kelvra::bible::Version out;
    out.id = id;
    out.abbreviation = abbreviation;
    return out;
}

// The end position has no verse, which the file writes as null.
SavedPassage passage(const char* translation, std::uint16_t chapter)
{
    const model::ScripturePosition start { chapter, 16 };
    const model::ScripturePosition end { chapter, std::nullopt };
    return { translation, { { "John", start, end } } };
}

TEST(LibrarySettingsFile, DefaultsAreWrittenExactly)
{
    TempFolder library;
    ASSERT_TRUE(LibrarySettings {}.save(library.path()));
    EXPECT_EQ(read_file(library / "library.json"), default_text);
    EXPECT_EQ(LibrarySettings::load(library.path()), LibrarySettings {});
}

TEST(LibrarySettingsFile, OptionalKeysTakeTheirPlacesAndUnknownKeysComeLast)
{
    LibrarySettings settings;
    settings.church_name = "Fjellkirken";
    settings.tech_contact_name = "Kari";
    settings.tech_contact_phone = "+47 900 00 000";
    settings.default_theme = item(1);
    settings.saved_passages = { passage("nb1930", 3) };
    settings.scripture_theme = item(2);
    settings.plan_ai = PlanAi::Never;
    settings.plan_ai_disclosed = true;
    settings.youversion = { version(29, "NB") };
    settings.youversion[0].books = { "GEN" };
    // An unknown key kept in extra is written after every known key. Its 1.0 is written back as
    // 1.0, not 1.
    settings.extra.members.push_back({ "future", {}, parsed(R"({"list": [1, 1.0]})") });

    TempFolder library;
    ASSERT_TRUE(settings.save(library.path()));
    // Optional keys appear only when set, each at its own place. For example, the tech contact
    // keys follow ccli_licence, and plan_ai_disclosed follows plan_ai. Unset string fields of a
    // Version are written as empty strings, and unset optional ones as null.
    EXPECT_EQ(read_file(library / "library.json"), R"({
  "schema": 3,
  "default_bible": null,
  "church_name": "Fjellkirken",
  "ccli_licence": null,
  "tech_contact_name": "Kari",
  "tech_contact_phone": "+47 900 00 000",
  "default_theme": "00000000-0000-0000-0000-000000000001",
  "logo_path": null,
  "default_lines_per_slide": 2,
  "saved_passages": [
    {
      "translation": "nb1930",
      "ranges": [
        {
          "book": "John",
          "start": {
            "chapter": 3,
            "verse": 16
          },
          "end": {
            "chapter": 3,
            "verse": null
          }
        }
      ]
    }
  ],
  "scripture_theme": "00000000-0000-0000-0000-000000000002",
  "verse_numbers": true,
  "plan_ai": "never",
  "plan_ai_disclosed": true,
  "youversion": [
    {
      "id": 29,
      "abbreviation": "NB",
      "localized_abbreviation": "",
      "title": "",
      "localized_title": "",
      "language_tag": "",
      "copyright": null,
      "promotional_content": null,
      "books": [
        "GEN"
      ]
    }
  ],
  "future": {
    "list": [
      1,
      1.0
    ]
  }
})");
    // Loading the written file gives back equal settings, extra key included.
    EXPECT_EQ(LibrarySettings::load(library.path()), settings);
}

TEST(LibrarySettingsFile, ReadsWhatTheFileGivesAndKeepsTheRest)
{
    // schema is the only required key, and a higher schema number is read and kept as given.
    const auto only_schema = read_settings_text(R"({"schema": 7})");
    ASSERT_TRUE(only_schema);
    LibrarySettings expected;
    expected.schema = 7;
    EXPECT_EQ(*only_schema, expected);

    // This text exercises the looser input forms. plan_ai is an object naming its variant, and a
    // passage has an unknown note. Passages and versions are given as arrays in field order, an
    // end gives only its chapter, and optional keys are an explicit null.
    const auto full = read_settings_text(R"({
        "x": 1, "schema": 3, "plan_ai": {"always": null}, "x": [{"a": 1, "b": 2, "a": 3}],
        "saved_passages": [{"translation": "t", "ranges": [], "note": "dropped"}, ["u", [["Ps", [23, 1], {"chapter": 23}]]]],
        "youversion": [[1, "A", "a", "T", "t", "nb", "c", null, ["GEN"]]],
        "tech_contact_name": null, "scripture_theme": null
    })");
    ASSERT_TRUE(full) << full.error().text();
    EXPECT_EQ(full->plan_ai, PlanAi::Always);
    ASSERT_EQ(full->saved_passages.size(), 2u);
    EXPECT_EQ(full->saved_passages[1].translation, "u");
    ASSERT_EQ(full->youversion.size(), 1u);
    EXPECT_EQ(full->youversion[0].copyright, "c");
    // The two x members collapse into one, and the duplicate a inside its value also keeps its
    // last value, 3.
    ASSERT_EQ(full->extra.members.size(), 1u) << "a repeated unknown key keeps its first place and last value";
    EXPECT_EQ(compact(full->extra.members[0].value), R"([{"a":3,"b":2}])");

    const auto saved = to_map(*full);
    ASSERT_TRUE(saved);
    // Written back, every passage is an object with all fields, the note is dropped and the
    // missing verse becomes null.
    EXPECT_EQ(compact(*json::find(*saved, "saved_passages")),
              R"([{"translation":"t","ranges":[]},{"translation":"u","ranges":[{"book":"Ps","start":{"chapter":23,"verse":1},"end":{"chapter":23,"verse":null}}]}])");
}

TEST(LibrarySettingsFile, RefusesBadDocumentsAsAWhole)
{
    // Any one bad value refuses the whole document. Duplicate known keys are refused, unlike
    // unknown keys, and a positional array must have exactly the struct's field count. Columns are
    // as reported: 44 for the 300 case is where that number ends.
    const std::pair<const char*, const char*> cases[] = {
        { "{}", "missing field `schema` at line 1 column 2" },
        { "[]", "invalid type: sequence, expected struct LibrarySettings at line 1 column 0" },
        { R"({"schema": 3, "plan_ai": "sometimes"})",
          "unknown variant `sometimes`, expected one of `auto`, `always`, `never` at line 1 column 36" },
        { R"({"schema": 3, "verse_numbers": null})", "invalid type: null, expected a boolean at line 1 column 35" },
        { R"({"schema": 3, "default_lines_per_slide": 300})",
          "invalid value: integer `300`, expected u8 at line 1 column 44" },
        { R"({"schema": 3, "church_name": "a", "church_name": "b"})",
          "duplicate field `church_name` at line 1 column 47" },
        { R"({"schema": 3, "saved_passages": [["t"]]})",
          "invalid length 1, expected struct SavedPassage with 2 elements at line 1 column 38" },
        { R"({"schema": 3, "youversion": [{"id": 1}]})", "missing field `abbreviation` at line 1 column 38" },
        { R"({"schema": 3} x)", "trailing characters at line 1 column 15" },
    };
    for (const auto& [text, error] : cases)
        EXPECT_EQ(error_of(text), error) << text;
}

TEST(LibrarySettingsFile, NestingStopsAt128Levels)
{
    // nested(n) gives n levels counting the outer object. 127 levels parse and 128 are refused.
    const auto nested = [](int levels) {
        return R"({"schema": 3, "deep": )" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    EXPECT_TRUE(read_settings_text(nested(127)));
    EXPECT_FALSE(read_settings_text(nested(128)));
}

TEST(LibrarySettingsFile, LoadFallsBackToTheDefaultsAndSaysWhy)
{
    TempFolder library;
    ::testing::internal::CaptureStderr();
    // A missing file gives the defaults silently. An unreadable one gives the defaults and one
    // stderr line naming the file and the error.
    EXPECT_EQ(LibrarySettings::load(library.path()), LibrarySettings {});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    write_file(library / "library.json", R"({"schema": 3, "default_lines_per_slide": 4} x)");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LibrarySettings::load(library.path()), LibrarySettings {});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[library] ignoring " + (library / "library.json").string()
                  + ": trailing characters at line 1 column 45\n");
}

TEST(LibraryFile, TellsWhatTheFolderHolds)
{
    TempFolder library;
    EXPECT_EQ(LibraryFile::read(library.path()).state, LibraryFile::State::Missing);
    write_file(library / ".library.json.icloud", "");
    EXPECT_EQ(LibraryFile::read(library.path()).state, LibraryFile::State::NotDownloaded);

    // Empty text, a non-object and trailing text all count as Unreadable.
    for (const char* text : { "", "[]", "null", R"({"schema": 3} x)" }) {
        write_file(library / "library.json", text);
        EXPECT_EQ(LibraryFile::read(library.path()).state, LibraryFile::State::Unreadable) << text;
    }

    // Present only needs a JSON object. Here schema is missing and plan_ai is wrong, and the
    // duplicate church_name keeps its first place with the last value. read_settings_value then
    // rejects the object.
    write_file(library / "library.json", R"({"church_name": "a", "plan_ai": 5, "church_name": "b"})");
    const LibraryFile file = LibraryFile::read(library.path());
    ASSERT_EQ(file.state, LibraryFile::State::Present);
    EXPECT_EQ(compact(file.object), R"({"church_name":"b","plan_ai":5})");
    EXPECT_FALSE(read_settings_value(file.object)) << "present, but not settings";

    // read_settings_text refuses duplicate known keys, but through LibraryFile::read they are
    // already collapsed, so settings load with the last value.
    write_file(library / "library.json", R"({"schema": 3, "church_name": "a", "church_name": "b"})");
    const auto settings = read_settings_value(LibraryFile::read(library.path()).object);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->church_name, "b");
}

struct MergeCase {
    const char* name;
    const char* base;
    const char* ours;
    const char* theirs;
    const char* merged;
};

TEST(Merge3, AppliesWhatThisComputerChangedOnTopOfTheFile)
{
    // Values compare by JSON value, where 1 differs from 1.0 and key order inside objects does not
    // count. When both sides change a key, ours wins. A key removed by ours is dropped, and the
    // last key fills its place. Lists keep theirs and append ours' additions that are missing.
    // Example: base [A,B], ours [A,B,C], theirs [A,B,D] gives [A,B,D,C]. An element ours removed
    // from base is dropped from theirs too.
    const MergeCase cases[] = {
        { "ours equal to base gives theirs", R"({"a": 1, "b": 2})", R"({"b": 2, "a": 1})", R"({"c": 3, "b": 5, "a": 1})",
          R"({"c":3,"b":5,"a":1})" },
        { "theirs equal to base gives ours' changes", R"({"a": 1, "b": 2, "c": 3})", R"({"a": 9, "c": 3, "d": 4})",
          R"({"a": 1, "b": 2, "c": 3})", R"({"a":9,"c":3,"d":4})" },
        { "both changed: ours wins", R"({"n": "a"})", R"({"n": "b"})", R"({"n": "c"})", R"({"n":"b"})" },
        { "only theirs changed", R"({"n": "a"})", R"({"n": "a"})", R"({"n": "c"})", R"({"n":"c"})" },
        { "1 and 1.0 differ", R"({"n": 1})", R"({"n": 1.0})", R"({"n": 2})", R"({"n":1.0})" },
        { "key order inside objects does not count", R"({"o": {"x": 1, "y": 2}})", R"({"o": {"y": 2, "x": 1}})",
          R"({"o": 5})", R"({"o":5})" },
        { "a removed key goes, the last key takes its place", R"({"t": "a", "u": 1})", R"({"u": 1})",
          R"({"t": "changed", "u": 1, "v": 2, "w": 3})", R"({"w":3,"u":1,"v":2})" },
        { "lists keep both sides' additions", R"({"p": ["A", "B"]})", R"({"p": ["A", "B", "C"]})",
          R"({"p": ["A", "B", "D"]})", R"({"p":["A","B","D","C"]})" },
        { "a removal here and an addition there", R"({"p": ["A", "B"]})", R"({"p": ["A"]})", R"({"p": ["A", "B", "D"]})",
          R"({"p":["A","D"]})" },
        { "without theirs' list ours' list is taken", R"({"y": ["A"]})", R"({"y": ["A", "B"]})", R"({"z": 1})",
          R"({"z":1,"y":["A","B"]})" },
        { "a list the base left out keeps theirs' additions", R"({})", R"({"y": [{"id": 1}]})", R"({"y": [{"id": 2}]})",
          R"({"y":[{"id":2},{"id":1}]})" },
        { "nothing added twice", R"({"p": []})", R"({"p": ["A", "A"]})", R"({"p": ["A"]})", R"({"p":["A"]})" },
        { "keys only theirs has stay", R"({})", R"({})", R"({"new": {"deep": [1]}})", R"({"new":{"deep":[1]}})" },
    };
    for (const MergeCase& c : cases)
        EXPECT_EQ(compact(merge3(parsed(c.base), parsed(c.ours), parsed(c.theirs))), c.merged) << c.name;
}

TEST(Rebase, KeepsChangesMadeWhileTheSaveRan)
{
    LibrarySettings sent;
    sent.church_name = "Sent";
    LibrarySettings merged = sent;
    merged.ccli_licence = "123";

    // If nothing changed during the save, current equals sent and the merged result comes back
    // whole. Otherwise the fields current changed since sent, here verse_numbers, are put onto
    // merged.
    EXPECT_EQ(rebase(sent, sent, merged), merged);

    LibrarySettings current = sent;
    current.verse_numbers = false;
    LibrarySettings expected = merged;
    expected.verse_numbers = false;
    EXPECT_EQ(rebase(sent, current, merged), expected);
}

class SaveMerged : public ::testing::Test {
protected:
    std::filesystem::path file() const { return library_ / "library.json"; }

    // Another computer's save between our read and our write.
    void other_computer(const std::function<void(LibrarySettings&)>& change)
    {
        // Loading and saving here plays another computer writing the file between our read of base
        // and our save_merged.
        LibrarySettings theirs = LibrarySettings::load(library_.path());
        change(theirs);
        ASSERT_TRUE(theirs.save(library_.path()));
    }

    TempFolder library_;
};

TEST_F(SaveMerged, WithoutAFileWritesOursAsSaveWould)
{
    LibrarySettings ours;
    ours.church_name = "Ours";
    // With no file present, the result and the written text match a plain save of ours.
    const auto written = ours.save_merged(library_.path(), LibrarySettings {});
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, ours);
    const std::string merged_text = read_file(file());
    ASSERT_TRUE(ours.save(library_.path()));
    EXPECT_EQ(read_file(file()), merged_text);
}

TEST_F(SaveMerged, KeepsTheOtherComputersChangesAndAppliesOurs)
{
    LibrarySettings base;
    base.tech_contact_name = "Kari";
    base.tech_contact_phone = "1";
    base.saved_passages = { passage("a", 1) };
    ASSERT_TRUE(base.save(library_.path()));

    other_computer([](LibrarySettings& theirs) {
        theirs.church_name = "Theirs";
        theirs.tech_contact_name = "Ola";
        theirs.saved_passages.push_back(passage("b", 2));
        theirs.youversion = { version(2, "B") };
        theirs.plan_ai = PlanAi::Always;
    });
    std::string text = read_file(file());
    // save writes no trailing newline, so size() - 2 is just before the final newline and brace.
    // The unknown key goes in as the file's last member.
    text.insert(text.size() - 2, ",\n  \"future\": [1.5]");
    write_file(file(), text);

    LibrarySettings ours = base;
    ours.ccli_licence = "42";
    ours.tech_contact_name.reset();
    ours.tech_contact_phone.reset();
    ours.saved_passages = { passage("c", 3) };
    ours.youversion = { version(1, "A") };

    const auto written = ours.save_merged(library_.path(), base);
    ASSERT_TRUE(written) << to_string(written.error());
    // Theirs changed church_name and plan_ai, and ours did not, so theirs' values stay. Ours
    // cleared the tech contact and that wins over theirs' new name. Passage a was removed by ours.
    // b, added by theirs, comes before c, added by ours, and the versions follow the same order.
    EXPECT_EQ(written->church_name, "Theirs");
    EXPECT_EQ(written->ccli_licence, "42");
    EXPECT_FALSE(written->tech_contact_name);
    EXPECT_FALSE(written->tech_contact_phone);
    EXPECT_EQ(written->plan_ai, PlanAi::Always);
    EXPECT_EQ(written->saved_passages, (std::vector { passage("b", 2), passage("c", 3) }));
    ASSERT_EQ(written->youversion.size(), 2u);
    EXPECT_EQ(written->youversion[0].id, 2u);
    EXPECT_EQ(written->youversion[1].id, 1u);
    ASSERT_EQ(written->extra.members.size(), 1u);
    EXPECT_EQ(LibrarySettings::load(library_.path()), *written);

    const std::string merged_text = read_file(file());
    // The merged file keeps the file's key order, so the unknown key stays last and is
    // re-indented. It is also written without a trailing newline.
    EXPECT_LT(merged_text.find("\"church_name\""), merged_text.find("\"future\"")) << "file order kept";
    EXPECT_NE(merged_text.find("\"future\": [\n    1.5\n  ]"), std::string::npos);
    EXPECT_NE(merged_text.back(), '\n');
}

TEST_F(SaveMerged, ClearingAValueWritesNull)
{
    LibrarySettings base;
    base.church_name = "Old";
    ASSERT_TRUE(base.save(library_.path()));
    LibrarySettings ours = base;
    ours.church_name.reset();
    ASSERT_TRUE(ours.save_merged(library_.path(), base));
    // A cleared value is written as null, not removed.
    EXPECT_NE(read_file(file()).find("\"church_name\": null"), std::string::npos);
}

TEST_F(SaveMerged, RefusesWhatItCannotMergeAndLeavesTheFile)
{
    const std::string path = file().string();
    struct Case {
        const char* file;
        bool change_plan_ai;
        std::string error;
    };
    // Text that is not a JSON object gives the cannot-be-read error. A readable object whose
    // values do not form settings gives the other error, with the parse message but no position.
    // In both cases the file is left byte for byte.
    const Case cases[] = {
        { "", false, "settings: " + path + " cannot be read; not overwritten" },
        { "[]", false, "settings: " + path + " cannot be read; not overwritten" },
        { R"({"schema": 3} x)", false, "settings: " + path + " cannot be read; not overwritten" },
        { R"({"schema": 3, "plan_ai": "sometimes"})", false,
          "settings: " + path
              + " has a value this version cannot read (unknown variant `sometimes`, expected one of `auto`, `always`, "
                "`never`); not overwritten" },
        { R"({"church_name": "x"})", false,
          "settings: " + path + " has a value this version cannot read (missing field `schema`); not overwritten" },
    };
    for (const Case& c : cases) {
        write_file(file(), c.file);
        LibrarySettings ours;
        ours.church_name = "Ours";
        const auto written = ours.save_merged(library_.path(), LibrarySettings {});
        ASSERT_FALSE(written) << c.file;
        EXPECT_EQ(to_string(written.error()), c.error);
        EXPECT_EQ(read_file(file()), c.file);
    }

    // Here ours changes plan_ai itself, so our value replaces the unreadable one and the save goes
    // through.
    write_file(file(), R"({"schema": 3, "plan_ai": "sometimes"})");
    LibrarySettings ours;
    ours.plan_ai = PlanAi::Never;
    ASSERT_TRUE(ours.save_merged(library_.path(), LibrarySettings {})) << "a changed value replaces the unreadable one";
    EXPECT_EQ(LibrarySettings::load(library_.path()).plan_ai, PlanAi::Never);
}

TEST_F(SaveMerged, WaitsForTheCloudDriveToDownloadTheFile)
{
    // A placeholder alone makes save_merged refuse, and no library.json is created.
    write_file(library_ / ".library.json.icloud", "");
    const auto written = LibrarySettings {}.save_merged(library_.path(), LibrarySettings {});
    ASSERT_FALSE(written);
    EXPECT_EQ(to_string(written.error()), "settings: " + file().string() + " is not downloaded from iCloud yet; not saved");
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SaveMerged, OursEqualToBaseStillRewritesIndented)
{
    // Nothing of ours differs from base, yet the file is rewritten in the indented layout. Only
    // the file's own keys are written, and absent default keys are not added.
    write_file(file(), R"({"schema":3,"church_name":"Theirs","x":{"b":1}})");
    const auto written = LibrarySettings {}.save_merged(library_.path(), LibrarySettings {});
    ASSERT_TRUE(written);
    EXPECT_EQ(read_file(file()), "{\n  \"schema\": 3,\n  \"church_name\": \"Theirs\",\n  \"x\": {\n    \"b\": 1\n  }\n}");
}

}
}
