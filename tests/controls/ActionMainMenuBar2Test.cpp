/*
 * Exercises TActionMainMenuBar2 and its helper functions under GoogleTest. Pure checks of caption
 * stripping and accelerator lookup come first, then fixture tests that drive real key and mouse
 * events through a shown StyledForm. In the fixture the form previews each key, records it in
 * formKeys and forwards it to PostMenuAccelerator. PostMenuAccelerator posts the menu opening
 * instead of opening it inline, so tests must call sendPostedEvents before checking menu
 * visibility. The hot-item test reads pixels back to confirm the colour map, whose TColor values
 * appear byte-reversed when compared with qRgb.
 */
#include "controls/ActionMainMenuBar2.h"
#include "controls/Actionmainmenubarhelper.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StyledForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace {

// A main window as the program builds it: key preview on, Alt+F4 swallowed,
// every other key handed to PostMenuAccelerator.
struct MainWindowFixture : ::testing::Test {
    StyledForm form;
    // Bar and edit are children of the form's client area, so the form owns them; members
    // initialize in declaration order, so form must be declared before them.
    TActionMainMenuBar2* bar = new TActionMainMenuBar2(form.clientArea());
    QLineEdit* edit = new QLineEdit(form.clientArea());
    // Captions carry their accelerator after an ampersand, F and E here, and the Alt-letter tests
    // depend on these letters.
    QMenu* fileMenu = bar->addMenu(QStringLiteral("ファイル(&F)"));
    QMenu* stockMenu = bar->addMenu(QStringLiteral("在庫管理(&E)"));
    QAction* receive = nullptr;
    // Each key the form's OnKeyDown sees is appended here, the Alt key itself included, so tests
    // can assert the exact sequence.
    std::vector<int> formKeys;

    MainWindowFixture()
    {
        fileMenu->addAction(QStringLiteral("保存(&S)"));
        // The first stock item is disabled so the Alt+E test can show that the opened menu
        // activates the first enabled item rather than the first item.
        stockMenu->addAction(QStringLiteral("在庫参照(&V)"))->setEnabled(false);
        receive = stockMenu->addAction(QStringLiteral("入庫(&I)"));
        // Fixed geometry and font keep actionGeometry and the sampled pixel positions in the paint
        // test predictable.
        bar->setGeometry(0, 0, 400, 24);
        edit->setGeometry(10, 40, 100, 20);
        QFont f(QStringLiteral("Segoe UI"));
        f.setPixelSize(12);
        bar->setFont(f);
        // Static so the pointer handed to SetColorMap stays valid after the constructor returns;
        // the last two entries are the hot fill and frame colours checked in
        // HotItemIsFilledAndFramed.
        static const TColorMap map{clWindowText, clGrayText, 0xFFE7BD, 0xDEA221};
        bar->SetColorMap(&map);
        form.setKeyPreview(true);
        // key is passed by reference: setting it to 0 stops further handling, and
        // PostMenuAccelerator also zeroes it when it consumes an Alt+letter.
        form.OnKeyDown = [this](QObject*, int& key, TShiftState shift) {
            formKeys.push_back(key);
            if ((shift & ssAlt) && key == VK_F4)
                key = 0;
            else
                PostMenuAccelerator(bar, key, shift);
        };
        form.setClientSize(400, 200);
        // The window is shown and activated and the edit focused, so that QTest key clicks on the
        // edit pass through the form's key preview.
        form.show();
        QApplication::setActiveWindow(&form);
        edit->setFocus();
    }
    ~MainWindowFixture() override
    {
        // Closes any popup a test left open before the form and its children are destroyed.
        fileMenu->hide();
        stockMenu->hide();
    }
};

} // namespace

TEST(StripMenuAccelerator, Captions)
{
    struct Case { const char16_t* caption; const char16_t* want; };
    // The cases show the rule: the caption is cut at the first "(&", surrounding spaces are
    // trimmed and text after the accelerator group is dropped, while a plain "(B)" or a lone "("
    // is kept; " 在庫管理 (&E)" gives "在庫管理".
    const Case cases[] = {
        {u"ファイル(&F)", u"ファイル"},
        {u"(&X)", u""},
        {u"A(B)", u"A(B)"},
        {u" 在庫管理 (&E)", u"在庫管理"},
        {u"A(&B)C", u"A"},
        {u"ヘルプ", u"ヘルプ"},
        {u"x(", u"x("},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripMenuAccelerator(QString::fromUtf16(c.caption)), QString::fromUtf16(c.want));
    // The accelerator letter comes back upper-cased, and a doubled ampersand is a literal one, so
    // it yields no key.
    EXPECT_EQ(menuAcceleratorKey(QStringLiteral("在庫管理(&e)")), 'E');
    EXPECT_EQ(menuAcceleratorKey(QStringLiteral("A&&B")), 0);
}

TEST(PostMenuAccelerator, OnlyAltLettersAreConsumed)
{
    TActionMainMenuBar2 bar;
    struct Case { int key; TShiftState shift; bool consumed; };
    // Only Alt with a letter, with or without Shift, is consumed and has key zeroed; a digit,
    // Ctrl, no modifier, F4 and the Alt key itself pass through unchanged.
    const Case cases[] = {
        {'E', ssAlt, true}, {'Z', ssAlt | ssShift, true}, {'1', ssAlt, false}, {'E', ssCtrl, false},
        {'E', 0, false},    {VK_F4, ssAlt, false},        {VK_MENU, ssAlt, false},
    };
    for (const Case& c : cases) {
        int key = c.key;
        EXPECT_EQ(PostMenuAccelerator(&bar, key, c.shift), c.consumed) << c.key;
        EXPECT_EQ(key, c.consumed ? 0 : c.key);
    }
    // Dropping the events posted for the consumed keys keeps them from firing later; the direct
    // Dispatch then returns 0 because this bar was never shown.
    QCoreApplication::removePostedEvents(&bar);
    EXPECT_EQ(bar.Dispatch(TActionMainMenuBar2::WM_SYSCOMMAND, ('E' << 16) | 0xF100), 0); // not showing
}

TEST_F(MainWindowFixture, AltLetterOpensItsMenuAfterTheKeyPreview)
{
    EXPECT_FALSE(bar->GetPersistentHotKeys());
    QTest::keyClick(edit, Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(formKeys, (std::vector<int>{VK_MENU, 'E'})); // the Alt key itself comes first
    EXPECT_FALSE(stockMenu->isVisible()); // posted: opens after the key handling
    // Delivers the posted request, which opens the menu whose accelerator is E.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(stockMenu->isVisible());
    EXPECT_FALSE(fileMenu->isVisible());
    EXPECT_EQ(stockMenu->activeAction(), receive); // the first enabled item
    // Opening a menu by accelerator turns persistent hot keys on, and ending the menu loop leaves
    // them on.
    EXPECT_TRUE(bar->GetPersistentHotKeys());
    stockMenu->hide();
    bar->DoneMenuLoop();
    EXPECT_TRUE(bar->GetPersistentHotKeys());
}

TEST_F(MainWindowFixture, OtherKeysAreLeftAlone)
{
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier); // no menu has X: consumed, nothing opens
    QTest::keyClick(edit, Qt::Key_1, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_E);
    QCoreApplication::sendPostedEvents();
    // Each Alt combination is preceded by the Alt key itself, and the plain E arrives without it
    // and reaches the edit as text.
    EXPECT_EQ(formKeys, (std::vector<int>{VK_MENU, 'X', VK_MENU, '1', VK_MENU, VK_F4, 'E'}));
    EXPECT_FALSE(fileMenu->isVisible());
    EXPECT_FALSE(stockMenu->isVisible());
    // The consumed Alt+X must not reach the edit as typed text.
    EXPECT_FALSE(edit->text().contains(u'x', Qt::CaseInsensitive));
    EXPECT_TRUE(edit->text().endsWith(u'e'));
    EXPECT_TRUE(form.isVisible()); // Alt+F4 swallowed
}

TEST_F(MainWindowFixture, PlainAltSelectsTheFirstMenuAndKeepsHotKeys)
{
    QTest::keyPress(edit, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(edit, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(bar->GetPersistentHotKeys());
    // A plain Alt press and release selects the first menu's title without opening its popup.
    EXPECT_EQ(bar->activeAction(), fileMenu->menuAction());
    EXPECT_FALSE(fileMenu->isVisible());

    // The system command for the Alt key does the same.
    TActionMainMenuBar2 other(form.clientArea());
    other.addMenu(QStringLiteral("表示(&V)"));
    other.setGeometry(0, 100, 200, 24);
    other.show();
    // With no letter in the high 16 bits, SC_KEYMENU returns 1 and acts like the plain Alt key.
    EXPECT_EQ(other.WMSysCommand(TActionMainMenuBar2::SC_KEYMENU), 1);
    EXPECT_TRUE(other.GetPersistentHotKeys());
    EXPECT_EQ(other.WMSysCommand(0xF000), 0); // not a key-menu command
}

TEST_F(MainWindowFixture, AcceleratorWhileAModalDialogIsUpIsIgnored)
{
    StyledForm dialog;
    dialog.setObjectName(QStringLiteral("Dialog"));
    ScriptedModalRunner runner;
    int result = -1;
    runner.expect(QStringLiteral("Dialog"), [&](StyledForm& d) {
        // Runs while the dialog is modal; the accelerator sent then must return 0 and open
        // nothing.
        result = bar->WMSysCommand(('E' << 16) | TActionMainMenuBar2::SC_KEYMENU);
        d.setModalResult(mrCancel);
    });
    // Blocks until the scripted callback sets the modal result.
    dialog.showModal();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(stockMenu->isVisible());
}

TEST_F(MainWindowFixture, HotItemIsFilledAndFramed)
{
    const QRect r = bar->actionGeometry(stockMenu->menuAction());
    QImage plain = bar->grab().toImage();
    EXPECT_EQ(plain.pixel(r.center()), qRgb(255, 255, 255));
    ASSERT_FALSE(r.isEmpty());
    // Moving the mouse over the item makes it the active action, which the bar paints as hot.
    QMouseEvent move(QEvent::MouseMove, r.center(), bar->mapToGlobal(r.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    ASSERT_EQ(bar->activeAction(), stockMenu->menuAction());
    const QImage hot = bar->grab().toImage();
    // TColor is byte-reversed against qRgb: the map's 0xDEA221 frame shows as red 0x21, green
    // 0xA2, blue 0xDE at both corners, and the fill 0xFFE7BD appears two pixels inside.
    EXPECT_EQ(hot.pixel(r.topLeft()), qRgb(0x21, 0xA2, 0xDE));
    EXPECT_EQ(hot.pixel(r.bottomRight()), qRgb(0x21, 0xA2, 0xDE));
    EXPECT_EQ(hot.pixel(r.left() + 2, r.top() + 2), qRgb(0xBD, 0xE7, 0xFF));
    // Top-level menu titles use the custom button class, while items inside a menu keep the
    // inherited one.
    EXPECT_EQ(bar->GetControlClass(stockMenu->menuAction()), TActionMainMenuBar2::ControlClass::CustomMenuButton2);
    EXPECT_EQ(bar->GetControlClass(receive), TActionMainMenuBar2::ControlClass::Inherited);
}
