/*
 * Tests the recap topic table, the search over it and the tech-contact lines. Each topic gives its
 * texts by field name in the current language, and carries a target and a shortcut flag. `search`
 * returns topic indices for a query. `contact_line` and `contact_short` build their text from the
 * settings' contact name and phone.
 */
#include "kelvra/appcore/view/recap.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::recap {
namespace {

class Recap : public ::testing::Test {
protected:
    // Each test starts in English, because the first test switches to Nb and the English
    // expectations in the others depend on the language being reset.
    void SetUp() override { i18n::set_current_language(i18n::Lang::En); }
};

TEST_F(Recap, TopicTextsFollowTheLanguage)
{
    EXPECT_EQ(TOPICS[0].text("title"), "Next and previous slide");
    EXPECT_EQ(TOPICS[4].text("keys"), "L");
    i18n::set_current_language(i18n::Lang::Nb);
    // Under Nb a topic's text matches `t_in` for the key "recap.topic.3.keys", so a text is looked
    // up by topic index and field name.
    EXPECT_EQ(TOPICS[3].text("keys"), std::string(i18n::t_in(i18n::Lang::Nb, "recap.topic.3.keys")));
    EXPECT_NE(TOPICS[0].text("title"), "Next and previous slide");
    // A field with no entry comes back as its key, built the same way from index and field.
    EXPECT_EQ(TOPICS[2].text("nothing"), "recap.topic.2.nothing");
}

TEST_F(Recap, TheTableRingsItsParts)
{
    EXPECT_EQ(TOPICS[2].target, TOPICS[3].target);
    EXPECT_FALSE(TOPICS[8].target);
    EXPECT_FALSE(TOPICS[6].shortcut);
    EXPECT_FALSE(TOPICS[7].shortcut);
    // A topic has a shortcut exactly when its keys text is anything but "click", so topics 6 and 7
    // are ones reached by clicking.
    for (std::size_t at = 0; at < TOPICS.size(); ++at)
        EXPECT_EQ(TOPICS[at].shortcut, TOPICS[at].text("keys") != "click") << at;
}

TEST_F(Recap, SearchFindsTitlesAndWordsInAnyCase)
{
    struct Case {
        std::string query;
        std::vector<std::size_t> found;
    };
    // Queries are trimmed and matched case-insensitively: "  LOGO " finds topic 4. An empty or
    // blank query returns all nine indices in order, and a word in no topic returns an empty list.
    const std::vector<Case> cases {
        { "  LOGO ", { 4 } },
        { "", { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "   ", { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "Black", { 5, 8 } },
        { "xylophone", {} },
        { "chorus", { 1 } },
    };
    for (const Case& one : cases)
        EXPECT_EQ(search(one.query), one.found) << one.query;
}

TEST_F(Recap, TheContactLineSaysWhatIsKnown)
{
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> phone;
        std::optional<std::string> line;
        std::optional<std::string> short_form;
    };
    // Covers all four combinations of a present or absent name and phone. Nothing known gives no
    // text at all. The short form joins name and phone with a middle dot.
    const std::vector<Case> cases {
        { std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { std::nullopt, "555 123", "Call the tech contact on 555 123.", "555 123" },
        { "Kari", std::nullopt, "Ask Kari.", "Kari" },
        { "Kari", "555 123", "Call Kari on 555 123.", "Kari \u00B7 555 123" },
    };
    for (const Case& one : cases) {
        LibrarySettings settings;
        settings.tech_contact_name = one.name;
        settings.tech_contact_phone = one.phone;
        EXPECT_EQ(contact_line(settings), one.line);
        EXPECT_EQ(contact_short(settings), one.short_form);
    }
}

}
}
