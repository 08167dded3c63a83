#include "platform/ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::string describe(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
           + std::to_string(r.y());
}

const QRect Hd(0, 0, 1280, 720);
const QRect Xga(0, 0, 1024, 768);
const QRect Wide(0, 0, 1600, 1000);
// A second screen right of the first, and one left of it.
const QRect RightScreen(1280, 0, 1920, 1080);
const QRect LeftScreen(-1920, 0, 1920, 1080);

WorkAreas only(QRect area)
{
    return {area, {area}};
}

struct Case {
    const char* name;
    std::optional<QPoint> place; // none: no place stored
    QSize size;
    QSize smallest;
    WorkAreas areas;
    QRect expected;
};

QSize none()
{
    return QSize(0, 0);
}

// Places, sizes and screens as stored settings and a user's screens give
// them; the main window is 1204x518 as designed, the record dialog 616x490.
TEST(WindowPlacement, TheWindowComesUpWhollyInsideTheWorkAreaOfAScreen)
{
    const QSize dialog(616, 490);
    const Case cases[] = {
        // Wholly inside: exactly as stored, on whichever screen.
        {"wholly inside", QPoint(100, 50), QSize(800, 600), none(), only(Hd), QRect(100, 50, 800, 600)},
        {"filling the area", QPoint(0, 0), QSize(1280, 720), none(), only(Hd), Hd},
        {"on a second screen that is still there", QPoint(1500, 100), QSize(800, 600), none(), {Hd, {Hd, RightScreen}},
         QRect(1500, 100, 800, 600)},
        {"on a second screen left of the primary", QPoint(-1000, 200), QSize(800, 600), none(), {Hd, {Hd, LeftScreen}},
         QRect(-1000, 200, 800, 600)},
        // Overflowing: moved the shortest way inside.
        {"the record dialog overflowing right and bottom", QPoint(980, 500), dialog, dialog, only(Hd),
         QRect(664, 230, 616, 490)},
        {"overflowing left and top", QPoint(-50, -10), QSize(300, 200), none(), only(Hd), QRect(0, 0, 300, 200)},
        {"overflowing the second screen's right edge", QPoint(2900, 100), QSize(800, 600), none(),
         {Hd, {Hd, RightScreen}}, QRect(2400, 100, 800, 600)},
        {"across two screens, most of it on the second", QPoint(1000, 100), QSize(800, 600), none(),
         {Hd, {Hd, RightScreen}}, QRect(1280, 100, 800, 600)},
        {"above a panel at the bottom", QPoint(100, 400), QSize(800, 600), none(), only(QRect(0, 0, 1280, 690)),
         QRect(100, 90, 800, 600)},
        // Larger than the work area: reduced to it, then moved inside.
        {"written on 1600x1000, shown on 1280x720", QPoint(30, 20), QSize(1550, 960), none(), only(Hd), Hd},
        {"written on 1600x1000, shown on 1024x768", QPoint(30, 20), QSize(1550, 960), none(), only(Xga), Xga},
        {"3840x2160 on 1600x1000", QPoint(100, 100), QSize(3840, 2160), none(), only(Wide), Wide},
        {"wider only", QPoint(500, 100), QSize(2000, 300), none(), only(Hd), QRect(0, 100, 1280, 300)},
        {"no smaller than its smallest size", QPoint(30, 20), QSize(1550, 960), QSize(1100, 400), only(Xga),
         QRect(0, 0, 1100, 768)},
        // A size fixed by design that is still larger stands at the area's
        // left or top edge.
        {"a fixed size larger than the area", QPoint(100, 100), QSize(700, 500), QSize(700, 500),
         only(QRect(0, 0, 640, 400)), QRect(0, 0, 700, 500)},
        {"a fixed size higher than the area", QPoint(100, 100), dialog, dialog, only(QRect(0, 0, 1024, 400)),
         QRect(100, 0, 616, 490)},
        // No screen holds the title bar: centred on the primary screen.
        {"on a second screen that is gone", QPoint(1500, 100), QSize(800, 600), none(), only(Hd),
         QRect(240, 60, 800, 600)},
        {"the caption part 10 px on the screen", QPoint(1270, 100), QSize(300, 200), none(), only(Hd),
         QRect(490, 260, 300, 200)},
        {"gone, larger than the primary screen", QPoint(5000, 4000), QSize(1550, 960), none(), only(Hd), Hd},
        {"gone, a fixed size larger than the primary screen", QPoint(5000, 4000), QSize(700, 500), QSize(700, 500),
         only(QRect(0, 0, 640, 400)), QRect(0, 0, 700, 500)},
        // No stored place (a first start): centred on the primary screen.
        {"a first start on a narrow screen", std::nullopt, QSize(1204, 518), none(), only(Xga),
         QRect(0, 125, 1024, 518)},
        {"a first start on a wide screen", std::nullopt, QSize(1204, 518), none(), only(Wide),
         QRect(198, 241, 1204, 518)},
        {"a first start on the primary of two", std::nullopt, QSize(1204, 518), none(), {Hd, {RightScreen, Hd}},
         QRect(38, 101, 1204, 518)},
        // The ends of the 32-bit range.
        {"the far right end", QPoint(INT_MAX, 10), QSize(800, 600), none(), only(Wide), QRect(400, 200, 800, 600)},
        {"the far ends", QPoint(INT_MIN, INT_MIN), QSize(INT_MAX, INT_MAX), none(), only(Wide), Wide},
        {"the far ends, a size to the far end", QPoint(INT_MAX, INT_MAX), QSize(INT_MAX, INT_MAX), none(), only(Wide),
         Wide},
        {"a huge size from the corner", QPoint(0, 0), QSize(100000, 100000), none(), only(Wide), Wide},
        // No screen at all: the stored place, where Qt can hold it.
        {"no screens", QPoint(30, 20), QSize(800, 600), none(), {}, QRect(30, 20, 800, 600)},
        {"no screens, past the range", QPoint(INT_MAX, 10), QSize(800, 600), none(), {}, QRect(0, 0, 800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = placeWindow({c.place, c.size, c.smallest, TitleBarShape{}}, c.areas);
        EXPECT_EQ(placed, c.expected) << describe(placed);
    }
}

// The reach of the title bar, at the edges: the caption part (the bar less
// its buttons) needs 48 x 16 px in a work area, a narrow one all of it.
TEST(WindowPlacement, ATitleBarWithinReachKeepsTheWindowOnItsScreen)
{
    const TitleBarShape closeOnly{31, 46};
    struct ReachCase {
        const char* name;
        QPoint place;
        QSize size;
        TitleBarShape bar;
        bool onItsScreen; // else centred
    };
    // 300 px wide: a caption part of 162 px with three buttons, 254 with one.
    const ReachCase cases[] = {
        {"48 px of the caption at the right edge", QPoint(1280 - 48, 100), QSize(300, 200), {}, true},
        {"47 px", QPoint(1280 - 47, 100), QSize(300, 200), {}, false},
        {"48 px at the left edge", QPoint(-114, 100), QSize(300, 200), {}, true},
        {"only the buttons on the screen", QPoint(-162, 100), QSize(300, 200), {}, false},
        {"48 px beside a single button", QPoint(-206, 100), QSize(300, 200), closeOnly, true},
        {"47 px beside a single button", QPoint(-207, 100), QSize(300, 200), closeOnly, false},
        {"16 rows of the bar below the top edge", QPoint(100, -19), QSize(300, 200), {}, true},
        {"15 rows", QPoint(100, -20), QSize(300, 200), {}, false},
        {"16 rows of a 31-px bar", QPoint(100, -15), QSize(300, 200), closeOnly, true},
        {"16 rows above the bottom edge", QPoint(100, 720 - 16), QSize(300, 200), {}, true},
        {"15 rows above the bottom edge", QPoint(100, 720 - 15), QSize(300, 200), {}, false},
        {"a narrow window wholly at the right edge", QPoint(1280 - 20, 100), QSize(20, 10), {}, true},
        {"a narrow window with a column off", QPoint(1280 - 19, 100), QSize(20, 10), {}, false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = placeWindow({c.place, c.size, QSize(0, 0), c.bar}, only(Hd));
        const QRect centred(QPoint((1280 - c.size.width()) / 2, (720 - c.size.height()) / 2), c.size);
        EXPECT_TRUE(Hd.contains(placed)) << describe(placed);
        if (c.onItsScreen)
            EXPECT_NE(placed, centred) << describe(placed);
        else
            EXPECT_EQ(placed, centred) << describe(placed);
    }
}

// The photo viewer fits itself to its photo: it takes the screen that holds
// most of it, and is moved and reduced into that screen's work area.
TEST(WindowPlacement, AWindowFittedIntoTheScreenHoldingMostOfIt)
{
    const QList<QRect> two{Hd, RightScreen};
    EXPECT_EQ(workAreaHoldingMostOf(QRect(1000, 100, 800, 600), two), RightScreen);
    EXPECT_EQ(workAreaHoldingMostOf(QRect(800, 100, 800, 600), two), Hd);
    EXPECT_EQ(workAreaHoldingMostOf(QRect(5000, 100, 800, 600), two), std::nullopt);
    EXPECT_EQ(workAreaHoldingMostOf(QRect(100, 100, 800, 600), {QRect(), Hd}), Hd);
    EXPECT_EQ(fittedInto(QRect(1000, 600, 400, 300), QSize(0, 0), Hd), QRect(880, 420, 400, 300));
    EXPECT_EQ(fittedInto(QRect(1000, 600, 2000, 300), QSize(0, 0), Hd), QRect(0, 420, 1280, 300));
    EXPECT_EQ(fittedInto(QRect(1000, 600, 2000, 300), QSize(1500, 0), Hd), QRect(0, 420, 1500, 300));
}

// A window framed by the window manager: its frame is what must lie inside,
// the client rectangle what is set. Margins as openbox draws them.
TEST(WindowPlacement, AFramedWindowIsFittedWithItsFrame)
{
    const QMargins openbox(1, 20, 1, 5);
    struct FrameCase {
        const char* name;
        QRect client;
        QMargins frame;
        QSize smallest;
        WorkAreas areas;
        QRect expected;
    };
    const FrameCase cases[] = {
        {"the frame fits: where it stands", QRect(190, 60, 1200, 800), openbox, QSize(), only(Wide),
         QRect(190, 60, 1200, 800)},
        {"the frame at the very edges", QRect(1, 20, 1278, 695), openbox, QSize(), only(Hd), QRect(1, 20, 1278, 695)},
        {"only the frame's title bar above the top", QRect(100, 10, 600, 400), openbox, QSize(), only(Hd),
         QRect(100, 20, 600, 400)},
        {"reduced to 1024x768, frame and all", QRect(0, 0, 1200, 800), openbox, QSize(), only(Xga),
         QRect(1, 20, 1022, 743)},
        {"only too high for 1280x720: as wide, moved up", QRect(30, 0, 1200, 800), openbox, QSize(), only(Hd),
         QRect(30, 20, 1200, 695)},
        {"fits only without its frame", QRect(0, 0, 1280, 720), openbox, QSize(), only(Hd), QRect(1, 20, 1278, 695)},
        {"no smaller than its smallest size", QRect(0, 0, 1200, 800), openbox, QSize(1100, 400), only(Xga),
         QRect(1, 20, 1100, 743)},
        {"not yet framed: the client alone", QRect(-50, 0, 1200, 800), QMargins(), QSize(), only(Hd),
         QRect(0, 0, 1200, 720)},
        {"on the second screen, which holds most of the frame", QRect(1000, 100, 1200, 800), openbox,
         QSize(), {Hd, {Hd, RightScreen}}, QRect(1281, 100, 1200, 800)},
        {"on no screen: onto the primary", QRect(5000, 100, 400, 300), openbox, QSize(), {Hd, {Hd, RightScreen}},
         QRect(1279 - 400, 100, 400, 300)},
        {"no screens at all: as it is", QRect(5000, 100, 400, 300), openbox, QSize(), {}, QRect(5000, 100, 400, 300)},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = framedWindowFitted(c.client, c.frame, c.smallest, c.areas);
        EXPECT_EQ(placed, c.expected) << describe(placed);
    }
}

} // namespace
