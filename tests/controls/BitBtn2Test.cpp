/*
 * Tests TBitBtn2 across placement arithmetic, defaults, face colour under hover, press and
 * drag-out, mouse handler callbacks, picture transparency, disabled rendering, the focus frame and
 * Escape routing in a modal form. Most assertions read pixels from renderFace, so they depend on
 * the colour properties set on the button and on converting TColor through toQColor. Hover is
 * driven by synthetic enter and leave events sent straight to the widget instead of a real cursor.
 */
#include "controls/BitBtn2.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StyledForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Converts through the same toQColor the control uses, so expected pixels match whatever byte
// order TColor has.
QRgb rgbOf(TColor c)
{
    return toQColor(c).rgb();
}

// Fills the picture with the transparent colour and draws one ink line across the middle row, two
// pixels in from each side; for 20x16 that is x 2 to 17 at y 8.
QImage glyph(int w, int h, QRgb transparent, QRgb ink)
{
    QImage g(w, h, QImage::Format_RGB32);
    g.fill(transparent);
    for (int x = 2; x < w - 2; ++x)
        g.setPixel(x, h / 2, ink);
    return g;
}

// Hover state changes without moving the real cursor, since the event goes directly to the widget.
void enter(QWidget* w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// Scans every pixel and stops at the first match.
bool containsColour(const QImage& img, QRgb c)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c)
                return true;
    return false;
}

} // namespace

TEST(TBitBtn2, PlacementOfPictureAndCaption)
{
    const GdiRect r(0, 0, 60, 48);
    // With bb2Top and spacing 0, the 27x23 picture and 26x18 caption stack into a block 41 high in
    // 48, so the top is (48-41)/2=3; picture x is (60-27)/2=16, caption x (60-26)/2=17 and caption
    // y 3+23=26.
    const BitBtn2Placement top = placeBitBtn2Face(r, bb2Top, 0, QSize(27, 23), QSize(26, 18), true);
    EXPECT_EQ(top.picture, QPoint(16, 3));
    EXPECT_EQ(top.caption, QPoint(17, 26));
    // bb2Left reserves the spacing also for an empty caption.
    const BitBtn2Placement left = placeBitBtn2Face(r, bb2Left, 4, QSize(16, 16), QSize(0, 14), false);
    EXPECT_EQ(left.picture, QPoint((60 - 16) / 2 - 2, 16));
    // A caption wider than the button starts left of it.
    const BitBtn2Placement wide = placeBitBtn2Face(GdiRect(0, 0, 40, 20), bb2Top, 0, QSize(10, 10), QSize(80, 12), true);
    EXPECT_EQ(wide.caption.x(), -20);
    EXPECT_EQ(wide.picture.x(), 15);
}

TEST(TBitBtn2, InitialValues)
{
    TBitBtn2 b;
    EXPECT_EQ(b.GetColor(), 0xFFFFFFu);
    EXPECT_EQ(b.GetBorderColor(), 0x808080u);
    EXPECT_EQ(b.GetDisableFontColor(), 0x808080u);
    EXPECT_EQ(b.GetMouseEnterColor(), 0xF7E7C6u);
    // The default down colour is clBtnFace, which the face test reads back as 0xF0F0F0.
    EXPECT_EQ(b.GetDownColor(), clBtnFace);
    EXPECT_EQ(b.GetSpacing(), 4);
    EXPECT_EQ(b.GetLayout(), bb2Left);
    EXPECT_TRUE(b.GetEnabled());
    EXPECT_TRUE(b.GetCaption().isEmpty());
}

TEST(TBitBtn2, FaceColourFollowsPointerAndPress)
{
    TBitBtn2 b;
    b.resize(60, 48);
    b.show();
    QSignalSpy clicks(&b, &QAbstractButton::clicked);
    // Samples (5,5), inside the frame, to read the fill colour.
    auto face = [&] { return b.renderFace().pixel(5, 5); };
    EXPECT_EQ(face(), rgbOf(0xFFFFFF));
    enter(&b);
    EXPECT_EQ(face(), rgbOf(0xF7E7C6));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(face(), qRgb(0xF0, 0xF0, 0xF0)); // DownColor clBtnFace
    leave(&b);
    EXPECT_EQ(face(), rgbOf(0xFFFFFF));
    // The press began inside, but releasing at 200,200, outside the 60x48 button, emits no click.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicks.count(), 0); // released outside: no click
    enter(&b);
    EXPECT_EQ(face(), rgbOf(0xF7E7C6));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);

    // Dragging out with the button held leaves at once; coming back is hover, not pressed.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(face(), qRgb(0xF0, 0xF0, 0xF0));
    // A move with the left button held to x=100, past the 60-pixel width, clears the hot state at
    // once and the fill reverts to normal.
    QMouseEvent out(QEvent::MouseMove, QPointF(100, 10), b.mapToGlobal(QPointF(100, 10)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &out);
    EXPECT_FALSE(b.isHot());
    EXPECT_EQ(face(), rgbOf(0xFFFFFF));
    QMouseEvent back(QEvent::MouseMove, QPointF(10, 10), b.mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // Coming back shows the hover colour rather than the down colour, yet the later release over
    // the button still counts as a click.
    QApplication::sendEvent(&b, &back);
    EXPECT_EQ(face(), rgbOf(0xF7E7C6));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 2); // the native button clicks on a release over it
}

TEST(TBitBtn2, MouseEventsReachTheirHandlers)
{
    TBitBtn2 b;
    b.resize(40, 20);
    b.show();
    std::vector<std::string> log;
    b.OnMouseEnter = [&](QObject*) { log.push_back("enter"); };
    b.OnMouseLeave = [&](QObject*) { log.push_back("leave"); };
    b.OnMouseDown = [&](QObject*, TMouseButton btn, TShiftState s, int x, int y) {
        log.push_back("down " + std::to_string(btn) + " " + std::to_string(s) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    };
    b.OnMouseUp = [&](QObject*, TMouseButton btn, TShiftState s, int x, int y) {
        log.push_back("up " + std::to_string(btn) + " " + std::to_string(s & ssShift) + " " + std::to_string(x) +
                      "," + std::to_string(y));
    };
    enter(&b);
    QTest::mousePress(&b, Qt::RightButton, Qt::ShiftModifier, QPoint(3, 4));
    QTest::mouseRelease(&b, Qt::RightButton, Qt::ShiftModifier, QPoint(6, 7));
    leave(&b);
    // OnMouseDown logs the full shift state, 17 here, while OnMouseUp logs only the ssShift bit;
    // the right button reports as 1, and coordinates are widget-local.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down 1 17 3,4", "up 1 1 6,7", "leave"}));
    EXPECT_FALSE(b.isPressedDown()); // only the left button presses the face
}

TEST(TBitBtn2, PictureWithTransparentColourAndDisabledLook)
{
    TBitBtn2 b;
    b.resize(60, 48);
    b.SetLayout(bb2Top);
    b.SetSpacing(0);
    const QRgb magenta = qRgb(255, 0, 255);
    const QRgb ink = qRgb(0, 0, 0x80);
    b.SetBitmap(glyph(20, 16, magenta, ink));
    // Reports the glyph's transparent colour as a TColor; magenta reads the same in either byte
    // order.
    EXPECT_EQ(TBitBtn2::GetTransparentColor(b.GetBitmap()), 0xFF00FFu);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    b.setFont(f);
    b.SetCaption(QStringLiteral("入庫"));
    b.SetFontColor(0x000033);

    QImage face = b.renderFace();
    EXPECT_FALSE(containsColour(face, magenta)); // the transparent colour takes the face colour
    EXPECT_TRUE(containsColour(face, ink));

    int notified = 0;
    bool last = true;
    b.OnUpdateEnable = [&](QObject*, bool on) { ++notified; last = on; };
    b.SetEnabled(false);
    b.SetEnabled(false); // the same value still notifies
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(last);
    EXPECT_FALSE(b.isEnabled());
    face = b.renderFace();
    EXPECT_TRUE(containsColour(face, ink)); // no DisableBitmap: the normal picture
    bool greyText = false;
    // Rows 26 to 47 are scanned for a grey pixel between 0x80 and 199, which shows the disabled
    // caption is not drawn in its 0x000033 font colour.
    for (int y = 26; y < 48; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb p = face.pixel(x, y);
            greyText |= qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 200 && qRed(p) >= 0x80;
        }
    EXPECT_TRUE(greyText);

    const QRgb disabledInk = qRgb(0x40, 0x40, 0x40);
    // Once a DisableBitmap is set, the disabled face draws it and the normal ink no longer
    // appears.
    b.SetDisableBitmap(glyph(20, 16, magenta, disabledInk));
    face = b.renderFace();
    EXPECT_TRUE(containsColour(face, disabledInk));
    EXPECT_FALSE(containsColour(face, ink));
}

TEST(TBitBtn2, FrameAndFocusFrame)
{
    StyledForm form;
    TBitBtn2* b = new TBitBtn2(form.clientArea());
    // The button sits in a shown form so it can take focus; renderFace then includes the focus
    // frame.
    b->setGeometry(10, 10, 60, 48);
    form.show();
    QApplication::setActiveWindow(&form);
    b->setFocus();
    ASSERT_TRUE(b->hasFocus());
    const QImage face = b->renderFace();
    const QRgb border = rgbOf(0x808080), white = rgbOf(0xFFFFFF);
    // The border colour is on the outer edge, white is at inset 1 and the focus frame at inset 2;
    // (3,2) being white shows the focus frame is not a solid line.
    EXPECT_EQ(face.pixel(0, 0), border);
    EXPECT_EQ(face.pixel(59, 47), border);
    EXPECT_EQ(face.pixel(1, 1), white);
    EXPECT_EQ(face.pixel(2, 2), border);
    EXPECT_EQ(face.pixel(3, 2), white);
    EXPECT_EQ(face.pixel(57, 3), border);
    b->clearFocus();
    // Without focus, the inset-2 pixel is white.
    EXPECT_EQ(b->renderFace().pixel(2, 2), white);
}

TEST(TBitBtn2, CaptionMakesNoShortcutAndEscClicksTheCancelButton)
{
    StyledForm form;
    form.setObjectName(QStringLiteral("Dialog"));
    TBitBtn2* cancel = new TBitBtn2(form.clientArea());
    cancel->SetCaption(QStringLiteral("ｷｬﾝｾﾙ(&C)"));
    // The caption is kept out of the QAbstractButton text, so its ampersand registers no shortcut.
    EXPECT_TRUE(cancel->text().isEmpty());
    // SetCancel makes this the form's cancel button, which is what Escape clicks.
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    EXPECT_EQ(form.cancelButton(), cancel);
    int clicks = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++clicks; });
    ScriptedModalRunner runner;
    runner.expect(QStringLiteral("Dialog"), [&](StyledForm& f) { QTest::keyClick(&f, Qt::Key_Escape); });
    // Escape clicks exactly once, and the modal result comes from the button's ModalResult.
    EXPECT_EQ(form.showModal(), mrCancel);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(runner.failures().isEmpty());
}
