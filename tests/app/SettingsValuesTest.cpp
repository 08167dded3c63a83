// Every integer setting, read from a settings file that holds any value: the
// values at and beyond the ends of the 32-bit range, the small ones, and a
// text. Run in the sanitizer build, where undefined behaviour ends the test
// program (-fno-sanitize-recover=undefined), each value must be used without
// a report: the windows lie wholly inside the screen's work area, the list
// keeps its columns, and every other key reads as the program has decided
// before.
#include "MainCommandsSupport.h"

#include "app/ImageFrm.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

const char* const Values[] = {"-2147483648", "-1", "0", "1", "2147483647", "99999999999999999999", "text"};

QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::string describe(QRect r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

// The window moved the shortest way wholly into the work area; a dimension
// larger than the area starts at its edge.
QRect insideWorkArea(QRect window)
{
    const QRect area = workArea();
    const auto into = [](int from, int length, int areaFrom, int areaLength) {
        return length > areaLength ? areaFrom : std::clamp(from, areaFrom, areaFrom + areaLength - length);
    };
    return QRect(into(window.x(), window.width(), area.x(), area.width()),
                 into(window.y(), window.height(), area.y(), area.height()), window.width(), window.height());
}

QPoint centredFor(QSize size)
{
    const QRect area = workArea();
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

// The main window with its dialogs, and the photo viewer beside them.
class SettingsValues : public MainCommandsTest {
protected:
    void SetUp() override
    {
        MainCommandsTest::SetUp();
        viewer = std::make_unique<TImageForm>();
        ImageForm = viewer.get();
    }

    void TearDown() override
    {
        ImageForm = nullptr;
        viewer.reset();
        MainCommandsTest::TearDown();
    }

    // The settings file as a user left it: nothing but the given values, each
    // stored as the text a hand-edited file holds.
    void storeOnly(const QString& section, std::initializer_list<std::pair<QString, QString>> values)
    {
        QFile::remove(settingsDir.path() + QStringLiteral("/Halvane/MirevoFree.conf"));
        MRVRegIni ini;
        for (const auto& [name, value] : values)
            ini.WriteString(section, name, value);
    }

    // What a window showed: its place and size, and its smallest size.
    struct Shown {
        QRect geometry;
        QSize minimum;
    };

    static Shown look(const StyledForm& f)
    {
        return {f.geometry(), f.minimumSize()};
    }

    // Opens the form as the program does and tells what it showed.
    Shown openMainWindow()
    {
        StartupDone = false;
        start();
        const Shown shown = look(*form);
        form->hide();
        form.reset();
        MainForm = nullptr;
        StartupDone = false;
        return shown;
    }

    Shown openModal(StyledForm& dialog, const std::function<void()>& open)
    {
        Shown shown;
        dialogs->expect(dialog.objectName(), [&](StyledForm& f) {
            shown = look(f);
            f.setModalResult(mrCancel);
        });
        open();
        return shown;
    }

    Shown openRecordDialog()
    {
        return openModal(*record, [this] {
            std::vector<StockRecord> added;
            record->ReceiveNew(added);
        });
    }

    Shown openSeveralUnitsDialog()
    {
        return openModal(*together, [this] {
            int32_t count = 0, start = 0;
            together->Execute(QStringLiteral("ZZ-0001"), count, start, QStringLiteral("テスト"));
        });
    }

    Shown openPhotoViewer()
    {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        viewer->Image->SetPicture(picture);
        return openModal(*viewer, [this] { viewer->showModal(); });
    }

    std::unique_ptr<TImageForm> viewer;
};

// What a place key's value does, from a stored place of 40,30 and a stored
// size of 500x400 (the offscreen screen's work area is larger); the window is
// then moved wholly into the work area.
enum class Place { Stored, Centred, Missing };
enum class Dimension { Stored, Designed, WorkArea };
struct PlaceRow {
    const char* value;
    Place place;
    QPoint at;              // for Place::Stored
    Dimension width, height;
    int storedWidth = 500, storedHeight = 400;
};

struct PlaceKey {
    const char* key;
    PlaceRow rows[7];
};

const PlaceKey PlaceKeys[] = {
    {"WINLEFT",
     {{"-2147483648", Place::Centred, {}, Dimension::Stored, Dimension::Stored},
      {"-1", Place::Stored, {-1, 30}, Dimension::Stored, Dimension::Stored},
      {"0", Place::Stored, {0, 30}, Dimension::Stored, Dimension::Stored},
      {"1", Place::Stored, {1, 30}, Dimension::Stored, Dimension::Stored},
      {"2147483647", Place::Centred, {}, Dimension::Stored, Dimension::Stored},
      {"99999999999999999999", Place::Missing, {}, Dimension::Designed, Dimension::Designed},
      {"text", Place::Missing, {}, Dimension::Designed, Dimension::Designed}}},
    {"WINTOP",
     {{"-2147483648", Place::Centred, {}, Dimension::Stored, Dimension::Stored},
      {"-1", Place::Stored, {40, -1}, Dimension::Stored, Dimension::Stored},
      {"0", Place::Stored, {40, 0}, Dimension::Stored, Dimension::Stored},
      {"1", Place::Stored, {40, 1}, Dimension::Stored, Dimension::Stored},
      {"2147483647", Place::Centred, {}, Dimension::Stored, Dimension::Stored},
      {"99999999999999999999", Place::Stored, {40, 0}, Dimension::Stored, Dimension::Stored},
      {"text", Place::Stored, {40, 0}, Dimension::Stored, Dimension::Stored}}},
    {"WINWIDTH",
     {{"-2147483648", Place::Stored, {40, 30}, Dimension::Designed, Dimension::Stored},
      {"-1", Place::Stored, {40, 30}, Dimension::Designed, Dimension::Stored},
      {"0", Place::Stored, {40, 30}, Dimension::Designed, Dimension::Stored},
      {"1", Place::Stored, {40, 30}, Dimension::Stored, Dimension::Stored, 1},
      {"2147483647", Place::Stored, {40, 30}, Dimension::WorkArea, Dimension::Stored},
      {"99999999999999999999", Place::Stored, {40, 30}, Dimension::Designed, Dimension::Stored},
      {"text", Place::Stored, {40, 30}, Dimension::Designed, Dimension::Stored}}},
    {"WINHEIGHT",
     {{"-2147483648", Place::Stored, {40, 30}, Dimension::Stored, Dimension::Designed},
      {"-1", Place::Stored, {40, 30}, Dimension::Stored, Dimension::Designed},
      {"0", Place::Stored, {40, 30}, Dimension::Stored, Dimension::Designed},
      {"1", Place::Stored, {40, 30}, Dimension::Stored, Dimension::Stored, 500, 1},
      {"2147483647", Place::Stored, {40, 30}, Dimension::Stored, Dimension::WorkArea},
      {"99999999999999999999", Place::Stored, {40, 30}, Dimension::Stored, Dimension::Designed},
      {"text", Place::Stored, {40, 30}, Dimension::Stored, Dimension::Designed}}},
};

int expectedDimension(Dimension d, int stored, int designed, int workArea)
{
    switch (d) {
    case Dimension::Stored: return stored;
    case Dimension::Designed: return designed;
    case Dimension::WorkArea: return workArea;
    }
    return 0;
}

} // namespace

// Each window that keeps its place, with each place key holding each value
// (the other keys holding a usable place and size):
// - the main window takes exactly the place and size the table gives;
// - the record dialog and the several-units dialog take the same place with
//   their designed size (they keep their size);
// - the photo viewer, which then fits itself to its photo on the screen, ends
//   wholly within the work area;
// - every one of them lies wholly inside the work area.
TEST_F(SettingsValues, EveryPlaceKeyWithEveryValue)
{
    const QRect area = workArea();
    struct Window {
        const char* section;
        std::function<Shown()> open;
        bool keepsSize;
        bool fitsItsPhoto;
    };
    const Window windows[] = {
        {"MAINFORM", [this] { return openMainWindow(); }, false, false},
        {"WAREHOUSINGFORM", [this] { return openRecordDialog(); }, true, false},
        {"STOCKEDTOGETHERFORM", [this] { return openSeveralUnitsDialog(); }, true, false},
        {"IMAGEFORM", [this] { return openPhotoViewer(); }, false, true},
    };
    for (const Window& w : windows) {
        // The designed size: what the window shows first, with nothing stored.
        storeOnly(QString(), {});
        const QSize designed = w.open().geometry.size();
        for (const PlaceKey& k : PlaceKeys) {
            for (const PlaceRow& r : k.rows) {
                SCOPED_TRACE(std::string(w.section) + " " + k.key + "=" + r.value);
                const QString key = QString::fromLatin1(k.key);
                auto value = [&](const char* name, const QString& usual) {
                    return key == QLatin1String(name) ? QString::fromLatin1(r.value) : usual;
                };
                storeOnly(QString::fromLatin1(w.section),
                          {{QStringLiteral("WINLEFT"), value("WINLEFT", QStringLiteral("40"))},
                           {QStringLiteral("WINTOP"), value("WINTOP", QStringLiteral("30"))},
                           {QStringLiteral("WINWIDTH"), value("WINWIDTH", QStringLiteral("500"))},
                           {QStringLiteral("WINHEIGHT"), value("WINHEIGHT", QStringLiteral("400"))}});
                const Shown shown = w.open();
                EXPECT_TRUE(area.contains(shown.geometry)) << describe(shown.geometry) << " in " << describe(area);
                if (w.fitsItsPhoto)
                    continue;
                const QSize size =
                    w.keepsSize ? designed
                                : QSize(expectedDimension(r.width, r.storedWidth, designed.width(), area.width()),
                                        expectedDimension(r.height, r.storedHeight, designed.height(), area.height()))
                                      .expandedTo(shown.minimum);
                const QPoint at = r.place == Place::Stored ? r.at : centredFor(r.place == Place::Missing ? designed : size);
                EXPECT_EQ(shown.geometry, insideWorkArea(QRect(at, size))) << describe(shown.geometry);
            }
        }
    }
}

// All column widths SCW_00 to SCW_29 hold the value: one within 0 to 32767 is
// taken, any other (and -1, which is no width) keeps the designed widths; the
// list shows its header and its rows either way.
TEST_F(SettingsValues, EveryColumnWidthKeyWithEveryValue)
{
    for (int i = 1; i <= 3; ++i)
        AddStock(stock(QStringLiteral("00-000%1").arg(i), QStringLiteral("品%1").arg(i), QStringLiteral("2024/01/10")));
    storeData();
    const int designed[] = {10, 22, 100, 128, 32, 65, 65, 65, 65, 70, 80, 60, 65, 80, 65};
    for (const char* v : Values) {
        SCOPED_TRACE(v);
        QFile::remove(settingsDir.path() + QStringLiteral("/Halvane/MirevoFree.conf"));
        for (int c = 0; c < 30; ++c)
            writeSetting(QString::asprintf("SCW_%02d", c), QString::fromLatin1(v));
        StartupDone = false;
        start();
        const QString text = QString::fromLatin1(v);
        bool number = false;
        const int stored = text.toInt(&number);
        const bool taken = number && stored >= 0 && stored <= StringGrid::MaxExtent;
        for (int c = 0; c < 15; ++c)
            EXPECT_EQ(grid()->ColWidths(c), taken ? stored : designed[c]) << c;
        EXPECT_EQ(grid()->RowCount(), 5); // header, totals, three items
        EXPECT_GT(grid()->VisibleRowCount(), 0);
        if (!taken || stored > 0) { // columns of width 0 show nothing
            EXPECT_FALSE(grid()->CellRect(2, 0).isEmpty()) << "the header shows";
            EXPECT_FALSE(grid()->CellRect(2, 1).isEmpty()) << "the totals row shows";
            EXPECT_GT(grid()->VisibleColCount(), 0);
        }
        // Reaching the last column scrolls the list without overflow.
        grid()->SetCol(grid()->ColCount() - 1);
        grid()->SetRow(grid()->RowCount() - 1);
        EXPECT_EQ(grid()->Col(), grid()->ColCount() - 1);
        form->grab(); // paints the list
        form->hide();
        form.reset();
        MainForm = nullptr;
    }
}

// The font size reads as the C library's atoi does (beyond the range: its
// ends) and is applied without the buttons' limits; the rows stay within the
// 1000-point bound the list sets.
TEST_F(SettingsValues, TheFontSizeWithEveryValue)
{
    const int expected[] = {INT_MIN, -1, 0, 1, INT_MAX, INT_MAX, 0};
    for (size_t i = 0; i < std::size(Values); ++i) {
        SCOPED_TRACE(Values[i]);
        writeSetting(QStringLiteral("FONTSIZE"), QString::fromLatin1(Values[i]));
        StartupDone = false;
        start();
        EXPECT_EQ(form->GridFontSize(), expected[i]);
        EXPECT_GT(grid()->DefaultRowHeight(), 5);
        EXPECT_LE(grid()->DefaultRowHeight(), PointsToPixels(1000) + 5);
        form->grab();
        form->hide();
        form.reset();
        MainForm = nullptr;
    }
}

// Sort keys name a grid column (2 to 14, signed for the direction); none of
// these values does, so each reads as no key.
TEST_F(SettingsValues, EverySortKeyWithEveryValue)
{
    for (int i = 1; i <= 3; ++i)
        AddStock(stock(QStringLiteral("00-000%1").arg(i), QStringLiteral("品%1").arg(i), QStringLiteral("2024/01/10")));
    storeData();
    for (int k = 1; k <= 3; ++k) {
        for (const char* v : Values) {
            SCOPED_TRACE(QStringLiteral("SORT在庫_0%1=%2").arg(k).arg(QString::fromLatin1(v)).toStdString());
            storeOnly(QStringLiteral("SORT"), {{QStringLiteral("SORT在庫_0%1").arg(k), QString::fromLatin1(v)}});
            SortKeys = {9, 9, 9};
            StartupDone = false;
            start();
            EXPECT_EQ(SortKeys, (std::array<int32_t, 3>{0, 0, 0}));
            EXPECT_EQ(grid()->GetCellStr(2, 2), QStringLiteral("00-0001")); // the first item, below the totals
            form->hide();
            form.reset();
            MainForm = nullptr;
        }
    }
}

// The item-number counter: the next number the record dialog proposes follows
// the stored one, from 0001 for none or a negative one, and none past 9999.
TEST_F(SettingsValues, TheItemNumberCounterWithEveryValue)
{
    const char* expected[] = {"0001", "0001", "0001", "0002", "", "0001", "0001"};
    for (size_t i = 0; i < std::size(Values); ++i) {
        SCOPED_TRACE(Values[i]);
        storeOnly(QStringLiteral("設定"),
                  {{QStringLiteral("品番_記号部"), QStringLiteral("AB")}, {QStringLiteral("品番_連番部"), QString::fromLatin1(Values[i])}});
        LoadItemNumberCounters();
        QString proposed = QStringLiteral("(not shown)");
        dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm& f) {
            proposed = record->ConsecutiveNumberEdit->Text();
            f.setModalResult(mrCancel);
        });
        std::vector<StockRecord> added;
        record->ReceiveNew(added);
        EXPECT_EQ(proposed, QString::fromLatin1(expected[i]));
    }
}
