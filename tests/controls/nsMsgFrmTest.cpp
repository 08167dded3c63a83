/*
 * Tests the message box form and the MsgBox wrappers that show it. The fixture's
 * ScriptedModalRunner takes the steps queued by answerWith in order. It runs each against the form
 * when a box opens modally, so a step can check the layout and then close the box with a click or
 * key. The same form from ensureMsgForm serves every box, so button visibility and the icon carry
 * over from one box to the next. The last test answers the wrappers with a responder instead of a
 * form.
 */
#include "controls/BitBtn2.h"
#include "controls/Mrvwindowdef.h"
#include "controls/nsMsgFrm.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TitleBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

namespace {

struct MsgBoxFixture : ::testing::Test {
    ScriptedModalRunner runner;
    // ensureMsgForm gives the single form that every box in these tests reuses.
    TnsMsgForm* box = ensureMsgForm();

    MsgBoxFixture()
    {
        // An unexpected box or a failing step becomes a test failure instead of a hang or a crash.
        runner.onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    }
    // Every queued step must have been consumed by a shown box.
    ~MsgBoxFixture() override { EXPECT_TRUE(runner.allStepsUsed()); }

    void answerWith(std::function<void(TnsMsgForm&)> step)
    {
        // A step only runs for a form named nsMsgForm and gets it as a TnsMsgForm.
        runner.expect(QStringLiteral("nsMsgForm"), [step](StyledForm& f) { step(static_cast<TnsMsgForm&>(f)); });
    }
    int lineHeight() const { return QFontMetrics(box->font()).height(); }
};

} // namespace

TEST(nsMsgFrm, SplitsLinesAtLfCrAndCrLf)
{
    // LF, CRLF and a lone CR each end a line. A trailing break adds no empty line, two breaks in a
    // row give an empty line between, and an empty message gives no lines.
    EXPECT_EQ(splitMessageLines(QStringLiteral("a\nb\r\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitMessageLines(QStringLiteral("a\n")), QStringList{"a"});
    EXPECT_EQ(splitMessageLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(splitMessageLines(QString()).isEmpty());
}

TEST_F(MsgBoxFixture, DesignedGeometry)
{
    EXPECT_EQ(box->MsgIconSpBtn->geometry(), QRect(16, 40, 32, 32));
    EXPECT_EQ(box->MessageArea->pos(), QPoint(66, 51));
    // The three buttons sit 80 px apart, placed right to left from R1 at x = 200.
    EXPECT_EQ(box->R1Btn->geometry(), QRect(200, 4, 72, 20));
    EXPECT_EQ(box->R2Btn->geometry(), QRect(120, 4, 72, 20));
    EXPECT_EQ(box->R3Btn->geometry(), QRect(40, 4, 72, 20));
    EXPECT_EQ(box->titleBar()->Height(), 35);
    EXPECT_FALSE(box->titleBar()->hasMinimize());
}

TEST_F(MsgBoxFixture, FitsTheBoxToTheMessage)
{
    const QFontMetrics fm(box->font());
    struct Case { QString text; int width; int height; };
    const QString longLine = QStringLiteral("在庫データの保存に失敗しました。ディスクの空き容量を確認してください。");
    // The message area is at least 200 x 30. Several lines take their count times the line height,
    // and a wide line takes its advance plus 50; empty text keeps the minimum.
    const Case cases[] = {
        {QStringLiteral("保存しました。"), 200, 30},
        {QStringLiteral("一行目\n二行目\n三行目"), 200, std::max(30, 3 * fm.height())},
        {QString(), 200, 30},
        {longLine, std::max(200, fm.horizontalAdvance(longLine) + 50), 30},
    };
    for (const Case& c : cases) {
        answerWith([&](TnsMsgForm& f) {
            EXPECT_EQ(f.MessageArea->size(), QSize(c.width, c.height)) << c.text.toStdString();
            // The client adds 80 in width and 120 in height to the area; e.g. 200 x 30 gives 280 x
            // 150, and the 32 px bottom panel starts at y = 118.
            EXPECT_EQ(f.clientWidth(), c.width + 80);
            EXPECT_EQ(f.clientHeight(), c.height + 120);
            EXPECT_EQ(f.BottomPanel->geometry(), QRect(0, c.height + 120 - 32, c.width + 80, 32));
            EXPECT_EQ(f.BottomRightPanel->geometry().right(), c.width + 80 - 1);
            EXPECT_EQ(f.MessageArea->toPlainText(), c.text);
            EXPECT_EQ(f.MessageArea->verticalScrollBar()->maximum(), 0); // every line in view
            f.R1Btn->click();
        });
        box->ShowInfo(c.text);
    }
}

TEST_F(MsgBoxFixture, VeryLongMessagesStayOnTheScreen)
{
    // A 2000-character path is wider than the screen. The box must stay within the available
    // geometry and still hold the whole path.
    const QString path = QStringLiteral("/home/user/") + QString(2000, u'写') + QStringLiteral(".jpg");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    answerWith([&](TnsMsgForm& f) {
        EXPECT_LE(f.width(), screen.width());
        EXPECT_LE(f.height(), screen.height());
        EXPECT_TRUE(screen.contains(f.geometry()));
        EXPECT_TRUE(f.MessageArea->toPlainText().contains(path));
        f.R1Btn->click();
    });
    MsgBoxError(u"写真ファイル[%s]を読み込めません。", path);
}

namespace {

// A line of the message area as it has laid it out; broken: the text goes on
// in the next line.
struct ShownLine {
    QString text;
    bool broken;
};

std::vector<ShownLine> shownLines(QPlainTextEdit* area)
{
    std::vector<ShownLine> lines;
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
        // Collects each laid-out line. broken is true for every line but the last of its block.
        area->document()->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines.push_back({block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength()),
                             i + 1 < layout->lineCount()});
    }
    return lines;
}

} // namespace

// A line wider than the screen wraps: at path and word boundaries where it has
// them, anywhere otherwise; the box, every line and the buttons stay in view.
TEST_F(MsgBoxFixture, LinesTooWideForTheScreenWrapInsideTheBox)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Repeating the folder four times makes each path too wide for the screen.
    const QString folder = QStringLiteral("/home/user/InventoryBook/Archive2026/").repeated(4);
    QStringList files;
    for (const char* name : {"STOCK.CSV", "SHIPMENT.CSV", "HISTORY.CSV", "SETTING.CSV"})
        files << folder + QString::fromLatin1(name);
    struct Case { QString text; bool atBoundaries; };
    // Only the first case has slashes and spaces to break at. The 300 Ws and the repeated Japanese
    // sentence have none, so they break anywhere.
    const Case cases[] = {
        {QStringLiteral("データファイル[%1]の保存に失敗しました。\n保存せずに終了してもよろしいですか").arg(files.join(u' ')), true},
        {QStringLiteral("PDFファイル[%1.pdf]の保存に失敗しました。").arg(QString(300, u'W')), false},
        {QStringLiteral("在庫データの保存に失敗しました。").repeated(12), false},
    };
    for (const Case& c : cases) {
        answerWith([&](TnsMsgForm& f) {
            SCOPED_TRACE(c.text.left(40).toStdString());
            EXPECT_LE(f.width(), screen.width());
            EXPECT_LE(f.height(), screen.height());
            EXPECT_TRUE(f.clientArea()->rect().contains(f.MessageArea->geometry()));
            for (QWidget* b : {static_cast<QWidget*>(f.R1Btn), static_cast<QWidget*>(f.R2Btn)}) {
                EXPECT_TRUE(b->isVisibleTo(&f));
                EXPECT_TRUE(f.clientArea()->rect().contains(QRect(b->mapTo(f.clientArea(), QPoint()), b->size())));
            }
            // Nothing to scroll: every line is in view, and no line is cut.
            EXPECT_EQ(f.MessageArea->verticalScrollBar()->maximum(), 0);
            EXPECT_EQ(f.MessageArea->horizontalScrollBar()->maximum(), 0);
            const std::vector<ShownLine> lines = shownLines(f.MessageArea);
            // More shown lines than message lines proves that wrapping happened.
            EXPECT_GT(lines.size(), size_t(f.MsgLines.size())); // it did wrap
            const QFontMetrics fm(f.MessageArea->font());
            for (const ShownLine& line : lines) {
                EXPECT_LE(fm.horizontalAdvance(line.text), f.MessageArea->viewport()->width()) << line.text.toStdString();
                // Only where boundaries exist must each broken line end at a '/' or a blank.
                if (c.atBoundaries && line.broken) {
                    EXPECT_TRUE(line.text.endsWith(u'/') || line.text.endsWith(u' ')) << line.text.toStdString();
                }
            }
            // Wrapping happens only in the layout, so the text stays the message lines joined by
            // LF.
            EXPECT_EQ(f.MessageArea->toPlainText(), f.MsgLines.join(u'\n'));
            f.R1Btn->click();
        });
        box->ShowYesNo(c.text);
    }
}

TEST_F(MsgBoxFixture, YesNoAnswers)
{
    // The steps are used in order by the calls below. R2 (はい) answers 0; R1 (いいえ), Escape, closing
    // from the title bar and Enter all answer 1.
    answerWith([](TnsMsgForm& f) { f.R2Btn->click(); });                 // はい
    answerWith([](TnsMsgForm& f) { f.R1Btn->click(); });                 // いいえ
    answerWith([](TnsMsgForm& f) { QTest::keyClick(f.R1Btn, Qt::Key_Escape); });
    answerWith([](TnsMsgForm& f) { f.titleBar()->window()->close(); }); // title-bar close
    answerWith([](TnsMsgForm& f) { QTest::keyClick(f.R1Btn, Qt::Key_Return); });
    EXPECT_EQ(MsgBoxYesNo(u"削除してもよろしいですか。"), 0);
    EXPECT_EQ(MsgBoxYesNo(u"削除してもよろしいですか。"), 1);
    EXPECT_EQ(MsgBoxYesNo(u"削除してもよろしいですか。"), 1);
    EXPECT_EQ(MsgBoxYesNo(u"削除してもよろしいですか。"), 1);
    EXPECT_EQ(MsgBoxYesNo(u"削除してもよろしいですか。"), 1); // Enter presses the focused いいえ
}

TEST_F(MsgBoxFixture, ButtonsCaptionsAndIconsOfEachBox)
{
    // The Warning box shows only R1, with icon 2. Left has nowhere to move, and R1's click returns
    // mrCancel.
    answerWith([](TnsMsgForm& f) {
        EXPECT_EQ(f.R1Btn->GetCaption(), QStringLiteral("OK"));
        EXPECT_FALSE(f.R2Btn->isVisible());
        EXPECT_FALSE(f.R3Btn->isVisible());
        EXPECT_EQ(f.iconIndex(), 2);
        EXPECT_TRUE(f.R1Btn->hasFocus());
        QTest::keyClick(f.R1Btn, Qt::Key_Left); // nothing to move to in an OK box
        EXPECT_TRUE(f.R1Btn->hasFocus());
        f.R1Btn->click();
    });
    // In a Yes/No box focus starts on いいえ. Left moves it to はい, and Space presses that, giving 0.
    answerWith([](TnsMsgForm& f) {
        EXPECT_EQ(f.R1Btn->GetCaption(), QStringLiteral("いいえ"));
        EXPECT_EQ(f.R2Btn->GetCaption(), QStringLiteral("はい"));
        EXPECT_TRUE(f.R2Btn->isVisible()); // shown again after the OK box
        EXPECT_FALSE(f.R3Btn->isVisible());
        EXPECT_EQ(f.iconIndex(), 1);
        EXPECT_TRUE(f.R1Btn->hasFocus());
        QTest::keyClick(f.R1Btn, Qt::Key_Left);
        EXPECT_TRUE(f.R2Btn->hasFocus());
        QTest::keyClick(f.R2Btn, Qt::Key_Space);
    });
    // The Yes/No/Cancel box keeps icon 1 from the box before it, and Escape answers 2.
    answerWith([](TnsMsgForm& f) {
        EXPECT_EQ(f.R1Btn->GetCaption(), QStringLiteral("ｷｬﾝｾﾙ"));
        EXPECT_EQ(f.R2Btn->GetCaption(), QStringLiteral("いいえ"));
        EXPECT_EQ(f.R3Btn->GetCaption(), QStringLiteral("はい"));
        EXPECT_EQ(f.iconIndex(), 1); // the previous box's icon
        QTest::keyClick(f.R1Btn, Qt::Key_Escape);
    });
    // R3 (はい) answers 0.
    answerWith([](TnsMsgForm& f) { f.R3Btn->click(); });
    // The YesNoWarning box uses icon 2; R2 answers 0 here, and Escape in the next box answers 2.
    answerWith([](TnsMsgForm& f) {
        EXPECT_EQ(f.iconIndex(), 2);
        f.R2Btn->click();
    });
    answerWith([](TnsMsgForm& f) { QTest::keyClick(f.R1Btn, Qt::Key_Escape); });
    // The Error box uses icon 0, and Enter on R1 returns mrCancel.
    answerWith([](TnsMsgForm& f) {
        EXPECT_EQ(f.iconIndex(), 0);
        QTest::keyClick(f.R1Btn, Qt::Key_Return);
    });

    EXPECT_EQ(MsgBoxWarning(u"注意"), mrCancel);
    EXPECT_EQ(MsgBoxYesNo(u"続けますか。"), 0);
    EXPECT_EQ(MsgBoxYesNoCancel(u"保存しますか。"), 2);
    EXPECT_EQ(MsgBoxYesNoCancel(u"保存しますか。"), 0);
    EXPECT_EQ(MsgBoxYesNoWarning(u"上書きしますか。"), 0);
    EXPECT_EQ(MsgBoxYesNoWarning(u"上書きしますか。"), 2);
    EXPECT_EQ(MsgBoxError(nullptr, u"エラー"), mrCancel);
}

TEST_F(MsgBoxFixture, MessageLinesAndCaption)
{
    // The caption set here becomes the title of the boxes that follow.
    SetMsgBoxCaption(QStringLiteral("Mirevo Freeware Edition"));
    answerWith([](TnsMsgForm& f) {
        EXPECT_EQ(f.caption(), QStringLiteral("Mirevo Freeware Edition"));
        EXPECT_EQ(f.MessageArea->document()->blockCount(), 2);
        EXPECT_EQ(f.MsgLines, (QStringList{"入庫が", "完了しました。"}));
        f.R1Btn->click();
    });
    // The %s arguments are formatted first; the line break then gives two blocks and two MsgLines.
    MsgBoxInfo(u"%s\n%s", QStringLiteral("入庫が"), u"完了しました。");
}

TEST(MsgBoxWrappers, ResponderSeesKindAndExactText)
{
    // The responder answers the wrappers without any form. It checks the box kind and the message
    // after formatting, and the calls return its answers, such as 2 for the error box here.
    ScriptedMessageBoxResponder responder;
    responder.onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    responder.expectError(QStringLiteral("品番[ABCD-0001]は既に登録されています。"));
    responder.expectYesNo(QStringLiteral("項目[腕時計]を削除してもよろしいですか。"), 0);
    responder.expect(MsgBoxKind::YesNoCancel, QStringLiteral("751件"), 2);
    EXPECT_EQ(MsgBoxError(u"品番[%s]は既に登録されています。", QStringLiteral("ABCD-0001")), 2);
    EXPECT_EQ(MsgBoxYesNo(u"項目[%s]を削除してもよろしいですか。", QStringLiteral("腕時計")), 0);
    EXPECT_EQ(MsgBoxYesNoCancel(u"%d件", 751), 2);
    EXPECT_TRUE(responder.allAnswered());
}
