// The built program on a screen smaller than the window it opens: its main
// window lies wholly on the screen, as the window system has it, its close
// box, scroll bar and status line in reach.
#include "BuiltProgram.h"
#include "DisplayTestSupport.h"
#include "OtherDisplay.h"

#include "tests/support/IsolatedBookTest.h"

#include <QDir>
#include <QFile>

using namespace display;

namespace {

class SmallScreenOnDisplay : public IsolatedBookTest {
protected:
    void SetUp() override
    {
        isolateBook({.photoFolder = true, .fixedClock = false});
        ASSERT_TRUE(configHome.isValid());
        ASSERT_TRUE(placeProgram(programDir.path(), executable));
    }

    void TearDown() override { restoreBook(); }

    // The settings file as another machine left it.
    void writeSettings(const QByteArray& text)
    {
        ASSERT_TRUE(QDir(configHome.path()).mkpath(QStringLiteral("Halvane")));
        QFile file(configHome.path() + QStringLiteral("/Halvane/MirevoFree.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }

    QTemporaryDir configHome;
    QString executable;
};

TEST_F(SmallScreenOnDisplay, TheMainWindowLiesWhollyOnTheScreen)
{
    struct Case {
        const char* name;
        QSize screen;
        QByteArray settings;
        QRect expected;
    };
    const Case cases[] = {
        // Written on a 1600x1000 screen: reduced to the screen.
        {"1550x960 at 30,20 on 1280x720", QSize(1280, 720),
         "[MAINFORM]\nWINLEFT=30\nWINTOP=20\nWINWIDTH=1550\nWINHEIGHT=960\n", QRect(0, 0, 1280, 720)},
        // A first start: the designed 1204 px reduced to the screen's width.
        {"a first start on 1024x768", QSize(1024, 768), "", QRect(0, 125, 1024, 518)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.settings);
        OtherDisplay display;
        ASSERT_TRUE(display.start(c.screen.width(), c.screen.height())) << display.error().toStdString();
        Program program;
        ASSERT_TRUE(program.start(executable, configHome.path(), display.name()));
        uint32_t mainWindow = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const ManagedWindow& w : windowsOf(display.connection(), program))
                    if (w.title == ProductTitle)
                        mainWindow = w.id;
                return program.ended() || mainWindow != 0;
            },
            ProgramStartLimitMs))
            << "the program shows no main window";
        ASSERT_FALSE(program.ended()) << "the program ended with " << program.exitCode();
        EXPECT_TRUE(waitUntil([&] { return display.geometryOf(mainWindow) == c.expected; }, WaitMs))
            << "main window: " << describeShown(display.geometryOf(mainWindow)) << "; expected " << describeShown(c.expected);
    }
}

} // namespace
