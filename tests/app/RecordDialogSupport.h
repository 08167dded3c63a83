/*
 * Base fixture for the record dialog and the several-units dialog. SetUp isolates an empty book,
 * creates the scripted message boxes and the modal runner, then builds both forms and publishes
 * them through the global form pointers. TearDown checks that every scripted box and modal step
 * was used, destroys the forms before the scripts they use, and restores the book last. stock,
 * sale and photoPath build records and file paths the tests need.
 */
#pragma once

#include <QFileInfo>

#include <memory>

#include "app/StockedTogetherFrm.h"
#include "app/WarehousingFrm.h"
#include "platform/ui/MessageBoxResponder.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/IsolatedBookTest.h"

// The record dialog and the several-units dialog on empty stores, with their
// own settings, a program folder holding DATA/ and PHOTO/, the clock at
// 2024-03-15 10:00, and scripted message boxes and modal runs.
class RecordDialogTest : public IsolatedBookTest {
protected:
    void SetUp() override
    {
        // An empty argument starts each test with empty stores.
        isolateBook({});
        boxes = std::make_unique<ScriptedMessageBoxResponder>();
        boxes->onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        runner = std::make_unique<ScriptedModalRunner>();
        runner->onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        together = std::make_unique<TStockedTogetherForm>();
        // The forms are published through globals so that code reaching them by those pointers
        // finds these instances.
        StockedTogetherForm = together.get();
        form = std::make_unique<TWarehousingForm>();
        WarehousingForm = form.get();
    }

    void TearDown() override
    {
        // Any unanswered box fails the test, and the message lists every box that was shown.
        EXPECT_TRUE(boxes->allAnswered()) << boxes->shown().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(runner->allStepsUsed());
        // The forms go first because their destruction may still involve the runner or the boxes.
        // The book is restored only after everything that uses it is gone.
        form.reset();
        together.reset();
        runner.reset();
        boxes.reset();
        restoreBook();
    }

    // Each stock record holds one unit, and the stocking day defaults to the fixture's clock day.
    static StockRecord stock(const QString& number, int32_t fee, int32_t tax, int32_t cost,
                             const QString& day = QStringLiteral("2024/03/15"))
    {
        StockRecord r;
        r.ItemNumber = number;
        r.TradeName = QStringLiteral("テスト");
        r.StockingFee = fee;
        r.StockingTax = tax;
        r.Cost = cost;
        r.StockingCount = 1;
        r.StockingDay = day;
        return r;
    }

    static SalesRecord sale(const QString& number, int32_t price, int32_t payment, const QString& day,
                            int32_t profit)
    {
        SalesRecord s;
        s.ItemNumber = number;
        s.SellingPrice = price;
        s.PaymentMoney = payment;
        s.SalesDay = day;
        s.GrossProfit = profit;
        return s;
    }

    // The name is appended unchanged, so a name such as ../outside.JPEG leads out of PHOTO/, and
    // an empty name gives the folder path with a trailing slash.
    QString photoPath(const QString& name) const { return programDir.path() + QStringLiteral("/PHOTO/") + name; }

    std::unique_ptr<ScriptedMessageBoxResponder> boxes;
    std::unique_ptr<ScriptedModalRunner> runner;
    std::unique_ptr<TStockedTogetherForm> together;
    std::unique_ptr<TWarehousingForm> form;
};
