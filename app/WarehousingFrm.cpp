#include "app/WarehousingFrm.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <limits>

#include "app/CalendarFrm.h"
#include "app/FocusNavigation.h"
#include "app/Image.h"
#include "app/ImageFrm.h"
#include "app/MainFrm.h"
#include "app/StockedTogetherFrm.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FileDialogs.h"

TWarehousingForm* WarehousingForm = nullptr;

namespace {

using Widgets = std::initializer_list<QWidget*>;

// A picture name chosen without extension takes the chosen filter's one;
// an unknown filter gives an empty path (the command then ends quietly).
// A name ending in a point has the extension "." and is kept as chosen.
QString withExtensionOfFilter(const QString& path, int filterIndex)
{
    if (!QFileInfo(path).suffix().isEmpty() || path.endsWith(QLatin1Char('.')))
        return path;
    static const char* const extensions[] = {".jpg", ".png", ".bmp"};
    if (filterIndex < 1 || filterIndex > 3)
        return QString();
    return path + QLatin1String(extensions[filterIndex - 1]);
}

// A wrapped first paragraph spans several screen lines; only the top one
// lets Up leave the memo.
bool caretOnFirstScreenLine(QPlainTextEdit* memo)
{
    const QTextCursor cursor = memo->textCursor();
    if (cursor.blockNumber() != 0)
        return false;
    const QTextBlock block = cursor.block();
    if (auto* layout = qobject_cast<QPlainTextDocumentLayout*>(memo->document()->documentLayout()))
        layout->ensureBlockLayout(block);
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    return !line.isValid() || line.lineNumber() == 0;
}

constexpr TColor SkyBlue = 0xF0CAA6;
constexpr TColor MemoReadOnlyColor = 0xEBEBEB;
constexpr TColor MemoEnterColor = 0xAAFFFF;
constexpr int MemoMaxLength = 512;
const QString DayFormat = QStringLiteral("yyyy/mm/dd");

QFont formFont(int points)
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(PointsToPixels(points));
    return f;
}

void setWidgetColor(QWidget* w, QPalette::ColorRole role, TColor color)
{
    QPalette pal = w->palette();
    pal.setColor(role, toQColor(color));
    w->setPalette(pal);
}

void setMemoColor(QPlainTextEdit* memo, TColor color)
{
    setWidgetColor(memo, QPalette::Base, color);
}

void setTabStop(QWidget* w, bool on)
{
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

QString todayText()
{
    const LocalTime now = currentLocalTime();
    return FormatDayPattern(DayFormat, now.year, now.month, now.day);
}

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

// Input settings that are properties of our own edit classes.
struct NumberInput {
    TBaseEdit* TWarehousingForm::*edit;
    int maxLength;
    TEditKeyFilter filter;
    TEditDataType type;
    bool grouping;
    const char* format;
};

} // namespace

TWarehousingForm::TWarehousingForm(QWidget* parent) : StyledForm(parent)
{
    setObjectName(QStringLiteral("WarehousingForm"));
    setFont(formFont(9));
    setupUi(clientArea());
    setBorderStyle(BorderStyle::Dialog);
    setColor(clWhite);
    setKeyPreview(true);
    SetupInputs();
    BuildPopupMenus();
    BindEvents();
    FormCreate();
}

TWarehousingForm::~TWarehousingForm()
{
    if (WarehousingForm == this)
        WarehousingForm = nullptr;
}

// ---------------------------------------------------------------- set-up

void TWarehousingForm::SetupInputs()
{
    static const NumberInput numberInputs[] = {
        {&TWarehousingForm::SignPartEdit, 4, TEditKeyFilter::Alphanumeric, TEditDataType::String, false, ""},
        {&TWarehousingForm::ConsecutiveNumberEdit, 4, TEditKeyFilter::Number, TEditDataType::Integer, false, "%04d"},
        {&TWarehousingForm::BranchTurnEdit, 3, TEditKeyFilter::Number, TEditDataType::Integer, false, "%03d"},
        {&TWarehousingForm::NoteEdit, 64, TEditKeyFilter::None, TEditDataType::String, false, ""},
        {&TWarehousingForm::StockingFeeEdit, 9, TEditKeyFilter::Number, TEditDataType::Integer, true, ""},
        {&TWarehousingForm::StockingTaxEdit, 9, TEditKeyFilter::Number, TEditDataType::Integer, true, ""},
        {&TWarehousingForm::ProcessCostEdit, 9, TEditKeyFilter::Number, TEditDataType::Integer, true, ""},
        // At most nine digits like its parts, so no typed cost price leaves the 32-bit range.
        {&TWarehousingForm::CostEdit, 9, TEditKeyFilter::Number, TEditDataType::Integer, true, ""},
        {&TWarehousingForm::StockMoneyEdit, 0, TEditKeyFilter::None, TEditDataType::String, true, ""},
        {&TWarehousingForm::ShipmentMoneyEdit, 9, TEditKeyFilter::Number, TEditDataType::Integer, true, ""},
        {&TWarehousingForm::SellingPriceEdit, 9, TEditKeyFilter::Number, TEditDataType::Integer, true, ""},
        {&TWarehousingForm::PaymentMoneyEdit, 9, TEditKeyFilter::Number, TEditDataType::Integer, true, ""},
        {&TWarehousingForm::GrossProfitEdit, 9, TEditKeyFilter::Number, TEditDataType::Integer, true, ""},
    };
    for (const NumberInput& in : numberInputs) {
        TBaseEdit* e = this->*in.edit;
        e->SetMaxLength(in.maxLength);
        e->SetKeyFilter(in.filter);
        e->SetDataType(in.type);
        e->SetUseComma(in.grouping);
        e->SetFormat(QString::fromLatin1(in.format));
        if (in.grouping)
            e->SetAlignmentReadOnly(taRightJustify);
    }
    for (TBaseEdit* e : {SignPartEdit, ConsecutiveNumberEdit, BranchTurnEdit})
        e->SetCharCase(ecUpperCase);
    SignPartEdit->SetImeMode(imClose);
    // The item-number parts and the remarks keep the caret where the user clicks.
    for (TBaseEdit* e : {SignPartEdit, ConsecutiveNumberEdit, BranchTurnEdit, NoteEdit})
        e->SetAutoSelect(false);

    TradeNameEdit->SetMaxLength(128);
    TradeNameEdit->SetButtonUse(true);
    TradeNameEdit->SetButtonDisp(true);
    TradeNameEdit->SetButtonWidth(16);

    ProductsMemo->setTabChangesFocus(true);
    ProductsMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    for (TDateEdit* d : {StockingDayEdit, SalesDayEdit}) {
        d->SetDayFormat(DayFormat);
        d->SetButtonUse(true);
        d->SetButtonWidth(16);
    }
    for (TUpDown* u : {DateUpDown, SalesDayUpDown})
        u->SetRange(-10000, 10000);

    const std::pair<TBitBtn2*, const char*> captions[] = {
        {PhotoActualSizeBtn, "写真を原寸大で見る"}, {PhotographIntakeBtn, "写真取り込み"},
        {PhotographPasteBtn, "写真貼り付け"},       {PhotographDeleteBtn, "写真解除"},
        {CompulsoryChgBtn, "仕入関連強制変更"},     {WarehousingManagementBtn, "入庫"},
        {ShipmentManagementBtn, "出庫"},            {ChangeStockBtn, "在庫変更"},
        {NextRefBtn, "次の在庫↓"},                  {PrevRefBtn, "前の在庫↑"},
        {CancelBtn, "キャンセル"},                  {ChgStockBtn, "在庫変更画面"},
        {WarehousingNumBtn, "まとめて入庫"},
    };
    for (const auto& [button, caption] : captions)
        button->SetCaption(QString::fromUtf8(caption));
    for (TBitBtn2* b : {PhotoActualSizeBtn, PhotographIntakeBtn, PhotographPasteBtn, PhotographDeleteBtn,
                        CompulsoryChgBtn, ChgStockBtn, WarehousingNumBtn})
        b->setFocusPolicy(Qt::ClickFocus);
    CancelBtn->SetCancel(true);

    // Captions navy 9 pt; the small captions and hints 8 pt; separators black.
    for (QLabel* label : clientArea()->findChildren<QLabel*>()) {
        if (label == PhotoImage)
            continue;
        label->setFont(formFont(9));
        if (label != SeparatorLabel1 && label != SeparatorLabel2)
            setWidgetColor(label, QPalette::WindowText, clNavy);
    }
    for (QLabel* label : {SignPartLabel, ConsecutiveNumberLabel, BranchTurnLabel, F2_1_Label, F2_2_Label, F2_3_Label})
        label->setFont(formFont(8));

    for (QWidget* panel : {CPanel, ShipmentPanel, LPanel}) {
        panel->setAutoFillBackground(true);
        setWidgetColor(panel, QPalette::Window, clWhite);
    }
    Panel1->setFrameShape(QFrame::Box);
    setWidgetColor(Panel1, QPalette::WindowText, clGray);
    Shape1->setFrameShape(QFrame::HLine);
    setWidgetColor(Shape1, QPalette::WindowText, clSilver);
    PhotoImage->setAlignment(Qt::AlignCenter);
    ImageUnSetupLabel->raise();
    MarkPanel1->hide();
    MarkPanel2->hide();
}

void TWarehousingForm::BindEvents()
{
    StockingFeeEdit->OnChange = [this](QObject* s) { StockingFeeEditChange(s); };
    StockingTaxEdit->OnChange = [this](QObject* s) { StockingFeeEditChange(s); };
    ProcessCostEdit->OnChange = [this](QObject* s) { StockingFeeEditChange(s); };
    CostEdit->OnChange = [this](QObject*) { CostEditChange(); };
    PaymentMoneyEdit->OnChange = [this](QObject*) { MoneyRelatedShipmentEditChange(); };
    GrossProfitEdit->OnChange = [this](QObject*) { GrossProfitEditChange(); };

    auto editKeyDown = [this](QObject* s, int& k, TShiftState sh) { EditKeyDown(s, k, sh); };
    for (TBaseEdit* e : {SignPartEdit, ConsecutiveNumberEdit, BranchTurnEdit, NoteEdit, StockingFeeEdit,
                         StockingTaxEdit, ProcessCostEdit, CostEdit, StockMoneyEdit, ShipmentMoneyEdit,
                         SellingPriceEdit, PaymentMoneyEdit, GrossProfitEdit})
        e->OnKeyDown = editKeyDown;
    StockingDayEdit->OnKeyDown = editKeyDown;
    SalesDayEdit->OnKeyDown = editKeyDown;
    TradeNameEdit->OnKeyDown = editKeyDown;
    TradeNameEdit->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        TradeNameEditMouseDown(s, b, sh, x, y);
    };
    StockingDayEdit->OnButtonClick = [this](QObject*) { StockingDayBtnClick(); };
    SalesDayEdit->OnButtonClick = [this](QObject*) { SalesDayBtnClick(); };
    ProductsMemo->installEventFilter(this);
    PhotoImage->installEventFilter(this);
    connect(ProductsMemo, &QPlainTextEdit::textChanged, this, [this] {
        // The limit applies to what the user enters, not to what a record brings.
        if (ProductsMemo->hasFocus() && ProductsMemo->toPlainText().size() > MemoMaxLength) {
            QTextCursor cursor = ProductsMemo->textCursor();
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, MemoMaxLength);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    });
    connect(PhotographIntakeBtn, &QPushButton::clicked, this, [this] { PhotographIntakeBtnClick(); });
    connect(PhotographPasteBtn, &QPushButton::clicked, this, [this] { PhotographPasteBtnClick(); });
    connect(PhotographDeleteBtn, &QPushButton::clicked, this, [this] { PhotographDeleteBtnClick(); });
    connect(PhotoActualSizeBtn, &QPushButton::clicked, this, [this] { PhotoActualSizeBtnClick(); });

    connect(WarehousingManagementBtn, &QPushButton::clicked, this,
            [this] { WarehousingManagementBtnClick(WarehousingManagementBtn); });
    connect(ChangeStockBtn, &QPushButton::clicked, this, [this] { WarehousingManagementBtnClick(ChangeStockBtn); });
    connect(WarehousingNumBtn, &QPushButton::clicked, this,
            [this] { WarehousingManagementBtnClick(WarehousingNumBtn); });
    connect(ShipmentManagementBtn, &QPushButton::clicked, this, [this] { ShipmentManagementBtnClick(); });
    connect(CompulsoryChgBtn, &QPushButton::clicked, this, [this] { CompulsoryChgBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(ChgStockBtn, &QPushButton::clicked, this, [this] { ChgStockBtnClick(); });
    connect(NextRefBtn, &QPushButton::clicked, this, [this] { MoveRefBtnClick(NextRefBtn); });
    connect(PrevRefBtn, &QPushButton::clicked, this, [this] { MoveRefBtnClick(PrevRefBtn); });
    auto spKeyDown = [this](QObject* s, int& k, TShiftState sh) { SpKeyDown(s, k, sh); };
    for (TBitBtn2* b : {PrevRefBtn, NextRefBtn, ChgStockBtn, CancelBtn})
        b->OnKeyDown = spKeyDown;
    DateUpDown->OnChangingEx = [this](QObject* s, bool& a, int v, TUpDownDirection d) {
        DateUpDownChangingEx(s, a, v, d);
    };
    SalesDayUpDown->OnChangingEx = [this](QObject* s, bool& a, int v, TUpDownDirection d) {
        SalesDayUpDownChangingEx(s, a, v, d);
    };

    OnKeyDown = spKeyDown;
    OnShow = [this](QObject*) { FormShow(); };
    OnCloseQuery = [this](QObject*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](QObject*, TCloseAction&) { FormClose(); };
}

// Every designed component of the dialog, in designed order.
QList<QWidget*> TWarehousingForm::Components() const
{
    QList<QWidget*> out;
    for (QWidget* w : clientArea()->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        bool insideOwnControl = false;
        for (QWidget* p = w->parentWidget(); p && p != clientArea(); p = p->parentWidget())
            if (qobject_cast<OwnEditBase*>(p) || qobject_cast<QPlainTextEdit*>(p))
                insideOwnControl = true;
        if (!insideOwnControl)
            out << w;
    }
    return out;
}

void TWarehousingForm::FormCreate()
{
    SetTitleBarStyle(this);
    SetFormStyle(this);
    FullHeight = height();
    for (QWidget* w : Components())
        SetControlEditable(w, true);
    for (TBaseEdit* e : {SignPartEdit, ConsecutiveNumberEdit, BranchTurnEdit, NoteEdit, StockingFeeEdit,
                         StockingTaxEdit, ProcessCostEdit, CostEdit, StockMoneyEdit, ShipmentMoneyEdit,
                         SellingPriceEdit, PaymentMoneyEdit, GrossProfitEdit})
        SetBaseEditStyle(e);
    SetDateEditStyle(StockingDayEdit);
    SetDateEditStyle(SalesDayEdit);
    SetSearchEditStyle(TradeNameEdit);
    // The resource's list look, which the style keeps apart from its colours.
    TradeNameEdit->SetListColor(SkyBlue);
    TradeNameEdit->SetListFontName(QStringLiteral("ＭＳ 明朝"));
    for (TDateEdit* d : {StockingDayEdit, SalesDayEdit})
        d->SetButtonWidth(16);
}

// ---------------------------------------------------------------- control states

void TWarehousingForm::SetControlReadOnly(QWidget* control)
{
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

void TWarehousingForm::SetControlEditable(QWidget* control, bool clear)
{
    if (auto* search = qobject_cast<XnsSrchItemEdit*>(control)) {
        search->SetReadOnly(false);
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

void TWarehousingForm::ResetAllControls()
{
    for (QWidget* w : Components())
        SetControlEditable(w, true);
}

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

// ---------------------------------------------------------------- layout

void TWarehousingForm::resizeEvent(QResizeEvent* e)
{
    StyledForm::resizeEvent(e);
    PlaceCommandPanel();
}

// The command panel is aligned to the bottom of the client area.
void TWarehousingForm::PlaceCommandPanel()
{
    LPanel->setGeometry(0, clientArea()->height() - LPanel->height(), clientArea()->width(), LPanel->height());
}

void TWarehousingForm::ApplyClientHeight(int height)
{
    setClientHeight(height);
    PlaceCommandPanel();
}

// ---------------------------------------------------------------- photo

void TWarehousingForm::SetPhoto(const StockPhoto& photo)
{
    if (photo.isEmpty()) {
        ClearPhoto();
        return;
    }
    m_photo = photo;
    PhotoImage->setPixmap(QPixmap::fromImage(photo.image));
    ImageUnSetupLabel->setVisible(false);
}

void TWarehousingForm::ClearPhoto()
{
    m_photo.clear();
    PhotoImage->clear();
    ImageUnSetupLabel->setVisible(true);
}

// ---------------------------------------------------------------- main list

QString TWarehousingForm::MainListSelection(int delta)
{
    if (MainList.MoveSelection)
        return MainList.MoveSelection(delta);
    return MainForm ? MainForm->MoveSelection(delta) : QString();
}

void TWarehousingForm::RefreshMainListRow()
{
    if (MainList.RefreshSelectedRow)
        MainList.RefreshSelectedRow();
    else
        RefreshMainFormSelectedRow();
}

void TWarehousingForm::SaveMainListDataSets()
{
    if (MainList.SaveDataSets)
        MainList.SaveDataSets();
    else if (MainForm)
        MainForm->SaveAll();
}

// ---------------------------------------------------------------- entry operations

void TWarehousingForm::ShowRecord(const QString& itemNumber)
{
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
    LoadRecord(itemNumber);
    Mode = wmView;
    if (isVisible())
        Browsing = false;
    else
        showModal();
}

void TWarehousingForm::ReceiveNew(std::vector<StockRecord>& records)
{
    setCaption(QStringLiteral("入庫処理"));
    for (QWidget* w : Widgets{SalesDayUpDown, ShipmentManagementBtn, ChangeStockBtn, StockStatusLabel,
                              ZSDispLabel, NextRefBtn, PrevRefBtn, ChgStockBtn, CompulsoryChgBtn})
        w->setVisible(false);
    if (ShipmentPanel->isVisibleTo(clientArea())) {
        ShipmentPanel->setVisible(false);
        resize(width(), FullHeight - ShipmentPanel->height());
    }
    F2_1_Label->setVisible(true);
    F2_2_Label->setVisible(false);
    F2_3_Label->setVisible(false);

    QString symbol;
    int32_t serial = 0;
    NextFreeItemNumber(symbol, serial);
    if (!symbol.isEmpty()) {
        SignPartEdit->SetText(symbol);
        QString serialText;
        FormatIntegerWith(QStringLiteral("%04d"), serial, serialText);
        ConsecutiveNumberEdit->SetText(serialText);
    }
    StockQuantity = 1;
    PurchaseQuantity = 1;
    StockingDayEdit->SetText(todayText());
    SetControlReadOnly(StockMoneyEdit);
    Mode = wmReceive;
    showModal();
    records = NewRecords;
}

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
    LoadRecord(itemNumber);
    SalesRecord sale;
    if (FindSales(itemNumber, sale)) {
        for (QWidget* w : Widgets{StockingFeeEdit, StockingTaxEdit, ProcessCostEdit, CostEdit, StockingDayEdit})
            SetControlReadOnly(w);
        DateUpDown->setVisible(false);
        CompulsoryChgBtn->setVisible(true);
    }
    Mode = wmChange;
    if (isVisible()) {
        setActiveControl(TradeNameEdit);
        Browsing = true;
    } else {
        showModal();
    }
}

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
    ShippedQuantity = 1;
    SalesDayEdit->SetText(todayText());
    ShipItemNumber = itemNumber;
    Mode = wmShip;
    return showModal() == mrOk;
}

bool TWarehousingForm::LoadRecord(const QString& itemNumber)
{
    StockRecord record;
    if (!FindStock(record, itemNumber))
        return false;
    SalesRecord sale;
    const bool sold = FindSales(itemNumber, sale);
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
    PurchaseQuantity = record.StockingCount;
    StockingDayEdit->SetText(record.StockingDay);

    StockPhoto photo;
    if (!record.Photo.isEmpty() &&
        LoadPictureFile(GetExeDir() + QStringLiteral("/PHOTO/") + record.Photo, photo))
        SetPhoto(photo);
    else
        ClearPhoto();

    if (sold) {
        ShippedQuantity = 1;
        SellingPriceEdit->SetIntValue(sale.SellingPrice);
        PaymentMoneyEdit->SetIntValue(sale.PaymentMoney);
        SalesDayEdit->SetText(sale.SalesDay);
        GrossProfitEdit->SetIntValue(sale.GrossProfit);
        StockQuantity = 0;
        StockMoneyEdit->SetIntValue(0);
        StockStatusLabel->setText(QStringLiteral("出庫済み"));
        setWidgetColor(StockStatusLabel, QPalette::WindowText, clBlue);
    } else {
        StockQuantity = record.StockingCount;
        StockMoneyEdit->SetIntValue(record.Cost);
        StockStatusLabel->setText(QStringLiteral("在庫あり"));
        setWidgetColor(StockStatusLabel, QPalette::WindowText, clRed);
        ShippedQuantity = NOVALUE_LONG;
        SellingPriceEdit->SetText(QString());
        PaymentMoneyEdit->SetText(QString());
        SalesDayEdit->SetText(QString());
        GrossProfitEdit->SetText(QString());
    }
    return true;
}

// ---------------------------------------------------------------- form events

void TWarehousingForm::FormShow()
{
    NewRecords.clear();
    ForcedChange = false;
    const int fullClient = LPanel->height() + MarkPanel2->y();
    const int shortClient = LPanel->height() + MarkPanel1->y();
    switch (Mode) {
    case wmView:
        ShipmentPanel->setVisible(true);
        ApplyClientHeight(fullClient);
        setActiveControl(CancelBtn);
        break;
    case wmReceive:
        ShipmentPanel->setVisible(false);
        ApplyClientHeight(shortClient);
        FillTradeNameHistory();
        setActiveControl(SignPartEdit);
        break;
    case wmShip:
        ShipmentPanel->setVisible(true);
        ApplyClientHeight(fullClient);
        setActiveControl(SellingPriceEdit);
        break;
    case wmChange:
        FillTradeNameHistory();
        setActiveControl(TradeNameEdit);
        break;
    }
    LoadFormPosition(this, true);
    Browsing = false;
}

void TWarehousingForm::FormCloseQuery(bool& canClose)
{
    if (Browsing) {
        canClose = false;
        ShowRecord(MainListSelection(0));
    }
}

void TWarehousingForm::FormClose()
{
    XnsSrchItemEdit::HideList();
    for (QWidget* w : Components())
        SetControlEditable(w, true);
    if (!ShipmentPanel->isVisibleTo(clientArea())) {
        resize(width(), FullHeight);
        ShipmentPanel->setVisible(true);
    }
    SaveFormPosition(this, false);
}

void TWarehousingForm::CancelBtnClick()
{
    if (Browsing)
        ShowRecord(MainListSelection(0));
    else if (TradeNameEdit->ListShowing())
        XnsSrchItemEdit::HideList();
    else
        setModalResult(mrCancel);
}

void TWarehousingForm::ChgStockBtnClick()
{
    const QString item = MainListSelection(0);
    ChangeRecord(item);
    LoadRecord(item);
    RefreshMainListRow();
}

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

bool TWarehousingForm::WritePhoto(const QString& itemNumber, QString& photoName)
{
    photoName.clear();
    if (m_photo.isEmpty())
        return true;
    const QString name = itemNumber + QLatin1Char('.') + PhotoFileExtension(m_photo.cls);
    const QString path = GetExeDir() + QStringLiteral("/PHOTO/") + name;
    if (!IsSafePhotoName(itemNumber) || !WritePhotoFile(m_photo, path)) {
        MsgBoxError(QStringLiteral("写真ファイル[%s]の保存に失敗しました"), path);
        return false;
    }
    photoName = name;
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
    QString stockingDay = StockingDayEdit->Text();
    int y = 0, m = 0, d = 0;
    if (DecodeDateText(stockingDay, y, m, d))
        stockingDay = FormatDayPattern(DayFormat, y, m, d);
    if (SalesDayEdit->Text() < stockingDay) {
        MsgBoxError(QStringLiteral("販売日が仕入れ日より前に設定されています、正しい日付を設定して下さい。"));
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

// ---------------------------------------------------------------- browsing, keys, day steps

void TWarehousingForm::MoveRefBtnClick(QObject* sender)
{
    LoadRecord(MainListSelection(sender == NextRefBtn ? 1 : -1));
}

void TWarehousingForm::SpKeyDown(QObject*, int& key, TShiftState)
{
    auto usable = [this](TBitBtn2* b) { return b->isVisibleTo(clientArea()) && b->GetEnabled(); };
    int steps = 0;
    switch (key) {
    case VK_ESCAPE:
        key = 0;
        CancelBtnClick();
        return;
    case VK_UP:
        steps = usable(PrevRefBtn) ? -1 : 0;
        break;
    case VK_DOWN:
        steps = usable(NextRefBtn) ? 1 : 0;
        break;
    case VK_PRIOR:
        steps = usable(PrevRefBtn) ? -5 : 0;
        break;
    case VK_NEXT:
        steps = usable(NextRefBtn) ? 5 : 0;
        break;
    default:
        return;
    }
    if (steps == 0)
        return;
    key = 0;
    const int delta = steps > 0 ? 1 : -1;
    for (int i = 0; i != steps; i += delta)
        LoadRecord(MainListSelection(delta));
}

void TWarehousingForm::EditKeyDown(QObject* sender, int& key, TShiftState)
{
    auto* control = qobject_cast<QWidget*>(sender);
    if (!control)
        return;
    if (key == VK_RETURN) {
        if (control == TradeNameEdit && TradeNameEdit->ListShowing() && TradeNameEdit->ItemIndex() >= 0)
            return;
        if (QWidget* next = FindNextControl(this, control, true))
            next->setFocus(Qt::TabFocusReason);
        key = 0;
    } else if (key == VK_UP) {
        if (control == TradeNameEdit && TradeNameEdit->ListShowing())
            return;
        QWidget* previous = FindNextControl(this, control, false);
        if (previous && !LiesLowerOnScreen(previous, control)) {
            previous->setFocus(Qt::BacktabFocusReason);
            key = 0;
        }
    } else if (key == VK_F2) {
        if (control == TradeNameEdit)
            TradeNameEdit->StartSearch(true);
        else if (auto* date = qobject_cast<TDateEdit*>(control); date && !date->ReadOnly())
            OpenCalendar(date);
    }
}

void TWarehousingForm::StepDay(TDateEdit* edit, TUpDownDirection direction)
{
    int y = 0, m = 0, d = 0;
    const QString text = TrimBlanks(edit->Text());
    if (text.isEmpty() || !DecodeDateText(text, y, m, d))
        return;
    QDate date(y, m, d);
    if (direction == updUp)
        date = date.addDays(1);
    else if (direction == updDown)
        date = date.addDays(-1);
    if (!date.isValid())
        return;
    edit->SetText(FormatDayPattern(DayFormat, date.year(), date.month(), date.day()));
}

void TWarehousingForm::DateUpDownChangingEx(QObject*, bool&, int, TUpDownDirection direction)
{
    StepDay(StockingDayEdit, direction);
}

void TWarehousingForm::SalesDayUpDownChangingEx(QObject*, bool&, int, TUpDownDirection direction)
{
    StepDay(SalesDayEdit, direction);
}

// ---------------------------------------------------------------- calendar and history

void TWarehousingForm::OpenCalendar(TDateEdit* edit)
{
    if (PeerForms.ShowCalendar) {
        PeerForms.ShowCalendar(edit);
    } else if (CalendarForm) {
        CalendarForm->TargetControl = edit;
        CalendarForm->showModal();
    }
}

void TWarehousingForm::StockingDayBtnClick()
{
    OpenCalendar(StockingDayEdit);
}

void TWarehousingForm::SalesDayBtnClick()
{
    OpenCalendar(SalesDayEdit);
}

void TWarehousingForm::FillTradeNameHistory()
{
    QStringList history;
    GetInputHistory(TradeNameEdit->objectName(), history);
    TradeNameEdit->Items().Clear();
    for (const QString& text : history)
        TradeNameEdit->Items().Add(text);
}

void TWarehousingForm::TradeNameEditMouseDown(QObject* sender, TMouseButton button, TShiftState, int x, int y)
{
    auto* list = qobject_cast<SrchListBox*>(sender);
    if (!list || button != mbRight)
        return;
    // Without a selected entry there is nothing the menu could delete.
    const int index = list->ItemIndex();
    if (index < 0 || index >= list->Count())
        return;
    HistoryEdit = TradeNameEdit;
    HistoryText = list->RowText(index);
    UtiPopupMenu->popup(list->viewport()->mapToGlobal(QPoint(x, y)));
}

void TWarehousingForm::UDelMenuClick()
{
    XnsSrchItemEdit::HideList();
    if (!HistoryEdit)
        return;
    if (MsgBoxYesNo(QStringLiteral("項目[%s]を削除してもよろしいですか。"), HistoryText) != 0)
        return;
    DeleteInputHistory(HistoryEdit->objectName(), HistoryText);
    FillTradeNameHistory();
}

// ---------------------------------------------------------------- the description memo

void TWarehousingForm::ProductsMemoEnter()
{
    setMemoColor(ProductsMemo, ProductsMemo->isReadOnly() ? MemoReadOnlyColor : MemoEnterColor);
}

void TWarehousingForm::ProductsMemoExit()
{
    QString text = ProductsMemo->toPlainText();
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString trimmed = lines.join(QLatin1Char('\n'));
    if (trimmed != text)
        ProductsMemo->setPlainText(trimmed);
    setMemoColor(ProductsMemo, ProductsMemo->isReadOnly() ? MemoReadOnlyColor : clWhite);
}

// Enter and Up in the memo; true when the key was used to move the focus.
bool TWarehousingForm::ProductsMemoKeyDown(int key)
{
    if (key == VK_RETURN) {
        if (!ProductsMemo->document()->lastBlock().text().isEmpty())
            return false;
        if (QWidget* next = FindNextControl(this, ProductsMemo, true))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key == VK_UP) {
        if (!caretOnFirstScreenLine(ProductsMemo))
            return false;
        QWidget* previous = FindNextControl(this, ProductsMemo, false);
        if (!previous || LiesLowerOnScreen(previous, ProductsMemo))
            return false;
        previous->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

// The Enter that moved the focus away from the memo inserts no line.
void TWarehousingForm::ProductsMemoKeyPress(QChar& key)
{
    if (key == QChar(u'\r') && !ProductsMemo->hasFocus())
        key = QChar();
}

bool TWarehousingForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ProductsMemo) {
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // Switching windows or opening a menu does not enter or leave the memo.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                break;
            if (e->type() == QEvent::FocusIn)
                ProductsMemoEnter();
            else
                ProductsMemoExit();
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                break;
            if (ProductsMemoKeyDown(virtualKeyOf(k)))
                return true;
            if (k->text().size() == 1) {
                QChar key = k->text().at(0);
                ProductsMemoKeyPress(key);
                if (key.isNull())
                    return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == PhotoImage && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        PhotoImageMouseDown(PhotoImage, mouseButtonOf(m->button()), shiftStateOf(m->modifiers(), m->buttons()), p.x(),
                            p.y());
    }
    return StyledForm::eventFilter(watched, e);
}

// ---------------------------------------------------------------- photos

void TWarehousingForm::PhotoImageMouseDown(QObject*, TMouseButton button, TShiftState, int x, int y)
{
    if (button == mbRight && !m_photo.isEmpty())
        PhotoPopupMenu->popup(PhotoImage->mapToGlobal(QPoint(x, y)));
}

void TWarehousingForm::BuildPopupMenus()
{
    UtiPopupMenu = new QMenu(this);
    UtiPopupMenu->setObjectName(QStringLiteral("UtiPopupMenu"));
    UDelMenu = UtiPopupMenu->addAction(QStringLiteral("削除(&D)"));
    UDelMenu->setObjectName(QStringLiteral("UDelMenu"));
    UCancelMenu = UtiPopupMenu->addAction(QStringLiteral("ｷｬﾝｾﾙ(&X)"));
    UCancelMenu->setObjectName(QStringLiteral("UCancelMenu"));
    connect(UDelMenu, &QAction::triggered, this, [this] { UDelMenuClick(); });

    PhotoPopupMenu = new QMenu(this);
    PhotoPopupMenu->setObjectName(QStringLiteral("PhotoPopupMenu"));
    ClipCopyMenu = PhotoPopupMenu->addAction(QStringLiteral("画像をクリップボードにコピー(&C)"));
    ClipCopyMenu->setObjectName(QStringLiteral("ClipCopyMenu"));
    PhotoPopupMenu->addSeparator();
    GrpSaveFileMenu = PhotoPopupMenu->addAction(QStringLiteral("画像をファイルに保存(&S)"));
    GrpSaveFileMenu->setObjectName(QStringLiteral("GrpSaveFileMenu"));
    connect(ClipCopyMenu, &QAction::triggered, this, [this] { ImageCopyMenuClick(); });
    connect(GrpSaveFileMenu, &QAction::triggered, this, [this] { GrpSaveFileMenuClick(); });
}

void TWarehousingForm::PhotographIntakeBtnClick()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("すべて (*.jpg;*.jpeg;*.png;*.bmp)|*.jpg;*.jpeg;*.png;*.bmp|"
                                    "JPEG イメージファイル (*.jpg)|*.jpg|JPEG イメージファイル (*.jpeg)|*.jpeg|"
                                    "PNG イメージファイル (*.png)|*.png|ビットマップ (*.bmp)|*.bmp");
    const QString path = fileDialogs().openFileName(this, request);
    if (path.isEmpty())
        return;
    if (MsgBoxYesNo(QStringLiteral("写真ファイル[%s]を取り込んでもよろしいですか"), path) != 0)
        return;
    StockPhoto photo;
    if (!LoadPictureFile(path, photo)) {
        MsgBoxError(QStringLiteral("写真の取り込みに失敗しました"));
        return;
    }
    SetPhoto(photo);
}

void TWarehousingForm::PhotographPasteBtnClick()
{
    const QString pasteFailed = QStringLiteral("画像の貼り付けに失敗しました。対応可能な画像形式はBMP,JPEG形式です");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull()) {
            MsgBoxError(pasteFailed);
            return;
        }
        SetPhoto(PhotoFromBitmap(image));
        return;
    }
    if (!data || !data->hasUrls()) {
        MsgBoxError(QStringLiteral("画像がクリップボードに存在しません"));
        return;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1) {
        MsgBoxError(QStringLiteral("コピーする画像ファイルは一つにしてください"));
        return;
    }
    StockPhoto photo;
    if (!urls.first().isLocalFile() || !LoadPictureFile(urls.first().toLocalFile(), photo)) {
        MsgBoxError(pasteFailed);
        return;
    }
    SetPhoto(photo);
}

void TWarehousingForm::PhotographDeleteBtnClick()
{
    if (m_photo.isEmpty())
        return;
    if (MsgBoxYesNo(QStringLiteral("現在設定されている写真を解除してもよろしいですか")) == 0)
        ClearPhoto();
}

void TWarehousingForm::PhotoActualSizeBtnClick()
{
    if (m_photo.isEmpty())
        return;
    if (PeerForms.ShowImage) {
        PeerForms.ShowImage(m_photo.image);
    } else if (ImageForm) {
        ImageForm->Image->SetPicture(m_photo.image);
        ImageForm->showModal();
    }
}

void TWarehousingForm::ImageCopyMenuClick()
{
    if (m_photo.isEmpty()) {
        MsgBoxError(QStringLiteral("画像のクリップボードへのコピーに失敗しました"));
        return;
    }
    QGuiApplication::clipboard()->setImage(m_photo.image);
}

void TWarehousingForm::GrpSaveFileMenuClick()
{
    if (m_photo.isEmpty())
        return;
    FileDialogRequest request;
    request.filter = QStringLiteral("JPEG イメージファイル (*.jpg)|*.jpg|PNGイメージファイル  (*.png)|*.png|"
                                    "ビットマップ (*.bmp)|*.bmp");
    const QString chosen = fileDialogs().saveFileName(this, request);
    if (chosen.isEmpty())
        return;
    const QString path = withExtensionOfFilter(chosen, fileDialogs().lastFilterIndex());
    if (path.isEmpty())
        return;
    const PictureClass cls = PictureClassOfPath(path);
    if (cls == PictureClass::None) {
        MsgBoxError(QStringLiteral("ファイルの拡張子は .bmp か .jpg か .png にして下さい"));
        return;
    }
    if (!WritePictureAs(m_photo, cls, path)) {
        MsgBoxError(QStringLiteral("画像のファイルへの保存に失敗しました"));
        return;
    }
    MsgBoxInfo(QStringLiteral("画像のファイルへの保存が完了しました"));
}
