// Typed text in the focused quick-search box stands out from its background.
#include "DisplayTestSupport.h"

#include "app/MainFrm.h"
#include "tests/app/MainFormFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using namespace display;

namespace {

constexpr int MinTextPixels = 60;

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

using QuickSearchOnDisplay = MainFormTest;

TEST_F(QuickSearchOnDisplay, FocusedTextContrastsWithItsBackground)
{
    TMainForm* main = start();
    ASSERT_TRUE(waitForPlace(main)) << placeReport(main);
    QWidget* edit = part("QuickSrchEdit");
    click(centreOf(edit));
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    QTest::keyClicks(edit, QStringLiteral("WWW888"));
    const QRect r = *screenRect(edit);
    QImage shot;
    // The box is drawn on the screen after the event loop has run.
    ASSERT_TRUE(waitUntil([&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
        const QRgb back = shot.pixel(shot.width() - 4, shot.height() / 2);
        int standingOut = 0;
        for (int y = 2; y < shot.height() - 2; ++y)
            for (int x = 2; x < shot.width() / 2; ++x)
                if (distance(shot.pixel(x, y), back) >= 300)
                    ++standingOut;
        // Six characters give far more such pixels than the caret alone.
        return standingOut >= MinTextPixels;
    })) << "typed text hardly differs from the background";
}
