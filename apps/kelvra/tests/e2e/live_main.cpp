// The console's widgets draw offscreen while kelvra-output, started by the
// test, opens its windows on the test's X display: the platform is given as
// the console's own argument, so it does not reach the renderer through the
// environment.

#include <QApplication>
#include <gtest/gtest.h>

#include <vector>

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    arguments.push_back(platform);
    arguments.push_back(offscreen);
    int count = static_cast<int>(arguments.size());
    QApplication app(count, arguments.data());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
