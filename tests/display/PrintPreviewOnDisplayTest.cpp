// The built program's print preview, opened from the menu as a user opens it:
// on a screen too small for its designed 1200x800 its window, the window
// manager's frame and close box included, lies wholly on the screen; where
// the designed size fits, it keeps it.
#include "BuiltProgram.h"
#include "DisplayTestSupport.h"
#include "OtherDisplay.h"

#include "tests/support/IsolatedBookTest.h"

#include <QTemporaryDir>

using namespace display;

namespace {

constexpr uint32_t KeyAlt = 0xFFE9;
constexpr uint32_t KeyF = 0x66;
constexpr uint32_t KeyX = 0x78;
constexpr uint32_t KeyZ = 0x7A;
constexpr uint32_t KeyEscape = 0xFF1B;
const QString PreviewTitle = QStringLiteral("Mirevo Freeware Edition(在庫一覧表)");
const QSize Designed(1200, 800);

// The client area and the frame around it, as the window system has them.
struct Shown {
    std::optional<QRect> client;
    std::optional<QRect> frame;
};

std::string describe(const Shown& s)
{
    return "client " + describeShown(s.client) + ", frame " + describeShown(s.frame);
}

// Wholly on the screen, and along each dimension either the designed length
// or, where that with the frame does not fit, reduced to exactly the screen's.
bool fitsTheScreen(const Shown& s, QSize screen)
{
    if (!s.client || !s.frame || !QRect(QPoint(0, 0), screen).contains(*s.frame))
        return false;
    const QSize frame = s.frame->size() - s.client->size();
    const auto fitted = [](int length, int frameLength, int designed, int screenLength) {
        return designed + frameLength > screenLength ? length + frameLength == screenLength : length == designed;
    };
    return fitted(s.client->width(), frame.width(), Designed.width(), screen.width())
        && fitted(s.client->height(), frame.height(), Designed.height(), screen.height());
}

class PrintPreviewOnDisplay : public IsolatedBookTest {
protected:
    void SetUp() override
    {
        isolateBook({.photoFolder = true, .fixedClock = false});
        ASSERT_TRUE(configHome.isValid() && printSystem.isValid());
        ASSERT_TRUE(placeProgram(programDir.path(), executable));
    }

    void TearDown() override { restoreBook(); }

    // The program's environment: a print scheduler that is not there, so
    // that the print support asks no print system of the machine.
    QStringList environment() const
    {
        return {QStringLiteral("CUPS_SERVER=") + printSystem.path() + QStringLiteral("/no-scheduler.sock")};
    }

    // The program's window of the title; 0 when it has none.
    static uint32_t windowTitled(const OtherDisplay& display, const Program& program, const QString& title)
    {
        for (const ManagedWindow& w : windowsOf(display.connection(), program))
            if (w.title == title)
                return w.id;
        return 0;
    }

    // Opens the menu ファイル with its accelerator and picks the item of the
    // key, once the menu is on the screen.
    static bool pickFromFileMenu(const OtherDisplay& display, const Program& program, uint32_t itemKey)
    {
        keyClickWith(display.connection(), KeyAlt, KeyF);
        if (!waitUntil([&] { return !popupsOf(display.connection(), program).empty(); }, WaitMs))
            return false;
        keyClick(display.connection(), itemKey);
        return true;
    }

    // Waits until the window is the active one, which takes the keys.
    static bool waitUntilActive(const OtherDisplay& display, uint32_t window)
    {
        return waitUntil([&] { return display.activeWindow() == window; }, WaitMs);
    }

    QTemporaryDir configHome;
    QTemporaryDir printSystem;
    QString executable;
};

TEST_F(PrintPreviewOnDisplay, ThePreviewLiesWhollyOnTheScreen)
{
    const QSize screens[] = {QSize(1024, 768), QSize(1280, 720), QSize(1600, 1000)};
    for (const QSize screen : screens) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        OtherDisplay display;
        ASSERT_TRUE(display.start(screen.width(), screen.height())) << display.error().toStdString();
        Program program;
        ASSERT_TRUE(program.start(executable, configHome.path(), display.name(), environment()));
        uint32_t mainWindow = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                mainWindow = windowTitled(display, program, ProductTitle);
                return program.ended() || mainWindow != 0;
            },
            ProgramStartLimitMs))
            << "the program shows no main window";
        ASSERT_FALSE(program.ended()) << "the program ended with " << program.exitCode();
        ASSERT_TRUE(waitUntilActive(display, mainWindow)) << "the main window is not active";

        // 在庫一覧表印刷
        ASSERT_TRUE(pickFromFileMenu(display, program, KeyZ)) << "the menu ファイル does not open";
        uint32_t preview = 0;
        ASSERT_TRUE(waitUntil([&] { return (preview = windowTitled(display, program, PreviewTitle)) != 0; },
                              ProgramStartLimitMs))
            << "the preview does not open";
        Shown shown;
        EXPECT_TRUE(waitUntil(
            [&] {
                shown = {display.geometryOf(preview), display.frameOf(preview)};
                return fitsTheScreen(shown, screen);
            },
            WaitMs))
            << describe(shown);

        ASSERT_TRUE(waitUntilActive(display, preview)) << "the preview is not active";
        keyClick(display.connection(), KeyEscape);
        ASSERT_TRUE(waitUntil([&] { return windowTitled(display, program, PreviewTitle) == 0; }, WaitMs))
            << "the preview does not close";
        ASSERT_TRUE(waitUntilActive(display, mainWindow)) << "the main window is not active again";
        // システム終了
        ASSERT_TRUE(pickFromFileMenu(display, program, KeyX)) << "the menu ファイル does not open";
        ASSERT_TRUE(program.waitForEnd(ProgramStartLimitMs)) << "the program still runs";
        EXPECT_EQ(program.exitCode(), 0);
    }
}

} // namespace
