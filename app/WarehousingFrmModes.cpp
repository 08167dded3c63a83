// The record dialog's modes (view, receive, change, ship, forced change) and
// what each shows: which inputs are read-only, which buttons are there, and
// the record's values.

#include "app/WarehousingFrm.h"

#include <QPlainTextEdit>

#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "platform/sys/Clock.h"

namespace {

using Widgets = std::initializer_list<QWidget*>;

// Base colour that a memo gets while it cannot be edited; ProductsMemoEnter and ProductsMemoExit
// keep it for a read-only memo, so focus never makes a locked memo look editable.
constexpr TColor MemoReadOnlyColor = 0xEBEBEB;
// Base colour of the description memo while it is editable and has focus; ProductsMemoExit puts
// clWhite back, not this colour.
constexpr TColor MemoEnterColor = 0xAAFFFF;

// Only the Base role is replaced, so the memo's text colour and the rest of its palette stay as
// they were.
void setMemoColor(QPlainTextEdit* memo, TColor color)
{
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, toQColor(color));
    memo->setPalette(pal);
}

// A field that is turned off drops to ClickFocus rather than NoFocus, so Tab skips it but a click
// can still give it focus.
void setTabStop(QWidget* w, bool on)
{
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

// The date comes from the local clock and is written in the caller's day pattern; the receive and
// ship modes use it as the default stocking day and sales day.
QString todayText(const QString& dayFormat)
{
    const LocalTime now = currentLocalTime();
    return FormatDayPattern(dayFormat, now.year, now.month, now.day);
}

} // namespace

// ---------------------------------------------------------------- control states

void TWarehousingForm::SetControlReadOnly(QWidget* control)
{
    // The casts are tried in order and only the first match acts. Buttons, up-downs, labels and
    // the photo fall through unchanged here, so each mode hides those itself with
    // setVisible(false).
    if (auto* search = qobject_cast<XnsSrchItemEdit*>(control)) {
        search->SetReadOnly(true);
        setTabStop(search, false);
        search->SetShowList(false);
    } else if (auto* number = qobject_cast<TBaseEdit*>(control)) {
        number->SetReadOnly(true);
        setTabStop(number, false);
    } else if (auto* date = qobject_cast<TDateEdit*>(control)) {
        date->SetReadOnly(true);
        setTabStop(date, false);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        setMemoColor(memo, MemoReadOnlyColor);
        memo->setReadOnly(true);
        setTabStop(memo, false);
    }
}

// This undoes SetControlReadOnly for the edits and the memo, and it also shows and enables the
// buttons, up-downs and labels that the modes hide. With clear false the loaded values stay, which
// is what CompulsoryChgBtnClick needs; with clear true the text is emptied.
void TWarehousingForm::SetControlEditable(QWidget* control, bool clear)
{
    if (auto* search = qobject_cast<XnsSrchItemEdit*>(control)) {
        search->SetReadOnly(false);
        // Only the search edit gets its colour set back here; number and date edits have only
        // their read-only flag and tab stop restored.
        search->SetColor(clWhite);
        setTabStop(search, true);
        if (clear)
            search->SetText(QString());
        search->SetShowList(true);
    } else if (auto* number = qobject_cast<TBaseEdit*>(control)) {
        number->SetReadOnly(false);
        setTabStop(number, true);
        if (clear)
            number->SetText(QString());
    } else if (auto* date = qobject_cast<TDateEdit*>(control)) {
        date->SetReadOnly(false);
        setTabStop(date, true);
        if (clear)
            date->SetText(QString());
    } else if (auto* button = qobject_cast<TBitBtn2*>(control)) {
        button->setVisible(true);
        button->SetEnabled(true);
    } else if (auto* upDown = qobject_cast<TUpDown*>(control)) {
        upDown->setVisible(true);
        upDown->setEnabled(true);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setReadOnly(false);
        setMemoColor(memo, clWhite);
        if (clear)
            memo->setPlainText(QString());
        setTabStop(memo, true);
    } else if (control == PhotoImage) {
        ClearPhoto();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setVisible(true);
    }
}

// Every component goes through the editable path with clearing, so the photo is dropped too.
void TWarehousingForm::ResetAllControls()
{
    for (QWidget* w : Components())
        SetControlEditable(w, true);
}

// The check uses visibility relative to the client area, so it reads the panel's own flag even
// while the dialog is hidden. Both branches return true. For example, with FullHeight 600 and a
// 150-pixel panel, hiding the panel leaves the window 450 high.
bool TWarehousingForm::SetShipmentPanelVisible(bool visible)
{
    if (ShipmentPanel->isVisibleTo(clientArea()) == visible)
        return true;
    if (visible) {
        resize(width(), FullHeight);
        ShipmentPanel->setVisible(true);
    } else {
        ShipmentPanel->setVisible(false);
        resize(width(), FullHeight - ShipmentPanel->height());
    }
    return true;
}

// ---------------------------------------------------------------- entry operations

void TWarehousingForm::ShowRecord(const QString& itemNumber)
{
    // In view mode every input is locked, the editing buttons and the F2 labels are hidden, and
    // the navigation and change buttons are shown.
    setCaption(QStringLiteral("在庫確認"));
    for (QWidget* w : Widgets{SignPartEdit, ConsecutiveNumberEdit, BranchTurnEdit, TradeNameEdit, ProductsMemo,
                              NoteEdit, StockingFeeEdit, StockingTaxEdit, ProcessCostEdit, CostEdit,
                              StockMoneyEdit, StockingDayEdit, SellingPriceEdit, PaymentMoneyEdit, SalesDayEdit,
                              GrossProfitEdit, ShipmentMoneyEdit})
        SetControlReadOnly(w);
    for (QWidget* w : Widgets{DateUpDown, SalesDayUpDown, PhotographIntakeBtn, PhotographPasteBtn,
                              PhotographDeleteBtn, WarehousingManagementBtn, ShipmentManagementBtn,
                              ChangeStockBtn, CompulsoryChgBtn, WarehousingNumBtn, F2_1_Label, F2_2_Label,
                              F2_3_Label})
        w->setVisible(false);
    for (QWidget* w : {PrevRefBtn, NextRefBtn, ChgStockBtn})
        w->setVisible(true);
    // If LoadRecord returns false for an unknown item number, the result is ignored and the fields
    // keep whatever they already held.
    LoadRecord(itemNumber);
    Mode = wmView;
    // When the dialog is already on screen, it switches to view mode in place and clears Browsing.
    // Otherwise showModal blocks until the dialog closes.
    if (isVisible())
        Browsing = false;
    else
        showModal();
}

// records is overwritten from NewRecords after showModal returns, however the dialog was closed,
// so the caller gets whatever NewRecords holds at that point.
void TWarehousingForm::ReceiveNew(std::vector<StockRecord>& records)
{
    setCaption(QStringLiteral("入庫処理"));
    for (QWidget* w : Widgets{SalesDayUpDown, ShipmentManagementBtn, ChangeStockBtn, StockStatusLabel,
                              ZSDispLabel, NextRefBtn, PrevRefBtn, ChgStockBtn, CompulsoryChgBtn})
        w->setVisible(false);
    // This does the same as SetShipmentPanelVisible(false), written out inline.
    if (ShipmentPanel->isVisibleTo(clientArea())) {
        ShipmentPanel->setVisible(false);
        resize(width(), FullHeight - ShipmentPanel->height());
    }
    F2_1_Label->setVisible(true);
    F2_2_Label->setVisible(false);
    F2_3_Label->setVisible(false);

    // When NextFreeItemNumber leaves symbol empty, both item number fields keep their current
    // text. Otherwise the serial is padded to four digits, so 7 gives "0007" and 12345 stays
    // "12345".
    QString symbol;
    int32_t serial = 0;
    NextFreeItemNumber(symbol, serial);
    if (!symbol.isEmpty()) {
        SignPartEdit->SetText(symbol);
        QString serialText;
        FormatIntegerWith(QStringLiteral("%04d"), serial, serialText);
        ConsecutiveNumberEdit->SetText(serialText);
    }
    // A new receipt starts with one piece in stock and one piece purchased.
    StockQuantity = 1;
    PurchaseQuantity = 1;
    StockingDayEdit->SetText(todayText(DayFormat));
    // Stock money is the only input this mode locks; the other inputs keep the state that earlier
    // calls left them in.
    SetControlReadOnly(StockMoneyEdit);
    Mode = wmReceive;
    showModal();
    records = NewRecords;
}

// Change mode first makes everything editable and empty, then locks the item number, the sales
// figures and the stock money. An item that already has a sale also gets its purchase fields and
// stocking day locked.
void TWarehousingForm::ChangeRecord(const QString& itemNumber)
{
    setCaption(QStringLiteral("在庫変更"));
    for (QWidget* w : Components())
        SetControlEditable(w, true);
    for (QWidget* w : Widgets{SignPartEdit, ConsecutiveNumberEdit, BranchTurnEdit, SellingPriceEdit,
                              PaymentMoneyEdit, SalesDayEdit, GrossProfitEdit, ShipmentMoneyEdit,
                              StockMoneyEdit})
        SetControlReadOnly(w);
    for (QWidget* w : Widgets{SalesDayUpDown, WarehousingManagementBtn, ShipmentManagementBtn, NextRefBtn,
                              PrevRefBtn, ChgStockBtn, CompulsoryChgBtn, WarehousingNumBtn})
        w->setVisible(false);
    ChangeStockBtn->setVisible(true);
    F2_1_Label->setVisible(true);
    F2_2_Label->setVisible(false);
    F2_3_Label->setVisible(false);
    // The record must be loaded after the unlocking pass, because SetControlEditable with clear
    // true would empty the loaded values.
    LoadRecord(itemNumber);
    SalesRecord sale;
    if (FindSales(itemNumber, sale)) {
        for (QWidget* w : Widgets{StockingFeeEdit, StockingTaxEdit, ProcessCostEdit, CostEdit, StockingDayEdit})
            SetControlReadOnly(w);
        DateUpDown->setVisible(false);
        // This button is offered only for a sold item; its click unlocks the purchase fields that
        // were locked just above.
        CompulsoryChgBtn->setVisible(true);
    }
    Mode = wmChange;
    // When the dialog is already visible, it stays open with focus on the trade name and Browsing
    // set, instead of opening a second modal loop.
    if (isVisible()) {
        setActiveControl(TradeNameEdit);
        Browsing = true;
    } else {
        showModal();
    }
}

// The record is loaded before the sale check so that a sold item can be shown in view mode. In
// that case the method returns false; otherwise it returns true only when the dialog closes with
// mrOk.
bool TWarehousingForm::ShipRecord(const QString& itemNumber)
{
    LoadRecord(itemNumber);
    SalesRecord sale;
    if (FindSales(itemNumber, sale)) {
        MsgBoxWarning(QStringLiteral("指定された品番[%s]の在庫は既に出庫済みです、出庫処理は行えません"), itemNumber);
        ShowRecord(itemNumber);
        return false;
    }
    setCaption(QStringLiteral("出庫処理"));
    for (QWidget* w : Widgets{SignPartEdit, ConsecutiveNumberEdit, BranchTurnEdit, TradeNameEdit, ProductsMemo,
                              NoteEdit, StockingFeeEdit, StockingTaxEdit, ProcessCostEdit, CostEdit,
                              StockMoneyEdit, StockingDayEdit, ShipmentMoneyEdit})
        SetControlReadOnly(w);
    for (QWidget* w : Widgets{DateUpDown, PhotographIntakeBtn, PhotographPasteBtn, PhotographDeleteBtn,
                              WarehousingManagementBtn, ChangeStockBtn, NextRefBtn, PrevRefBtn, ChgStockBtn,
                              CompulsoryChgBtn, WarehousingNumBtn, F2_1_Label, F2_2_Label, F2_3_Label})
        w->setVisible(false);
    // Shipping defaults to one piece sold today. ShipItemNumber keeps the number the dialog was
    // opened for, whatever the fields later show.
    ShippedQuantity = 1;
    SalesDayEdit->SetText(todayText(DayFormat));
    ShipItemNumber = itemNumber;
    Mode = wmShip;
    return showModal() == mrOk;
}

// MsgBoxYesNo returning zero is taken as yes; the photo delete command reads it the same way. The
// purchase fields, the date up-down and gross profit are unlocked without clearing, the button is
// disabled so the unlock happens once, and ForcedChange records that it did.
void TWarehousingForm::CompulsoryChgBtnClick()
{
    if (MsgBoxYesNo(QStringLiteral("出庫済みの商品の仕入れ情報を変更する事は推奨しません、それでも変更しますか")) != 0)
        return;
    for (QWidget* w : Widgets{StockingFeeEdit, StockingTaxEdit, ProcessCostEdit, CostEdit, StockingDayEdit,
                              DateUpDown, GrossProfitEdit})
        SetControlEditable(w, false);
    F2_1_Label->setVisible(true);
    F2_2_Label->setVisible(false);
    F2_3_Label->setVisible(false);
    setActiveControl(StockingFeeEdit);
    CompulsoryChgBtn->SetEnabled(false);
    ForcedChange = true;
}

// The method returns false and changes nothing when no stock record matches. Otherwise it fills
// every field, and the sale decides the quantities. An unsold record with Cost 11500 and
// StockingCount 1 gives StockQuantity 1 and stock money 11500; a sold one gives StockQuantity 0,
// stock money 0 and ShippedQuantity 1.
bool TWarehousingForm::LoadRecord(const QString& itemNumber)
{
    StockRecord record;
    if (!FindStock(record, itemNumber))
        return false;
    SalesRecord sale;
    const bool sold = FindSales(itemNumber, sale);
    // The number is kept as stored in the record, not as re-assembled from the three split fields.
    m_loadedItemNumber = record.ItemNumber;

    QString symbol, serial, branch;
    SplitItemNumber(record.ItemNumber, symbol, serial, branch);
    SignPartEdit->SetText(symbol);
    ConsecutiveNumberEdit->SetText(serial);
    BranchTurnEdit->SetText(branch);
    TradeNameEdit->SetText(record.TradeName);
    ProductsMemo->setPlainText(record.Description);
    NoteEdit->SetText(record.Note);

    StockingFeeEdit->SetIntValue(record.StockingFee);
    StockingTaxEdit->SetIntValue(record.StockingTax);
    ProcessCostEdit->SetIntValue(record.ProcessCost);
    CostEdit->SetIntValue(record.Cost);
    // PurchaseQuantity comes from the record whether or not the item has been sold.
    PurchaseQuantity = record.StockingCount;
    StockingDayEdit->SetText(record.StockingDay);

    StockPhoto photo;
    // Photo names are looked up in the PHOTO folder beside the executable. A name whose file
    // cannot be read is kept by KeepUnreadablePhoto, so a later WritePhoto does not lose it.
    if (record.Photo.isEmpty())
        ClearPhoto();
    else if (LoadPictureFile(GetExeDir() + QStringLiteral("/PHOTO/") + record.Photo, photo))
        SetPhoto(photo);
    else
        KeepUnreadablePhoto(record.Photo);

    if (sold) {
        ShippedQuantity = 1;
        SellingPriceEdit->SetIntValue(sale.SellingPrice);
        PaymentMoneyEdit->SetIntValue(sale.PaymentMoney);
        SalesDayEdit->SetText(sale.SalesDay);
        GrossProfitEdit->SetIntValue(sale.GrossProfit);
        StockQuantity = 0;
        StockMoneyEdit->SetIntValue(0);
        StockStatusLabel->setText(QStringLiteral("出庫済み"));
        SetWidgetColor(StockStatusLabel, QPalette::WindowText, clBlue);
    } else {
        StockQuantity = record.StockingCount;
        StockMoneyEdit->SetIntValue(record.Cost);
        StockStatusLabel->setText(QStringLiteral("在庫あり"));
        SetWidgetColor(StockStatusLabel, QPalette::WindowText, clRed);
        // NOVALUE_LONG marks that nothing has been shipped, as opposed to a count of zero.
        ShippedQuantity = NOVALUE_LONG;
        SellingPriceEdit->SetText(QString());
        PaymentMoneyEdit->SetText(QString());
        SalesDayEdit->SetText(QString());
        GrossProfitEdit->SetText(QString());
    }
    return true;
}

// ---------------------------------------------------------------- the description memo

void TWarehousingForm::ProductsMemoEnter()
{
    // Only an editable memo is highlighted on entry; a read-only one keeps its locked shade.
    setMemoColor(ProductsMemo, ProductsMemo->isReadOnly() ? MemoReadOnlyColor : MemoEnterColor);
}

// Trailing empty lines are removed on exit. For example, "a\nb\n\n" splits into "a", "b", "", ""
// and joins back as "a\nb". Lines holding only spaces are kept.
void TWarehousingForm::ProductsMemoExit()
{
    QString text = ProductsMemo->toPlainText();
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString trimmed = lines.join(QLatin1Char('\n'));
    // setPlainText resets the cursor and the undo history, so it runs only when something was
    // actually removed.
    if (trimmed != text)
        ProductsMemo->setPlainText(trimmed);
    setMemoColor(ProductsMemo, ProductsMemo->isReadOnly() ? MemoReadOnlyColor : clWhite);
}
