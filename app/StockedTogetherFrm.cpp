/*
 * Runs the several-units dialog. Execute finds the smallest free branch from the records already
 * stored under the base number, and refuses at once when that passes 999; otherwise it shows the
 * dialog modally and reads both inputs back afterwards. While the dialog is shown, every change to
 * either input goes through UpdateRange. UpdateRange either shows a refusal in the start label and
 * disables the receive button, or shows the first and last item numbers of the range and enables
 * it. SmallestBranch, SymbolPart and SerialPart must be set by Execute before showModal, because
 * FormShow and UpdateRange read them.
 */
#include "app/StockedTogetherFrm.h"

#include <algorithm>
#include <vector>

#include "app/FocusNavigation.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "data/QuorviDef.h"

// The destructor clears this pointer only while it still points at the form being destroyed.
TStockedTogetherForm* StockedTogetherForm = nullptr;

namespace {

// Highest branch a unit can get. Execute refuses a base whose next free branch passes it, and
// UpdateRange refuses a range whose last branch passes it.
constexpr int LastBranch = 999;
// The range label is 80 px wide for an item number; a refusal needs the
// width of the panel to be readable.
constexpr int RangeLabelWidth = 80;
constexpr int RefusalLabelWidth = 368;

// The 12-pixel dialog font; the constructor makes the title and the blue label bold from it.
QFont formFont()
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    return f;
}

// Sets the WindowText role of the label's palette. UpdateRange uses it to switch the start label
// between red for a refusal and black for a valid range.
void setLabelColor(QLabel* label, TColor color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toQColor(color));
    label->setPalette(pal);
}

// Three digits at most, so start + count - 1 stays at or below 999 + 999 - 1 = 1997 and cannot
// overflow.
void setupNumberInput(TBaseEdit* edit)
{
    edit->SetMaxLength(3);
    edit->SetKeyFilter(TEditKeyFilter::Number);
    edit->SetDataType(TEditDataType::Integer);
    edit->SetImeMode(imClose);
}

} // namespace

TStockedTogetherForm::TStockedTogetherForm(QWidget* parent) : StyledForm(parent)
{
    setObjectName(QStringLiteral("StockedTogetherForm"));
    setFont(formFont());
    setupUi(clientArea());
    setCaption(QStringLiteral("まとめて入庫"));
    setBorderStyle(BorderStyle::Dialog);
    setColor(clWhite);

    QFont bold = formFont();
    bold.setBold(true);
    QFont title = bold;
    title.setPixelSize(15);
    Label1->setFont(title);
    Label2->setFont(bold);
    setLabelColor(Label2, clBlue);
    RangeMarkLabel->setFont(bold);
    for (QFrame* frame : {Shape1, Shape2}) {
        frame->setFrameShape(QFrame::Box);
        QPalette pal = frame->palette();
        pal.setColor(QPalette::WindowText, toQColor(clRed));
        frame->setPalette(pal);
    }
    // Matches the right alignment UpdateRange restores for a valid range; ShowRefusal switches it
    // to the left.
    StartGoodTrunLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    setupNumberInput(ProductsNumberEdit);
    setupNumberInput(StartBranchTurnEdit);
    MinBranchBtn->SetCaption(QStringLiteral("最小の枝番"));
    MinBranchBtn->setFocusPolicy(Qt::ClickFocus);
    WarehousingManagementBtn->SetCaption(QStringLiteral("入庫"));
    CancelBtn->SetCaption(QStringLiteral("キャンセル"));
    // With mrCancel as its modal result, closing through this button makes Execute return false.
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);

    // Both edits share one change handler and one key handler, so editing either input re-runs the
    // same range check.
    ProductsNumberEdit->OnChange = [this](QObject* s) { ProductsNumberEditChange(s); };
    StartBranchTurnEdit->OnChange = [this](QObject* s) { ProductsNumberEditChange(s); };
    ProductsNumberEdit->OnKeyDown = [this](QObject* s, int& k, TShiftState sh) { ProductsNumberEditKeyDown(s, k, sh); };
    StartBranchTurnEdit->OnKeyDown = [this](QObject* s, int& k, TShiftState sh) { ProductsNumberEditKeyDown(s, k, sh); };
    connect(MinBranchBtn, &QPushButton::clicked, this, [this] { MinBranchBtnClick(); });
    connect(WarehousingManagementBtn, &QPushButton::clicked, this, [this] { WarehousingManagementBtnClick(); });
    OnShow = [this](QObject*) { FormShow(); };
    OnClose = [this](QObject*, TCloseAction&) { FormClose(); };

    // Runs last because it styles the edits that setupUi created.
    FormCreate();
}

TStockedTogetherForm::~TStockedTogetherForm()
{
    if (StockedTogetherForm == this)
        StockedTogetherForm = nullptr;
}

void TStockedTogetherForm::FormCreate()
{
    SetTitleBarStyle(this);
    SetFormStyle(this);
    SetBaseEditStyle(ProductsNumberEdit);
    SetBaseEditStyle(StartBranchTurnEdit);
}

bool TStockedTogetherForm::Execute(const QString& baseItemNumber, int32_t& count, int32_t& startBranch,
                                   const QString& productName)
{
    // These are kept in fields because FormShow runs inside showModal and reads StartBranchText,
    // and UpdateRange reads SymbolPart and SerialPart.
    BaseItemNumber = baseItemNumber;
    ProductName = productName;
    StartBranchText = QString::number(startBranch);

    std::vector<StockRecord> records;
    QString branch;
    // With stored records, the records are sorted by their item-number strings and the next branch
    // is one past the last one's. For example, stored branches 001 and 003 give 4, so a gap below
    // the highest branch is not reused. Without records, symbol and serial come from the base
    // number itself and the first branch is 1.
    if (CollectBaseRecords(BaseItemNumber, records)) {
        std::sort(records.begin(), records.end(),
                  [](const StockRecord& a, const StockRecord& b) { return a.ItemNumber < b.ItemNumber; });
        // The split also overwrites SymbolPart and SerialPart with those of the highest record. A
        // branch that does not parse counts as 0, which gives 1.
        SplitItemNumber(records.back().ItemNumber, SymbolPart, SerialPart, branch);
        SmallestBranch = StrToIntDef(branch, 0) + 1;
    } else {
        SmallestBranch = 1;
        SplitItemNumber(BaseItemNumber, SymbolPart, SerialPart, branch);
    }

    // When the highest stored branch is 999, SmallestBranch becomes 1000 and the dialog never
    // opens; count and startBranch are then left untouched.
    if (SmallestBranch > LastBranch) {
        MsgBoxError(QStringLiteral("%s\n%s"),
                    QStringLiteral("商品の入庫が出来る枝番が999を超えました、入庫処理が出来ません。"),
                    QStringLiteral("品番の記号と連番を変更して下さい。"));
        return false;
    }

    // Both inputs are read back whatever the result, so a cancel also overwrites count and
    // startBranch.
    const int result = showModal();
    count = ProductsNumberEdit->GetIntValue();
    startBranch = StartBranchTurnEdit->GetIntValue();
    // NOVALUE_LONG is what an empty input reports; it becomes 0 here, as it does in UpdateRange.
    if (count == NOVALUE_LONG)
        count = 0;
    if (startBranch == NOVALUE_LONG)
        startBranch = 0;
    return result == mrOk;
}

void TStockedTogetherForm::FormShow()
{
    // Each showing starts with one unit. The first branch is the caller's proposal unless that is
    // 0 or not a number. For example, proposal 0 with SmallestBranch 5 puts 5 in the edit.
    ProductsNumberEdit->SetIntValue(1);
    const int32_t proposed = StrToIntDef(StartBranchText, 0);
    StartBranchTurnEdit->SetText(QString::number(proposed != 0 ? proposed : SmallestBranch));
    // Called here so the range or the refusal is right before the user types anything.
    UpdateRange();
    setActiveControl(ProductsNumberEdit);
    LoadFormPosition(this, true);
}

void TStockedTogetherForm::FormClose()
{
    SaveFormPosition(this, false);
}

// Widens the start label from 80 to 368 px and left-aligns it so the refusal text fits.
// UpdateRange puts the width and alignment back once both inputs are valid.
void TStockedTogetherForm::ShowRefusal(const QString& text)
{
    StartGoodTrunLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StartGoodTrunLabel->resize(RefusalLabelWidth, StartGoodTrunLabel->height());
    StartGoodTrunLabel->setText(text);
}

void TStockedTogetherForm::ProductsNumberEditChange(QObject*)
{
    UpdateRange();
}

void TStockedTogetherForm::UpdateRange()
{
    int32_t count = ProductsNumberEdit->GetIntValue();
    int32_t start = StartBranchTurnEdit->GetIntValue();
    if (count == NOVALUE_LONG)
        count = 0;
    if (start == NOVALUE_LONG)
        start = 0;

    // The method starts from the refused state: red label, empty end label, hidden range mark and
    // disabled button. Each early return below therefore leaves a complete refusal.
    setLabelColor(StartGoodTrunLabel, clRed);
    EndGoodTrunLabel->setText(QString());
    RangeMarkLabel->setVisible(false);
    WarehousingManagementBtn->SetEnabled(false);

    if (count <= 0 || start <= 0) {
        ShowRefusal(QStringLiteral("商品個数と開始枝番は１以上にしてください。"));
        return;
    }
    // For example, with SmallestBranch 5 and start 3, the refusal names 5 as the minimum.
    if (start < SmallestBranch) {
        ShowRefusal(QStringLiteral("開始枝番は最小枝番(") + QString::number(SmallestBranch) +
                    QStringLiteral(")以上にしてください"));
        return;
    }
    // Both inputs hold at most three digits, so the sum cannot overflow.
    const int32_t last = start + count - 1;
    // For example, start 998 with count 3 gives last = 1000 and a refusal; count 2 gives 998 to
    // 999 and is accepted.
    if (last > LastBranch) {
        ShowRefusal(QStringLiteral("開始枝番と商品個数から枝番が９９９を超えるので入庫できません"));
        return;
    }

    setLabelColor(StartGoodTrunLabel, clBlack);
    RangeMarkLabel->setVisible(true);
    WarehousingManagementBtn->SetEnabled(true);
    StartGoodTrunLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StartGoodTrunLabel->resize(RangeLabelWidth, StartGoodTrunLabel->height());
    // A serial that does not parse becomes 0. Both ends use the same symbol and serial and differ
    // only in their branch.
    const uint32_t serial = static_cast<uint32_t>(StrToIntDef(SerialPart, 0));
    QString first, lastNumber;
    FormatItemNumber(first, SymbolPart, serial, start);
    FormatItemNumber(lastNumber, SymbolPart, serial, last);
    StartGoodTrunLabel->setText(first);
    EndGoodTrunLabel->setText(lastNumber);
}

void TStockedTogetherForm::MinBranchBtnClick()
{
    StartBranchTurnEdit->SetText(QString::number(SmallestBranch));
}

void TStockedTogetherForm::WarehousingManagementBtnClick()
{
    // Only a range that UpdateRange accepted can be received.
    if (!WarehousingManagementBtn->GetEnabled())
        return;
    // The confirmation quotes the count as typed, the range as the two labels show it and the
    // product name. The dialog closes with mrOk only when the message box returns 0.
    const QString range = StartGoodTrunLabel->text() + QStringLiteral("～") + EndGoodTrunLabel->text();
    if (MsgBoxYesNo(QStringLiteral("商品個数[%s]、品番[%s]、商品名[%s]を入庫してもよろしいですか"),
                    ProductsNumberEdit->Text(), range, ProductName) == 0)
        setModalResult(mrOk);
}

void TStockedTogetherForm::ProductsNumberEditKeyDown(QObject* sender, int& key, TShiftState)
{
    // MoveFocusByEnterOrUp gets the key, with the edit as the control to move from.
    auto* control = qobject_cast<QWidget*>(sender);
    if (!control)
        return;
    MoveFocusByEnterOrUp(this, control, key);
}
