// The record dialog's keys: browsing the main list, Enter and Up between the
// inputs, F2 and the day steps, the date picker, the product-name input
// history, and the description memo's keys.

#include "app/WarehousingFrm.h"

#include <QDate>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "app/CalendarFrm.h"
#include "app/FocusNavigation.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"

namespace {

// A wrapped first paragraph spans several screen lines; only the top one
// lets Up leave the memo.
bool caretOnFirstScreenLine(QPlainTextEdit* memo)
{
    const QTextCursor cursor = memo->textCursor();
    // Only the document's first paragraph can hold the memo's top screen line, so a caret in any
    // later paragraph keeps Up inside the memo.
    if (cursor.blockNumber() != 0)
        return false;
    const QTextBlock block = cursor.block();
    // The block's lines may not be laid out yet, for example right after the text changed, so its
    // layout is built before asking which line holds the caret.
    if (auto* layout = qobject_cast<QPlainTextDocumentLayout*>(memo->document()->documentLayout()))
        layout->ensureBlockLayout(block);
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    // A line that is not valid, as in a block without laid-out lines, counts as the top line, so
    // Up can still leave such a memo.
    return !line.isValid() || line.lineNumber() == 0;
}

} // namespace

// ---------------------------------------------------------------- browsing, keys, day steps

void TWarehousingForm::MoveRefBtnClick(QObject* sender)
{
    // NextRefBtn moves the main list one row down and any other sender one row up; the dialog then
    // loads whatever item number the list answers, which is "" when nothing is selected.
    LoadRecord(MainListSelection(sender == NextRefBtn ? 1 : -1));
}

void TWarehousingForm::SpKeyDown(QObject*, int& key, TShiftState)
{
    // A browse key counts only while its button is both visible inside the client area and
    // enabled, so hiding or disabling the buttons also turns off the keys.
    auto usable = [this](TBitBtn2* b) { return b->isVisibleTo(clientArea()) && b->GetEnabled(); };
    int steps = 0;
    switch (key) {
    case VK_ESCAPE:
        // Clearing the key consumes Escape, so no later handler sees it after the cancel.
        key = 0;
        CancelBtnClick();
        return;
    case VK_UP:
        steps = usable(PrevRefBtn) ? -1 : 0;
        break;
    case VK_DOWN:
        steps = usable(NextRefBtn) ? 1 : 0;
        break;
    // Page Up and Page Down step five rows, one row at a time: VK_NEXT gives steps 5 and delta 1,
    // so the loop runs for i = 0 to 4 and loads a record at each step.
    case VK_PRIOR:
        steps = usable(PrevRefBtn) ? -5 : 0;
        break;
    case VK_NEXT:
        steps = usable(NextRefBtn) ? 5 : 0;
        break;
    default:
        return;
    }
    // When the key's button is unusable, the key stays set and reaches the focused control.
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
    // The Enter that takes a candidate never arrives here: the product-name
    // edit's list consumes it. Up moves in an open list.
    if (key == VK_UP && control == TradeNameEdit && TradeNameEdit->ListShowing())
        return;
    // When Enter or Up has already moved the focus, F2 is not looked at.
    if (MoveFocusByEnterOrUp(this, control, key))
        return;
    // F2 starts the product-name search, or opens the date picker for a date input that accepts
    // typing; a read-only date input ignores it.
    if (key == VK_F2) {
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
    // A blank date, or one that does not decode, is left as it is.
    if (text.isEmpty() || !DecodeDateText(text, y, m, d))
        return;
    QDate date(y, m, d);
    if (direction == updUp)
        date = date.addDays(1);
    else if (direction == updDown)
        date = date.addDays(-1);
    // A decoded day that is not a real date, such as 2023/02/30, stays invalid after addDays and
    // is not written; 2024/02/28 stepped up becomes 2024/02/29.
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
    // A date picker set through PeerForms is used first; without one, the program's CalendarForm
    // is used only if it exists, and otherwise nothing opens.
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
    // The list is emptied before it is refilled, so entries deleted from the history disappear
    // from it.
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
    // The edit and the entry text are kept for UDelMenuClick, which runs later when the menu item
    // is chosen.
    HistoryEdit = TradeNameEdit;
    HistoryText = list->RowText(index);
    // x and y are relative to the list's viewport and are mapped to screen coordinates for the
    // pop-up.
    UtiPopupMenu->popup(list->viewport()->mapToGlobal(QPoint(x, y)));
}

void TWarehousingForm::UDelMenuClick()
{
    XnsSrchItemEdit::HideList();
    // Without a right-click that set HistoryEdit, there is nothing to delete.
    if (!HistoryEdit)
        return;
    // Any answer other than 0 cancels the delete.
    if (MsgBoxYesNo(QStringLiteral("項目[%s]を削除してもよろしいですか。"), HistoryText) != 0)
        return;
    DeleteInputHistory(HistoryEdit->objectName(), HistoryText);
    FillTradeNameHistory();
}

// ---------------------------------------------------------------- the description memo

// Enter and Up in the memo; true when the key was used to move the focus.
bool TWarehousingForm::ProductsMemoKeyDown(int key)
{
    if (key == VK_RETURN) {
        // Enter inserts a line break unless the last paragraph is empty: for "abc\n" the last
        // block is "", so the focus moves on instead.
        if (!ProductsMemo->document()->lastBlock().text().isEmpty())
            return false;
        if (QWidget* next = FindNextControl(this, ProductsMemo, true))
            next->setFocus(Qt::TabFocusReason);
        // The Enter is consumed even when there is no next control to take the focus.
        return true;
    }
    if (key == VK_UP) {
        if (!caretOnFirstScreenLine(ProductsMemo))
            return false;
        QWidget* previous = FindNextControl(this, ProductsMemo, false);
        // Up does not leave the memo when the previous control in focus order sits lower on the
        // screen.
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
            // Keys pressed with Ctrl or Alt reach the memo unchanged.
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                break;
            // A key that moved the focus is swallowed, so it inserts nothing into the memo.
            if (ProductsMemoKeyDown(virtualKeyOf(k)))
                return true;
            if (k->text().size() == 1) {
                QChar key = k->text().at(0);
                ProductsMemoKeyPress(key);
                // A character that ProductsMemoKeyPress cleared is swallowed as well.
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
        // The photo click is passed on to PhotoImageMouseDown without being consumed, so the base
        // filter still sees it.
        PhotoImageMouseDown(PhotoImage, mouseButtonOf(m->button()), shiftStateOf(m->modifiers(), m->buttons()), p.x(),
                            p.y());
    }
    return StyledForm::eventFilter(watched, e);
}
