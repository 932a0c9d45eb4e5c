/*
 * Checks how Deck, DeckSource and DeckSlide read and write as JSON: a full file must round-trip
 * byte for byte, left-out keys take defaults, optional keys are left out on writing, and faulty
 * input fails with the reader's message. It also checks that unwritable paths make writing fail
 * and how slide image file names are numbered.
 */
#include "kelvra/model/deck.hpp"

#include "record_testing.hpp"

#include <gtest/gtest.h>
#include <unordered_set>

namespace kelvra::model {
namespace {

using record_testing::compact;
using record_testing::error_of;
using record_testing::read_ok;

const ItemId deck_id { *parse_uuid("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001") };

// The second slide holds the largest u32 width and a zero height; stage_only appears only where it
// is true.
constexpr std::string_view full_deck = R"({
  "schema": 3,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001",
  "title": "Misjonsprosjekt",
  "source": {
    "path": "/home/ola/Dokumenter/Misjon.pptx",
    "sha256": "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
    "kind": "pptx",
    "imported_with": "libre_office"
  },
  "slides": [
    {
      "image": "decks/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001/7c0e8a51-0b61-4f3e-8f7a-2d4c1b9e6a10/001.png",
      "text": "Velkommen",
      "notes": "Smil",
      "width": 1920,
      "height": 1080
    },
    {
      "image": "decks/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001/7c0e8a51-0b61-4f3e-8f7a-2d4c1b9e6a10/002.png",
      "text": "",
      "notes": "",
      "width": 4294967295,
      "height": 0,
      "stage_only": true
    }
  ],
  "warning": "simplified",
  "missing_fonts": [
    "Calibri",
    "Segoe UI"
  ],
  "auto_advance": 0
})";

TEST(Deck, FileWithEveryKeyReadsAndWritesBackByteForByte)
{
    const Deck deck = read_ok<Deck>(full_deck);
    // The pretty writer must reproduce the text exactly, including indentation and key order.
    EXPECT_EQ(*json::write_text(deck), full_deck);
    EXPECT_EQ(deck.source.kind, DeckKind::Pptx);
    EXPECT_EQ(deck.source.imported_with, DeckRenderer::LibreOffice);
    EXPECT_EQ(deck.warning, DeckWarning::Simplified);
    EXPECT_EQ(deck.auto_advance, 0);
    ASSERT_EQ(deck.slides.size(), 2u);
    EXPECT_FALSE(deck.slides[0].stage_only);
    EXPECT_TRUE(deck.slides[1].stage_only);
    // 4294967295 is the u32 maximum, so width keeps its full range.
    EXPECT_EQ(deck.slides[1].width, 4294967295u);
}

TEST(Deck, LeftOutKeysTakeTheirDefaultsAndOptionalKeysAreLeftOut)
{
    // kind given as a single-key map reads like its bare name; null warning and auto_advance count
    // as absent.
    const auto deck = read_ok<Deck>(R"({"schema": 2, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "title": "T",
        "source": {"path": "a.pdf", "sha256": "", "kind": {"pdf": null}, "imported_with": "pdfium"},
        "warning": null, "auto_advance": null})");
    EXPECT_EQ(deck.schema, 2u);
    EXPECT_TRUE(deck.slides.empty());
    EXPECT_FALSE(deck.warning);
    EXPECT_TRUE(deck.missing_fonts.empty());
    // Unlike Presentation, Deck writes back its own schema of 2; absent warning, missing_fonts and
    // auto_advance are left out, while slides is written as an empty array.
    EXPECT_EQ(compact(deck), R"({"schema":2,"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","title":"T",)"
                             R"("source":{"path":"a.pdf","sha256":"","kind":"pdf","imported_with":"pdfium"},"slides":[]})");

    // Key order is free and the unknown key extra is skipped; text and notes default to empty.
    const auto slide = read_ok<DeckSlide>(R"({"height": 1080, "extra": [1], "image": "a/001.png", "width": 1920, "stage_only": false})");
    EXPECT_EQ(slide, (DeckSlide { "a/001.png", "", "", 1920, 1080, false }));
    // A false stage_only is left out on writing.
    EXPECT_EQ(compact(slide), R"({"image":"a/001.png","text":"","notes":"","width":1920,"height":1080})");

    // Kind and renderer are not checked against each other.
    const auto source = read_ok<DeckSource>(R"(["x.pptx", "00", "pptx", "webkit"])");
    EXPECT_EQ(source.imported_with, DeckRenderer::WebKit);
    // The array form needs only schema, id, title and source.
    const auto short_deck = read_ok<Deck>(R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "T", ["p", "", "html", "builtin"]])");
    EXPECT_EQ(short_deck.source.kind, DeckKind::Html);
    // Five members suffice for a slide, stage_only defaulting to false.
    EXPECT_EQ(read_ok<DeckSlide>(R"(["i", "t", "n", 1, 2])"), (DeckSlide { "i", "t", "n", 1, 2, false }));
}

TEST(Deck, FaultsFailWithTheReadersMessages)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Names are case sensitive, so PDF is refused, and power_point must carry its underscore.
    const Case sources[] = {
        { R"({"path": "a", "sha256": "", "kind": "PDF", "imported_with": "pdfium"})",
          "unknown variant `PDF`, expected one of `pdf`, `pptx`, `html` at line 1 column 41" },
        { R"({"path": "a", "sha256": "", "kind": "pdf", "imported_with": "powerpoint"})",
          "unknown variant `powerpoint`, expected one of `pdfium`, `power_point`, `keynote`, `libre_office`, `builtin`, "
          "`webkit` at line 1 column 72" },
        { R"({"path": "a", "sha256": "", "kind": "pdf"})", "missing field `imported_with` at line 1 column 42" },
        { R"(["a", "", "pdf"])", "invalid length 3, expected struct DeckSource with 4 elements at line 1 column 16" },
        { R"({"path": 1})", "invalid type: integer `1`, expected a string at line 1 column 10" },
    };
    for (const Case& c : sources)
        EXPECT_EQ(error_of<DeckSource>(c.text), c.error) << c.text;

    // A short slide array fails for its length, while a mistyped member fails for its type.
    const Case slides[] = {
        { R"(["i", 1920, 1080])", "invalid type: integer `1920`, expected a string at line 1 column 10" },
        { R"(["i", "", "", 1920])", "invalid length 4, expected struct DeckSlide with 6 elements at line 1 column 19" },
        { R"({"image": "i", "width": 1920})", "missing field `height` at line 1 column 29" },
        { R"({"image": "i", "width": -1, "height": 1})", "invalid value: integer `-1`, expected u32 at line 1 column 26" },
        { R"({"image": "i", "width": 1, "height": 1, "stage_only": "yes"})",
          "invalid type: string \"yes\", expected a boolean at line 1 column 59" },
        { R"({"image": "i", "image": "j"})", "duplicate field `image` at line 1 column 22" },
    };
    for (const Case& c : slides)
        EXPECT_EQ(error_of<DeckSlide>(c.text), c.error) << c.text;

    // source is required, warning accepts only simplified, and 65536 is just past the u16 range of
    // auto_advance.
    const std::string head = R"({"schema": 3, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "title": "T", )";
    const Case decks[] = {
        { R"("slides": []})", "missing field `source` at line 1 column 87" },
        { R"("source": ["p", "", "pdf", "pdfium"], "warning": "Simplified"})",
          "unknown variant `Simplified`, expected `simplified` at line 1 column 135" },
        { R"("source": ["p", "", "pdf", "pdfium"], "auto_advance": 65536})",
          "invalid value: integer `65536`, expected u16 at line 1 column 133" },
    };
    for (const Case& c : decks)
        EXPECT_EQ(error_of<Deck>(head + c.text), c.error) << c.text;
    // Three members fall short of the four needed, though the message names all eight.
    EXPECT_EQ(error_of<Deck>(R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "T"])"),
              "invalid length 3, expected struct Deck with 8 elements at line 1 column 48");
}

// A path that is not valid UTF-8 makes writing fail instead of producing text.
TEST(Deck, SourcePathsThatAreNotUtf8CannotBeWritten)
{
    Deck deck;
    deck.source.path = "/tmp/\xff.pdf";
    const auto text = json::write_text(deck);
    ASSERT_FALSE(text);
    // The error text is checked through message, not through text().
    EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
}

// slide_image_path turns a zero-based index into a one-based file number padded to three digits: 0
// gives 001, 41 gives 042, and 999 gives 1000 with no truncation.
TEST(Deck, SlideImagePathsCountFromOneWithAtLeastThreeDigits)
{
    const std::string folder = "decks/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001/";
    EXPECT_EQ(Deck::slide_image_path(deck_id, 0), folder + "001.png");
    EXPECT_EQ(Deck::slide_image_path(deck_id, 9), folder + "010.png");
    EXPECT_EQ(Deck::slide_image_path(deck_id, 41), folder + "042.png");
    EXPECT_EQ(Deck::slide_image_path(deck_id, 99), folder + "100.png");
    EXPECT_EQ(Deck::slide_image_path(deck_id, 999), folder + "1000.png");

    // DeckRenderer can be hashed, and repeated values collapse, leaving two distinct entries.
    const std::unordered_set<DeckRenderer> renderers { DeckRenderer::Builtin, DeckRenderer::Builtin, DeckRenderer::WebKit };
    EXPECT_EQ(renderers.size(), 2u);
}

}
}
