/*
 * Holds a grid cell's text in a borderless, unwrapped plain-text edit on the grid's viewport. It
 * converts between the cell's CR LF text and the document's one-character line breaks, for both
 * text and selection positions. Keys from keyPressEvent or SendKeyDown pass through KeyDown, which
 * hands row, page, tab and Ctrl+Home/End movement to the grid and zeroes the key, and through
 * KeyPress, where the grid sees each character first. SetText records the text that Esc restores.
 * focusOutEvent tells the grid to end editing once the focus leaves both the editor and the grid.
 */
#include "platform/ui/StringGridEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/ui/StringGrid.h"

TInplaceEdit::TInplaceEdit(StringGrid* grid)
    : QPlainTextEdit(grid->viewport()), FGrid(grid)
{
    // Marks the editor as running its own key steps, so StyledForm::previewKeyEvent does not run
    // the form's OnKeyPress preview for it.
    markOwnKeySteps(this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    document()->setDocumentMargin(1);
    hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] { FGrid->EditorTextChanged(); });
}

QString TInplaceEdit::Text() const
{
    QString text = toPlainText();
    text.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return text;
}

void TInplaceEdit::SetText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone CR counts as one break too, so "a\rb" and "a\r\nb" give the same document.
    plain.replace(QChar(u'\r'), QChar(u'\n'));
    // A text set by the program is not an edit of the cell.
    const bool wasSetting = FSettingText;
    FSettingText = true;
    setPlainText(plain);
    FSettingText = wasSetting;
    // Read back through Text(), so the stored original is in CR LF form even when the caller
    // passed bare LF or CR.
    FOriginalText = Text();
}

int TInplaceEdit::DocumentToText(int docPos) const
{
    // Every line break before the position is one character more in the text.
    int breaks = 0;
    // The last block has no break after it and is never counted. Example: in "ab\ncd" the first
    // block's break sits at document position 2, so docPos 3 (the c) counts one break and gives
    // text position 4.
    for (QTextBlock b = document()->begin(); b.isValid() && b.next().isValid(); b = b.next()) {
        if (b.position() + b.length() - 1 < docPos)
            ++breaks;
        else
            break;
    }
    return docPos + breaks;
}

int TInplaceEdit::TextToDocument(int textPos) const
{
    const QString text = Text();
    textPos = std::clamp(textPos, 0, static_cast<int>(text.size()));
    int doc = 0;
    for (int i = 0; i < textPos; ++i) {
        // Example: for text "ab\r\ncd", textPos 4 skips the CR and gives document position 3;
        // textPos 3, between CR and LF, gives 2, before the break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;  // the pair is one break in the document
        ++doc;
    }
    return doc;
}

int TInplaceEdit::SelStart() const
{
    return DocumentToText(textCursor().selectionStart());
}

void TInplaceEdit::SetSelStart(int pos)
{
    QTextCursor c = textCursor();
    c.setPosition(TextToDocument(pos));
    setTextCursor(c);
}

int TInplaceEdit::SelLength() const
{
    const QTextCursor c = textCursor();
    // Both ends are converted, so a selected line break counts as two.
    return DocumentToText(c.selectionEnd()) - DocumentToText(c.selectionStart());
}

void TInplaceEdit::SetSelLength(int length)
{
    const int start = SelStart();
    QTextCursor c = textCursor();
    c.setPosition(TextToDocument(start));
    // The anchor goes to the start first, so the selection always runs forward from SelStart; a
    // negative length selects nothing.
    c.setPosition(TextToDocument(start + std::max(length, 0)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TInplaceEdit::SetColor(TColor color)
{
    FColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(color));
    setPalette(p);
}

void TInplaceEdit::SendKeyDown(int key, TShiftState shift)
{
    KeyDown(key, shift);
    // A key zeroed by KeyDown was consumed; only left, right, Home and End have a native action.
    if (key != 0)
        NativeKey(key, shift);
}

void TInplaceEdit::KeyDown(int& key, TShiftState shift)
{
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        FGrid->KeyDown(key, shift);  // row movement belongs to the grid
        key = 0;
        break;
    case VK_ESCAPE:
        // Esc takes back what was typed since the edit began.
        SetText(FOriginalText);
        selectAll();
        key = 0;
        break;
    case VK_TAB:
        // Tab moves between cells only when the grid has goTabs and Alt is up; otherwise the key
        // stays with the edit.
        if (!(shift & ssAlt) && (FGrid->Options() & goTabs)) {
            FGrid->KeyDown(key, shift);
            key = 0;
        }
        break;
    case VK_HOME:
    case VK_END:
        if (shift & ssCtrl) {
            FGrid->KeyDown(key, shift);
            key = 0;
        }
        break;
    default:
        break;
    }
}

void TInplaceEdit::KeyPress(QChar& key)
{
    FGrid->KeyPress(key);
    const char16_t c = key.unicode();
    // Tab, Esc and CR are never typed into the cell, even when the grid leaves them unchanged.
    if (c == u'\t' || c == 27 || c == u'\r')
        key = QChar();
}

void TInplaceEdit::NativeKey(int key, TShiftState shift)
{
    QTextCursor c = textCursor();
    const QTextCursor::MoveMode mode = (shift & ssShift) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    switch (key) {
    case VK_LEFT: c.movePosition(QTextCursor::Left, mode); break;
    case VK_RIGHT: c.movePosition(QTextCursor::Right, mode); break;
    case VK_HOME: c.movePosition(QTextCursor::StartOfLine, mode); break;
    case VK_END: c.movePosition(QTextCursor::EndOfLine, mode); break;
    default: return;
    }
    setTextCursor(c);
    ensureCursorVisible();
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    const bool ctrlEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier);
    const KeyDispatchResult r = dispatchControlKey(
        this, event, [this](int& key, TShiftState shift) { KeyDown(key, shift); },
        [this](QChar& ch) { KeyPress(ch); });
    event->accept();
    if (ctrlEnter && isVisible()) {
        // Ctrl+Enter types a line break (LF), as in a multi-line edit.
        QChar lf(u'\n');
        KeyPress(lf);
        if (!lf.isNull())
            textCursor().insertBlock();
        return;
    }
    if (!r.runNative || !isVisible())
        return;
    // Inserts the character as KeyPress left it, which may differ from the event's text.
    if (!r.ch.isNull() && r.ch.unicode() >= 32) {
        insertPlainText(QString(r.ch));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TInplaceEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Losing focus to another window or to a popup keeps the edit open.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    QWidget* next = QApplication::focusWidget();
    // Focus moving to the grid or any of its children, including this editor on its viewport, does
    // not end the edit.
    if (next && (next == FGrid || FGrid->isAncestorOf(next)))
        return;
    FGrid->DoExit();
}
