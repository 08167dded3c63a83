/*
 * Tests the settings layer: general values under one fixed section, the stock sort keys, and the
 * saving and restoring of each window's place and size in a section named after its object name.
 * LoadFormPosition keeps the designed size for any stored dimension that is missing or not
 * positive, and cuts a size to the primary screen's work area. A window left partly outside the
 * area is either moved the shortest way onto it or centred, depending on how much of its title bar
 * stays reachable. movedInto and centredIn rebuild the expected geometry, so each case states only
 * its input and whether it is in reach.
 */
#include "DataTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

#include "platform/ui/StyledForm.h"
#include "platform/ui/TitleBar.h"

namespace {

using Settings = DataTest;

// A plain top-level widget with the given object name and designed size. The name picks the
// settings section.
std::unique_ptr<QWidget> form(const char* name, int width, int height)
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QString::fromLatin1(name));
    w->resize(width, height);
    return w;
}

// Writes integers straight into one section, as if a window had saved them earlier.
void storePlace(const QString& section, std::initializer_list<std::pair<const char*, int32_t>> values)
{
    MRVRegIni ini;
    for (const auto& [name, value] : values)
        ini.WriteInteger(section, QString::fromUtf8(name), value);
}

TEST_F(Settings, GeneralSectionValuesRoundTrip)
{
    // The default comes back while nothing is stored. The direct ini read below shows that writes
    // land in section "設定".
    EXPECT_EQ(ReadSetting(QStringLiteral("FONTSIZE"), QStringLiteral("9")), QStringLiteral("9"));
    EXPECT_TRUE(WriteSetting(QStringLiteral("FONTSIZE"), QStringLiteral("12")));
    EXPECT_TRUE(WriteSetting(QStringLiteral("品番_記号部"), QStringLiteral("ＡＢ")));
    EXPECT_EQ(ReadSetting(QStringLiteral("FONTSIZE"), QStringLiteral("9")), QStringLiteral("12"));
    MRVRegIni ini;
    EXPECT_EQ(ini.ReadString(QStringLiteral("設定"), QStringLiteral("品番_記号部"), QString()), QStringLiteral("ＡＢ"));
}

TEST_F(Settings, ANewUserGetsACentredWindowWithItsDesignedSize)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto w = form("MainForm", 301, 201);
    EXPECT_TRUE(LoadFormPosition(w.get(), false));
    EXPECT_EQ(w->size(), QSize(301, 201));
    // With no stored place the designed size stays and the window is centred. Integer halving puts
    // an odd spare pixel on the right or bottom.
    EXPECT_EQ(w->x(), area.x() + (area.width() - 301) / 2);
    EXPECT_EQ(w->y(), area.y() + (area.height() - 201) / 2);
}

TEST_F(Settings, PlaceAndSizeRoundTripUnderTheUpperCaseName)
{
    auto w = form("MainForm", 300, 200);
    w->move(40, 50);
    EXPECT_TRUE(SaveFormPosition(w.get(), false));
    MRVRegIni ini;
    // Section and key names are the object name in upper case, so "MainForm" is saved as
    // "MAINFORM".
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), 0), 40);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINHEIGHT"), 0), 200);

    auto again = form("MainForm", 10, 10);
    LoadFormPosition(again.get(), false);
    EXPECT_EQ(again->pos(), QPoint(40, 50));
    EXPECT_EQ(again->size(), QSize(300, 200));
}

TEST_F(Settings, KeepSizeTakesOnlyThePlace)
{
    storePlace(QStringLiteral("WAREHOUSINGFORM"), {{"WINLEFT", 30}, {"WINTOP", 20}, {"WINWIDTH", 999}, {"WINHEIGHT", 999}});
    auto w = form("WarehousingForm", 320, 240);
    // With keepSize true, only WINLEFT and WINTOP are applied, and the stored 999 × 999 is
    // ignored.
    LoadFormPosition(w.get(), true);
    EXPECT_EQ(w->pos(), QPoint(30, 20));
    EXPECT_EQ(w->size(), QSize(320, 240));
}

// A stored width or height that is missing, 0, negative or not a number is no
// size, each on its own: that dimension stays as designed, and the place
// still counts.
TEST_F(Settings, AStoredSizeThatIsNoSizeKeepsTheDesignedOne)
{
    struct Case {
        const char* name;
        const char *width, *height; // nullptr: not stored
        QSize expected;
    };
    const Case cases[] = {
        {"both missing", nullptr, nullptr, QSize(320, 240)},
        {"width missing", nullptr, "150", QSize(320, 150)},
        {"height missing", "300", nullptr, QSize(300, 240)},
        {"both 0", "0", "0", QSize(320, 240)},
        {"width negative", "-5", "150", QSize(320, 150)},
        {"height negative", "300", "-1", QSize(300, 240)},
        {"not numbers", "abc", "12x", QSize(320, 240)},
        {"the smallest size", "1", "1", QSize(1, 1)},
        {"a stored size", "300", "150", QSize(300, 150)},
    };
    // Each case uses its own form name, so sections written by earlier cases cannot leak in.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Form%1").arg(++n);
        MRVRegIni ini;
        ini.WriteInteger(name.toUpper(), QStringLiteral("WINLEFT"), 37);
        ini.WriteInteger(name.toUpper(), QStringLiteral("WINTOP"), 23);
        if (c.width)
            ini.WriteString(name.toUpper(), QStringLiteral("WINWIDTH"), QString::fromLatin1(c.width));
        if (c.height)
            ini.WriteString(name.toUpper(), QStringLiteral("WINHEIGHT"), QString::fromLatin1(c.height));
        auto w = form(name.toLatin1().constData(), 320, 240);
        LoadFormPosition(w.get(), false);
        EXPECT_EQ(w->size(), c.expected);
        EXPECT_EQ(w->pos(), QPoint(37, 23));
    }
}

TEST_F(Settings, APlaceOnAScreenThatIsGoneIsCentredInstead)
{
    // A place far off every screen is replaced by centring, but the stored size is still used.
    storePlace(QStringLiteral("MAINFORM"), {{"WINLEFT", 5000}, {"WINTOP", 4000}, {"WINWIDTH", 300}, {"WINHEIGHT", 200}});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto w = form("MainForm", 10, 10);
    LoadFormPosition(w.get(), false);
    EXPECT_EQ(w->size(), QSize(300, 200));
    EXPECT_EQ(w->x(), area.x() + (area.width() - 300) / 2);
}

// A stored size larger than the work area is reduced to it, each dimension on
// its own; the place stays.
TEST_F(Settings, AStoredSizeLargerThanTheWorkAreaIsReducedToIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int32_t width, height;
        QSize expected;
    };
    const Case cases[] = {
        {100000, 100000, area.size()},
        {std::numeric_limits<int32_t>::max(), 200, QSize(area.width(), 200)},
        {300, area.height() + 1, QSize(300, area.height())},
        {area.width(), area.height(), area.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        storePlace(QStringLiteral("MAINFORM"), {{"WINLEFT", area.x()}, {"WINTOP", area.y()}, {"WINWIDTH", c.width}, {"WINHEIGHT", c.height}});
        auto w = form("MainForm", 320, 240);
        LoadFormPosition(w.get(), false);
        EXPECT_EQ(w->geometry(), QRect(area.topLeft(), c.expected));
    }
}

// The window moved the shortest way wholly into the work area.
QRect movedInto(const QRect& area, int32_t left, int32_t top, QSize size)
{
    // 64-bit values keep start plus length from overflowing near the int32 limits. The clamp puts
    // the start between the area's start and the last start at which the whole length still fits.
    const auto into = [](int64_t from, int64_t length, int64_t areaFrom, int64_t areaLength) {
        return int(std::clamp<int64_t>(from, areaFrom, areaFrom + areaLength - length));
    };
    return QRect(into(left, size.width(), area.x(), area.width()), into(top, size.height(), area.y(), area.height()),
                 size.width(), size.height());
}

// Expected geometry for the centred fallback, halving the spare room with integer division.
QRect centredIn(const QRect& area, QSize size)
{
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

// A window partly off the screen is moved the shortest way wholly onto it
// while a piece of the title bar's caption part (the top 35 px less the
// caption buttons: three of 46 px on a form that is no styled form) at least
// 48 x 16 px lies in the work area; with less, the window is centred, as with
// no stored place. A window too narrow or too low for that piece needs its
// whole caption part there.
TEST_F(Settings, APlacePartlyOffTheScreenIsMovedOntoItWhileTheTitleBarIsWithinReach)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int right = area.x() + area.width();  // first column past the area
    const int bottom = area.y() + area.height(); // first row past the area
    constexpr int32_t Min = std::numeric_limits<int32_t>::min(), Max = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int32_t left, top;
        QSize size;
        bool inReach;
    };
    // Worked numbers: a 300 px window has a caption part of 300 − 3 × 46 = 162 px, so left =
    // area.x − 114 leaves 162 − 114 = 48 px inside. A top of area.y − 19 leaves 35 − 19 = 16 of
    // the bar's rows. A 20 × 10 window is narrower than 48 px and lower than 16 rows, so it needs
    // its whole caption inside. The int32 extremes must still come out centred.
    const Case cases[] = {
        {"wholly inside", area.x() + 10, area.y() + 20, QSize(300, 200), true},
        {"48 px of the caption at the right edge", right - 48, 100, QSize(300, 200), true},
        {"47 px at the right edge", right - 47, 100, QSize(300, 200), false},
        {"48 px of the caption at the left edge", area.x() - 114, 100, QSize(300, 200), true}, // caption 162 px
        {"47 px at the left edge", area.x() - 115, 100, QSize(300, 200), false},
        {"only the buttons on the screen", area.x() - 162, 100, QSize(300, 200), false},
        {"16 rows of the bar below the top edge", 100, area.y() - 19, QSize(300, 200), true},
        {"15 rows", 100, area.y() - 20, QSize(300, 200), false},
        {"16 rows above the bottom edge", 100, bottom - 16, QSize(300, 200), true},
        {"15 rows above the bottom edge", 100, bottom - 15, QSize(300, 200), false},
        {"a narrow window wholly at the right edge", right - 20, 100, QSize(20, 10), true},
        {"a narrow window with a column off", right - 19, 100, QSize(20, 10), false},
        {"a low window with a row off", 100, bottom - 9, QSize(20, 10), false},
        {"most of the window off the screen", area.x() - 100, bottom - 30, QSize(300, 200), true},
        {"the far right end of the range", Max, 100, QSize(300, 200), false},
        {"the far left end of the range", Min, 100, QSize(300, 200), false},
        {"the far top end of the range", 100, Min, QSize(300, 200), false},
        {"the far bottom end of the range", 100, Max, QSize(300, 200), false},
        {"both far ends", Max, Max, QSize(Max, Max), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Reach%1").arg(++n);
        storePlace(name.toUpper(), {{"WINLEFT", c.left}, {"WINTOP", c.top}, {"WINWIDTH", c.size.width()}, {"WINHEIGHT", c.size.height()}});
        auto w = form(name.toLatin1().constData(), 10, 10);
        LoadFormPosition(w.get(), false);
        // Expected positions use the size already cut to the work area, so the two oversized cases
        // are measured after the cut.
        const QSize size = c.size.boundedTo(area.size());
        EXPECT_EQ(w->geometry(), c.inReach ? movedInto(area, c.left, c.top, size) : centredIn(area, size));
        // Whatever the case, the window ends wholly inside the work area.
        EXPECT_TRUE(area.contains(w->geometry()));
    }
}

// A styled form's own title bar counts: its height and its buttons (here the
// close button alone, and the system's 31 px bar).
TEST_F(Settings, AStyledFormIsMeasuredByItsOwnTitleBar)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int32_t left, top;
        bool inReach;
    };
    // Caption part 300 - 46 = 254 px; 16 of the bar's 31 rows.
    const Case cases[] = {{area.x() - 206, 100, true}, {area.x() - 207, 100, false},
                          {100, area.y() - 15, true}, {100, area.y() - 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        StyledForm w;
        w.setObjectName(QStringLiteral("StyledProbe"));
        // Both flags off leave the close button as the only caption button. With left = area.x −
        // 206, 254 − 206 = 48 px of the caption part stays inside, and a top of area.y − 15 leaves
        // 31 − 15 = 16 rows.
        w.setBorderIcons(false, false);
        w.resize(300, 200);
        // The case numbers assume the 31 px bar, so a different height stops the test here.
        ASSERT_EQ(w.titleBar()->Height(), 31);
        storePlace(QStringLiteral("STYLEDPROBE"), {{"WINLEFT", c.left}, {"WINTOP", c.top}});
        LoadFormPosition(&w, true);
        EXPECT_EQ(w.geometry(), c.inReach ? movedInto(area, c.left, c.top, QSize(300, 200)) : centredIn(area, QSize(300, 200)));
    }
}

// A designed size larger than the work area: a form that keeps its size
// (fixed by design) stands at the area's top-left corner; any other is
// reduced to the area, also at a first start, and never below its smallest
// size.
TEST_F(Settings, ADesignedSizeLargerThanTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize larger = area.size() + QSize(200, 100);
    {
        auto w = form("FirstStart", larger.width(), larger.height());
        LoadFormPosition(w.get(), false);
        // At a first start, a designed size larger than the area is reduced to exactly the area,
        // which then fills it.
        EXPECT_EQ(w->geometry(), area);
    }
    {
        auto w = form("Smallest", larger.width(), 100);
        // The minimum width is larger than the area, so the width stays at area.width() + 50,
        // placed at the area's left. The 100 px height is still centred.
        w->setMinimumSize(area.width() + 50, 0);
        LoadFormPosition(w.get(), false);
        EXPECT_EQ(w->geometry(), QRect(area.x(), area.y() + (area.height() - 100) / 2, area.width() + 50, 100));
    }
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored place" : "first start");
        if (stored)
            storePlace(QStringLiteral("FIXED"), {{"WINLEFT", area.x() + 40}, {"WINTOP", area.y() + 30}});
        auto w = form("Fixed", larger.width(), larger.height());
        // With keepSize true the oversized designed size stays, and the window stands at the
        // area's top-left corner, even though a stored place exists.
        LoadFormPosition(w.get(), true);
        EXPECT_EQ(w->geometry(), QRect(area.topLeft(), larger));
    }
}

TEST_F(Settings, ASectionWrittenInOtherCaseIsTheSameSection)
{
    // Mixed-case section and key names are read back as the upper-case ones that LoadFormPosition
    // looks up.
    storePlace(QStringLiteral("MainForm"), {{"WinLeft", 12}, {"WinTop", 34}, {"WinWidth", 300}, {"WinHeight", 200}});
    auto w = form("MainForm", 10, 10);
    LoadFormPosition(w.get(), false);
    EXPECT_EQ(w->pos(), QPoint(12, 34));
}

TEST_F(Settings, SortKeys)
{
    // With nothing stored, every sort key reads 0.
    LoadSortKeys();
    EXPECT_EQ(SortKeys, (std::array<int32_t, 3>{0, 0, 0}));

    {
        MRVRegIni ini;
        ini.WriteString(QStringLiteral("SORT"), QStringLiteral("SORT在庫_01"), QStringLiteral("-14"));
        ini.WriteString(QStringLiteral("SORT"), QStringLiteral("SORT在庫_02"), QStringLiteral("3"));
        // "x" is not a number and reads as 0, while the negative and positive numbers are kept.
        ini.WriteString(QStringLiteral("SORT"), QStringLiteral("SORT在庫_03"), QStringLiteral("x"));
    }
    LoadSortKeys();
    EXPECT_EQ(SortKeys, (std::array<int32_t, 3>{-14, 3, 0}));

    // Saving writes decimal text, as the direct read of "-5" shows, and loading brings back the
    // same three values.
    SortKeys = {2, -5, 0};
    SaveSortKeys();
    SortKeys = {9, 9, 9};
    LoadSortKeys();
    EXPECT_EQ(SortKeys, (std::array<int32_t, 3>{2, -5, 0}));
    MRVRegIni ini;
    EXPECT_EQ(ini.ReadString(QStringLiteral("SORT"), QStringLiteral("SORT在庫_02"), QString()), QStringLiteral("-5"));
}

TEST_F(Settings, SortKeysOutsideTheGridColumnsReadAsNone)
{
    // Here 14 and −2 survive, while 1, −1, ±15, 99 and the int32 minimum read as 0. Each value is
    // written to the first key alone and loaded on its own.
    const int32_t stored[] = {1, -1, 15, -15, 99, std::numeric_limits<int32_t>::min(), 14, -2};
    const int32_t expected[] = {0, 0, 0, 0, 0, 0, 14, -2};
    for (size_t i = 0; i < std::size(stored); ++i) {
        storePlace(QStringLiteral("SORT"), {{"SORT在庫_01", stored[i]}});
        LoadSortKeys();
        EXPECT_EQ(SortKeys[0], expected[i]) << stored[i];
    }
}

TEST(SettingsRoutines, ReplaceAll)
{
    struct Case {
        const char16_t *source, *search, *replacement, *expected;
    };
    // Matches are replaced left to right without rescanning inserted text. "aaa" with "aa" becomes
    // "ba", and "x" to "xx" doubles the text once instead of looping. An empty search string
    // returns the source unchanged.
    const Case cases[] = {
        {u"a,b,c", u",", u";", u"a;b;c"},
        {u"aaa", u"aa", u"b", u"ba"},
        {u"a\r\nb\r\n", u"\r\n", u"\\r\\n", u"a\\r\\nb\\r\\n"},
        {u"xx", u"x", u"xx", u"xxxx"},
        {u"abc", u"", u"z", u"abc"},
        {u"", u"a", u"b", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(QString::fromUtf16(c.source), QString::fromUtf16(c.search), QString::fromUtf16(c.replacement)),
                  QString::fromUtf16(c.expected));
    // 100 000 one-character matches, each growing by one character, must give 200 000 characters.
    const QString longText(100000, QLatin1Char('\n'));
    EXPECT_EQ(ReplaceAll(longText, QStringLiteral("\n"), QStringLiteral("ab")).size(), 200000);
}

TEST(SettingsRoutines, VersionText)
{
    struct Case {
        const char *fileVersion, *text, *version, *build;
    };
    // A four-part file version gives "Version a.b.c Build(d)" with the first three parts and the
    // fourth. Fewer parts, or an empty last part, fall back to the fixed text and build shown in
    // the table.
    const Case cases[] = {
        {"1.9.9.64", "Version 1.9.9 Build(64)", "1.9.9", "64"},
        {"7", "Version 1.0", "1.0", "1"},
        {"1.9.9.", "Version 1.0", "1.0", "1"},
        {"", "Version 1.0", "1.0", "1"},
    };
    for (const Case& c : cases) {
        QString version, build;
        EXPECT_EQ(VersionTextFromFileVersion(QString::fromLatin1(c.fileVersion), version, build), QString::fromLatin1(c.text));
        EXPECT_EQ(version, QString::fromLatin1(c.version));
        EXPECT_EQ(build, QString::fromLatin1(c.build));
    }
    QString version, build;
    // The running program's own version must give the same text shape and fill both outputs.
    EXPECT_TRUE(GetVersionText(version, build).startsWith(QStringLiteral("Version ")));
    EXPECT_FALSE(version.isEmpty());
    EXPECT_FALSE(build.isEmpty());
}

TEST_F(Settings, ExeDirHasNoTrailingSlash)
{
    // GetExeDir gives the program folder without a trailing slash, except for the root, which
    // stays "/".
    EXPECT_EQ(GetExeDir(), programDir.path());
    setProgramFolderOverride("/");
    EXPECT_EQ(GetExeDir(), QStringLiteral("/"));
}

} // namespace
