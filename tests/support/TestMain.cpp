// Test entry shared by every test program: an offscreen QApplication exists
// for the whole run, so widgets, fonts and the clipboard work in any test.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QApplication>
#include <cstdlib>

#include "platform/ui/Fonts.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    installFontSubstitutions();
    registerSubstitutesAsAliases();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
