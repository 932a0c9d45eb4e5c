#include "kelvra/appcore/text/i18n.hpp"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs the program without the tests' environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kelvra::appcore::i18n::set_current_language(kelvra::appcore::i18n::Lang::En);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
