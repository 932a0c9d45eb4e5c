#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/layout/builtin_fonts.hpp"

#include <QApplication>
#include <QFontDatabase>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
#ifndef KELVRA_TESTS_ON_DISPLAY
    // Test discovery runs the program without the tests' environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#else
    // Pictures need the X display's GL; discovery runs without one.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication application(argc, argv);
    // The headings' serif is one of the built-in fonts, as in the console.
    for (const std::span<const std::byte> font : kelvra::layout::builtin_fonts())
        QFontDatabase::addApplicationFontFromData(
            QByteArray(reinterpret_cast<const char*>(font.data()), static_cast<qsizetype>(font.size())));
    kelvra::appcore::i18n::set_current_language(kelvra::appcore::i18n::Lang::En);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
