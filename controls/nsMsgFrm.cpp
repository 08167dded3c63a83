/*
 * Runs the program's reusable modal message box. Each Show call sets the mode, the icon and the
 * button captions, splits the text into MsgLines and runs the form modally. While the form shows,
 * FitToMessage sizes the message area and the form to those lines, and layoutBottom pins the
 * button strip to the bottom. The click handlers turn the pressed button into MsgResult according
 * to MsgMode and close the form; closing makes all three buttons visible again, so every box
 * starts from the same state. When no form exists, ensureMsgForm creates one, and that one is
 * deleted when the application shuts down.
 */
#include "controls/nsMsgFrm.h"

#include "controls/BitBtn2.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "platform/text/Cp932.h"
#include "platform/ui/TitleBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

TnsMsgForm* nsMsgForm = nullptr;

namespace {

// The form that ensureMsgForm created itself, if any; only this one is deleted at shutdown, and a
// form that other code put in nsMsgForm is left alone.
TnsMsgForm* fallbackForm = nullptr;

// Runs as a Qt post routine when the application object is destroyed; nsMsgForm is cleared only
// while it still points at the fallback form.
void deleteFallbackForm()
{
    if (fallbackForm && nsMsgForm == fallbackForm)
        nsMsgForm = nullptr;
    delete fallbackForm;
    fallbackForm = nullptr;
}

// Used by the A variants: CP932 bytes become UTF-16 through cp932ToUtf16.
QString fromSystemCodePage(const std::string& text)
{
    const std::u16string u = cp932ToUtf16(text);
    return QString::fromStdU16String(u);
}

// Uses the widget's screen, then the primary screen, and a fixed 800 x 600 area when there is no
// screen at all.
QRect availableArea(const QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The room the sizing rule leaves at the right of a message's longest line.
constexpr int TextSlack = 50;

// Both MessageArea and wrappedHeight take their wrap mode from here, so the height that is
// measured matches the lines the memo shows.
QTextOption wrappingOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height of the lines laid out as the message area lays them out when
// they wrap at the width: at word and path boundaries where a line has them,
// anywhere otherwise.
int wrappedHeight(const QStringList& lines, const QFont& font, int width)
{
    // Sums the height of every visual line of every message line and rounds the total up only once
    // at the end. For example, two visual lines of 14.4 each give 28.8, which becomes 29, so the
    // last pixel row is not cut off.
    qreal height = 0;
    for (const QString& text : lines) {
        QTextLayout layout(text, font);
        layout.setTextOption(wrappingOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
    }
    return int(std::ceil(height));
}

// The message area: it scrolls only when its lines are more than its height
// holds. Qt's plain text edit offers to scroll unless its viewport is one
// pixel taller than its lines; the viewport takes that pixel below the edge.
class MessageMemo : public QPlainTextEdit {
public:
    explicit MessageMemo(QWidget* parent) : QPlainTextEdit(parent) { setViewportMargins(0, 0, 0, -1); }
};

} // namespace

// Registers the cleanup routine only when it creates a form; if nsMsgForm is already set, that
// form is returned unchanged.
TnsMsgForm* ensureMsgForm()
{
    if (!nsMsgForm) {
        fallbackForm = new TnsMsgForm();
        nsMsgForm = fallbackForm;
        qAddPostRoutine(deleteFallbackForm);
    }
    return nsMsgForm;
}

// The flag "any" records whether characters follow the last break, so a trailing break adds no
// empty last line, while two breaks in a row do add one. For example, "a\r\nb\n" gives ["a","b"],
// "a\n\nb" gives ["a","","b"], and "" gives an empty list.
QStringList splitMessageLines(const QString& text)
{
    QStringList lines;
    QString current;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        any = true;
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            any = false;
            continue;
        }
        current += c;
    }
    if (any)
        lines << current;
    return lines;
}

// Builds the widgets at fixed positions. The buttons sit at x 200, 120 and 40 inside the 282-wide
// BottomRightPanel, so R1 is the rightmost; layoutBottom later anchors that panel at the bottom
// right. The form events are bound to their handlers before FormCreate sets the first client size.
TnsMsgForm::TnsMsgForm(QWidget* parent) : StyledForm(parent)
{
    setObjectName(QStringLiteral("nsMsgForm"));
    setBorderStyle(BorderStyle::Dialog);
    // The form sees keys before the focused button does, which lets FormKeyDown handle Escape and
    // Left whichever control has the focus.
    setKeyPreview(true);
    setPosition(Position::ScreenCenter);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    TitleBarPanel = titleBar()->panel();

    QWidget* client = clientArea();
    MsgIconSpBtn = new QLabel(client);
    MsgIconSpBtn->setObjectName(QStringLiteral("MsgIconSpBtn"));
    MsgIconSpBtn->setGeometry(16, 40, 32, 32);
    MsgIconSpBtn->setAttribute(Qt::WA_TransparentForMouseEvents); // a flat, inactive picture

    MessageArea = new MessageMemo(client);
    MessageArea->setObjectName(QStringLiteral("MessageArea"));
    MessageArea->move(66, 51);
    MessageArea->setFrameShape(QFrame::NoFrame);
    MessageArea->setReadOnly(true);
    MessageArea->setFocusPolicy(Qt::NoFocus);
    MessageArea->setFont(f);
    MessageArea->document()->setDocumentMargin(0);
    MessageArea->setWordWrapMode(wrappingOption().wrapMode());
    MessageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MessageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MessageArea->viewport()->setAutoFillBackground(false);
    MessageArea->setAutoFillBackground(false);
    MessageArea->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));

    BottomPanel = new QWidget(client);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomRightPanel = new QWidget(BottomPanel);
    BottomRightPanel->setObjectName(QStringLiteral("BottomRightPanel"));

    auto makeButton = [this](const char* name, int left) {
        auto* b = new TBitBtn2(BottomRightPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 4, 72, 20);
        return b;
    };
    R1Btn = makeButton("R1Btn", 200);
    R2Btn = makeButton("R2Btn", 120);
    R3Btn = makeButton("R3Btn", 40);
    setTabOrder(R1Btn, R2Btn);
    setTabOrder(R2Btn, R3Btn);
    connect(R1Btn, &QPushButton::clicked, this, [this] { R1BtnClick(); });
    connect(R2Btn, &QPushButton::clicked, this, [this] { R2BtnClick(); });
    connect(R3Btn, &QPushButton::clicked, this, [this] { R3BtnClick(); });
    // Only R1 gets key handlers: Left moves the focus from R1 to R2 when R2 is visible.
    R1Btn->OnKeyDown = [this](QObject*, int& key, TShiftState shift) { R1BtnKeyDown(key, shift); };
    R1Btn->OnKeyPress = [this](QObject*, QChar& key) { R1BtnKeyPress(key); };

    OnShow = [this](QObject*) { FormShow(); };
    OnClose = [this](QObject*, TCloseAction& action) { FormClose(action); };
    OnKeyDown = [this](QObject*, int& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnKeyPress = [this](QObject*, QChar& key) { FormKeyPress(key); };
    FormCreate();
}

// Clears whichever global pointer refers to this form, so neither pointer is left dangling,
// however the form is deleted.
TnsMsgForm::~TnsMsgForm()
{
    if (nsMsgForm == this)
        nsMsgForm = nullptr;
    if (fallbackForm == this)
        fallbackForm = nullptr;
}

void TnsMsgForm::FormCreate()
{
    SetTitleBarStyle(this);
    SetFormStyle(this);
    SetPanelStyle(BottomPanel);
    MsgLines.clear();
    setClientSize(280, 150);
}

// Draws the icon with QPainter into a transparent 32 x 32 image; any index other than 0, 1 or 2
// gives a fully transparent image.
QImage TnsMsgForm::iconImage(int index)
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    switch (index) {
    case 0: // error: a red disc with a white cross
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0x11, 0x23));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
        break;
    case 1: // information: a blue disc with a white "i"
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0x78, 0xD7));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(14, 6, 4, 4));
        p.drawRect(QRectF(14, 12, 4, 14));
        break;
    case 2: { // warning: a yellow triangle with a black "!"
        QPainterPath tri;
        tri.moveTo(16, 2);
        tri.lineTo(31, 29);
        tri.lineTo(1, 29);
        tri.closeSubpath();
        p.setPen(QPen(QColor(0xC8, 0x96, 0x00), 1));
        p.setBrush(QColor(0xFF, 0xD2, 0x00));
        p.drawPath(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(14.5, 10, 3, 11));
        p.drawEllipse(QRectF(14.5, 23, 3, 3));
        break;
    }
    default:
        break;
    }
    return img;
}

void TnsMsgForm::setIcon(int index)
{
    // Recorded for iconIndex(); ShowYesNoCancel does not call this method, so it keeps the
    // previous icon.
    m_iconIndex = index;
    MsgIconSpBtn->setPixmap(QPixmap::fromImage(iconImage(index)));
}

// R1 is always shown; an empty caption hides R2 or R3. FormClose makes them visible again after
// each box.
void TnsMsgForm::prepareButtons(const QString& r1, const QString& r2, const QString& r3)
{
    R1Btn->SetCaption(r1);
    R2Btn->SetCaption(r2);
    R3Btn->SetCaption(r3);
    R2Btn->setVisible(!r2.isEmpty());
    R3Btn->setVisible(!r3.isEmpty());
}

// MsgLines must be set before showModal, because FormShow reads it while the form is being shown
// in order to size the box.
int TnsMsgForm::showBox(const QString& text)
{
    MsgLines = splitMessageLines(text);
    return showModal();
}

int TnsMsgForm::ShowError(const QString& text)
{
    MsgMode = 0;
    setIcon(0);
    prepareButtons(QStringLiteral("OK"), QString(), QString());
    return showBox(text);
}

int TnsMsgForm::ShowWarning(const QString& text)
{
    MsgMode = 0;
    setIcon(2);
    prepareButtons(QStringLiteral("OK"), QString(), QString());
    return showBox(text);
}

int TnsMsgForm::ShowInfo(const QString& text)
{
    MsgMode = 0;
    setIcon(1);
    prepareButtons(QStringLiteral("OK"), QString(), QString());
    return showBox(text);
}

// MsgResult is preset to 1 (いいえ), so closing with Escape or from the title bar answers No. R1
// (いいえ) sets 1 and R2 (はい) sets 0.
int TnsMsgForm::ShowYesNo(const QString& text)
{
    MsgMode = 1;
    MsgResult = 1;
    setIcon(1);
    prepareButtons(QStringLiteral("いいえ"), QStringLiteral("はい"), QString());
    showBox(text);
    return MsgResult;
}

int TnsMsgForm::ShowYesNoWarning(const QString& text)
{
    MsgMode = 1;
    // Unlike ShowYesNo, this box presets 2, so closing it without pressing a button answers the
    // cancel value.
    MsgResult = 2;
    setIcon(2);
    prepareButtons(QStringLiteral("いいえ"), QStringLiteral("はい"), QString());
    showBox(text);
    return MsgResult;
}

// R1 (ｷｬﾝｾﾙ) answers 2, R2 (いいえ) answers 1 and R3 (はい) answers 0; the preset 2 makes a plain close
// count as cancel.
int TnsMsgForm::ShowYesNoCancel(const QString& text)
{
    MsgMode = 2;
    MsgResult = 2;
    // The icon stays that of the previous box.
    prepareButtons(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("いいえ"), QStringLiteral("はい"));
    showBox(text);
    return MsgResult;
}

int TnsMsgForm::ShowErrorA(const std::string& text) { return ShowError(fromSystemCodePage(text)); }
int TnsMsgForm::ShowWarningA(const std::string& text) { return ShowWarning(fromSystemCodePage(text)); }
int TnsMsgForm::ShowInfoA(const std::string& text) { return ShowInfo(fromSystemCodePage(text)); }
int TnsMsgForm::ShowYesNoA(const std::string& text) { return ShowYesNo(fromSystemCodePage(text)); }
int TnsMsgForm::ShowYesNoWarningA(const std::string& text) { return ShowYesNoWarning(fromSystemCodePage(text)); }
int TnsMsgForm::ShowYesNoCancelA(const std::string& text) { return ShowYesNoCancel(fromSystemCodePage(text)); }

// The width is the widest line plus TextSlack, with a minimum of 200. For example, a 310-pixel
// line gives w = 360 and a client width of 440; with three lines and a font height of 15, h = 45
// and the client height is 165. The 80 and 120 added here are the margins that maxW and maxH
// subtract, so the form never exceeds the available area.
void TnsMsgForm::FitToMessage()
{
    const QFontMetrics fm(font());
    const QRect area = availableArea(this);
    // The borders and the title bar lie outside the client area, so they are taken off the
    // available area before the limits are computed.
    const int chromeWidth = 2 * BorderWidth;
    const int chromeHeight = 2 * BorderWidth + titleBar()->Height();
    // The box never grows beyond the screen's available area: the message
    // area's limits.
    const int maxW = std::max(200, area.width() - chromeWidth - 80);
    const int maxH = std::max(30, area.height() - chromeHeight - 120);

    int w = 200;
    for (const QString& line : MsgLines)
        w = std::max(w, fm.horizontalAdvance(line) + TextSlack);
    int h = 0;
    int areaWidth = w;
    if (w <= maxW) {
        h = int(MsgLines.size()) * fm.height();
    } else {
        // Too wide for the screen: the box takes the widest place and the
        // lines wrap, keeping the slack at the right that a fitting line has.
        w = maxW;
        areaWidth = w - TextSlack;
        h = wrappedHeight(MsgLines, MessageArea->font(), areaWidth);
    }
    // A message taller than maxH is cut to that height and scrolls inside the memo; a height below
    // 30 is raised to 30.
    h = std::clamp(h, 30, maxH);

    MessageArea->resize(areaWidth, h);
    setClientSize(w + 80, h + 120);
    MessageArea->clear();
    MessageArea->setPlainText(MsgLines.join(u'\n'));
    // Puts the cursor at the start, so a memo that needs scrolling opens at its first line.
    MessageArea->moveCursor(QTextCursor::Start);
}

// The strip is 32 pixels high across the full client width, and the 282-wide right panel stays at
// the right edge whatever the form's width.
void TnsMsgForm::layoutBottom()
{
    QWidget* client = clientArea();
    BottomPanel->setGeometry(0, client->height() - 32, client->width(), 32);
    BottomRightPanel->setGeometry(BottomPanel->width() - 282, 0, 282, 32);
}

// setClientSize in FitToMessage resizes the form, so the bottom strip is laid out again here.
void TnsMsgForm::resizeEvent(QResizeEvent* e)
{
    StyledForm::resizeEvent(e);
    layoutBottom();
}

// FitToMessage sets the final client size before layoutBottom places the strip; the focus then
// goes to R1, the rightmost button.
void TnsMsgForm::FormShow()
{
    FitToMessage();
    layoutBottom();
    R1Btn->setFocus(Qt::OtherFocusReason);
}

// Makes the buttons visible again for the next box; prepareButtons hides them again as each call
// needs.
void TnsMsgForm::FormClose(TCloseAction&)
{
    R1Btn->setVisible(true);
    R2Btn->setVisible(true);
    R3Btn->setVisible(true);
}

// Escape closes the box without changing MsgResult, so the value preset by the Show call is the
// answer; setting key to 0 stops the key from going any further.
void TnsMsgForm::FormKeyDown(int& key, TShiftState)
{
    if (key == VK_LEFT && activeControl() == R1Btn) {
        if (R2Btn->isVisibleTo(this))
            R2Btn->setFocus(Qt::OtherFocusReason);
    } else if (key == VK_ESCAPE) {
        Close();
        key = 0;
    }
}

void TnsMsgForm::FormKeyPress(QChar&)
{
}

void TnsMsgForm::R1BtnKeyDown(int& key, TShiftState)
{
    if (key == VK_LEFT && R2Btn->isVisibleTo(this)) {
        R2Btn->setFocus(Qt::OtherFocusReason);
        key = 0; // the focus has moved: no further arrow-key focus move
    }
}

void TnsMsgForm::R1BtnKeyPress(QChar&)
{
}

void TnsMsgForm::R1BtnClick()
{
    // In an OK box (mode 0) MsgResult is left unchanged and the button only closes the form.
    if (MsgMode == 1)
        MsgResult = 1;
    else if (MsgMode == 2)
        MsgResult = 2;
    Close();
}

void TnsMsgForm::R2BtnClick()
{
    if (MsgMode == 1)
        MsgResult = 0;
    else if (MsgMode == 2)
        MsgResult = 1;
    Close();
}

// R3 is shown only by ShowYesNoCancel; in that mode it answers 0 (はい).
void TnsMsgForm::R3BtnClick()
{
    if (MsgMode == 2)
        MsgResult = 0;
    Close();
}
