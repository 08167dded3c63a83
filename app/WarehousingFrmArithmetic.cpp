// The record dialog's amounts, which follow each other as they are typed, and
// the checks and commits of receiving, changing and shipping.

#include "app/WarehousingFrm.h"

#include <QPlainTextEdit>

#include <limits>

#include "app/StockedTogetherFrm.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"

namespace {

// An amount as the computed boxes show it: beyond the 32-bit range the box
// stays empty, so the input checks refuse it instead of storing a wrapped value.
QString amountText(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() + 2 || value > std::numeric_limits<int32_t>::max())
        return QString();
    return FormatAmount(static_cast<int32_t>(value));
}

int64_t orZero(int32_t value)
{
    return value == NOVALUE_LONG ? 0 : value;
}

const char16_t* const SoldBeforeBoughtMessage =
    u"販売日が仕入れ日より前に設定されています、正しい日付を設定して下さい。";

// A day as the dates are stored and compared ("yyyy/mm/dd"), also when it was
// stored in a shorter form; a text that is no date stays as it is.
QString comparableDay(const QString& text, const QString& dayFormat)
{
    int y = 0, m = 0, d = 0;
    return DecodeDateText(text, y, m, d) ? FormatDayPattern(dayFormat, y, m, d) : text;
}

} // namespace

// ---------------------------------------------------------------- change rules

void TWarehousingForm::StockingFeeEditChange(QObject* sender)
{
    const int32_t fee = ReadStrictInteger(StockingFeeEdit->Text());
    // The tax follows the purchase cost's value: reformatting the same value
    // (the comma display on entering and leaving) keeps a typed tax.
    if (sender == StockingFeeEdit && fee != m_taxBaseFee) {
        m_taxBaseFee = fee;
        StockingTaxEdit->SetText(fee == NOVALUE_LONG ? QString() : FormatAmount(fee / 10));
    }
    const int32_t tax = StockingTaxEdit->GetIntValue();
    const int32_t process = ProcessCostEdit->GetIntValue();
    if (fee == NOVALUE_LONG)
        CostEdit->SetText(QString());
    else
        CostEdit->SetText(amountText(int64_t(fee) + orZero(tax) + orZero(process)));
}

void TWarehousingForm::CostEditChange()
{
    const int32_t cost = CostEdit->GetIntValue();
    if (cost == NOVALUE_LONG)
        StockMoneyEdit->SetText(QString());
    else
        StockMoneyEdit->SetText(amountText(int64_t(cost) * orZero(StockQuantity)));
    if (ForcedChange)
        MoneyRelatedShipmentEditChange();
}

void TWarehousingForm::MoneyRelatedShipmentEditChange()
{
    const int64_t cost = orZero(CostEdit->GetIntValue());
    const int64_t shipped = orZero(ShippedQuantity);
    const int64_t payment = orZero(PaymentMoneyEdit->GetIntValue());
    const int64_t shipment = cost * shipped;
    ShipmentMoneyEdit->SetText(amountText(shipment));
    GrossProfitEdit->SetText(payment > 0 ? amountText(payment - shipment) : QString());
}

void TWarehousingForm::GrossProfitEditChange()
{
    const int32_t profit = GrossProfitEdit->GetIntValue();
    GrossProfitEdit->SetFontColor(profit != NOVALUE_LONG && profit < 0 ? clRed : clBlack);
}

// ---------------------------------------------------------------- committing

bool TWarehousingForm::CheckDate(TDateEdit* edit, const QString& emptyMessage, const QString& invalidMessage)
{
    if (edit->IsEmpty()) {
        MsgBoxError(emptyMessage);
        return false;
    }
    if (!edit->ParseDate()) {
        MsgBoxError(invalidMessage);
        return false;
    }
    // Dates are stored and compared as "yyyy/mm/dd" text, also when the
    // command was given before the edit reformatted what was typed.
    edit->SetText(FormatDayPattern(DayFormat, edit->ParsedYear, edit->ParsedMonth, edit->ParsedDay));
    return true;
}

void TWarehousingForm::WarehousingManagementBtnClick(QObject* sender)
{
    const bool receive = sender == WarehousingManagementBtn;
    const bool several = sender == WarehousingNumBtn;
    const bool change = sender == ChangeStockBtn;
    NewRecords.clear();

    const QString symbol = SignPartEdit->Text();
    const QString serialText = ConsecutiveNumberEdit->Text();
    const uint32_t serial = static_cast<uint32_t>(StrToIntDef(serialText, 0));
    const int32_t branch = StrToIntDef(BranchTurnEdit->Text(), 0);
    QString itemNumber, baseNumber;
    FormatItemNumber(itemNumber, symbol, serial, branch);
    FormatItemNumber(baseNumber, symbol, serial, 0);
    // A change stores under the number it loaded: the shown parts need not
    // form that number again.
    if (change)
        itemNumber = m_loadedItemNumber;

    if (symbol.isEmpty() || serialText.isEmpty()) {
        MsgBoxError(QStringLiteral("品番が入力されていません"));
        return;
    }
    if (!change && symbol.contains(QLatin1Char('-'))) {
        MsgBoxError(QStringLiteral("品番の記号に「-」は使用できません"));
        return;
    }
    StockRecord existing;
    if (receive && FindStockByNumber(existing, symbol, serial, branch)) {
        MsgBoxError(QStringLiteral("品番[%s]は既に登録済みです"), itemNumber);
        return;
    }
    const QString tradeName = TradeNameEdit->Text();
    if (tradeName.isEmpty()) {
        MsgBoxError(QStringLiteral("商品名が入力されていません"));
        return;
    }
    if (StockingFeeEdit->Text().isEmpty()) {
        MsgBoxError(QStringLiteral("仕入費が入力されていません"));
        return;
    }
    if (CostEdit->Text().isEmpty()) {
        MsgBoxError(QStringLiteral("原価が入力されていません"));
        return;
    }
    if (StockMoneyEdit->Text().isEmpty()) {
        MsgBoxError(QStringLiteral("在庫金額が入力されていません"));
        return;
    }
    if (!CheckDate(StockingDayEdit, QStringLiteral("仕入日が入力されていません"),
                   QStringLiteral("仕入日の形式が不正です。")))
        return;
    // A forced change may not date the purchase after the sale, which the list
    // of no month would then show. The days compare as 出庫 compares them: a
    // sale on the purchase day is accepted. A stored 販売日 that is no date
    // gives nothing to compare with.
    if (change && ForcedChange && !StockingDayEdit->ReadOnly()) {
        SalesRecord sale;
        int y = 0, m = 0, d = 0;
        if (FindSales(itemNumber, sale) && DecodeDateText(sale.SalesDay, y, m, d)
            && FormatDayPattern(DayFormat, y, m, d) < comparableDay(StockingDayEdit->Text(), DayFormat)) {
            MsgBoxError(SoldBeforeBoughtMessage);
            return;
        }
    }

    int32_t count = 1;
    int32_t startBranch = branch;
    if (receive) {
        if (MsgBoxYesNo(QStringLiteral("品番[%s] 商品名[%s]を入庫してもよろしいですか"), itemNumber, tradeName) != 0)
            return;
    } else if (several) {
        if (!StockedTogetherForm)
            StockedTogetherForm = new TStockedTogetherForm();
        if (!StockedTogetherForm->Execute(baseNumber, count, startBranch, tradeName))
            return;
    } else {
        if (MsgBoxYesNo(QStringLiteral("品番[%s]の在庫情報変更してもよろしいですか"), itemNumber) != 0)
            return;
    }

    QString firstNumber = itemNumber;
    if (several)
        FormatItemNumber(firstNumber, symbol, serial, startBranch);
    QString photoName;
    if (!WritePhoto(firstNumber, photoName))
        return;

    StockRecord record;
    if (change)
        FindStock(record, itemNumber);
    record.ItemNumber = firstNumber;
    record.TradeName = tradeName;
    record.Description = ProductsMemo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    record.StockingFee = StockingFeeEdit->GetIntValue();
    record.StockingTax = StockingTaxEdit->GetIntValue();
    record.ProcessCost = ProcessCostEdit->GetIntValue();
    record.Expense = NOVALUE_LONG;
    record.Cost = CostEdit->GetIntValue();
    record.StockingCount = PurchaseQuantity;
    record.StockingDay = StockingDayEdit->Text();
    record.Photo = photoName;
    record.Note = NoteEdit->Text();
    if (!change)
        record.Stocktaking = NOVALUE_LONG;

    if (receive) {
        if (!AddStock(record)) {
            MsgBoxError(QStringLiteral("品番[%s]の在庫情報の登録に失敗しました"), record.ItemNumber);
            return;
        }
        const int32_t serialValue = ConsecutiveNumberEdit->GetIntValue();
        SetItemNumbering(symbol, serialValue == NOVALUE_LONG ? 0 : serialValue);
        NewRecords.push_back(record);
    } else if (several) {
        for (int32_t i = 0; i < count; ++i) {
            StockRecord unit = record;
            FormatItemNumber(unit.ItemNumber, symbol, serial, startBranch + i);
            if (!AddStock(unit)) {
                MsgBoxError(QStringLiteral("品番[%s]の在庫情報の登録に失敗しました"), unit.ItemNumber);
                return;
            }
            NewRecords.push_back(unit);
        }
    } else {
        if (!UpdateStock(record)) {
            MsgBoxError(QStringLiteral("品番[%s]の在庫情報の変更に失敗しました"), itemNumber);
            return;
        }
        if (ForcedChange) {
            SalesRecord sale;
            if (FindSales(itemNumber, sale)) {
                sale.GrossProfit = GrossProfitEdit->GetIntValue();
                UpdateSales(sale);
            }
        }
        RefreshMainListRow();
    }
    AddInputHistory(TradeNameEdit->objectName(), tradeName);
    // A change made in place from the view keeps the dialog open: the stock,
    // the forced gross profit and the input history are written together now,
    // so that they cannot disagree on disk. Every other commit closes the
    // dialog, and the main window's command saves all four right after.
    if (change && Browsing)
        SaveMainListDataSets();
    setModalResult(mrOk);
}

// Shows the several-units dialog on its own; no button is bound to it and
// nothing is done with the user's choice (まとめて入庫 goes through
// WarehousingManagementBtnClick).
void TWarehousingForm::WarehousingNumBtnClick()
{
    if (!StockedTogetherForm)
        StockedTogetherForm = new TStockedTogetherForm();
    StockedTogetherForm->showModal();
}

void TWarehousingForm::ShipmentManagementBtnClick()
{
    if (SellingPriceEdit->Text().isEmpty()) {
        MsgBoxError(QStringLiteral("販売価格が入力されていません"));
        return;
    }
    if (PaymentMoneyEdit->Text().isEmpty()) {
        MsgBoxError(QStringLiteral("振込金額が入力されていません"));
        return;
    }
    if (!CheckDate(SalesDayEdit, QStringLiteral("販売日が入力されていません"),
                   QStringLiteral("販売日の形式が不正です。")))
        return;
    if (GrossProfitEdit->Text().isEmpty()) {
        MsgBoxError(QStringLiteral("粗利が入力されていません"));
        return;
    }
    // The purchase day is shown as stored; compare it in the stored form.
    if (SalesDayEdit->Text() < comparableDay(StockingDayEdit->Text(), DayFormat)) {
        MsgBoxError(SoldBeforeBoughtMessage);
        return;
    }
    if (MsgBoxYesNo(QStringLiteral("品番[%s] 商品名[%s]を出庫してもよろしいですか"), ShipItemNumber,
                    TradeNameEdit->Text()) != 0)
        return;
    SalesRecord sale;
    sale.ItemNumber = ShipItemNumber;
    sale.ShipmentCount = ShippedQuantity;
    sale.SellingPrice = SellingPriceEdit->GetIntValue();
    sale.PaymentMoney = PaymentMoneyEdit->GetIntValue();
    sale.GrossProfit = GrossProfitEdit->GetIntValue();
    sale.SalesDay = SalesDayEdit->Text();
    if (!AddSales(sale)) {
        MsgBoxError(QStringLiteral("品番[%s]の出庫情報の登録に失敗しました"), ShipItemNumber);
        return;
    }
    setModalResult(mrOk);
}
