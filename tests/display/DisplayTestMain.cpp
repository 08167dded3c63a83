// Entry of the tests on a real display: starts a private X server with a
// window manager, runs the program's forms on the xcb platform there, and ends
// both. The offscreen platform that the other test programs use is replaced
// here on purpose. The run, the X server and the window manager share a
// home of their own.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "XDisplaySession.h"
#include "platform/ui/Fonts.h"
#include "tests/support/PrivateHome.h"

int main(int argc, char** argv)
{
    const PrivateHome home;
    if (!home.error().isEmpty()) {
        std::fprintf(stderr, "display_tests: %s\n", qPrintable(home.error()));
        return 1;
    }
    XDisplaySession session;
    if (!session.start(1600, 1000)) {
        std::fprintf(stderr, "display_tests: %s\n", qPrintable(session.error()));
        return 1;
    }
    setenv("DISPLAY", qPrintable(session.displayName()), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        installFontSubstitutions();
        registerSubstitutesAsAliases();
        ::testing::InitGoogleMock(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    session.stop();
    return result;
}
