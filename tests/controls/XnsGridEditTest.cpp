// Keys and in-place editing of XnsGrid and TInplaceEditEX, with simulated input.

#include "controls/XnsGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct EditGrid : ::testing::Test {
    QWidget window;
    // The grid and the line edit share the window's layout; the line edit is there so a test can
    // move focus out of the grid.
    XnsGrid* grid = new XnsGrid(&window);
    QLineEdit* other = new QLineEdit(&window);
    std::vector<int> keysSeen;

    EditGrid()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetColCount(4);
        grid->SetRowCount(8);
        // Two fixed rows and one fixed column make (row 2, column 1) the first plain cell and the
        // current cell at start, which most tests read with GetCellStr(2, 1).
        grid->SetFixedRows(2);
        grid->SetFixedCols(1);
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        // Records each key code the owner receives; the grid keeps calling it in the clipboard and
        // Backspace tests below.
        grid->OnKeyDown = [this](QObject*, int& key, TShiftState) { keysSeen.push_back(key); };
        window.resize(320, 260);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        grid->setFocus();
        QApplication::processEvents();
    }
    // Keys go to whatever has focus, the in-place editor once an edit has begun, and to the grid
    // when nothing has focus.
    QWidget* focus() { return QApplication::focusWidget() ? QApplication::focusWidget() : grid; }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focus(), key, mods); }
    void type(const QString& text)
    {
        // Each character is sent as its Latin-1 key code, so only Latin-1 text can be typed this
        // way.
        for (QChar c : text)
            QTest::keyClick(focus(), c.toLatin1());
    }
    QPoint cellCentre(int col, int row) const
    {
        // CellRect takes the column before the row, the opposite of GetCellStr and SetCellStr.
        const TRect r = grid->CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Press, release, double-click, release: the sequence a real double click gives.
    void doubleClick(int col, int row)
    {
        const QPoint p = cellCentre(col, row);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, p);
    }
    TInplaceEdit* editor() { return grid->InplaceEditor(); }
};

}  // namespace

TEST_F(EditGrid, WithoutCanEditKeysReachTheOwnerAndChangeNothing)
{
    grid->SetCellStr(2, 1, "kept");
    press(Qt::Key_A);
    press(Qt::Key_Backspace);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellStr(2, 1), "kept");
    // The owner receives 65 for A and 8 for Backspace, and without CanEdit the cell keeps its
    // text.
    EXPECT_EQ(keysSeen, (std::vector<int>{65, 8}));
}

TEST_F(EditGrid, TheMainListsKeysAndDoubleClickReachTheOwner)
{
    int dblClicks = 0;
    grid->OnDblClick = [&](QObject*) { ++dblClicks; };
    press(Qt::Key_Return);
    press(Qt::Key_Delete);
    EXPECT_EQ(keysSeen, (std::vector<int>{13, 46}));
    doubleClick(2, 3);
    // The double click reaches OnDblClick once and, without CanEdit, starts no edit.
    EXPECT_EQ(dblClicks, 1);
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(EditGrid, ANonEditableColumnStartsNoEditByTypingButDoesByDoubleClick)
{
    grid->CanEdit = true;
    // Column 1 is marked as not editable: typing is refused there, but a double click still opens
    // the editor.
    grid->SetColInput(1, itText, false);
    press(Qt::Key_A);
    EXPECT_FALSE(grid->IsEditing());
    doubleClick(1, 2);
    EXPECT_TRUE(grid->IsEditing());
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
}

TEST_F(EditGrid, TheFirstTypedLetterReplacesTheCellAndEnterEndsTheEdit)
{
    grid->CanEdit = true;
    grid->SetCellStr(2, 1, "old");
    QStringList afterEdit;
    grid->OnAfterEdit = [&](QObject*, int row, int col, QString& s) { afterEdit << QString("%1,%2:%3").arg(row).arg(col).arg(s); };
    // The first letter replaces "old" rather than adding to it, and the cell follows the editor
    // while the edit runs.
    type("xy");
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(editor()->Text(), "xy");
    EXPECT_EQ(grid->GetCellStr(2, 1), "xy");
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(grid->GetCellStr(2, 1), "xy");
    // OnAfterEdit runs once, with row, column and the final text.
    EXPECT_EQ(afterEdit, QStringList({"2,1:xy"}));
}

TEST_F(EditGrid, StartEditSuppliesTheEditorTextAndColour)
{
    grid->CanEdit = true;
    grid->EditBackColor = 0x00CCFFFF;
    grid->SetCellStr(3, 2, "stored");
    // The handler sees the stored text and can change it and the input mode before the editor
    // shows; the editor's colour comes from EditBackColor.
    grid->OnStartEdit = [](QObject*, int row, int col, QString& s, TImeMode& mode) {
        EXPECT_EQ(row, 3);
        EXPECT_EQ(col, 2);
        s += "+";
        mode = imHira;
    };
    doubleClick(2, 3);
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(editor()->Text(), "stored+");
    EXPECT_EQ(editor()->ImeMode(), imHira);
    EXPECT_EQ(editor()->Color(), 0x00CCFFFFu);
}

TEST_F(EditGrid, NumberColumnsAcceptDigitsMinusAndPointOnly)
{
    grid->CanEdit = true;
    grid->SetColInput(1, itNumber, true);
    // Digits, minus and point are kept in the order typed, and 'a' is dropped; no check is made on
    // the form of the number, so "1-." is stored as it stands.
    type("1-.a2");
    EXPECT_EQ(editor()->Text(), "1-.2");
    press(Qt::Key_Backspace);
    EXPECT_EQ(editor()->Text(), "1-.");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->GetCellStr(2, 1), "1-.");
}

TEST_F(EditGrid, TheKeyFilterClassesWholeCharacters)
{
    EXPECT_TRUE(XnsGrid::IsCtrlChar(8));
    EXPECT_TRUE(XnsGrid::IsCtrlChar(31));
    EXPECT_FALSE(XnsGrid::IsCtrlChar(0));
    // The filters look at the whole character: U+3001 is not a control character and U+3031 is not
    // a digit, although their low bytes would be.
    EXPECT_FALSE(XnsGrid::IsCtrlChar(u'\u3001'));  // low byte 1, but no control character
    EXPECT_FALSE(XnsGrid::IsNumChar(u'\u3031'));   // low byte is "1"
    EXPECT_TRUE(XnsGrid::IsNumChar(u'7'));

    grid->CanEdit = true;
    grid->SetColInput(1, itNumber, true);
    doubleClick(1, 2);
    ASSERT_TRUE(grid->IsEditing());
    QChar ideographicComma(u'\u3001');
    // KeyPress takes the character by reference and sets a rejected one to the null character;
    // Enter passes through unchanged.
    grid->KeyPress(ideographicComma);
    EXPECT_TRUE(ideographicComma.isNull());
    QChar enter(u'\r');
    grid->KeyPress(enter);
    EXPECT_EQ(enter, QChar(u'\r'));
}

TEST_F(EditGrid, UpAndDownMoveTheCaretBetweenLines)
{
    grid->CanEdit = true;
    grid->SetCellStr(4, 1, "ab\r\ncdef");
    doubleClick(1, 4);
    ASSERT_TRUE(grid->IsEditing());
    ASSERT_EQ(editor()->Text(), "ab\r\ncdef");
    // The text is a0 b1 \r2 \n3 c4 d5 e6 f7 with its end at 8; Up from 6 keeps column 2, which is
    // the end of "ab" at 2, and Down from 2 keeps column 2 in "cdef" at 6.
    const struct { int from; Qt::Key key; int to; } moves[] = {
        {6, Qt::Key_Up, 2},    // column 2 of a shorter line: its end
        {5, Qt::Key_Up, 1},    // same column
        {1, Qt::Key_Up, 0},    // first line: to the very start
        {1, Qt::Key_Down, 5},
        {2, Qt::Key_Down, 6},
        {6, Qt::Key_Down, 8},  // last line: to the very end
    };
    for (const auto& m : moves) {
        editor()->SetSelStart(m.from);
        press(m.key);
        EXPECT_EQ(editor()->SelStart(), m.to) << m.from;
        EXPECT_EQ(editor()->SelLength(), 0);
        EXPECT_TRUE(grid->IsEditing());
        EXPECT_EQ(grid->Row(), 4);
    }
    editor()->SetSelStart(0);
    // Only Up at position 0 of the first line, or Down at the end of the last line, leaves the
    // editor; the grid then moves one row and ends the edit with the text unchanged.
    press(Qt::Key_Up);  // at the start the grid moves and the edit ends
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellStr(4, 1), "ab\r\ncdef");
}

TEST_F(EditGrid, DownAtTheEndMovesTheGrid)
{
    grid->CanEdit = true;
    grid->SetCellStr(4, 1, "one");
    doubleClick(1, 4);
    editor()->SetSelStart(3);
    press(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(EditGrid, CtrlEnterKeepsTheEditAndBreaksTheLine)
{
    grid->CanEdit = true;
    grid->SetCellStr(2, 1, "ab");
    doubleClick(1, 2);
    editor()->SetSelStart(1);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(grid->IsEditing());
    // Ctrl+Enter puts a carriage return and line feed at the caret and keeps the edit open.
    EXPECT_EQ(editor()->Text(), "a\r\nb");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->GetCellStr(2, 1), "a\r\nb");
}

TEST_F(EditGrid, AfterEditHasTheLastWord)
{
    grid->CanEdit = true;
    QString replacement;
    grid->OnAfterEdit = [&](QObject*, int, int, QString& s) {
        if (!replacement.isEmpty())
            s = replacement;
    };
    type("abc");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->GetCellStr(2, 1), "abc");
    replacement = "ABC!";
    grid->SetRow(3);
    type("q");
    press(Qt::Key_Return);
    // What OnAfterEdit writes into s is what gets stored; the first edit leaves s alone and keeps
    // "abc".
    EXPECT_EQ(grid->GetCellStr(3, 1), "ABC!");
}

TEST_F(EditGrid, EscapeTakesBackWhatWasTyped)
{
    grid->CanEdit = true;
    grid->SetCellStr(2, 1, "before");
    doubleClick(1, 2);
    type("zz");
    // An edit begun by double click keeps the old text and types after it, unlike a first letter
    // that starts an edit.
    EXPECT_EQ(grid->GetCellStr(2, 1), "beforezz");
    press(Qt::Key_Escape);
    EXPECT_TRUE(grid->IsEditing());
    // Escape puts back the text from when the edit began but keeps the editor open.
    EXPECT_EQ(editor()->Text(), "before");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->GetCellStr(2, 1), "before");
}

TEST_F(EditGrid, MovingTheCurrentCellOrLeavingTheGridEndsTheEdit)
{
    grid->CanEdit = true;
    int ended = 0;
    grid->OnAfterEdit = [&](QObject*, int, int, QString&) { ++ended; };
    type("a");
    // Moving the current cell ends the edit and calls OnAfterEdit; the next letter starts a new
    // edit in row 5.
    grid->SetRow(5);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(ended, 1);
    type("b");
    ASSERT_TRUE(grid->IsEditing());
    // Taking focus away from the grid ends the edit too, and the typed "b" is kept.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(grid->GetCellStr(5, 1), "b");
}

TEST_F(EditGrid, ClipboardKeys)
{
    grid->SetCellStr(2, 1, "a");
    grid->SetCellStr(2, 2, "b");
    grid->SetOptions(grid->Options() | goRowSelect);
    grid->EnableCtrlC = true;
    press(Qt::Key_C, Qt::ControlModifier);
    // With goRowSelect the whole current row is copied: the plain cells a, b and an empty one
    // joined by tabs. The owner never sees the C key.
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\t");
    EXPECT_EQ(std::count(keysSeen.begin(), keysSeen.end(), 'C'), 0);  // the grid's own keys stop there

    grid->SetOptions(grid->Options() & ~goRowSelect);
    grid->EnableCtrlV = true;
    grid->SetRow(6);
    QApplication::clipboard()->setText("p\tq");
    // Pasted text is split at tabs and fills cells to the right, starting at the current cell.
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->GetCellStr(6, 1), "p");
    EXPECT_EQ(grid->GetCellStr(6, 2), "q");

    press(Qt::Key_X, Qt::ControlModifier);  // cutting needs CanEdit
    EXPECT_EQ(grid->GetCellStr(6, 1), "p");
    grid->CanEdit = true;
    // With CanEdit, Ctrl+X copies the current cell, empties it and starts no edit.
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "p");
    EXPECT_EQ(grid->GetCellStr(6, 1), QString());
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(EditGrid, CtrlCWithoutEnableCtrlCBeginsAnEditOnAnEditableColumn)
{
    grid->CanEdit = true;
    grid->SetCellStr(2, 1, "text");
    // Without EnableCtrlC the key acts like a typed letter on an editable column: an edit begins
    // and the cell is emptied.
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellStr(2, 1), QString());
}

TEST_F(EditGrid, BackspaceClearsTheCurrentCellWhenEditable)
{
    grid->CanEdit = true;
    QStringList edits;
    grid->OnSetEditText = [&](QObject*, int col, int row, const QString& v) { edits << QString("%1,%2=%3").arg(col).arg(row).arg(v); };
    grid->SetCellStr(2, 1, "gone");
    press(Qt::Key_Backspace);
    EXPECT_EQ(grid->GetCellStr(2, 1), QString());
    // OnSetEditText takes the column before the row and receives the empty text; the owner still
    // gets the Backspace key.
    EXPECT_EQ(edits, QStringList({"1,2="}));
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(keysSeen, std::vector<int>{VK_BACK});
}
