// The console's widgets draw offscreen while kelvra-output, started by the
// test, opens its windows on the test's X display.

#include "offscreen_arguments.hpp"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    OffscreenArguments arguments(argc, argv);
    QApplication app(arguments.count(), arguments.values());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
