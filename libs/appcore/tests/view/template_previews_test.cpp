// The templates sheet's cards.

#include "core/core_fixture.hpp"

#include "kelvra/appcore/slides/templates.hpp"

namespace kelvra::appcore::testing {
namespace {

class TemplatePreviews : public CoreFixture { };

TEST_F(TemplatePreviews, OneCardPerTemplateOverTheDefaultTheme)
{
    AppCore& core = open_in_english();
    core.library_settings.default_theme = core.themes.at(1).id;
    const std::vector<TemplatePreview> cards = core.template_previews(model::Date { 2025, 11, 5 });
    ASSERT_EQ(cards.size(), templates::all.size());
    for (std::size_t at = 0; at < cards.size(); ++at) {
        const TemplatePreview& card = cards[at];
        EXPECT_EQ(card.template_, templates::all[at]);
        EXPECT_EQ(card.look, look(core.themes.at(1)));
        EXPECT_EQ(card.picture.state.theme, core.themes.at(1).id);
        ASSERT_TRUE(card.picture.state.slide);
        EXPECT_EQ(card.picture.state.slide->kind.canvas, card.slide);
        // Every text box is fitted, the picture area is not.
        std::size_t boxes = 0;
        for (const model::Element& element : card.slide.elements) {
            if (std::holds_alternative<model::CanvasText>(element.kind.value)) {
                ++boxes;
                EXPECT_TRUE(card.fits.contains(element.id));
            }
        }
        EXPECT_EQ(card.fits.size(), boxes);
    }
    // The welcome card's eyebrow is the coming Sunday in capitals.
    const auto& eyebrow = std::get<model::CanvasText>(cards[0].slide.elements.at(0).kind.value);
    EXPECT_EQ(eyebrow.text, "SUNDAY, NOVEMBER 9");
    EXPECT_EQ(cards[1].slide.elements.size(), 4u); // the picture area, eyebrow, title and body
    // Cards of different slides are different pictures.
    EXPECT_NE(cards[0].picture.key, cards[1].picture.key);
}

TEST_F(TemplatePreviews, NoThemesNoCards)
{
    AppCore& core = open();
    core.themes.clear();
    EXPECT_TRUE(core.template_previews(model::Date { 2025, 11, 9 }).empty());
}

}
}
