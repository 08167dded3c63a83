// The message box on a real display: each box of a sequence is the active
// window and wears the active title bar, and a very long message keeps its
// box and buttons on the screen.
#include "DisplayTestSupport.h"

#include "controls/BitBtn2.h"
#include "controls/Mrvwindowdef.h"
#include "controls/nsMsgFrm.h"
#include "platform/ui/TitleBar.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace display;

namespace {

constexpr uint32_t KeyReturn = 0xFF0D;
constexpr int WaitMs = 20000;
constexpr QRgb ActiveTitle = 0x1061A5; // without alpha, as titleColourOnScreen answers

bool isActiveOnScreen(const QWidget* w)
{
    return w->isVisible() && activeWindowId() == uint32_t(w->winId()) && QGuiApplication::focusWindow() == w->windowHandle();
}

// The title bar's background as it stands on the screen, taken clear of the
// caption text and the close glyph.
QRgb titleColourOnScreen(const TitleBar* bar)
{
    const std::optional<QRect> r = screenRect(bar);
    if (!r)
        return 0;
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, r->x(), r->y(), r->width(), r->height()).toImage();
    if (shot.width() < 10 || shot.height() < 10)
        return 0;
    const QRgb left = shot.pixel(3, 3) & 0xFFFFFF;
    const QRgb right = shot.pixel(shot.width() - 4, 3) & 0xFFFFFF;
    return left == right ? left : 0;
}

std::string hex(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper().toStdString();
}

// What one shown box looked like before it was answered.
struct Seen {
    bool active = false;     // named active by the window manager, with the keyboard focus
    QRgb title = 0;          // the title bar's colour on the screen
    bool inside = false;     // the box within the available area
    bool buttonsInside = false;
    bool tookEnter = false;  // Enter on the keyboard answered it
};

// Answers every shown message box as a user does: waits until the box is the
// active window, looks at it, and presses Enter on the keyboard.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(TnsMsgForm* box) : m_box(box) { box->installEventFilter(this); }
    ~BoxAnswerer() override
    {
        if (m_box)
            m_box->removeEventFilter(this);
    }

    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_box && e->type() == QEvent::Show && !e->spontaneous())
            QTimer::singleShot(0, this, [this] { lookAndAnswer(); });
        return false;
    }

private:
    void lookAndAnswer()
    {
        TnsMsgForm* box = m_box;
        Seen s;
        s.active = waitUntil([box] { return isActiveOnScreen(box); }, WaitMs);
        // Drawn some time after the activation: wait for the active look, but
        // no longer than a loaded machine could need.
        waitUntil([&] { return (s.title = titleColourOnScreen(box->titleBar())) == ActiveTitle; }, WaitMs);
        const QRect area = box->screen()->availableGeometry();
        const std::optional<QRect> onScreen = screenRect(box);
        s.inside = onScreen && area.contains(*onScreen);
        s.buttonsInside = true;
        for (const TBitBtn2* b : {box->R1Btn, box->R2Btn, box->R3Btn})
            if (b->isVisible()) {
                const std::optional<QRect> r = screenRect(b);
                s.buttonsInside = s.buttonsInside && r && area.contains(*r) && onScreen->contains(*r);
            }
        keyClick(KeyReturn);
        s.tookEnter = waitUntil([box] { return box->isModalEnded(); }, WaitMs);
        seen.push_back(s);
        // Should the key not reach the box, it is closed so that the test ends.
        if (!s.tookEnter)
            box->Close();
    }

    QPointer<TnsMsgForm> m_box;
};

class MessageBoxOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.setCaption(QStringLiteral("Mirevo"));
        main.setClientSize(640, 400);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(waitForPlace(&main, WaitMs)) << placeReport(&main);
        ASSERT_TRUE(waitUntil([this] { return isActiveOnScreen(&main); }, WaitMs));
    }

    StyledForm main;
    TnsMsgForm* box = ensureMsgForm();
};

} // namespace

TEST_F(MessageBoxOnDisplay, EachBoxOfASequenceWearsTheActiveTitleBar)
{
    BoxAnswerer answerer(box);
    // As F5 on a sold item asks, then a failure after a question.
    EXPECT_EQ(MsgBoxYesNo(u"出荷済みの項目です。削除してもよろしいですか。"), 1);
    EXPECT_EQ(MsgBoxYesNo(u"項目[%s]を削除してもよろしいですか。", QStringLiteral("腕時計")), 1);
    MsgBoxError(u"写真の取り込みに失敗しました。");
    ASSERT_EQ(answerer.seen.size(), 3u);
    for (size_t i = 0; i < answerer.seen.size(); ++i) {
        const Seen& s = answerer.seen[i];
        EXPECT_TRUE(s.active) << "box " << i + 1 << " is not the active window";
        EXPECT_TRUE(s.tookEnter) << "box " << i + 1;
        EXPECT_EQ(hex(s.title), hex(ActiveTitle)) << "title bar of box " << i + 1;
    }
}

TEST_F(MessageBoxOnDisplay, VeryLongMessagesKeepTheirBoxAndButtonsOnTheScreen)
{
    BoxAnswerer answerer(box);
    const QString folder = QStringLiteral("/home/user/") + QStringLiteral("在庫管理/とても深いフォルダー/").repeated(12);
    QStringList files;
    for (const char* name : {"STOCK.CSV", "SHIPMENT.CSV", "HISTORY.CSV", "SETTING.CSV"})
        files << folder + QString::fromLatin1(name);
    MsgBoxYesNo(u"データファイル[%s]の保存に失敗しました。\n保存せずに終了してもよろしいですか", files.join(u'\n'));
    MsgBoxError(u"PDFファイル[%s]の保存に失敗しました。", folder + QString(400, u'帳') + QStringLiteral(".pdf"));
    MsgBoxWarning(QString(6000, u'長'));
    ASSERT_EQ(answerer.seen.size(), 3u);
    for (size_t i = 0; i < answerer.seen.size(); ++i) {
        EXPECT_TRUE(answerer.seen[i].inside) << "box " << i + 1;
        EXPECT_TRUE(answerer.seen[i].buttonsInside) << "box " << i + 1;
    }
}
