/*
 * Checks how SheetHost stacks the layers it builds under a root widget, and what opening one does.
 * Each sync names a slot, whether it should be open, and a factory that builds the layer under the
 * root. The tests then read Qt's child order, hit-test with childAt, and count openings.
 */
#include "window/sheet_host.hpp"

#include "window/sheets/keyboard_help.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

// A bare named child covering the whole root, so any point hit-tests to it unless something lies
// in front.
QWidget* plain_layer(QWidget& root, const QString& name)
{
    auto* layer = new QWidget(&root);
    layer->setObjectName(name);
    layer->setGeometry(root.rect());
    return layer;
}

// Wraps plain_layer into the factory shape that sync takes. The name is captured by value because
// the factory runs after this returns.
std::function<QWidget*(QWidget&)> layer(const QString& name)
{
    return [name](QWidget& root) { return plain_layer(root, name); };
}

TEST(SheetHost, LaterSheetsLieInFrontWhateverOrderTheyOpenIn)
{
    QWidget root;
    root.resize(1320, 820);
    root.show();
    SheetHost host(root);
    RecordingOperator calls;
    host.sync(SheetSlot::Shell, true, layer(QStringLiteral("shell")));
    host.child(SheetSlot::Shell)->setAttribute(Qt::WA_TransparentForMouseEvents); // it draws, it takes no clicks
    host.sync(SheetSlot::KeyboardHelp, true, [&](QWidget& r) { return keyboard_help::render(r, light, calls); });
    host.sync(SheetSlot::Import, true, layer(QStringLiteral("import-sheet")));
    host.sync(SheetSlot::Timer, true, layer(QStringLiteral("timer")));

    // Qt keeps siblings back to front, so the list shows a stack fixed by slot rather than by open
    // order: timer at the back, shell at the front, where it lets clicks pass through.
    const auto order = root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QStringList names;
    for (auto* child : order)
        names << child->objectName();
    EXPECT_EQ(names, QStringList({QStringLiteral("timer"), QStringLiteral("import-sheet"),
                         QStringLiteral("keyboard-help-scrim"), QStringLiteral("shell")}));
    // The help lies in front of the running import; closing it leaves the import.
    auto* hit = root.childAt(660, 300);
    // childAt returns the deepest widget, so climb to the root's direct child to learn which layer
    // was hit.
    while (hit && hit->parentWidget() != &root)
        hit = hit->parentWidget();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->objectName(), QStringLiteral("keyboard-help-scrim"));
    host.sync(SheetSlot::KeyboardHelp, false, {});
    EXPECT_FALSE(root.findChild<QWidget*>(QStringLiteral("keyboard-help-scrim")));
    EXPECT_TRUE(host.child(SheetSlot::Import));
}

TEST(SheetHost, TheSetupLayerCoversEverySheet)
{
    QWidget root;
    root.resize(800, 600);
    root.show();
    SheetHost host(root);
    host.sync(SheetSlot::Setup, true, layer(QStringLiteral("setup")));
    host.sync(SheetSlot::Templates, true, layer(QStringLiteral("templates-sheet")));
    EXPECT_EQ(root.childAt(400, 300)->objectName(), QStringLiteral("setup"));
}

TEST(SheetHost, OpeningASheetClosesTheTooltipOnceOnTheNextTurn)
{
    QWidget root;
    root.resize(800, 600);
    root.show();
    SheetHost host(root);
    QToolTip::showText(root.mapToGlobal(QPoint(10, 10)), QStringLiteral("Ctrl+/"), &root);
    ASSERT_TRUE(QToolTip::isVisible());
    host.sync(SheetSlot::KeyboardHelp, true, layer(QStringLiteral("help")));
    // A second sync with the slot already open is not a new opening, so the count stays 1. The
    // tooltip closes only once events are processed.
    host.sync(SheetSlot::KeyboardHelp, true, layer(QStringLiteral("help"))); // still open: no second opening
    EXPECT_EQ(host.openings(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace
} // namespace kelvra::views
