// The photo viewer's window for pictures of every size: the picture keeps its
// own size, the window stays within the screen's free area and scrolls the
// rest.
#include "platform/ui/TitleBar.h"
#include "tests/app/PhotoViewerSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

namespace {

std::string describe(QRect r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

// In each direction the picture either shows whole, in a view of exactly its
// size, or the window spans the free area and the view scrolls over exactly
// the rest of the picture.
void expectPictureAtItsOwnSize(TImageForm& f, QSize picture, QRect area)
{
    auto* view = f.findChild<QScrollArea*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(f.Image->size(), picture);
    const QSize viewport = view->viewport()->size();
    struct Direction {
        const char* name;
        int picture, viewport, window, area;
        QScrollBar* bar;
    };
    const Direction directions[] = {
        {"across", picture.width(), viewport.width(), f.width(), area.width(), view->horizontalScrollBar()},
        {"down", picture.height(), viewport.height(), f.height(), area.height(), view->verticalScrollBar()},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        if (d.bar->isVisibleTo(&f)) {
            EXPECT_EQ(d.window, d.area);
            EXPECT_EQ(d.bar->maximum(), d.picture - d.viewport);
        } else {
            EXPECT_EQ(d.viewport, d.picture);
        }
    }
}

TEST_F(PhotoViewerTest, ThePictureKeepsItsSizeInAWindowWithinTheScreensFreeArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize frame(2, 2 + viewer.titleBar()->Height());
    const QSize most = area.size() - frame; // the largest client area
    const QPoint corner = area.topLeft();
    struct Case {
        const char* name;
        QSize picture;
        std::optional<QRect> stored;
        QPoint opensAt;
        bool across, down; // the scroll bars shown
    };
    const Case cases[] = {
        // First, while nothing is stored yet. The vertical scroll bar takes
        // room that the picture's width needs.
        {"as wide as the area and taller", QSize(most.width(), most.height() + 100), std::nullopt, corner, true,
         true},
        {"larger both ways, huge size stored by an older run", most + QSize(3000, 2000),
         QRect(corner + QPoint(200, 150), most + QSize(3002, 2037)), corner, true, true},
        {"wider", QSize(most.width() + 500, 100), QRect(corner + QPoint(50, 60), QSize(10, 10)),
         corner + QPoint(0, 60), true, false},
        {"taller", QSize(100, most.height() + 500), QRect(corner + QPoint(50, 60), QSize(10, 10)),
         corner + QPoint(50, 0), false, true},
        {"the size of the area", most, QRect(corner + QPoint(5, 5), QSize(10, 10)), corner, false, false},
        {"small, stored partly off the screen", QSize(200, 100),
         QRect(area.bottomRight() - QPoint(100, 50), QSize(202, 137)),
         area.bottomRight() - QPoint(201, 136), false, false},
        {"small, stored without a size", QSize(200, 100), QRect(corner + QPoint(50, 60), QSize(0, 0)),
         corner + QPoint(50, 60), false, false},
        {"small, stored left of the screen", QSize(200, 100), QRect(corner - QPoint(100, 0), QSize(4002, 3037)),
         corner, false, false},
        // 15 rows of the title bar on the screen are not within reach.
        {"small, stored left and above the screen", QSize(200, 100),
         QRect(corner - QPoint(100, 20), QSize(4002, 3037)),
         corner + QPoint((area.width() - 202) / 2, (area.height() - 137) / 2), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        viewer.Image->SetPicture(picture);
        if (c.stored)
            storePlace(*c.stored);
        QRect shown;
        runner->expect(QStringLiteral("ImageForm"), [&](StyledForm& f) {
            shown = f.geometry();
            EXPECT_TRUE(area.contains(shown)) << describe(shown) << " outside " << describe(area);
            EXPECT_EQ(shown.topLeft(), c.opensAt) << describe(shown);
            auto* view = f.findChild<QScrollArea*>();
            ASSERT_NE(view, nullptr);
            // The view shows or hides its scroll bars once the event loop runs.
            auto bars = [&] {
                return std::pair(view->horizontalScrollBar()->isVisibleTo(&f), view->verticalScrollBar()->isVisibleTo(&f));
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return bars() == std::pair(c.across, c.down); }, 20000))
                << "scroll bars across, down: " << bars().first << ", " << bars().second;
            expectPictureAtItsOwnSize(viewer, c.picture, area);
            QTest::keyClick(&f, Qt::Key_Escape);
        });
        EXPECT_EQ(viewer.showModal(), mrCancel);
        EXPECT_EQ(storedPlace(), shown) << describe(storedPlace());
    }
}

// The viewer is reused: a small picture after a large one gives a window of
// the small picture's size again, without scroll bars.
TEST_F(PhotoViewerTest, ASmallPictureAfterALargeOneGivesTheWindowOfItsSize)
{
    for (QSize size : {QSize(5000, 4000), QSize(320, 240)}) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        viewer.Image->SetPicture(picture);
        storePlace(QRect(40, 30, 1, 1));
        runner->expect(QStringLiteral("ImageForm"), [&](StyledForm& f) { f.setModalResult(mrCancel); });
        viewer.showModal();
    }
    EXPECT_EQ(storedPlace(), QRect(40, 30, 322, 240 + 2 + viewer.titleBar()->Height()));
    auto* view = viewer.findChild<QScrollArea*>();
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
}

// A window the user makes larger than its picture shows the picture stretched
// over the whole view, without scroll bars.
TEST_F(PhotoViewerTest, AWindowMadeLargerThanThePictureStretchesIt)
{
    QImage picture(QSize(200, 100), QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    viewer.Image->SetPicture(picture);
    storePlace(QRect(40, 30, 1, 1));
    runner->expect(QStringLiteral("ImageForm"), [&](StyledForm& f) {
        auto* view = f.findChild<QScrollArea*>();
        ASSERT_NE(view, nullptr);
        f.resize(f.size() + QSize(150, 90));
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.Image->size() == QSize(350, 190); }, 20000))
            << viewer.Image->width() << "x" << viewer.Image->height();
        EXPECT_EQ(view->viewport()->size(), QSize(350, 190));
        EXPECT_FALSE(view->horizontalScrollBar()->isVisibleTo(&f));
        EXPECT_FALSE(view->verticalScrollBar()->isVisibleTo(&f));
        f.setModalResult(mrCancel);
    });
    viewer.showModal();
}

} // namespace
