#pragma once

// The main window with the record dialog beside it, for the commands that go
// through the dialog, and helpers that act the way the user does.

#include "MainFormFixture.h"

#include "app/StockedTogetherFrm.h"
#include "app/WarehousingFrm.h"
#include "platform/ui/ShellOpen.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QTest>

namespace commands_test {

// Column numbers of the list, as the stock column table places them.
enum Col { Mark = 1, Number, Name, Count, Fee, Tax, Process, Cost, Value, Bought, Price, Paid, SoldOn, Profit };

} // namespace commands_test

class MainCommandsTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        together = std::make_unique<TStockedTogetherForm>();
        StockedTogetherForm = together.get();
        record = std::make_unique<TWarehousingForm>();
        WarehousingForm = record.get();
        setShellOpenOverride([this](const QString& target) {
            opened << target;
            return shellAnswer;
        });
    }

    void TearDown() override
    {
        setShellOpenOverride({});
        setDataSaveStepHook({});
        MainFormTest::TearDown();
        WarehousingForm = nullptr;
        record.reset();
        StockedTogetherForm = nullptr;
        together.reset();
    }

    // Shows the window as the active one, so that its keys reach it.
    TMainForm* startActive()
    {
        start();
        QApplication::setActiveWindow(form.get());
        form->activateWindow();
        grid()->setFocus();
        return form.get();
    }

    // A key pressed in the main window (active again after a dialog closed).
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (QApplication::activeWindow() != form.get()) {
            QApplication::setActiveWindow(form.get());
            grid()->setFocus();
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    void trigger(const char* actionName)
    {
        auto* action = form->findChild<QAction*>(QString::fromLatin1(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        action->trigger();
    }

    // Puts the mouse pointer over a cell of the list; answers the point in
    // the grid's viewport.
    QPoint pointAt(int col, int row)
    {
        const QRect cell = grid()->CellRect(col, row).toQRect();
        const QPoint at = cell.center();
        QCursor::setPos(grid()->viewport()->mapToGlobal(at));
        return at;
    }

    // Removes the saved files of the stock and sales data sets (the window
    // has read them), so that a later save shows in their return.
    void forgetSavedFiles()
    {
        QFile::remove(GetStockDataPath(true));
        QFile::remove(GetSalesDataPath(true));
    }

    void selectRow(int row) { grid()->SetRow(row); }

    int rowOf(const QString& number) const
    {
        if (grid()->isHidden())
            return -1;
        for (int r = 2; r < grid()->RowCount(); ++r)
            if (grid()->GetCellStr(r, commands_test::Number) == number)
                return r;
        return -1;
    }

    // What the data files hold now (the stores are reloaded from them).
    bool storedStock(const QString& number, StockRecord& out)
    {
        resetStores();
        EXPECT_TRUE(LoadStockData());
        EXPECT_TRUE(LoadSalesData());
        return FindStock(out, number);
    }

    QString photoPath(const QString& name) const { return programDir.path() + QStringLiteral("/PHOTO/") + name; }

    std::unique_ptr<TStockedTogetherForm> together;
    std::unique_ptr<TWarehousingForm> record;
    QStringList opened;
    bool shellAnswer = true;
};
