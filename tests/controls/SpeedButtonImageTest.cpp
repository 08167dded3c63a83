/*
 * Tests how TSpeedButton2 paints its face, frame and glyph when hovered, pressed, disabled or
 * grouped. It also covers how TButtonEx passes special keys to an OnKeyDown handler and how
 * TImageControl places, loads and frames a picture. The speed button tests share a fixture whose
 * colours differ per state, so a grabbed pixel tells the states apart.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTemporaryDir>
#include <QTest>

#include "EditTestSupport.h"
#include "controls/ButtonEx.h"
#include "controls/ImageControl.h"
#include "controls/SpeedButton2.h"

namespace {

void sendEnter(QWidget* w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

void sendLeave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

struct SpeedFixture : ::testing::Test {
    ActiveHost host;
    // Declared after host, so the window exists when the button is created as its child. The
    // window deletes it.
    TSpeedButton2* button = new TSpeedButton2(&host.window);
    SpeedFixture()
    {
        button->setGeometry(10, 10, 60, 24);
        button->show();
        button->SetColor(0xFFFFFF);
        button->SetMouseEnterColor(0xF7E7C6);
        button->SetDownColor(0x0000FF);
        button->SetMouseDownColor(0x00FF00);
    }
    // The face is sampled at (3, 3), inside the frame, and the frame at (0, 0).
    TColor face() { return pixelAt(*button, 3, 3); }
    TColor frame() { return pixelAt(*button, 0, 0); }
};

} // namespace

TEST_F(SpeedFixture, FaceFollowsPointerPressAndDown)
{
    EXPECT_EQ(face(), 0xFFFFFFu);
    // 0xC0C0C0 is the border the fixture leaves unset.
    EXPECT_EQ(frame(), 0xC0C0C0u);
    sendEnter(button);
    EXPECT_EQ(face(), 0xF7E7C6u);
    EXPECT_EQ(frame(), 0x000000u);   // DownBorderColor is black until set
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(face(), 0x00FF00u);
    // The pointer leaves while the button is held: no longer the pressed colour.
    sendLeave(button);
    EXPECT_EQ(face(), 0xFFFFFFu);
    QTest::mouseRelease(button, Qt::LeftButton);
}

TEST_F(SpeedFixture, DisabledUnderThePointer)
{
    QImage glyph(6, 6, QImage::Format_RGB32);
    glyph.fill(QColor(0, 0, 255));
    glyph.setPixelColor(0, 5, QColor(1, 2, 3));
    button->SetBitmap(glyph);
    button->SetEnabled(false);
    sendEnter(button);
    // A disabled button ignores the enter, so the face keeps its normal colour.
    EXPECT_EQ(button->FaceColor(), 0xFFFFFFu);
    const QRect area(1, 1, 58, 22);
    // Scans the interior inside the 1-pixel frame of the 60 × 24 button for an exact colour.
    auto holds = [&](TColor c) {
        const QImage image = button->grab().toImage();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (fromQColor(image.pixelColor(x, y)) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(holds(0xFF0000));   // the normal glyph while DisableBitmap is empty
    // A disabled bitmap, once set, replaces the blue glyph (0xFF0000 in TColor order) with grey.
    QImage grey(6, 6, QImage::Format_RGB32);
    grey.fill(QColor(0x44, 0x44, 0x44));
    grey.setPixelColor(0, 5, QColor(1, 2, 3));
    button->SetDisableBitmap(grey);
    EXPECT_FALSE(holds(0xFF0000));
    EXPECT_TRUE(holds(0x444444));
}

TEST_F(SpeedFixture, GroupsKeepOneDownAndMayAllowAllUp)
{
    auto* second = new TSpeedButton2(&host.window);
    second->setGeometry(80, 10, 60, 24);
    second->show();
    button->SetGroupIndex(1);
    second->SetGroupIndex(1);
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->Down());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(button->Down());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->Down());   // one stays down
    // AllowAllUp set on one button shows on the other, so the group shares it. The down button can
    // now be clicked up.
    button->SetAllowAllUp(true);
    EXPECT_TRUE(second->AllowAllUp());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(second->Down());
    // Only the first click was on button, so OnClick ran once.
    EXPECT_EQ(clicks, 1);
    // Without a group a button never stays down.
    auto* single = new TSpeedButton2(&host.window);
    single->SetDown(true);
    EXPECT_FALSE(single->Down());
}

TEST(ButtonEx, SpecialKeysOnlyWithAKeyDownHandler)
{
    ActiveHost host;
    auto* button = new TButtonEx(&host.window);
    auto* next = new TButtonEx(&host.window);
    button->show();
    next->show();
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());   // no handler: Tab moves the focus
    std::vector<int> keys;
    button->OnKeyDown = [&](QObject*, int& key, TShiftState) { keys.push_back(key); };
    button->setFocus(Qt::TabFocusReason);
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Down})
        QTest::keyClick(button, k);
    EXPECT_TRUE(button->hasFocus());
    // Keys reach the handler as Windows virtual key codes: Tab 9, Return 13, Escape 27, Left 37,
    // Down 40.
    EXPECT_EQ(keys, (std::vector<int>{9, 13, 27, 37, 40}));
    EXPECT_FALSE(next->WantsSpecialKey(VK_TAB));
    EXPECT_TRUE(button->WantsSpecialKey(VK_EXECUTE));
    EXPECT_FALSE(button->WantsSpecialKey('A'));
    // The handler refers to keys, which is destroyed before host and its buttons, so the handler
    // is removed first.
    button->OnKeyDown = nullptr;
}

TEST(ImageControl, PlacementByZoomCentreAndProportion)
{
    TImageControl control;
    control.resize(300, 300);
    control.SetGraphic(QImage(400, 300, QImage::Format_RGB32));
    control.SetZoom(50);
    // Zoom 50 halves 400 × 300 to 200 × 150. Centred in 300 × 300 it moves to (50, 75).
    EXPECT_EQ(control.PictureRect(), GdiRect(0, 0, 200, 150));
    control.SetCenter(true);
    EXPECT_EQ(control.PictureRect(), GdiRect(50, 75, 250, 225));
    control.SetCenter(false);
    control.SetZoom(100);
    control.SetProportional(true);
    control.resize(200, 200);
    // Fitting into 200 × 200 scales 400 × 300 by 0.5. A 100 × 100 picture is not enlarged.
    EXPECT_EQ(control.PictureRect(), GdiRect(0, 0, 200, 150));
    control.SetGraphic(QImage(100, 100, QImage::Format_RGB32));
    EXPECT_EQ(control.PictureRect(), GdiRect(0, 0, 100, 100));
    control.SetCenter(true);
    EXPECT_EQ(control.PictureRect(), GdiRect(50, 50, 150, 150));
    control.SetZoom(0);
    control.SetZoom(1000);
    // 1000 is not kept; the zoom reads 100 afterwards.
    EXPECT_EQ(control.Zoom(), 100);
    // Huge pictures keep their proportions without overflow.
    control.SetCenter(false);
    control.SetGraphic(QImage(60000, 40000, QImage::Format_Mono));
    // Fitting to width 200 gives height 40000 × 200 / 60000 = 133.
    EXPECT_EQ(control.PictureRect(), GdiRect(0, 0, 200, 133));
}

TEST(ImageControl, LoadingAndClearing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.png");
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    ASSERT_TRUE(image.save(path));
    TImageControl control;
    control.resize(40, 40);
    EXPECT_TRUE(control.LoadFromFile(path));
    EXPECT_EQ(control.FileName(), path);
    ASSERT_NE(control.Picture(), nullptr);
    // Red saved as QColor(255, 0, 0) reads back as TColor 0x0000FF.
    EXPECT_EQ(fromQColor(control.grab().toImage().pixelColor(5, 5)), 0x0000FFu);
    EXPECT_FALSE(control.LoadFromFile(dir.filePath("missing.png")));
    // A failed load clears both the picture and the file name.
    EXPECT_EQ(control.Picture(), nullptr);
    EXPECT_EQ(control.FileName(), "");
    EXPECT_TRUE(control.SetGraphic(image));
    EXPECT_EQ(control.FileName(), "");
    EXPECT_TRUE(control.Clear());
    EXPECT_EQ(control.Picture(), nullptr);
}

TEST(ImageControl, FrameWithItsPen)
{
    TImageControl control;
    control.resize(30, 20);
    TPen pen;
    pen.Color = 0x0000FF;
    control.SetPen(pen);
    control.SetBorderDraw(true);
    const QImage image = control.grab().toImage();
    // The frame covers the outermost pixels (0, 0) and (29, 19). The interior pixel (5, 5) is not
    // frame.
    EXPECT_EQ(fromQColor(image.pixelColor(0, 0)), 0x0000FFu);
    EXPECT_EQ(fromQColor(image.pixelColor(29, 19)), 0x0000FFu);
    EXPECT_NE(fromQColor(image.pixelColor(5, 5)), 0x0000FFu);
}
