// Test entry shared by every test program: an offscreen QApplication exists
// for the whole run, so widgets, fonts and the clipboard work in any test,
// and the run has a home of its own.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/Fonts.h"
#include "tests/support/PrivateHome.h"

int main(int argc, char** argv)
{
    const PrivateHome home;
    if (!home.error().isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(home.error()));
        return 1;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    installFontSubstitutions();
    registerSubstitutesAsAliases();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
