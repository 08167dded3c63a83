// Window places and pop-up anchors as the window system sees them.
#include "DisplayTestSupport.h"

#include "app/ChangeRowSetFrm.h"
#include "app/MainFrm.h"
#include "controls/ActionMainMenuBar2.h"
#include "controls/ComboBox2.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/WindowSystemPlace.h"
#include "tests/app/MainFormFixture.h"
#include "tests/app/RecordDialogSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>

using namespace display;

namespace {

std::string describe(QRect r)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() < 0 ? "" : "+")
        .arg(r.x())
        .arg(r.y() < 0 ? "" : "+")
        .arg(r.y())
        .toStdString();
}

std::string describe(QPoint p)
{
    return QStringLiteral("%1%2%3%4")
        .arg(p.x() < 0 ? "" : "+")
        .arg(p.x())
        .arg(p.y() < 0 ? "" : "+")
        .arg(p.y())
        .toStdString();
}

void storePlace(const QString& section, QRect r)
{
    MRVRegIni ini;
    ini.WriteInteger(section, QStringLiteral("WINLEFT"), r.x());
    ini.WriteInteger(section, QStringLiteral("WINTOP"), r.y());
    ini.WriteInteger(section, QStringLiteral("WINWIDTH"), r.width());
    ini.WriteInteger(section, QStringLiteral("WINHEIGHT"), r.height());
}

QPoint storedPlace(const QString& section)
{
    MRVRegIni ini;
    return {ini.ReadInteger(section, QStringLiteral("WINLEFT"), -999), ini.ReadInteger(section, QStringLiteral("WINTOP"), 0)};
}

// The window's place as the window system has it; none while it is not shown.
std::optional<QPoint> windowAt(const QWidget* window)
{
    const std::optional<QRect> r = windowSystemGeometry(window);
    return r ? std::optional<QPoint>(r->topLeft()) : std::nullopt;
}

std::string describe(std::optional<QPoint> p)
{
    return p ? describe(*p) : std::string("nowhere (not shown)");
}

// Waits until the window system has the window at the place.
void expectWindowAt(const QWidget* window, QPoint place, const std::string& context = {})
{
    EXPECT_TRUE(waitUntil([&] { return windowAt(window) == place; }))
        << context << "window at " << describe(windowAt(window)) << ", expected at " << describe(place);
}

void closePopup()
{
    if (QWidget* p = openPopup())
        p->close();
    EXPECT_TRUE(waitUntil([] { return openPopup() == nullptr; })) << "the pop-up did not close";
}

// Clicking the ファイル item of the menu bar opens its menu right under the item.
void expectFileMenuUnderItsItem(TMainForm& form)
{
    auto* bar = form.findChild<TActionMainMenuBar2*>(QStringLiteral("ActionMainMenuBar"));
    ASSERT_NE(bar, nullptr);
    QAction* file = nullptr;
    for (QAction* a : bar->actions())
        if (a->text().startsWith(QStringLiteral("ファイル")))
            file = a;
    ASSERT_TRUE(file && file->menu());
    const std::optional<QRect> barOnScreen = screenRect(bar);
    ASSERT_TRUE(barOnScreen);
    const QRect item = bar->actionGeometry(file);
    click(barOnScreen->topLeft() + item.center());
    ASSERT_TRUE(waitUntil([&] { return openPopup() == file->menu() && windowSystemGeometry(file->menu()); }));
    const QPoint anchor = barOnScreen->topLeft() + QPoint(item.left(), item.bottom() + 1);
    EXPECT_TRUE(waitUntil([&] { return near(windowAt(file->menu()).value_or(QPoint()), anchor); }))
        << "menu at " << describe(windowAt(file->menu())) << ", item's foot at " << describe(anchor);
    closePopup();
}

// Clicking a combo box opens its list right under (or, without room, right
// over) the box.
void expectListAtItsBox(TComboBox2* box)
{
    ASSERT_NE(box, nullptr);
    const std::optional<QRect> boxOnScreen = screenRect(box);
    ASSERT_TRUE(boxOnScreen);
    click(boxOnScreen->center());
    ASSERT_TRUE(waitUntil([] { return openPopup() && windowSystemGeometry(openPopup()); }));
    QRect list;
    const bool atBox = waitUntil([&] {
        list = windowSystemGeometry(openPopup()).value_or(QRect());
        const bool under = near(list.topLeft(), boxOnScreen->bottomLeft() + QPoint(0, 1));
        const bool over = near(list.bottomLeft(), boxOnScreen->topLeft() - QPoint(0, 1));
        return under || over;
    });
    EXPECT_TRUE(atBox) << box->objectName().toStdString() << " list at " << describe(list) << ", box at "
                       << describe(*boxOnScreen);
    closePopup();
}

void expectPopupsAtTheirAnchors(TMainForm& form)
{
    expectFileMenuUnderItsItem(form);
    expectListAtItsBox(form.findChild<TComboBox2*>(QStringLiteral("SalesMonthCBox")));
    expectListAtItsBox(form.findChild<TComboBox2*>(QStringLiteral("SalesAgeCBox")));
}

// Drags the window's title bar by the offset, as a user does. The window
// manager takes the drag over a moment after the press; from then on it keeps
// the window at its start plus the pointer's way from where the pointer was
// when the program handed the drag over. Until the window leaves its start,
// the pointer goes in turn a pixel right of and a pixel below the press point,
// never back onto it (where a window that follows stands at its start again);
// then it goes to the press point plus the offset.
void dragTitleBar(StyledForm& form, QPoint by)
{
    const std::optional<QRect> bar = screenRect(form.titleBar());
    ASSERT_TRUE(bar);
    const QPoint from = bar->topLeft() + QPoint(60, bar->height() / 2);
    const std::optional<QPoint> start = windowAt(&form);
    ASSERT_TRUE(start);
    pointerTo(from);
    press();
    const QPoint jiggle[] = {QPoint(1, 0), QPoint(0, 1)};
    int step = 0;
    const bool taken = waitUntil([&] {
        pointerTo(from + jiggle[step++ % 2]);
        const std::optional<QPoint> at = windowAt(&form);
        return at && *at != *start;
    });
    // The hand-over may have come while the pointer stood on a jiggled point:
    // the window then ends a pixel short of the offset.
    const bool followed = taken && waitUntil([&] {
        pointerTo(from + by);
        return near(windowAt(&form).value_or(QPoint()), *start + by, 1);
    });
    release();
    EXPECT_TRUE(taken) << "the window stayed at " << describe(*start) << " while the pointer moved on its title bar";
    EXPECT_TRUE(followed) << "window at " << describe(windowAt(&form)) << " after a drag by " << describe(by)
                          << " from " << describe(*start);
    EXPECT_TRUE(waitForPlace(&form)) << placeReport(&form);
}

} // namespace

// A first start races with the window manager: it is repeated.
class FirstStartOnDisplay : public MainFormTest, public ::testing::WithParamInterface<int> {};

TEST_P(FirstStartOnDisplay, PopupsOpenAtTheirAnchorsOnFirstStartAndAfterARestore)
{
    TMainForm* first = start();
    ASSERT_TRUE(waitForPlace(first)) << placeReport(first);
    expectPopupsAtTheirAnchors(*first);
    dragTitleBar(*first, QPoint(-37, 29));

    const QRect place = *windowSystemGeometry(first);
    first->close();
    EXPECT_EQ(storedPlace(QStringLiteral("MAINFORM")), place.topLeft());
    form.reset();
    StartupDone = false;

    // The next start restores the stored place.
    storePlace(QStringLiteral("MAINFORM"), QRect(place.topLeft() + QPoint(-70, 45), place.size()));
    TMainForm* again = start();
    ASSERT_TRUE(waitForPlace(again)) << placeReport(again);
    expectWindowAt(again, place.topLeft() + QPoint(-70, 45));
    expectPopupsAtTheirAnchors(*again);
}

INSTANTIATE_TEST_SUITE_P(Repeated, FirstStartOnDisplay, ::testing::Range(0, 4));

using RecordDialogOnDisplay = RecordDialogTest;

// The dialog opens at its stored place; a drag moves it exactly with the
// pointer; the place stored at close is where the window system has it.
TEST_F(RecordDialogOnDisplay, RestoredPlaceDragAndStoredPlaceAreTheWindowSystems)
{
    const QPoint stored(310, 170);
    storePlace(QStringLiteral("WAREHOUSINGFORM"), QRect(stored, QSize(10, 10)));
    QPoint afterDrag;
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm& f) {
        ASSERT_TRUE(waitForPlace(&f)) << placeReport(&f);
        expectWindowAt(&f, stored);
        dragTitleBar(f, QPoint(63, 41));
        afterDrag = windowSystemGeometry(&f)->topLeft();
        form->CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    EXPECT_TRUE(near(afterDrag, stored + QPoint(63, 41), 1)) << describe(afterDrag);
    EXPECT_EQ(storedPlace(QStringLiteral("WAREHOUSINGFORM")), afterDrag);
}

// Shown again (the dialog is reused for the whole run), it opens where it was
// closed, and the place stored at the next close is still the true one.
TEST_F(RecordDialogOnDisplay, AReusedDialogOpensAndIsStoredAtItsTruePlace)
{
    const QPoint stored(420, 130);
    storePlace(QStringLiteral("WAREHOUSINGFORM"), QRect(stored, QSize(10, 10)));
    for (int round = 0; round < 3; ++round) {
        runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm& f) {
            ASSERT_TRUE(waitForPlace(&f)) << placeReport(&f);
            expectWindowAt(&f, stored, "round " + std::to_string(round) + ": ");
            form->CancelBtn->click();
        });
        std::vector<StockRecord> added;
        form->ReceiveNew(added);
        EXPECT_EQ(storedPlace(QStringLiteral("WAREHOUSINGFORM")), stored) << "round " << round;
    }
}

// The record dialog's photo menu opens at the pointer.
TEST_F(RecordDialogOnDisplay, PhotoMenuOpensAtThePointer)
{
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm& f) {
        ASSERT_TRUE(waitForPlace(&f)) << placeReport(&f);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QGuiApplication::clipboard()->setImage(picture);
        form->PhotographPasteBtn->click();
        ASSERT_FALSE(form->Photo().isEmpty());
        const QPoint at = centreOf(form->PhotoImage);
        click(at, 3);
        ASSERT_TRUE(waitUntil([&] { return openPopup() == form->PhotoPopupMenu; }));
        ASSERT_TRUE(waitUntil([&] { return windowSystemGeometry(form->PhotoPopupMenu).has_value(); }));
        EXPECT_TRUE(waitUntil([&] { return near(windowAt(form->PhotoPopupMenu).value_or(QPoint()), at); }))
            << "menu at " << describe(windowAt(form->PhotoPopupMenu)) << ", pointer at " << describe(at);
        closePopup();
        form->CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}

// The sort dialog's lists open at their boxes.
TEST_F(RecordDialogOnDisplay, SortDialogListsOpenAtTheirBoxes)
{
    TChangeRowSetForm sortDialog;
    runner->expect(QString(), [&](StyledForm& f) {
        ASSERT_TRUE(waitForPlace(&f)) << placeReport(&f);
        for (const char* name : {"CBox_0", "CBox_2"})
            expectListAtItsBox(f.findChild<TComboBox2*>(QString::fromLatin1(name)));
        f.setModalResult(mrCancel);
    });
    sortDialog.showModal();
}
