#pragma once

// A main window on its own program folder (DATA/ and PHOTO/), settings file
// and clock (2024-03-15 10:00:00), with scripted message boxes and dialogs.

#include <memory>

#include "app/MainFrm.h"
#include "platform/ui/MessageBoxResponder.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/IsolatedBookTest.h"

class MainFormTest : public IsolatedBookTest {
protected:
    void SetUp() override
    {
        isolateBook({});
        StartupDone = false;
        boxes = std::make_unique<ScriptedMessageBoxResponder>();
        boxes->onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        dialogs = std::make_unique<ScriptedModalRunner>();
        dialogs->onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    }

    void TearDown() override
    {
        if (form) {
            form->hide();
            form.reset();
        }
        MainForm = nullptr;
        EXPECT_TRUE(boxes->allAnswered());
        EXPECT_TRUE(dialogs->allStepsUsed());
        dialogs.reset();
        boxes.reset();
        StartupDone = false;
        restoreBook();
    }

    static StockRecord stock(const QString& number, const QString& name, const QString& bought, int32_t cost = 1000)
    {
        StockRecord r;
        r.ItemNumber = number;
        r.TradeName = name;
        r.StockingFee = cost;
        r.Cost = cost;
        r.StockingCount = 1;
        r.StockingDay = bought;
        return r;
    }

    static SalesRecord sale(const QString& number, const QString& day, int32_t price = 2000, int32_t profit = 800)
    {
        SalesRecord s;
        s.ItemNumber = number;
        s.SellingPrice = price;
        s.PaymentMoney = price - 100;
        s.SalesDay = day;
        s.GrossProfit = profit;
        return s;
    }

    // Writes the stores to DATA and empties them, so that the window loads them.
    static void storeData()
    {
        ASSERT_TRUE(SaveStockData());
        ASSERT_TRUE(SaveSalesData());
        resetStores();
    }

    void writeSetting(const QString& name, const QString& value) { WriteSetting(name, value); }

    TMainForm* start()
    {
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        form->show();
        return form.get();
    }

    XnsGrid* grid() const { return form->stockGrid(); }
    // A named part of the window (the title-bar parts live in the title bar).
    template <class T = QWidget>
    T* part(const char* name) const
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The texts of one grid row, columns 1 to 14.
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 1; c < grid()->ColCount(); ++c)
            cells << grid()->GetCellStr(r, c);
        return cells;
    }

    std::unique_ptr<ScriptedMessageBoxResponder> boxes;
    std::unique_ptr<ScriptedModalRunner> dialogs;
    std::unique_ptr<TMainForm> form;
};
