/*
 * Checks the form-level and button styles. Each Set...Style call is applied to a fresh StyledForm,
 * TitleBar or TBitBtn2, then read back through getters and, where the look matters, through a
 * grab. FitFormToMarker is checked with a name that matches nothing, a non-widget object, and
 * markers at two nesting depths.
 */
#include "controls/BitBtn2.h"
#include "controls/Mrvconstdef.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "platform/ui/StyledForm.h"
#include "platform/ui/TitleBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QTimer>

TEST(MrvStyles, TitleBarStyleOverridesTheFormsOwnLook)
{
    StyledForm form;
    TitleBar* bar = form.titleBar();
    // The bar starts with its own height and a white background, so the style's overrides can be
    // seen.
    bar->setSystemHeight(false);
    bar->setHeight(31);
    bar->setBackgroundColor(clWhite);
    form.setClientSize(200, 100);
    EXPECT_TRUE(SetTitleBarStyle(&form));
    EXPECT_EQ(bar->Height(), 35);
    // The client height stays 100 while the bar grows to 35, so the form itself grows.
    EXPECT_EQ(form.clientHeight(), 100);
    EXPECT_EQ(bar->BackgroundColor(), 0xA56110u);
    EXPECT_EQ(bar->ButtonBackgroundColor(), 0xA56110u);
    EXPECT_EQ(bar->ForegroundColor(), 0xFFFFFFu);
    EXPECT_EQ(bar->ButtonForegroundColor(), 0xFFFFFFu);
    EXPECT_EQ(bar->ButtonHoverBackgroundColor(), 0xCE7918u);
    EXPECT_EQ(bar->InactiveBackgroundColor(), 0xB58242u);
    EXPECT_EQ(bar->ButtonInactiveBackgroundColor(), 0xB58242u);
    EXPECT_EQ(bar->InactiveForegroundColor(), 0xD6BA94u);
    EXPECT_FALSE(bar->systemColors());
    EXPECT_FALSE(bar->systemButtons());

    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(bar->isActiveLook());
    const QImage active = form.grab().toImage();
    // Rows 1 to 35 hold the bar colour. TColor 0xA56110 reads as RGB 10 61 A5.
    EXPECT_EQ(active.pixel(5, 1), qRgb(0x10, 0x61, 0xA5));
    EXPECT_EQ(active.pixel(5, 35), qRgb(0x10, 0x61, 0xA5));
    EXPECT_NE(active.pixel(5, 36), qRgb(0x10, 0x61, 0xA5)); // the client area starts below 35 px
    // The close glyph is drawn in the title text colour.
    const QRect close = bar->buttonRect(TitleBar::CloseButton).translated(1, 1);
    // The glyph's top-left lies at the centre of the close button across and of the 35-pixel bar
    // down. That pixel and the one at (4, 4) are white, while (4, 0) is background.
    const QPoint glyph(close.left() + (TitleBar::ButtonWidth - TitleBar::GlyphSize) / 2,
                       close.top() + (35 - TitleBar::GlyphSize) / 2);
    EXPECT_EQ(active.pixel(glyph), qRgb(255, 255, 255));
    EXPECT_EQ(active.pixel(glyph + QPoint(4, 4)), qRgb(255, 255, 255));
    EXPECT_EQ(active.pixel(glyph + QPoint(4, 0)), qRgb(0x10, 0x61, 0xA5));
}

TEST(MrvStyles, ButtonStyles)
{
    struct Case {
        bool (*style)(TBitBtn2*);
        TColor font, face, enter, down;
    };
    const Case cases[] = {
        {SetBitBtnStyleBlue, 0x331A00, 0xFFFFFF, 0xF9DFBF, 0xF1B872},
        {SetBitBtnStyleRed, 0x000033, 0xFFFFFF, 0xE3E3FF, 0xB5B5FF},
        {SetBitBtnStyleGreen, 0x003300, 0xFFFFFF, 0xCFFFBF, 0x82FF57},
    };
    // The border and disabled font grey are shared by all three styles. The face colour must reach
    // the rendered face.
    for (const Case& c : cases) {
        TBitBtn2 b;
        b.resize(60, 48);
        EXPECT_TRUE(c.style(&b));
        EXPECT_EQ(b.font().family(), QStringLiteral("メイリオ"));
        EXPECT_EQ(b.GetFontColor(), c.font);
        EXPECT_EQ(b.GetColor(), c.face);
        EXPECT_EQ(b.GetMouseEnterColor(), c.enter);
        EXPECT_EQ(b.GetDownColor(), c.down);
        EXPECT_EQ(b.GetBorderColor(), 0x808080u);
        EXPECT_EQ(b.GetDisableFontColor(), 0x808080u);
        EXPECT_EQ(b.renderFace().pixel(5, 5), toQColor(c.face).rgb());
    }
    TBitBtn2 red;
    red.resize(60, 48);
    SetBitBtnStyleRed(&red);
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&red, &e);
    // Entering switches the face to the enter colour 0xE3E3FF, which is RGB FF E3 E3.
    EXPECT_EQ(red.renderFace().pixel(5, 5), qRgb(0xFF, 0xE3, 0xE3));
}

TEST(MrvStyles, FormAndPanelColours)
{
    StyledForm form;
    QWidget* panel = new QWidget(form.clientArea());
    panel->setGeometry(0, 0, 50, 20);
    EXPECT_TRUE(SetFormStyle(&form));
    EXPECT_TRUE(SetPanelStyle(panel));
    EXPECT_EQ(form.color(), 0xFEFEFEu);
    // Turning the form white afterwards leaves the styled panel at 0xFEFEFE. (10, 10) lies inside
    // the 50 × 20 panel and (100, 100) outside it.
    form.setColor(clWhite);
    form.show();
    const QImage client = form.clientArea()->grab().toImage();
    EXPECT_EQ(client.pixel(10, 10), qRgb(0xFE, 0xFE, 0xFE));
    EXPECT_EQ(client.pixel(100, 100), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(MrvStyles, FitFormToMarker)
{
    StyledForm form;
    form.setClientSize(400, 300);
    QWidget* marker = new QWidget(form.clientArea());
    marker->setObjectName(QStringLiteral("MarkPanel1"));
    marker->setGeometry(253, 283, 10, 10);
    QTimer* timer = new QTimer(&form);
    timer->setObjectName(QStringLiteral("ClockTimer"));

    // An unknown name and an object that is not a widget both return true without resizing.
    EXPECT_TRUE(FitFormToMarker(&form, QStringLiteral("NoSuchMarker")));
    EXPECT_TRUE(FitFormToMarker(&form, QStringLiteral("ClockTimer")));
    EXPECT_EQ(form.clientWidth(), 400);
    EXPECT_EQ(form.clientHeight(), 300);
    EXPECT_TRUE(FitFormToMarker(&form, QStringLiteral("MarkPanel1")));
    // The client is trimmed to the marker's left and top, 253 × 283, and the marker is hidden.
    EXPECT_EQ(form.clientWidth(), 253);
    EXPECT_EQ(form.clientHeight(), 283);
    EXPECT_TRUE(marker->isHidden());

    // A marker inside a panel gives its own Left and Top, not its place in the client area.
    QWidget* panel = new QWidget(form.clientArea());
    panel->setGeometry(40, 30, 300, 200);
    QWidget* inner = new QWidget(panel);
    inner->setObjectName(QStringLiteral("MarkPanel2"));
    inner->setGeometry(120, 90, 10, 10);
    EXPECT_TRUE(FitFormToMarker(&form, QStringLiteral("MarkPanel2")));
    EXPECT_EQ(form.clientWidth(), 120);
    EXPECT_EQ(form.clientHeight(), 90);
    EXPECT_TRUE(inner->isHidden());
}
