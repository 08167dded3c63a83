// A main window whose stored place and size no screen can show lies wholly on
// the screen, as the window system has it; so does one left partly off the
// screen.
#include "DisplayTestSupport.h"

#include "app/MainFrm.h"
#include "platform/ui/WindowSystemPlace.h"
#include "tests/app/MainFormFixture.h"

#include <QGuiApplication>
#include <QScreen>

using namespace display;

using StoredPlaceOnDisplay = MainFormTest;

TEST_F(StoredPlaceOnDisplay, TheMainWindowWithAStoredPlaceAndSizeNoScreenCanShowLiesOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area, QRect(0, 0, 1600, 1000)) << "the test display's work area";
    struct Case {
        const char* name;
        const char *left, *top, *width, *height;
        QRect expected;
    };
    const Case cases[] = {
        // The size reduced to the work area, at the stored place.
        {"0,0 100000x100000", "0", "0", "100000", "100000", area},
        // A place beyond every screen: centred, as a missing place is.
        {"2147483647,10 800x600", "2147483647", "10", "800", "600", QRect(400, 200, 800, 600)},
        {"-2147483648,-2147483648 2147483647x2147483647", "-2147483648", "-2147483648", "2147483647", "2147483647", area},
        // Partly off the screen, its title bar within reach: moved the
        // shortest way onto it.
        {"1400,700 800x600", "1400", "700", "800", "600", QRect(800, 400, 800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            MRVRegIni ini;
            ini.WriteString(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), QString::fromLatin1(c.left));
            ini.WriteString(QStringLiteral("MAINFORM"), QStringLiteral("WINTOP"), QString::fromLatin1(c.top));
            ini.WriteString(QStringLiteral("MAINFORM"), QStringLiteral("WINWIDTH"), QString::fromLatin1(c.width));
            ini.WriteString(QStringLiteral("MAINFORM"), QStringLiteral("WINHEIGHT"), QString::fromLatin1(c.height));
        }
        StartupDone = false;
        start();
        EXPECT_TRUE(waitUntil([&] { return windowSystemGeometry(form.get()) == c.expected; }, 30000))
            << "main window: " << describeShown(windowSystemGeometry(form.get())) << "; expected "
            << describeShown(c.expected);
        const std::optional<QRect> shown = windowSystemGeometry(form.get());
        EXPECT_TRUE(shown && area.contains(*shown)) << describeShown(shown);
        form->hide();
        form.reset();
        MainForm = nullptr;
        StartupDone = false;
    }
}
