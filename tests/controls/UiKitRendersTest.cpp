/*
 * Checks the UI kit renders by probing single pixels and small areas of each named image, and
 * checks that writing them to a folder produces PNG files. Each test asks one render function for
 * its images, indexes them by name with byName, then tests colours at fixed coordinates with exact
 * equality, with contains for "some pixel has this colour", or with darkest for the lowest grey
 * level in an area. The probe coordinates follow the layout the renders produce: a 35-pixel title
 * strip, a one-pixel frame on each side, and buttons and panels at fixed offsets.
 */
#include "UiKitRenders.h"

#include "platform/ui/StyledForm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>

namespace {

// Takes the vector by value and copies each image into the map; a later render with the same name
// replaces an earlier one, and asking the map for a missing name yields a null QImage.
std::map<QString, QImage> byName(std::vector<UiKitRender> renders)
{
    std::map<QString, QImage> m;
    for (UiKitRender& r : renders)
        m[r.name] = r.image;
    return m;
}

// Both rectangle bounds are inclusive, since QRect::right() and bottom() are the last pixel, not
// one past it; stops at the first exact match.
bool contains(const QImage& img, const QRect& area, QRgb c)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) == c)
                return true;
    return false;
}

// Answers 255 for an empty rectangle; qGray weighs the three channels, so a mid-grey caption pixel
// gives about 0x80.
int darkest(const QImage& img, const QRect& area)
{
    int d = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            d = std::min(d, qGray(img.pixel(x, y)));
    return d;
}

const QRgb TitleBlue = qRgb(0x10, 0x61, 0xA5);
const QRgb Border = qRgb(0x80, 0x80, 0x80);

} // namespace

TEST(UiKitRenders, TitleBars)
{
    auto r = byName(renderTitleBars());
    const QImage& active = r[QStringLiteral("title_bar_active")];
    // 35 is the title strip height, also used for the client offset in MessageBoxes, and 2 is the
    // left and right or top and bottom frame, so the 40-pixel client area starts at row 36.
    ASSERT_EQ(active.size(), QSize(362, 40 + 35 + 2));
    // Every row from 0 to 35 at x = 3 is title colour, so the strip runs over the top frame row
    // too; row 36 is already the client background.
    for (int y = 0; y <= 35; ++y)
        EXPECT_EQ(active.pixel(3, y), TitleBlue) << y;
    EXPECT_EQ(active.pixel(3, 36), qRgb(0xFE, 0xFE, 0xFE));
    EXPECT_TRUE(contains(active, QRect(8, 1, 150, 35), qRgb(255, 255, 255))); // caption text

    const QImage& inactive = r[QStringLiteral("title_bar_inactive")];
    EXPECT_EQ(inactive.pixel(3, 10), qRgb(0x42, 0x82, 0xB5));
    EXPECT_FALSE(contains(inactive, QRect(8, 1, 150, 35), qRgb(255, 255, 255)));

    const QImage& hover = r[QStringLiteral("title_bar_close_hover")];
    // x = 362 - 1 - 40 = 321 lies inside the rightmost button; 46 pixels further left, at x = 275,
    // is the next button, which must keep the plain title colour.
    EXPECT_EQ(hover.pixel(362 - 1 - 40, 5), qRgb(0x18, 0x79, 0xCE));
    EXPECT_EQ(hover.pixel(362 - 1 - 46 - 40, 5), TitleBlue); // the maximise button is not hot

    const QImage& dialog = r[QStringLiteral("title_bar_dialog")];
    EXPECT_EQ(dialog.width(), 246);
}

TEST(UiKitRenders, ButtonStylesAndStates)
{
    auto r = byName(renderButtons());
    struct Case { const char* style; QRgb normal, hover, pressed; };
    // Each style's fill as seen at (3, 3), just inside the one-pixel border and the two-pixel gap
    // where the focus frame would go.
    const Case cases[] = {
        {"plain", qRgb(255, 255, 255), qRgb(0xC6, 0xE7, 0xF7), qRgb(0xF0, 0xF0, 0xF0)},
        {"blue", qRgb(255, 255, 255), qRgb(0xBF, 0xDF, 0xF9), qRgb(0x72, 0xB8, 0xF1)},
        {"red", qRgb(255, 255, 255), qRgb(0xFF, 0xE3, 0xE3), qRgb(0xFF, 0xB5, 0xB5)},
        {"green", qRgb(255, 255, 255), qRgb(0xBF, 0xFF, 0xCF), qRgb(0x57, 0xFF, 0x82)},
    };
    for (const Case& c : cases) {
        const QString base = QStringLiteral("button_%1_").arg(QString::fromLatin1(c.style));
        const QImage& normal = r[base + QStringLiteral("normal")];
        ASSERT_EQ(normal.size(), QSize(60, 48)) << c.style;
        EXPECT_EQ(normal.pixel(3, 3), c.normal) << c.style;
        // Corners (0, 0) and (59, 47) are the outer border of the 60 x 48 button in every state.
        EXPECT_EQ(normal.pixel(0, 0), Border);
        EXPECT_EQ(normal.pixel(59, 47), Border);
        EXPECT_EQ(normal.pixel(2, 2), c.normal); // no focus frame
        EXPECT_TRUE(contains(normal, QRect(17, 13, 27, 23), TitleBlue)); // the picture at (17, 3)+
        EXPECT_FALSE(contains(normal, normal.rect(), qRgb(255, 0, 255))); // transparent colour replaced
        EXPECT_EQ(r[base + QStringLiteral("hover")].pixel(3, 3), c.hover) << c.style;
        EXPECT_EQ(r[base + QStringLiteral("pressed")].pixel(3, 3), c.pressed) << c.style;
        const QImage& focused = r[base + QStringLiteral("focused")];
        // The focus frame lies on the ring two pixels in; (3, 2) is still fill colour, so only
        // that ring changes.
        EXPECT_EQ(focused.pixel(2, 2), Border);
        EXPECT_EQ(focused.pixel(3, 2), c.normal);
        EXPECT_EQ(focused.pixel(57, 45), Border);
        const QImage& disabled = r[base + QStringLiteral("disabled")];
        // The caption turns DisableFontColor (grey); enabled it is the darker font colour.
        EXPECT_NEAR(darkest(disabled, QRect(10, 26, 40, 20)), 0x80, 8) << c.style;
        // Together with the previous check, this tells the disabled caption (grey near 0x80,
        // within 8) from the enabled one (darker than 0x60) in the same 40 x 20 area below the
        // picture.
        EXPECT_LT(darkest(normal, QRect(10, 26, 40, 20)), 0x60) << c.style;
        EXPECT_TRUE(contains(disabled, QRect(17, 3, 27, 23), TitleBlue));
    }
}

TEST(UiKitRenders, MessageBoxes)
{
    auto r = byName(renderMessageBoxes());
    // Top-left of the client area: inside the frame and below the 35-pixel title strip.
    const QPoint client(StyledForm::BorderWidth, StyledForm::BorderWidth + 35);
    const QPoint icon = client + QPoint(16, 40);
    struct Case { const char* name; QPoint iconProbe; QRgb iconColour; bool yesButton; };
    const Case cases[] = {
        {"msgbox_error", icon + QPoint(4, 16), qRgb(0xE8, 0x11, 0x23), false},
        {"msgbox_warning", icon + QPoint(8, 26), qRgb(0xFF, 0xD2, 0x00), false},
        {"msgbox_info", icon + QPoint(4, 16), qRgb(0x00, 0x78, 0xD7), false},
        {"msgbox_yesno", icon + QPoint(4, 16), qRgb(0x00, 0x78, 0xD7), true},
        {"msgbox_yesno_warning", icon + QPoint(8, 26), qRgb(0xFF, 0xD2, 0x00), true},
        {"msgbox_yesno_cancel", icon + QPoint(8, 26), qRgb(0xFF, 0xD2, 0x00), true},
    };
    for (const Case& c : cases) {
        const QImage& img = r[QString::fromLatin1(c.name)];
        ASSERT_FALSE(img.isNull()) << c.name;
        EXPECT_EQ(img.pixel(c.iconProbe), c.iconColour) << c.name;
        EXPECT_EQ(img.pixel(3, 10), TitleBlue) << c.name;
        // R1Btn stands at the right of the bottom panel; R2Btn left of it only when asked.
        const int cw = img.width() - 2, ch = img.height() - 2 - 35;
        // Offsets are measured from the right and bottom of a 282-wide layout with a 32-high
        // bottom panel; for msgbox_info this is client + (198, 122), the button's border four
        // pixels below the panel's top.
        const QPoint r1 = client + QPoint(cw - 282 + 200, ch - 32 + 4);
        const QPoint r2 = client + QPoint(cw - 282 + 120, ch - 32 + 4);
        EXPECT_EQ(img.pixel(r1), Border) << c.name;
        // The second button's border is there exactly when the case expects a Yes button;
        // otherwise the panel background shows.
        EXPECT_EQ(img.pixel(r2) == Border, c.yesButton) << c.name;
        EXPECT_EQ(img.pixel(client + QPoint(2, ch - 2)), qRgb(0xFE, 0xFE, 0xFE)); // the bottom panel
    }
    // 150 client rows plus the 35-pixel strip plus 2 frame pixels.
    EXPECT_EQ(r[QStringLiteral("msgbox_info")].size(), QSize(282, 150 + 35 + 2));
}

TEST(UiKitRenders, MenuBar)
{
    auto r = byName(renderMenuBars());
    const QImage& plain = r[QStringLiteral("menu_bar_plain")];
    const QImage& hotKeys = r[QStringLiteral("menu_bar_hot_keys")];
    // The two menu bars differ only in their item captions, so any pixel difference shows that the
    // hot-key suffixes were drawn.
    EXPECT_NE(plain, hotKeys); // the "(&F)" suffixes appear
    EXPECT_FALSE(contains(plain, plain.rect(), qRgb(0xBD, 0xE7, 0xFF)));
    const QImage& hover = r[QStringLiteral("menu_bar_hot_keys_hover")];
    EXPECT_TRUE(contains(hover, hover.rect(), qRgb(0xBD, 0xE7, 0xFF)));
    EXPECT_TRUE(contains(hover, hover.rect(), qRgb(0x21, 0xA2, 0xDE)));
}

TEST(UiKitRenders, WritesPngFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("renders"));
    const int written = writeUiKitRenders(out);
    // The names read by the other tests add up to 33 renders; this only asks for at least 30 and
    // looks for two of the files.
    EXPECT_GE(written, 30);
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("title_bar_active.png"))));
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("msgbox_yesno.png"))));
}
