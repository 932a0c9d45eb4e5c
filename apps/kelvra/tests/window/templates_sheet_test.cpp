/*
 * Checks the templates sheet that templates_sheet::render draws into a bare window. The tests
 * cover what a card click and the close button tell the operator, how cards ask for and lay out
 * their pictures, names and notes, the eyebrow text, scrolling in a low window, and the fills over
 * the scrim. Contents come from every_template, the operator is a RecordingOperator, and pictures
 * come from SomePictures or NoPicturesYet. Most tests show the window and process events before
 * looking, so layout has run.
 */
#include "window/sheets/templates_sheet.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include "kelvra/appcore/slides/templates.hpp"
#include "window/kit/elided_text.hpp"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;
using appcore::Template;

// Every other card's picture is ready: a block of colour by template.
class SomePictures : public PictureSource {
public:
    // Records each request, then returns a null image for every even-numbered one (second, fourth,
    // and so on). Otherwise it returns a block whose hue is the request count times 30, wrapped at
    // 360: the first request gives hue 30, the third gives 90.
    QImage picture(const appcore::PictureSpec&, QSize size, std::optional<console::pictures::StripPosition> place) override
    {
        asked.push_back({size, place});
        if (asked.size() % 2 == 0)
            return {};
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor::fromHsl(static_cast<int>(asked.size() * 30 % 360), 120, 90));
        return image;
    }
    // Thumbnails are never ready.
    QImage thumbnail(const std::string&) override { return {}; }

    struct Asked {
        QSize size;
        std::optional<console::pictures::StripPosition> place;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
};

// One preview per entry of templates::all, in that order, so card id template:N matches index N.
// Only the theme name and the into_service flag vary between tests.
templates_sheet::Contents every_template(bool into_service, std::optional<std::string> theme = "Kveld")
{
    templates_sheet::Contents contents;
    for (const Template what : appcore::templates::all) {
        appcore::TemplatePreview preview;
        preview.template_ = what;
        contents.previews.push_back(std::move(preview));
    }
    contents.theme_name = std::move(theme);
    contents.into_service = into_service;
    return contents;
}

QWidget* child(QWidget& window, const QString& id)
{
    return window.findChild<QWidget*>(id);
}

TEST(TemplatesSheet, APickClosesTheSheetAndMakesThePresentationOrAddsIt)
{
    const struct {
        bool into_service;
        appcore::Command sent;
    } cases[] = {
        {false, appcore::command::NewFromTemplate{Template::KidsChurch}},
        {true, appcore::command::NewFromTemplateIntoService{Template::KidsChurch}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.into_service);
        QWidget window;
        window.resize(1320, 820);
        RecordingOperator calls;
        SomePictures pictures;
        templates_sheet::render(window, every_template(c.into_service), light, calls, pictures);
        window.show();
        QApplication::processEvents();
        // Card 2 is Template::KidsChurch. A pick makes exactly two calls, with close_templates
        // first, and sends one command whose kind depends on into_service.
        click(*child(window, QStringLiteral("template:2")));
        ASSERT_EQ(calls.calls.size(), 2);
        EXPECT_EQ(calls.calls[0], QStringLiteral("close_templates"));
        ASSERT_EQ(calls.sent.size(), 1u);
        EXPECT_EQ(calls.sent[0].command, c.sent);

        // The close button only closes; the dimmed area around the frame
        // takes the click and does nothing.
        calls.calls.clear();
        // Point (5, 5) of the sheet lies in the dimmed area outside the frame.
        click(*child(window, QStringLiteral("templates-sheet")), QPoint(5, 5));
        EXPECT_TRUE(calls.calls.isEmpty());
        click(*child(window, QStringLiteral("templates-close")));
        EXPECT_EQ(calls.calls, QStringList{QStringLiteral("close_templates")});
    }
}

TEST(TemplatesSheet, CardsShowTheirPicturesNamesAndNotes)
{
    QWidget window;
    window.resize(1320, 820);
    RecordingOperator calls;
    SomePictures pictures;
    templates_sheet::render(window, every_template(false), light, calls, pictures);
    window.show();
    QApplication::processEvents();

    // Every card asks exactly once, at 530 x 298 with no strip position, which is twice its 265 x
    // 149 picture box.
    ASSERT_EQ(pictures.asked.size(), appcore::templates::all.size());
    for (const auto& asked : pictures.asked)
        EXPECT_EQ(asked, (SomePictures::Asked{QSize(530, 298), std::nullopt}));
    for (std::size_t index = 0; index < appcore::templates::all.size(); ++index) {
        SCOPED_TRACE(index);
        auto* card = child(window, QStringLiteral("template:%1").arg(index));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width(), 265);
        EXPECT_EQ(card->cursor().shape(), Qt::PointingHandCursor);
        // A picture not made yet keeps its box.
        auto* picture = card->findChild<QWidget*>(QStringLiteral("template-picture"));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), QSize(265, 149));
        // The name is the only QLabel on a card; the note, when present, is an ElidedText.
        QStringList names;
        for (auto* label : card->findChildren<QLabel*>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            names << label->text();
        }
        const Template what = appcore::templates::all[index];
        EXPECT_EQ(names, QStringList{QString::fromStdString(appcore::templates::text(what, "name"))});
        // The communion card has no note, and no empty line for one.
        const auto notes = card->findChildren<QWidget*>(QStringLiteral("template-note"));
        if (what == Template::Communion) {
            EXPECT_TRUE(notes.isEmpty());
        } else {
            ASSERT_EQ(notes.size(), 1);
            auto* note = dynamic_cast<ElidedText*>(notes[0]);
            ASSERT_TRUE(note);
            EXPECT_EQ(note->text().toStdString(), appcore::templates::text(what, "note"));
        }
    }
    // Three cards to a row, 20 px apart; rows 22 px apart.
    const QRect first = child(window, QStringLiteral("template:0"))->geometry();
    const QRect second = child(window, QStringLiteral("template:1"))->geometry();
    const QRect fourth = child(window, QStringLiteral("template:3"))->geometry();
    // right() is the last pixel inside, so the gap is the next left minus right minus one.
    EXPECT_EQ(second.left() - first.right() - 1, 20);
    EXPECT_EQ(fourth.left(), first.left());
    EXPECT_EQ(fourth.top() - first.bottom() - 1, 22);
}

TEST(TemplatesSheet, TheEyebrowNamesTheLookOrLeavesItEmpty)
{
    const struct {
        std::optional<std::string> theme;
        QString eyebrow;
    } cases[] = {
        {"Kveld", QStringLiteral("TEMPLATES \u00B7 SHOWN IN KVELD")},
        {std::nullopt, QStringLiteral("TEMPLATES \u00B7 SHOWN IN ")},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(1320, 820);
        RecordingOperator calls;
        NoPicturesYet pictures;
        templates_sheet::render(window, every_template(false, c.theme), light, calls, pictures);
        QStringList texts;
        for (auto* label : child(window, QStringLiteral("templates-frame"))->findChildren<QLabel*>())
            texts << label->text();
        // The eyebrow is the upper-cased theme name after a fixed prefix. With no theme the prefix
        // stands alone, trailing space included.
        EXPECT_TRUE(texts.contains(c.eyebrow)) << texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("From welcome to blessing")));
    }
}

TEST(TemplatesSheet, ALowWindowScrollsTheGridBetweenHeaderAndFooter)
{
    // At 820 and at 560 px high, the frame stays 904 wide at y 40 and must end by the height minus
    // 96, which is 464 at 560. The footer stays inside the frame and the grid takes the scroll.
    for (const int height : {820, 560}) {
        SCOPED_TRACE(height);
        QWidget window;
        window.resize(1320, height);
        RecordingOperator calls;
        NoPicturesYet pictures;
        templates_sheet::render(window, every_template(false), light, calls, pictures);
        window.show();
        QApplication::processEvents();
        auto* frame = child(window, QStringLiteral("templates-frame"));
        auto* grid = window.findChild<QScrollArea*>(QStringLiteral("templates-grid"));
        auto* footer = child(window, QStringLiteral("templates-footer"));
        ASSERT_TRUE(frame && grid && footer);
        EXPECT_EQ(frame->width(), 904);
        EXPECT_EQ(frame->y(), 40);
        // 56 px stay free for the layer bar, 40 px under the frame.
        EXPECT_LE(frame->geometry().bottom() + 1, height - 56 - 40);
        EXPECT_LE(footer->mapTo(frame, QPoint(0, footer->height())).y(), frame->height());
        EXPECT_GT(grid->height(), 0);
        EXPECT_GT(grid->verticalScrollBar()->maximum(), 0) << "eleven cards never fit";
    }
}

TEST(TemplatesSheet, FillsFollowThePalette)
{
    for (const auto* palette : {&light, &dark}) {
        QWidget window;
        window.resize(1320, 820);
        RecordingOperator calls;
        SomePictures pictures;
        templates_sheet::render(window, every_template(false), *palette, calls, pictures);
        window.show();
        QApplication::processEvents();
        const QImage image = grab(window, *palette);
        const QRect frame = child(window, QStringLiteral("templates-frame"))->geometry();
        // Inside the frame's padding: the window colour over the scrim.
        const QRgb inside = image.pixel(frame.left() + 12, frame.top() + frame.height() / 2);
        EXPECT_TRUE(near(inside, blended(palette->bg, blended(palette->scrim, palette->bg)), 4))
            << std::hex << inside;
        // x 20 lies left of the frame, where only the scrim over the background shows.
        const QRgb outside = image.pixel(20, frame.top() + 200);
        EXPECT_TRUE(near(outside, blended(palette->scrim, palette->bg), 4)) << std::hex << outside;
        save_png(image, QStringLiteral("templates-sheet-") + scheme_name(*palette));
    }
}

} // namespace
} // namespace kelvra::views
