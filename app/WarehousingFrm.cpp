// The record dialog's construction, its layout, its link to the main list,
// and what happens when it is shown and closed.

#include "app/WarehousingFrm.h"

#include <QMenu>
#include <QPlainTextEdit>

#include "app/MainFrm.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"

// The destructor clears this pointer only while it still points at the form being destroyed.
TWarehousingForm* WarehousingForm = nullptr;

// The day format SetupInputs gives both date edits.
const QString TWarehousingForm::DayFormat = QStringLiteral("yyyy/mm/dd");

namespace {

// The list colour FormCreate gives the product-name edit.
constexpr TColor SkyBlue = 0xF0CAA6;
// Limit on the memo's length, enforced by the textChanged handler in BindEvents only while the
// memo has focus.
constexpr int MemoMaxLength = 512;

// Converts a point size to pixels; both the 9-pt and the 8-pt label fonts come from here.
QFont formFont(int points)
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(PointsToPixels(points));
    return f;
}

// Input settings that are properties of our own edit classes.
struct NumberInput {
    // A pointer to a member edit, which lets one static table configure the edits of whichever
    // form runs SetupInputs.
    TBaseEdit* TWarehousingForm::*edit;
    int maxLength;
    TEditKeyFilter filter;
    TEditDataType type;
    bool grouping;
    // A display format passed to SetFormat; an empty string means no format.
    const char* format;
};

} // namespace

// The order matters. The widgets must exist before SetupInputs configures them, and the menus
// before events are bound. FormCreate comes last and records FullHeight from the finished form.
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

void TWarehousingForm::SetWidgetColor(QWidget* w, QPalette::ColorRole role, TColor color)
{
    QPalette pal = w->palette();
    pal.setColor(role, toQColor(color));
    w->setPalette(pal);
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
        // Fields shown with digit grouping are also right-justified when read-only.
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
    // TUpDown keeps this range but does not step by it. Each press reaches DateUpDownChangingEx or
    // SalesDayUpDownChangingEx with its direction.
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
    // The captions are plain char literals and are read as UTF-8.
    for (const auto& [button, caption] : captions)
        button->SetCaption(QString::fromUtf8(caption));
    // With click focus only, Tab skips these buttons.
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
            SetWidgetColor(label, QPalette::WindowText, clNavy);
    }
    for (QLabel* label : {SignPartLabel, ConsecutiveNumberLabel, BranchTurnLabel, F2_1_Label, F2_2_Label, F2_3_Label})
        label->setFont(formFont(8));

    for (QWidget* panel : {CPanel, ShipmentPanel, LPanel}) {
        panel->setAutoFillBackground(true);
        SetWidgetColor(panel, QPalette::Window, clWhite);
    }
    Panel1->setFrameShape(QFrame::Box);
    SetWidgetColor(Panel1, QPalette::WindowText, clGray);
    Shape1->setFrameShape(QFrame::HLine);
    SetWidgetColor(Shape1, QPalette::WindowText, clSilver);
    PhotoImage->setAlignment(Qt::AlignCenter);
    // Raised above its siblings so the photo label does not cover it.
    ImageUnSetupLabel->raise();
    // The mark panels stay hidden but still count: FormShow measures the client heights from their
    // y positions.
    MarkPanel1->hide();
    MarkPanel2->hide();
}

void TWarehousingForm::BindEvents()
{
    // The three cost parts share one handler, so a change to any of them takes the same path.
    StockingFeeEdit->OnChange = [this](QObject* s) { StockingFeeEditChange(s); };
    StockingTaxEdit->OnChange = [this](QObject* s) { StockingFeeEditChange(s); };
    ProcessCostEdit->OnChange = [this](QObject* s) { StockingFeeEditChange(s); };
    CostEdit->OnChange = [this](QObject*) { CostEditChange(); };
    PaymentMoneyEdit->OnChange = [this](QObject*) { MoneyRelatedShipmentEditChange(); };
    GrossProfitEdit->OnChange = [this](QObject*) { GrossProfitEditChange(); };

    // Every edit, both date edits and the product-name edit share one key handler.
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
    // Events of the memo and of the photo label go through this form's eventFilter.
    ProductsMemo->installEventFilter(this);
    PhotoImage->installEventFilter(this);
    // When the focused memo passes 512 characters, everything from character 512 onwards is
    // removed. For example, pasting 600 characters into an empty memo keeps the first 512. The
    // removal fires textChanged again, but the text is then within the limit, so nothing more is
    // cut.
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

    // Three buttons share one handler, which is told which button was pressed.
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

    // Key preview is set in the constructor, so the form's own key handler sees keys before its
    // controls do.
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
    // Taken here, before FormShow can shorten the form, so that FormClose can restore the full
    // height.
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
    // Repeats the 16-px width from SetupInputs after the style calls, so it is the last value set.
    for (TDateEdit* d : {StockingDayEdit, SalesDayEdit})
        d->SetButtonWidth(16);
}

void TWarehousingForm::BuildPopupMenus()
{
    // The menus are children of the form and are deleted with it.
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

// ---------------------------------------------------------------- layout

void TWarehousingForm::resizeEvent(QResizeEvent* e)
{
    // Every resize puts the command panel back on the bottom edge of the client area.
    StyledForm::resizeEvent(e);
    PlaceCommandPanel();
}

// The command panel is aligned to the bottom of the client area.
void TWarehousingForm::PlaceCommandPanel()
{
    LPanel->setGeometry(0, clientArea()->height() - LPanel->height(), clientArea()->width(), LPanel->height());
}

// Pairs the height change with PlaceCommandPanel, so the panel sits on the new bottom edge.
void TWarehousingForm::ApplyClientHeight(int height)
{
    setClientHeight(height);
    PlaceCommandPanel();
}

// ---------------------------------------------------------------- main list

QString TWarehousingForm::MainListSelection(int delta)
{
    // The MainList hook is used when it is set, otherwise the main form. With neither, the result
    // is an empty string. FormCloseQuery, CancelBtnClick and ChgStockBtnClick pass 0 as the delta.
    if (MainList.MoveSelection)
        return MainList.MoveSelection(delta);
    return MainForm ? MainForm->MoveSelection(delta) : QString();
}

void TWarehousingForm::RefreshMainListRow()
{
    // The MainList hook is used when set; otherwise the main form's selected row is refreshed.
    if (MainList.RefreshSelectedRow)
        MainList.RefreshSelectedRow();
    else
        RefreshMainFormSelectedRow();
}

void TWarehousingForm::SaveMainListDataSets()
{
    // The MainList hook is used when set; otherwise the main form saves everything. With neither,
    // nothing is saved.
    if (MainList.SaveDataSets)
        MainList.SaveDataSets();
    else if (MainForm)
        MainForm->SaveAll();
}

// ---------------------------------------------------------------- form events

void TWarehousingForm::FormShow()
{
    // The new records and the forced-change flag are reset at every showing.
    NewRecords.clear();
    ForcedChange = false;
    // The client heights come from the hidden mark panels. The full height reaches MarkPanel2 and
    // shows the shipment panel; the short one reaches MarkPanel1. The command panel's height is
    // added to each: for example, LPanel 40 px high with MarkPanel1 at y 300 gives a client height
    // of 340.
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
        // The product-name history is filled only in the receive and change modes.
        FillTradeNameHistory();
        setActiveControl(SignPartEdit);
        break;
    case wmShip:
        ShipmentPanel->setVisible(true);
        ApplyClientHeight(fullClient);
        setActiveControl(SellingPriceEdit);
        break;
    // Change mode keeps the height and the shipment panel state the form already has.
    case wmChange:
        FillTradeNameHistory();
        setActiveControl(TradeNameEdit);
        break;
    }
    LoadFormPosition(this, true);
    // Browsing is cleared last. While it is set, FormCloseQuery and CancelBtnClick refuse to close
    // and show the selected record instead.
    Browsing = false;
}

void TWarehousingForm::FormCloseQuery(bool& canClose)
{
    // When not browsing, canClose is left as it came.
    if (Browsing) {
        canClose = false;
        ShowRecord(MainListSelection(0));
    }
}

void TWarehousingForm::FormClose()
{
    XnsSrchItemEdit::HideList();
    // Every control is made editable again before the next showing.
    for (QWidget* w : Components())
        SetControlEditable(w, true);
    // A receive showing hid the shipment panel and shortened the form. The height recorded in
    // FormCreate and the panel are restored before SaveFormPosition runs.
    if (!ShipmentPanel->isVisibleTo(clientArea())) {
        resize(width(), FullHeight);
        ShipmentPanel->setVisible(true);
    }
    SaveFormPosition(this, false);
}

void TWarehousingForm::CancelBtnClick()
{
    // Each click does one thing, in this order of priority: leave browsing, close the open
    // product-name list, or close the dialog with mrCancel.
    if (Browsing)
        ShowRecord(MainListSelection(0));
    else if (TradeNameEdit->ListShowing())
        XnsSrchItemEdit::HideList();
    else
        setModalResult(mrCancel);
}

void TWarehousingForm::ChgStockBtnClick()
{
    // Changes the selected record, reloads it into the dialog, then refreshes its row, so the main
    // list shows the changed values.
    const QString item = MainListSelection(0);
    ChangeRecord(item);
    LoadRecord(item);
    RefreshMainListRow();
}
