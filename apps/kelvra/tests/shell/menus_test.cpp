/*
 * Tests the menu bar. menu_model builds a language-specific model of six menus, whose items carry
 * a title, chord text and an action, with an empty title marking a separator. install_menus turns
 * that model into QActions on a QMenuBar, wired to a RecordingOperator. The tests check the
 * English order and chord text, that Norwegian matches item by item, and that triggered actions
 * make the expected operator calls. They also check that chords show only as text, and they save a
 * picture of every menu for each language and appearance.
 */
#include "shell/menus.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"
#include "window/kit/appearance.hpp"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <gtest/gtest.h>

namespace kelvra::app {
namespace {

using appcore::i18n::Lang;
using views::testing::RecordingOperator;

// Renders each item for comparison: a separator becomes "-" and a chord is appended in brackets,
// so Quit with chord Ctrl+Q reads "Quit Kelvra [Ctrl+Q]".
std::vector<std::string> titles(const Menu& menu)
{
    std::vector<std::string> result;
    for (const auto& item : menu.items)
        result.push_back(item.title.empty() ? "-" : item.title + (item.chord.empty() ? "" : " [" + item.chord + "]"));
    return result;
}

TEST(Menus, SixMenusInEnglishWithTheirChords)
{
    const auto menus = menu_model(Lang::En);
    // ASSERT stops the test before menus[5] is indexed if fewer menus are built.
    ASSERT_EQ(menus.size(), 6u);
    std::vector<std::string> names;
    for (const auto& menu : menus)
        names.push_back(menu.title);
    EXPECT_EQ(names, (std::vector<std::string>{"Kelvra", "File", "Edit", "Show", "View", "Help"}));
    EXPECT_EQ(titles(menus[0]),
        (std::vector<std::string>{"About Kelvra", "-", "Settings… [Ctrl+,]", "-", "Quit Kelvra [Ctrl+Q]"}));
    EXPECT_EQ(titles(menus[3]),
        (std::vector<std::string>{"Next", "Previous", "-", "Clear Text [Ctrl+Shift+T]",
            "Clear Background [Ctrl+Shift+G]", "Clear All [Ctrl+Shift+A]", "Clear Audio [Ctrl+Shift+M]",
            "Logo [Ctrl+Shift+L]", "Black [Ctrl+Shift+B]", "Undo Last Clear [Ctrl+Shift+U]", "-",
            "Connect Phone or Tablet …"}));
    EXPECT_EQ(titles(menus[4]),
        (std::vector<std::string>{"Prepare [Ctrl+4]", "Present [Ctrl+5]", "-", "Service [Ctrl+1]",
            "Library [Ctrl+2]", "Bible [Ctrl+3]", "Search the Bible [Ctrl+B]", "Find [Ctrl+F]", "-",
            "Show or Hide Library [Ctrl+0]"}));
    // The recap item has no chord; its "?" is part of the title itself.
    EXPECT_EQ(titles(menus[5]),
        (std::vector<std::string>{"Practice mode", "Quick recap  ?", "-", "Keyboard Shortcuts [Ctrl+/]"}));
    EXPECT_EQ(menus[2].items.back().title, "Edit Song");
    EXPECT_EQ(menus[2].items.back().chord, "Ctrl+E");
    // The Edit menu is checked only at its first and last items.
    EXPECT_EQ(menus[2].items[0].chord, "Ctrl+Z");
}

TEST(Menus, QuickSearchHasNoMenuItem)
{
    // No item in either language may carry Ctrl+K.
    for (const auto lang : {Lang::En, Lang::Nb}) {
        for (const auto& menu : menu_model(lang)) {
            for (const auto& item : menu.items)
                EXPECT_NE(item.chord, "Ctrl+K") << item.title;
        }
    }
}

TEST(Menus, NorwegianHasTheSameItemsAndChordsInItsOwnWords)
{
    const auto en = menu_model(Lang::En);
    const auto nb = menu_model(Lang::Nb);
    ASSERT_EQ(en.size(), nb.size());
    for (std::size_t m = 0; m < en.size(); ++m) {
        ASSERT_EQ(en[m].items.size(), nb[m].items.size());
        for (std::size_t i = 0; i < en[m].items.size(); ++i) {
            EXPECT_EQ(en[m].items[i].chord, nb[m].items[i].chord);
            EXPECT_EQ(en[m].items[i].action, nb[m].items[i].action);
            // Items are compared by index, so the two models must agree in order as well as in
            // count, chord, action and separators.
            EXPECT_EQ(en[m].items[i].separator(), nb[m].items[i].separator());
        }
    }
    EXPECT_NE(nb[3].items[3].title, en[3].items[3].title) << "Clear Text is translated";
    // The Norwegian title must be exactly the translation stored under the item's key.
    EXPECT_EQ(nb[3].items[3].title, std::string(appcore::i18n::t_in(Lang::Nb, "menu.show.clear_text")));
}

QAction* find_action(QMenuBar& bar, const char* name)
{
    // Actions are found by an object name of the form "kelvra::" followed by the action.
    return bar.findChild<QAction*>(QString::fromUtf8(name));
}

TEST(Menus, ItemsRunTheirWindowActions)
{
    QWidget window;
    auto* bar = new QMenuBar(&window);
    RecordingOperator op;
    install_menus(*bar, op);
    find_action(*bar, "kelvra::ClearText")->trigger();
    find_action(*bar, "kelvra::ShowPresent")->trigger();
    find_action(*bar, "kelvra::NewFromTemplate")->trigger();
    // Each trigger makes exactly one call, in the order triggered.
    EXPECT_EQ(op.calls, (QStringList{QStringLiteral("dispatch_real Clear"), QStringLiteral("navigate"),
                            QStringLiteral("open_templates false")}));
    // Installing again after a change of language replaces the menus.
    install_menus(*bar, op);
    // A second install leaves six top-level menus, not twelve.
    EXPECT_EQ(bar->actions().size(), 6);
    op.clear();
    // Clearing first shows that the call comes from the reinstalled menus' action.
    find_action(*bar, "kelvra::KeyboardHelp")->trigger();
    EXPECT_EQ(op.calls, QStringList{QStringLiteral("open_keyboard_help")});
}

TEST(Menus, ItemsShowTheirChordsButBindNoKeys)
{
    QWidget window;
    auto* bar = new QMenuBar(&window);
    RecordingOperator op;
    install_menus(*bar, op);
    auto* clear = find_action(*bar, "kelvra::ClearText");
    EXPECT_TRUE(clear->shortcut().isEmpty());
    // The chord follows a tab in the action text, so Qt shows it in the shortcut column while the
    // action binds no key and leaves key handling to the routing.
    EXPECT_TRUE(clear->text().endsWith(QStringLiteral("\tCtrl+Shift+T")));
}

// Every menu opened, side by side, for each language and appearance.
TEST(Menus, Pictures)
{
    const auto saved_language = appcore::i18n::current_language();
    // The language and theme::CHOICE are global, so they are saved here and restored at the end;
    // the loop uses only EXPECT, so the restore is reached even when a check fails.
    const auto saved_choice = theme::CHOICE;
    for (const auto lang : {Lang::En, Lang::Nb}) {
        appcore::i18n::set_current_language(lang);
        // Choice 0 is saved as the light picture and 1 as the dark one.
        for (const std::uint8_t choice : {std::uint8_t(0), std::uint8_t(1)}) {
            theme::CHOICE = choice;
            theme::sync_appearance(0);
            QWidget window;
            auto* bar = new QMenuBar(&window);
            RecordingOperator op;
            install_menus(*bar, op);
            bar->adjustSize();
            std::vector<QImage> pictures;
            int width = 0;
            int height = 0;
            for (auto* action : bar->actions()) {
                auto* menu = action->menu();
                // The menus are never shown, so each is polished and sized before it is grabbed.
                menu->ensurePolished();
                menu->adjustSize();
                pictures.push_back(menu->grab().toImage());
                // Widths add up with an 8 px gap after each menu, so menus 200 and 150 wide give
                // 366.
                width += pictures.back().width() + 8;
                height = std::max(height, pictures.back().height());
            }
            const auto bar_picture = bar->grab().toImage();
            // The sheet holds the bar on top, then an 8 px gap, then the menus side by side; it is
            // as wide as the wider of the row and the bar.
            QImage sheet(std::max(width, bar_picture.width()), bar_picture.height() + 8 + height, QImage::Format_ARGB32);
            sheet.fill(choice ? QColor(40, 40, 40) : QColor(236, 236, 236));
            QPainter painter(&sheet);
            painter.drawImage(0, 0, bar_picture);
            int x = 0;
            for (const auto& picture : pictures) {
                painter.drawImage(x, bar_picture.height() + 8, picture);
                x += picture.width() + 8;
            }
            painter.end();
            views::testing::save_png(sheet,
                QStringLiteral("menus-%1-%2").arg(lang == Lang::En ? QStringLiteral("en") : QStringLiteral("nb"),
                    choice ? QStringLiteral("dark") : QStringLiteral("light")));
            // This only shows that at least one menu was grabbed.
            EXPECT_GT(width, 0);
        }
    }
    theme::CHOICE = saved_choice;
    theme::sync_appearance(0);
    appcore::i18n::set_current_language(saved_language);
}

} // namespace
} // namespace kelvra::app
