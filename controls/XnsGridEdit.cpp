// XnsGrid: keys, in-place editing and the column key filter; TInplaceEditEX.

#include "controls/XnsGrid.h"

namespace {

// Keys that open an edit with the current cell emptied when none is open; KeyDown tests them after
// the Ctrl shortcuts and Backspace, and they then go on to the base grid as well.
bool startsEdit(int key)
{
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || (key >= 96 && key <= 111)
        || (key >= 146 && key <= 239);
}

}  // namespace

// True for UTF-16 units 1 to 31; 0 and everything from 32 up count as text for the column filter.
bool XnsGrid::IsCtrlChar(char16_t c)
{
    // The whole UTF-16 unit counts: U+3001 is no control character.
    return c == 8 || (c >= 1 && c <= 31);
}

// With '.' in this set, itNumber and itDecimal let the same characters through.
bool XnsGrid::IsNumChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// From is clamped to the last index and Begin to 0; for "ab\ncd", Begin 0 and From 10, the search
// starts at 4 and answers 2.
int FindLastChar(const QString& Text, int Begin, int From, QChar Ch)
{
    for (int i = std::min(From, static_cast<int>(Text.size()) - 1); i >= std::max(Begin, 0); --i)
        if (Text[i] == Ch)
            return i;
    return -1;
}

// Outside an edit, Ctrl+C, Ctrl+V and Ctrl+X act on the selection and return without reaching the
// base grid; Backspace only empties the current cell and the key still goes on.
void XnsGrid::KeyDown(int& key, TShiftState shift)
{
    const TGridRect sel = Selection();
    if (!IsEditing()) {
        const bool ctrl = shift & ssCtrl;
        if (EnableCtrlC && key == 'C' && ctrl) {
            CopyToClipboard(sel.Left, sel.Right, sel.Top, sel.Bottom);
            return;
        }
        if (EnableCtrlV && key == 'V' && ctrl) {
            PasteFromClipboard(sel.Top, sel.Left);
            return;
        }
        if (key == 'X' && ctrl && CanEdit) {
            CutToClipboard(sel.Left, sel.Right, sel.Top, sel.Bottom);
            return;
        }
        if (key == VK_BACK && CanEdit) {
            SetEditCellText(Row(), Col(), QString());
            InvalidateGrid();
        }
        if (startsEdit(key))
            BeginCellEdit(true);
        if (key == VK_PROCESSKEY && CanEdit && InplaceEditor())
            InplaceEditor()->SetText(QString());
    }
    StringGrid::KeyDown(key, shift);
}

void XnsGrid::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
    // A key emptied by OnKeyPress is already dropped; CR and control keys pass unfiltered so that
    // the editor's own keys keep working.
    if (!IsEditing() || key.isNull())
        return;
    const char16_t c = key.unicode();
    if (c == u'\r' || IsCtrlChar(c))
        return;
    const ColAttr* found = FindColAttr(Selection().Left, false);
    const int32_t inputType = found ? found->InputType : itAny;
    // Negative rules become large unsigned values and fall to default, accepting every key.
    switch (static_cast<uint32_t>(inputType)) {
    case itNumber:
        if (!IsNumChar(c))
            key = QChar();
        break;
    case itDecimal:
        if (!IsNumChar(c) && c != u'.')
            key = QChar();
        break;
    default:
        break;  // itAny, itText and unknown rules accept everything
    }
}

void XnsGrid::BeginCellEdit(bool ClearText)
{
    const int left = Selection().Left;
    const ColAttr* found = FindColAttr(left, false);
    const bool editable = found ? found->Editable : DefaultColAttr(left).Editable;
    // A column without a rule record is judged by DefaultColAttr.
    if (!CanEdit || IsEditing() || !editable)
        return;
    // Both flags must be set before IsEditing reports an edit.
    SetOptionFlag(goEditing, true);
    SetEditorMode(true);
    if (ClearText)
        SetCellText(Col(), Row(), QString());
}

void XnsGrid::EndCellEdit()
{
    if (!IsEditing())
        return;
    // Editing is switched off before OnAfterEdit, so a handler that asks IsEditing sees the edit
    // closed; the text is written back only when the handler changed it.
    SetOptionFlag(goEditing, false);
    SetEditorMode(false);
    QString dispStr = GetCellText(Col(), Row());
    const QString stored = dispStr;
    if (OnAfterEdit)
        OnAfterEdit(this, Row(), Col(), dispStr);
    if (dispStr != stored)
        SetCellText(Col(), Row(), dispStr);
}

bool XnsGrid::CanEditShow()
{
    if (!StringGrid::CanEditShow())
        return false;
    if (TInplaceEdit* editor = InplaceEditor()) {
        editor->SetColor(EditBackColor);
        QString editStr = GetCellText(Col(), Row());
        // The IME mode starts as imDontCare at every opening; OnStartEdit may change it and the
        // shown text, while the cell keeps its stored text.
        TImeMode imode = imDontCare;
        if (OnStartEdit)
            OnStartEdit(this, Row(), Col(), editStr, imode);
        editor->SetImeMode(imode);
        editor->SetText(editStr);
    }
    return true;
}

void XnsGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
    SetCellText(ACol, ARow, Value);
}

void XnsGrid::DblClick()
{
    // A double click opens the editor without consulting the column's Editable rule or the base
    // handler.
    if (CanEdit && !IsEditing()) {
        SetOptionFlag(goEditing, true);
        SetEditorMode(true);
        return;
    }
    StringGrid::DblClick();
}

void XnsGrid::DoExit()
{
    // Closing the edit first lets OnAfterEdit run before focus leaves.
    EndCellEdit();
    StringGrid::DoExit();
}

TInplaceEdit* XnsGrid::CreateEditor()
{
    return new TInplaceEditEX(this);
}

// --- TInplaceEditEX ---------------------------------------------------------------

TInplaceEditEX::TInplaceEditEX(XnsGrid* grid) : TInplaceEdit(grid) {}

void TInplaceEditEX::KeyDown(int& key, TShiftState shift)
{
    const QChar lf(u'\n');
    if (key == VK_RETURN) {
        // Ctrl+Enter reaches the base editor as key 0, so the edit stays open.
        if (shift & ssCtrl)
            key = 0;
        else
            static_cast<XnsGrid*>(Grid())->EndCellEdit();
        TInplaceEdit::KeyDown(key, shift);
        return;
    }
    if (key == VK_UP) {
        const int c = SelStart();
        if (c == 0) {
            TInplaceEdit::KeyDown(key, shift);
            return;
        }
        const QString text = Text();
        // Lines are assumed to end in CR LF. For "abcd\r\nxy" with the caret at 7, p is 5, column
        // 1, the line above starts at 0 with length 4, and the caret moves to 1.
        const int p = FindLastChar(text, 0, c, lf);
        if (p < 0) {
            SetSelStart(0);
        } else {
            const int column = c - p - 1;
            const int above = FindLastChar(text, 0, p - 1, lf);
            const int s = above < 0 ? 0 : above + 1;
            const int f = p - s - 1;  // the line without the CR of its break
            SetSelStart(column < f ? s + column : f < 0 ? s : s + f);
            SetSelLength(0);
            SendKeyDown(VK_RIGHT, 0);  // brings the caret into view
            SendKeyDown(VK_LEFT, 0);
        }
        key = 0;
        TInplaceEdit::KeyDown(key, shift);
        return;
    }
    if (key == VK_DOWN) {
        const int c = SelStart();
        const QString text = Text();
        const int length = static_cast<int>(text.size());
        if (c >= length) {
            TInplaceEdit::KeyDown(key, shift);
            return;
        }
        // For "ab\r\nxyz" with the caret at 1, column is 1, the next LF is at 3, the last line is
        // 3 long, and the caret moves to 5.
        const int q = FindLastChar(text, 0, c, lf);
        const int column = q < 0 ? c : c - q - 1;
        const int n = static_cast<int>(text.indexOf(lf, c));
        if (n < 0) {
            SetSelStart(length);
        } else {
            const int m = static_cast<int>(text.indexOf(lf, n + 1));
            const int f = m >= 0 ? m - n - 2 : length - 1 - n;
            SetSelStart(column < f ? n + 1 + column : f < 0 ? n + 1 : n + 1 + f);
            SetSelLength(0);
            SendKeyDown(VK_LEFT, 0);
            SendKeyDown(VK_RIGHT, 0);
        }
        key = 0;
        TInplaceEdit::KeyDown(key, shift);
        return;
    }
    TInplaceEdit::KeyDown(key, shift);
}
