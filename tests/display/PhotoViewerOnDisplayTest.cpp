// The photo viewer on a real display: a photo larger than the screen opens a
// window that lies on the screen, closes by its close box and shows the photo
// at its own size in a scrolled view; a small photo gives a window of its size.
#include "DisplayTestSupport.h"

#include "platform/ui/TitleBar.h"
#include "platform/ui/WindowSystemPlace.h"
#include "tests/app/PhotoViewerSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

using namespace display;

namespace {

constexpr int WaitMs = 30000;
constexpr int WheelDown = 5;

// Every pixel of the picture has a colour of its own that names its place
// (up to 4096 x 4096): red and green the low bytes of x and y, blue their high
// nibbles.
QRgb colourAt(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) | ((y >> 8) << 4));
}

QPoint placeOf(QRgb c)
{
    return {qRed(c) | ((qBlue(c) & 0x0F) << 8), qGreen(c) | ((qBlue(c) >> 4) << 8)};
}

QImage codedPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = colourAt(x, y);
    }
    return picture;
}

// The place in the picture whose pixel the screen shows at the point.
QPoint pictureSpotShownAt(QPoint global)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return shot.isNull() ? QPoint(-1, -1) : placeOf(shot.pixel(0, 0));
}

std::string describe(QRect r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

// The close box of the form's title bar, on the screen.
std::optional<QRect> closeBoxOf(StyledForm& f)
{
    const std::optional<QRect> bar = screenRect(f.titleBar());
    if (!bar)
        return std::nullopt;
    return f.titleBar()->buttonRect(TitleBar::CloseButton).translated(bar->topLeft());
}

// Clicks the close box through the X server and waits until the viewer has ended.
void closeByCloseBox(StyledForm& f)
{
    const std::optional<QRect> box = closeBoxOf(f);
    ASSERT_TRUE(box);
    click(box->center());
    EXPECT_TRUE(waitUntil([&] { return f.isModalEnded(); }, WaitMs)) << "the close box did not close the viewer";
}

using PhotoViewerOnDisplay = PhotoViewerTest;

// A 4000 x 3000 photo, and the place and size that older runs stored for it.
TEST_F(PhotoViewerOnDisplay, APhotoLargerThanTheScreenIsScrolledAtItsOwnSizeInAWindowOnTheScreen)
{
    const QSize photo(4000, 3000);
    storePlace(QRect(200, 150, 4002, 3037));
    viewer.Image->SetPicture(codedPicture(photo));
    QRect shown;
    runner->expect(QStringLiteral("ImageForm"), [&](StyledForm& f) {
        ASSERT_TRUE(waitForPlace(&f, WaitMs)) << placeReport(&f);
        shown = *windowSystemGeometry(&f);
        const QRect area = f.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(shown)) << "window " << describe(shown) << ", screen's area " << describe(area);
        const std::optional<QRect> closeBox = closeBoxOf(f);
        ASSERT_TRUE(closeBox);
        EXPECT_TRUE(area.contains(*closeBox)) << "close box " << describe(*closeBox);

        auto* view = f.findChild<QScrollArea*>();
        ASSERT_NE(view, nullptr);
        const QSize viewport = view->viewport()->size();
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), photo.width() - viewport.width());
        EXPECT_EQ(view->verticalScrollBar()->maximum(), photo.height() - viewport.height());

        // Pixel for pixel: the screen shows the picture's own pixels, also
        // after the wheel scrolled it.
        const QPoint probe = screenRect(view->viewport())->topLeft() + QPoint(37, 23);
        auto shownSpotIsTheScrolledOne = [&] {
            return pictureSpotShownAt(probe)
                == QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()) + QPoint(37, 23);
        };
        EXPECT_TRUE(waitUntil(shownSpotIsTheScrolledOne, WaitMs)) << "picture not shown at its own size";
        click(probe, WheelDown);
        EXPECT_TRUE(waitUntil([&] { return view->verticalScrollBar()->value() > 0; }, WaitMs)) << "the wheel did not scroll";
        EXPECT_TRUE(waitUntil(shownSpotIsTheScrolledOne, WaitMs)) << "picture not shown at its own size after scrolling";

        closeByCloseBox(f);
    });
    viewer.showModal();
    EXPECT_EQ(storedPlace(), shown) << "stored " << describe(storedPlace());
}

// A photo that fits gives a window of exactly its size (title bar and 1-px
// border around it), without scroll bars; only a place that would put part of
// the window off the screen is moved onto it.
TEST_F(PhotoViewerOnDisplay, ASmallPhotoGivesAWindowOfItsSizeOnTheScreen)
{
    const QSize photo(640, 480);
    const QSize window(642, 517);
    struct Case {
        QPoint stored;
        QPoint opensAt;
    };
    const Case cases[] = {
        {{30, 40}, {30, 40}},
        {{1300, 800}, {1600 - 642, 1000 - 517}},
    };
    viewer.Image->SetPicture(codedPicture(photo));
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(QRect(c.stored, window)));
        storePlace(QRect(c.stored, QSize(4002, 3037)));
        QRect shown;
        runner->expect(QStringLiteral("ImageForm"), [&](StyledForm& f) {
            ASSERT_TRUE(waitForPlace(&f, WaitMs)) << placeReport(&f);
            shown = *windowSystemGeometry(&f);
            EXPECT_EQ(shown, QRect(c.opensAt, window)) << describe(shown);
            EXPECT_EQ(QSize(f.clientWidth(), f.clientHeight()), photo);
            auto* view = f.findChild<QScrollArea*>();
            ASSERT_NE(view, nullptr);
            EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(view->verticalScrollBar()->isVisible());
            const QPoint corner = screenRect(view->viewport())->bottomRight();
            EXPECT_TRUE(waitUntil([&] { return pictureSpotShownAt(corner) == QPoint(639, 479); }, WaitMs))
                << "the picture's last pixel is not at the client area's corner";
            closeByCloseBox(f);
        });
        viewer.showModal();
        EXPECT_EQ(storedPlace(), shown) << "stored " << describe(storedPlace());
    }
}

} // namespace
