/*
 * Drives the sort settings dialog, the date picker, the photo viewer and the version box over the
 * main window fixture. Each modal dialog is answered by a callback queued on dialogs, and the test
 * then checks what it left in SortKeys, the stored settings, a target edit or the ini. SetUp
 * builds the four global forms after the base fixture has set up. TearDown deletes them in reverse
 * order and clears the shell-open override before the base fixture tears down. The helpers reach
 * controls by their object names: CBox_c for key box c and RBtn_cd for its direction buttons.
 */
#include "MainFormFixture.h"

#include "app/CalendarFrm.h"
#include "app/ChangeRowSetFrm.h"
#include "app/ImageFrm.h"
#include "app/VersionInf.h"
#include "controls/BitBtn2.h"
#include "controls/ComboBox2.h"
#include "controls/TBaseEdit.h"
#include "platform/ui/ShellOpen.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

void click(StyledForm& form, const char* name)
{
    auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
    // ASSERT_NE returns only from this helper, so the calling callback goes on even after a failed
    // lookup.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Pixels that differ plainly to the eye, not by a shade.
int clearlyDifferentPixels(const QImage& a, const QImage& b)
{
    // When the sizes differ, every pixel of a counts as different, so any size change clears any
    // threshold.
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts when its channel differences add up to 200 or more out of 765. White
            // against (200,200,200) gives 165 and is not counted; white against pure blue gives
            // 510 and is.
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) >= 200)
                ++count;
        }
    return count;
}

TComboBox2* box(StyledForm& form, int c)
{
    return form.findChild<TComboBox2*>(QString::asprintf("CBox_%i", c));
}

QRadioButton* order(StyledForm& form, int c, int descending)
{
    // descending 0 names the ascending button RBtn_c0, and 1 names the descending button RBtn_c1.
    return form.findChild<QRadioButton*>(QString::asprintf("RBtn_%i%i", c, descending));
}

// Chooses a column by its header (or "<指定なし>") and a direction in key box c.
void choose(StyledForm& form, int c, const QString& text, bool descending = false)
{
    TComboBox2* b = box(form, c);
    b->SetItemIndex(b->findText(text));
    // If the text is not among the box's items, findText answers -1, and this assert stops the
    // helper.
    ASSERT_EQ(b->Text(), text);
    order(form, c, descending ? 1 : 0)->setChecked(true);
}

} // namespace

class DialogsTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // The forms are stored in the globals that the main window opens, so they must exist
        // before start().
        ChangeRowSetForm = new TChangeRowSetForm();
        CalendarForm = new TCalendarForm();
        ImageForm = new TImageForm();
        AboutBox = new TAboutBox();
    }
    void TearDown() override
    {
        delete AboutBox;
        delete ImageForm;
        delete CalendarForm;
        delete ChangeRowSetForm;
        setShellOpenOverride({});
        MainFormTest::TearDown();
    }

    std::array<int32_t, 3> storedSortKeys()
    {
        // SortKeys is set to 7,7,7 first, so that a load which changed nothing shows up as 7s
        // rather than passing by chance.
        SortKeys = {7, 7, 7};
        LoadSortKeys();
        return SortKeys;
    }
};

TEST_F(DialogsTest, SortDialogShowsTheStoredKeys)
{
    // In a sort key, the number names the column and a minus sign makes it descending. The stored
    // -3,2,0 must come back as 商品名 descending, 品番 ascending and <指定なし>.
    SortKeys = {-3, 2, 0};
    SaveSortKeys();
    start();
    dialogs->expect(QStringLiteral("ChangeRowSetForm"), [](StyledForm& f) {
        auto& form = static_cast<TChangeRowSetForm&>(f);
        EXPECT_EQ(form.Choices.size(), 14u);
        EXPECT_EQ(form.Choices[0], QStringLiteral("<指定なし>"));
        EXPECT_EQ(form.Choices[1], QStringLiteral("品番"));
        EXPECT_EQ(form.Choices[13], QStringLiteral("粗利"));
        EXPECT_EQ(box(f, 0)->Text(), QStringLiteral("商品名"));
        EXPECT_TRUE(order(f, 0, 1)->isChecked());
        EXPECT_FALSE(order(f, 0, 0)->isChecked());
        EXPECT_EQ(box(f, 1)->Text(), QStringLiteral("品番"));
        EXPECT_TRUE(order(f, 1, 0)->isChecked());
        EXPECT_EQ(box(f, 2)->Text(), QStringLiteral("<指定なし>"));
        EXPECT_TRUE(order(f, 2, 0)->isChecked());
        // The dialog keeps a fixed client size of 253 by 283.
        EXPECT_EQ(f.clientHeight(), 283);
        EXPECT_EQ(f.clientWidth(), 253);
        click(f, "CancelBtn");
    });
    form->SortStockBtnClick();
    // Cancel leaves the keys in memory exactly as they were stored.
    EXPECT_EQ(SortKeys, (std::array<int32_t, 3>{-3, 2, 0}));
}

TEST_F(DialogsTest, SortDialogTurnsChoicesIntoKeys)
{
    struct Case {
        const char* name;
        QString c1, c2, c3;
        bool d1, d2, d3;
        std::array<int32_t, 3> keys;
    };
    const QString none = QStringLiteral("<指定なし>");
    const QString number = QStringLiteral("品番");
    const QString name = QStringLiteral("商品名");
    // "third moves up" turns 品番, none, 商品名 descending into 2,-3,0, closing the gap. "no comparison
    // while key 2 is none" accepts 品番 in keys 1 and 3 and gives 2,2,0. "first may stay empty"
    // keeps key 1 at 0 rather than moving the other keys up.
    const Case cases[] = {
        {"nothing chosen", none, none, none, false, false, false, {0, 0, 0}},
        {"third moves up", number, none, name, false, false, true, {2, -3, 0}},
        {"no comparison while key 2 is none", number, none, number, false, false, false, {2, 2, 0}},
        {"first may stay empty", none, name, number, false, true, false, {0, -3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the startup flag and stores 0,0,0 before a new start(). form.reset()
        // then drops the window so the next case builds its own.
        StartupDone = false;
        SortKeys = {0, 0, 0};
        SaveSortKeys();
        start();
        dialogs->expect(QStringLiteral("ChangeRowSetForm"), [&](StyledForm& f) {
            choose(f, 0, c.c1, c.d1);
            choose(f, 1, c.c2, c.d2);
            choose(f, 2, c.c3, c.d3);
            click(f, "SettingBtn");
        });
        form->SortStockBtnClick();
        EXPECT_EQ(SortKeys, c.keys);
        // The stored keys must match as well as the in-memory ones, so the choice outlives the
        // program.
        EXPECT_EQ(storedSortKeys(), c.keys);
        form.reset();
    }
}

// Each of the two combinations must bring up the same error box and keep the dialog open. Escape
// then closes it as a cancel, so the keys stay 0,0,0 both in memory and in storage.
TEST_F(DialogsTest, SortDialogRefusesTheSameColumnTwice)
{
    start();
    for (const auto& [first, second, third] :
         {std::tuple{"品番", "品番", "<指定なし>"}, std::tuple{"<指定なし>", "数", "<指定なし>"}}) {
        boxes->expectError(QStringLiteral("同一の項目は指定できません"));
        dialogs->expect(QStringLiteral("ChangeRowSetForm"), [&](StyledForm& f) {
            choose(f, 0, QString::fromUtf8(first));
            choose(f, 1, QString::fromUtf8(second));
            choose(f, 2, QString::fromUtf8(third));
            click(f, "SettingBtn");
            // The error does not end the modal loop, and the result stays mrNone until Escape.
            EXPECT_FALSE(f.isModalEnded());
            EXPECT_EQ(f.modalResult(), mrNone);
            QTest::keyClick(&f, Qt::Key_Escape);
        });
        form->SortStockBtnClick();
        EXPECT_EQ(SortKeys, (std::array<int32_t, 3>{0, 0, 0}));
    }
    EXPECT_EQ(storedSortKeys(), (std::array<int32_t, 3>{0, 0, 0}));
}

TEST_F(DialogsTest, NewSortKeysReorderTheListAndAreStored)
{
    // The records are added out of number order. Choosing 品番 descending must list S-0003, S-0002,
    // S-0001 from grid row 2 down, with the number in column 1, and store the key as -2.
    AddStock(stock(QStringLiteral("S-0002"), QStringLiteral("b"), QStringLiteral("2024/01/01")));
    AddStock(stock(QStringLiteral("S-0001"), QStringLiteral("c"), QStringLiteral("2024/01/01")));
    AddStock(stock(QStringLiteral("S-0003"), QStringLiteral("a"), QStringLiteral("2024/01/01")));
    storeData();
    start();
    dialogs->expect(QStringLiteral("ChangeRowSetForm"), [](StyledForm& f) {
        choose(f, 0, QStringLiteral("品番"), true);
        click(f, "SettingBtn");
    });
    form->SortStockBtnClick();
    EXPECT_EQ(row(2)[1], QStringLiteral("S-0003"));
    EXPECT_EQ(row(3)[1], QStringLiteral("S-0002"));
    EXPECT_EQ(row(4)[1], QStringLiteral("S-0001"));
    EXPECT_EQ(storedSortKeys(), (std::array<int32_t, 3>{-2, 0, 0}));
}

TEST_F(DialogsTest, DatePickerWritesItsDateIntoTheTarget)
{
    TBaseEdit target;
    target.SetText(QStringLiteral("unchanged"));
    int changes = 0;
    target.OnChange = [&](QObject*) { ++changes; };
    CalendarForm->TargetControl = &target;
    // Before it has ever opened, the calendar shows the fixture's date.
    EXPECT_EQ(CalendarForm->MonthCalendar()->selectedDate(), QDate(2024, 3, 15)); // the start date

    dialogs->expect(QStringLiteral("CalendarForm"), [](StyledForm& f) { click(f, "CancelBtn"); });
    // Cancel leaves the target's text alone and does not fire OnChange.
    EXPECT_EQ(CalendarForm->showModal(), mrCancel);
    EXPECT_EQ(target.text(), QStringLiteral("unchanged"));

    dialogs->expect(QStringLiteral("CalendarForm"), [](StyledForm& f) {
        static_cast<TCalendarForm&>(f).MonthCalendar()->setSelectedDate(QDate(2024, 3, 5));
        click(f, "OKBtn");
    });
    EXPECT_EQ(CalendarForm->showModal(), mrOk);
    // OK writes the date as yyyy/MM/dd and fires OnChange exactly once.
    EXPECT_EQ(target.text(), QStringLiteral("2024/03/05"));
    EXPECT_EQ(changes, 1);
    // The next time it opens on the date it showed last.
    EXPECT_EQ(CalendarForm->MonthCalendar()->selectedDate(), QDate(2024, 3, 5));
}

// Each time it opens, the focus is on the calendar's days, which mark the
// chosen day while they have it: the arrow keys move the date and Enter takes
// it as OK does. Tab goes on to OK, then ｷｬﾝｾﾙ.
TEST_F(DialogsTest, DatePickerOpensOnTheCalendarAndEnterTakesTheDate)
{
    TBaseEdit target;
    CalendarForm->TargetControl = &target;
    auto* days = qobject_cast<QAbstractItemView*>(CalendarForm->MonthCalendar()->focusProxy());
    ASSERT_NE(days, nullptr);
    auto focusName = [](StyledForm& f) {
        return f.focusWidget() ? f.focusWidget()->objectName().toStdString() : std::string();
    };
    // This grabs the image of the current day's cell. Comparing it before and after Tab moves the
    // focus away shows that the day is marked only while the calendar has the focus.
    auto chosenDay = [&] { return days->grab(days->visualRect(days->currentIndex())).toImage(); };

    dialogs->expect(QStringLiteral("CalendarForm"), [&](StyledForm& f) {
        EXPECT_EQ(f.focusWidget(), days) << focusName(f);
        const QImage marked = chosenDay();
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusName(f), "OKBtn");
        // At least 20 clearly different pixels are required, so a faint shade change is not
        // enough.
        EXPECT_GE(clearlyDifferentPixels(marked, chosenDay()), 20) << "the focus leaves no clear mark on the chosen day";
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusName(f), "CancelBtn");
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(CalendarForm->showModal(), mrCancel);
    EXPECT_EQ(target.text(), QString());

    // Closed last from ｷｬﾝｾﾙ, it opens on the calendar again.
    dialogs->expect(QStringLiteral("CalendarForm"), [&](StyledForm& f) {
        EXPECT_EQ(f.focusWidget(), days) << focusName(f);
        // The picker reopens on 2024/03/15. Right moves to the 16th and Down one week on to the
        // 23rd, which Enter writes as 2024/03/23.
        QTest::keyClick(f.focusWidget(), Qt::Key_Right);
        QTest::keyClick(f.focusWidget(), Qt::Key_Down);
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(CalendarForm->showModal(), mrOk);
    EXPECT_EQ(target.text(), QStringLiteral("2024/03/23"));
}

TEST_F(DialogsTest, PhotoViewerTakesThePictureSizeAndKeepsItsPlace)
{
    // The stored size of 200×150 is overridden by the 640×480 picture, while the stored position
    // of 30,40 is used. After the window is moved to 70,80 and closed, WINLEFT holds 70 and
    // WINWIDTH holds the form's width.
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(Qt::green);
    ImageForm->Image->SetPicture(photo);
    MRVRegIni ini;
    ini.WriteInteger(QStringLiteral("IMAGEFORM"), QStringLiteral("WINLEFT"), 30);
    ini.WriteInteger(QStringLiteral("IMAGEFORM"), QStringLiteral("WINTOP"), 40);
    ini.WriteInteger(QStringLiteral("IMAGEFORM"), QStringLiteral("WINWIDTH"), 200);
    ini.WriteInteger(QStringLiteral("IMAGEFORM"), QStringLiteral("WINHEIGHT"), 150);
    dialogs->expect(QStringLiteral("ImageForm"), [](StyledForm& f) {
        EXPECT_EQ(f.clientWidth(), 640);
        EXPECT_EQ(f.clientHeight(), 480);
        EXPECT_EQ(f.pos(), QPoint(30, 40));
        f.move(70, 80);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_EQ(ImageForm->showModal(), mrCancel);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("IMAGEFORM"), QStringLiteral("WINLEFT"), 0), 70);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("IMAGEFORM"), QStringLiteral("WINWIDTH"), 0), ImageForm->width());
}

TEST_F(DialogsTest, VersionBoxShowsTheVersionAndOpensItsLinks)
{
    QStringList opened;
    // The override records each target instead of opening it, and answers true as success.
    setShellOpenOverride([&](const QString& target) {
        opened << target;
        return true;
    });
    start();
    dialogs->expect(QStringLiteral("AboutBox"), [](StyledForm& f) {
        auto& box = static_cast<TAboutBox&>(f);
        EXPECT_EQ(box.label("TitleLabel")->text(), QStringLiteral("Mirevo Freeware Edition"));
        QString version, build;
        GetVersionText(version, build);
        EXPECT_EQ(box.label("VersionLabel")->text(), QStringLiteral("Version %1 Build(%2)").arg(version, build));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+ Build\\(\\d+\\)$"))
                        .match(box.label("VersionLabel")->text())
                        .hasMatch());
        // Clicking URLLabel and then Label12 must open the home page and then the support page, in
        // that order.
        QTest::mouseClick(box.label("URLLabel"), Qt::LeftButton);
        QTest::mouseClick(box.label("Label12"), Qt::LeftButton);
        QTest::keyClick(&f, Qt::Key_Return);
    });
    auto* about = form->findChild<QAction*>(QStringLiteral("AboutMRVFreewareEdititonMenu"));
    ASSERT_NE(about, nullptr);
    about->trigger();
    EXPECT_EQ(opened, (QStringList{HalvaneHomePageURL, MirevoSupportPageURL}));
    EXPECT_TRUE(MirevoSupportPageURL.endsWith(QStringLiteral("/mirevo/")));
}

TEST_F(DialogsTest, SortButtonOpensTheDialogAndCancelKeepsTheKeys)
{
    // The real button is clicked and the dialog is left with Escape. The choice of 品番 is
    // discarded, so key 4 stays both in memory and in storage.
    SortKeys = {4, 0, 0};
    SaveSortKeys();
    start();
    dialogs->expect(QStringLiteral("ChangeRowSetForm"), [](StyledForm& f) {
        choose(f, 0, QStringLiteral("品番"));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    QTest::mouseClick(part<QWidget>("SortStockBtn"), Qt::LeftButton);
    EXPECT_EQ(SortKeys, (std::array<int32_t, 3>{4, 0, 0}));
    EXPECT_EQ(storedSortKeys(), (std::array<int32_t, 3>{4, 0, 0}));
}
