/*
 * Edits the three sort keys of the main stock list in a modal dialog. FormShow copies SortKeys
 * into Keys, builds Choices from the header row of the main form's grid, fills the three key boxes
 * and their direction buttons, and records those widgets in KeyBoxes and OrderButtons.
 * SettingBtnClick turns the boxes back into signed column numbers in Keys and closes with mrOk,
 * after which the caller copies Keys out. SettingBtnClick reads KeyBoxes and OrderButtons, so
 * FormShow must have run first. CBoxDropDown narrows a box's list to the choices that no other key
 * already uses.
 */
#include "app/ChangeRowSetFrm.h"

#include "ui_ChangeRowSetFrm.h"

#include "app/MainFrm.h"
#include "controls/BitBtn2.h"
#include "controls/ComboBox2.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "data/QuorviDef.h"
#include "platform/ui/GdiCanvas.h"

#include <QRadioButton>
#include <algorithm>

TChangeRowSetForm* ChangeRowSetForm = nullptr;

namespace {

// Position 0 of Choices; a box showing it stands for key 0, which means no key.
const QString NoKeyChoice = QStringLiteral("<指定なし>");

} // namespace

TChangeRowSetForm::TChangeRowSetForm(QWidget* parent)
    : StyledForm(parent), m_ui(std::make_unique<Ui::TChangeRowSetForm>())
{
    setObjectName(QStringLiteral("ChangeRowSetForm"));
    // The form font is in place before the controls are made, so that none
    // of them lays out its text in the default font first.
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    clientArea()->setFont(font);
    m_ui->setupUi(clientArea());
    setCaption(QStringLiteral("ソート設定"));
    setBorderStyle(BorderStyle::Dialog);
    setPosition(Position::MainFormCenter);
    setColor(clWhite);
    setClientWidth(253);

    // Each box gets its key position 0, 1 or 2 as the dynamic property Tag.
    int tag = 0;
    for (TComboBox2* box : {m_ui->CBox_0, m_ui->CBox_1, m_ui->CBox_2}) {
        box->SetStyle(csDropDownList);
        box->setProperty("Tag", tag++);
    }
    m_ui->CBox_0->SetFontName(QStringLiteral("Meiryo UI"));
    m_ui->CBox_1->SetFontName(QStringLiteral("Meiryo UI"));
    m_ui->SettingBtn->SetCaption(QStringLiteral("設定"));
    m_ui->CancelBtn->SetCaption(QStringLiteral("キャンセル"));
    setButtonModalResult(m_ui->CancelBtn, mrCancel);
    setCancelButton(m_ui->CancelBtn);
    connect(m_ui->SettingBtn, &QPushButton::clicked, this, [this] { SettingBtnClick(); });
    OnShow = [this](QObject* s) { FormShow(s); };
    FormCreate(this);
}

TChangeRowSetForm::~TChangeRowSetForm()
{
    if (ChangeRowSetForm == this)
        ChangeRowSetForm = nullptr;
}

void TChangeRowSetForm::FormCreate(QObject*)
{
    SetTitleBarStyle(this);
    SetComboBoxStyle(m_ui->CBox_0);
    SetComboBoxStyle(m_ui->CBox_1);
    SetComboBoxStyle(m_ui->CBox_2);
}

void TChangeRowSetForm::FormShow(QObject*)
{
    // Everything from MarkPanel1 down is cut off, because the client area ends at that panel's
    // top.
    m_ui->MarkPanel1->hide();
    setClientHeight(m_ui->MarkPanel1->y());
    ColumnOffset = 1;
    // Each show starts again from the stored keys, so whatever a cancelled dialog left in Keys is
    // dropped.
    for (int c = 0; c < 3; ++c)
        Keys[c] = SortKeys[c];

    Choices.clear();
    XnsGrid* grid = MainForm ? MainForm->stockGrid() : nullptr;
    const int count = grid ? grid->ColCount() - ColumnOffset : 1;
    // Without the main form's grid, count is 1 and only the no-key choice is offered. std::max
    // also keeps Choices[0] when the grid has no more columns than ColumnOffset.
    Choices.resize(size_t(std::max(count, 1)));
    Choices[0] = NoKeyChoice;
    // Position p holds the header of grid column p + ColumnOffset. With 15 grid columns, count is
    // 14 and positions 1 to 13 hold the headers of columns 2 to 14. Column 1's header is never
    // offered, because position 0 is the no-key choice.
    for (int p = 1; p < count; ++p)
        Choices[size_t(p)] = grid->GetCellStr(0, p + ColumnOffset);

    for (int c = 0; c < 3; ++c) {
        // The widgets are found by their designed names: CBox_0 goes with RBtn_00 and RBtn_01, and
        // so on. The first radio button of each pair stands for a positive key.
        TComboBox2* box = findChild<TComboBox2*>(QString::asprintf("CBox_%i", c));
        QRadioButton* up = findChild<QRadioButton*>(QString::asprintf("RBtn_%i0", c));
        QRadioButton* down = findChild<QRadioButton*>(QString::asprintf("RBtn_%i1", c));
        KeyBoxes[size_t(c)] = box;
        OrderButtons[size_t(c)] = {up, down};
        box->clear();
        for (const QString& choice : Choices)
            box->addItem(choice);
        const int64_t key = Keys[size_t(c)];
        // A key maps back to its position: key 0 gives 0, and key -5 gives 5 - 1 = 4, the header
        // of column 5. A position outside the box's items leaves the box with no selection.
        const int64_t index = key == 0 ? 0 : (key < 0 ? -key : key) - ColumnOffset;
        box->SetItemIndex(index >= 0 && index < box->count() ? int(index) : -1);
        // The sign picks the direction: a negative key checks the second button.
        if (key < 0) {
            up->setChecked(false);
            down->setChecked(true);
        } else {
            down->setChecked(false);
            up->setChecked(true);
        }
    }
}

void TChangeRowSetForm::SettingBtnClick()
{
    const QString t1 = m_ui->CBox_0->Text();
    const QString t2 = m_ui->CBox_1->Text();
    const QString t3 = m_ui->CBox_2->Text();
    // The check runs only while key 2 has a choice beyond the first item. Then any two equal texts
    // among the three boxes stop the setting with a message, and the dialog stays open.
    if (m_ui->CBox_1->ItemIndex() > 0 && (t1 == t2 || t2 == t3 || t1 == t3)) {
        MsgBoxError(u"同一の項目は指定できません");
        return;
    }
    for (int c = 0; c < 3; ++c) {
        const QString text = KeyBoxes[size_t(c)]->Text();
        // A text is mapped back to its first position in Choices, and a text that is not found
        // counts as position 0, which clears the key. Example: position 4 with the second button
        // checked gives -(4 + 1) = -5.
        const auto found = std::find(Choices.begin(), Choices.end(), text);
        const int p = found == Choices.end() ? 0 : int(found - Choices.begin());
        if (p == 0)
            Keys[size_t(c)] = 0;
        else
            Keys[size_t(c)] = OrderButtons[size_t(c)][0]->isChecked() ? p + ColumnOffset : -(p + ColumnOffset);
    }
    // A gap at key 2 is closed by moving key 3 up; a missing key 1 is left as it is.
    if (Keys[1] == 0 && Keys[2] != 0) {
        Keys[1] = Keys[2];
        Keys[2] = 0;
    }
    // Closing with mrOk is what lets the caller take Keys.
    setModalResult(mrOk);
}

void TChangeRowSetForm::CBoxDrawItem(QObject* control, GdiCanvas& canvas, int index, const GdiRect& rect,
                                     TOwnerDrawState)
{
    auto* box = qobject_cast<TComboBox2*>(control);
    if (!box)
        return;
    // The item rectangle is filled with the canvas's current brush, then the text is written 2
    // pixels in from the left. An item with empty text is drawn as the no-key choice.
    canvas.FillRect(rect);
    const QString text = box->itemText(index);
    canvas.TextOut(rect.Left + 2, rect.Top, text.isEmpty() ? NoKeyChoice : text);
}

void TChangeRowSetForm::CBoxDropDown(QObject* sender)
{
    const std::array<TComboBox2*, 3> boxes{m_ui->CBox_0, m_ui->CBox_1, m_ui->CBox_2};
    const auto own = std::find(boxes.begin(), boxes.end(), sender);
    // A sender other than the three key boxes is ignored.
    if (own == boxes.end())
        return;
    const size_t b = size_t(own - boxes.begin());
    std::array<QString, 3> texts;
    for (size_t c = 0; c < 3; ++c)
        texts[c] = boxes[c]->Text();
    // Key 1 always has a text; keys 2 and 3 count only once key 2 has one.
    const bool laterKeysSet = !texts[1].isEmpty();
    // A choice clashes when another box shows the same text. Box 0 counts at all times, but boxes
    // 1 and 2 count only while box 1 shows a text. Example: with box 0 on a header and box 1
    // empty, dropping down box 2 leaves out only that header.
    const auto clashes = [&](const QString& choice) {
        for (size_t o = 0; o < 3; ++o)
            if (o != b && (o == 0 || laterKeysSet) && choice == texts[o])
                return true;
        return false;
    };

    TComboBox2* box = *own;
    const QString previous = texts[b];
    box->clear();
    int selected = -1;
    for (const QString& choice : Choices) {
        if (clashes(choice))
            continue;
        // The box's previous text keeps its selection at its new position, which is the count
        // before it is added; only its first occurrence counts.
        if (selected < 0 && choice == previous)
            selected = box->count();
        box->addItem(choice);
    }
    // When the previous text was left out as a clash, the box ends with no selection.
    box->SetItemIndex(selected);
}
