/*
 * Runs the main window: a stock list grid, filtered by a year and month chosen in the title bar
 * and by a quick search, with command buttons, menus and a clock. The constructor builds the
 * controls and binds the handlers. The first FormShow, guarded by the global StartupDone, loads
 * the window place, column layout, period choices, the four data sets, the sort keys and the font
 * size, then fills the list. RefreshStockGrid keeps each record that matches the search and
 * period, writes it with FillStockRow from row 2 on, and sorts the rows through the grid's OnSort
 * callback, StockGridSort, which reads SortKeys. Row 1 is a totals row summed at paint time, and
 * closing the window saves the changed data sets.
 */
#include "app/MainFrm.h"

#include "ui_MainFrm.h"

#include "app/ChangeRowSetFrm.h"
#include "app/VersionInf.h"
#include "controls/ActionMainMenuBar2.h"
#include "controls/BitBtn2.h"
#include "controls/ComboBox2.h"
#include "controls/Mrvconstdef.h"
#include "controls/Mrvwindowdef.h"
#include "controls/TBaseEdit.h"
#include "platform/sys/Clock.h"
#include "platform/ui/TitleBar.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>

TMainForm* MainForm = nullptr;
// Set at the end of the first FormShow; later shows skip all the loading.
bool StartupDone = false;
const QString ProductTitle = QStringLiteral("Mirevo Freeware Edition");

namespace {

const QString FormFontName = QStringLiteral("ＭＳ Ｐゴシック");

// Kinds index StockDataColumns; GridColOfKind turns a kind into its grid column.
constexpr int KindItemNumber = 0;
constexpr int KindCount = 3;
constexpr int KindStockingFee = 6;
constexpr int KindStockingTax = 7;
constexpr int KindProcessCost = 8;
constexpr int KindCost = 10;
constexpr int KindStockValue = 11;
constexpr int KindStockingDay = 12;
constexpr int KindSellingPrice = 13;
constexpr int KindPaymentMoney = 14;
constexpr int KindSalesDay = 15;
constexpr int KindGrossProfit = 16;
constexpr int KindStocktaking = 20;

// Values of ColumnDesc::Type. Number columns are right-aligned and sorted by value, while text and
// date columns are compared as text.
constexpr int TypeNumber = 1;
constexpr int TypeText = 2;
constexpr int TypeDate = 3;

constexpr TColor EdgePanelColor = 0xC99D67;
constexpr TColor ClockBorderActiveColor = 0xB58242;
constexpr TColor GridMarginColor = 0xD9D9D9;

QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Without autoFillBackground a child widget does not paint its palette's Window colour, so the
// colour would not show.
void setBackground(QWidget* w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setTextColor(QWidget* w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, toQColor(c));
    w->setPalette(p);
}

// The C library's atoi: leading blanks, an optional sign, then digits; 0 when
// no digit follows. Values beyond the 32-bit range stop at its ends.
int CIntegerValue(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    // Skips the blanks that the C library's isspace accepts in the C locale: space, and tab
    // through carriage return.
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Capping at INT_MAX + 1 keeps the 64-bit value from overflowing on any number of digits,
        // and still lets -2147483648 come out exact. Examples: "  -99999999999" gives INT_MIN,
        // "+3000000000" gives INT_MAX, "12abc" gives 12 and "abc" gives 0.
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > int64_t(INT_MAX) + 1)
            value = int64_t(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// A column width setting: an integer, else -1.
int WidthSettingValue(const QString& text)
{
    bool ok = false;
    // Blanks around the number are allowed and nothing else is: " 120 " gives 120, while "12px"
    // and an empty text give -1.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

// Digit grouping for sums that may leave the 32-bit range.
QString GroupedAmount(int64_t value)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -(value + 1) + 1 : value);
    if (negative && value == INT64_MIN)
        digits = QStringLiteral("9223372036854775808");
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that starts a run of a multiple of three digits to the
        // end. For 1234567 (n = 7) commas come before positions 1 and 4, giving 1,234,567. The
        // sign is added after grouping, so no comma ever follows it.
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return negative ? QStringLiteral("-") + out : out;
}

QString TimeText(const LocalTime& t)
{
    // Hours, minutes and seconds, each as two digits with leading zeros, such as 09:05:03.
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'));
}

// Pixel size of the grid font for a size in points (0 means the system's
// default height, as the class library treats a font of size 0).
int GridFontPixels(int size)
{
    if (size == 0)
        return PointsToPixels(9);
    // The sign of a size is dropped and the size is capped at 1000 points. INT_MIN is handled
    // apart because std::abs cannot negate it. At least 1 pixel is returned.
    const int magnitude = size == INT_MIN ? 1000 : std::min(std::abs(size), 1000);
    return std::max(1, PointsToPixels(magnitude));
}

} // namespace

bool CellNumber(const QString& text, int64_t& value)
{
    // Only digits, commas and a leading minus are accepted; an empty text or one longer than 32
    // characters is not a number.
    if (text.isEmpty() || text.size() > 32)
        return false;
    QString taken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',')
            continue;
        // The minus counts only at position 0 of the text itself, so ",-5" is refused.
        if ((c >= u'0' && c <= u'9') || (c == u'-' && i == 0))
            taken += c;
        else
            return false;
    }
    // The C library's reading: an optional sign, then digits (none gives 0).
    bool negative = false;
    int i = 0;
    if (!taken.isEmpty() && taken[0] == u'-') {
        negative = true;
        i = 1;
    }
    int64_t v = 0;
    for (; i < taken.size(); ++i)
        v = std::min<int64_t>(v * 10 + (taken[i].unicode() - u'0'), int64_t(1) << 40);
    value = negative ? -v : v;
    return true;
}

// A year of -1 matches every sale. A sale day that does not decode matches no chosen period. A
// month of -1 compares the year alone.
bool SoldInPeriod(const SalesRecord& sale, int year, int month)
{
    if (year == -1)
        return true;
    int sy = 0, sm = 0, sd = 0;
    if (!sale.DecodeSalesDay(sy, sm, sd))
        return false;
    if (month == -1)
        return sy == year;
    return sy == year && sm == month;
}

// A record belongs to the period when it was stocked by the period's end and, if sold, was sold no
// earlier than the period's start. Example for year Y, month 5: a record stocked in month 6 of Y
// is left out, and one stocked in month 12 of Y - 1 and sold in month 4 of Y is left out. A record
// sold in month 5 of Y, or not sold at all, is listed.
bool InPeriod(const StockRecord& record, const SalesRecord* sale, int year, int month)
{
    if (year == -1)
        return true;
    // A date that does not decode leaves the record listed, where it can be seen and corrected.
    int py = 0, pm = 0, pd = 0;
    if (record.DecodeStockingDay(py, pm, pd)) {
        const bool bought = month == -1 ? py <= year : (py < year || (py == year && pm <= month));
        if (!bought)
            return false;
    }
    if (!sale)
        return true;
    int sy = 0, sm = 0, sd = 0;
    if (!sale->DecodeSalesDay(sy, sm, sd))
        return true;
    return month == -1 ? sy >= year : (sy > year || (sy == year && sm >= month));
}

namespace {

// A command button's picture, drawn on white (the glyph's transparent colour).
QImage CommandGlyph(const QString& name, TColor colour)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = toQColor(colour);
    p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    auto box = [&] { p.drawRect(QRectF(4, 10, 16, 11)); };
    auto arrow = [&](QPointF from, QPointF to) {
        p.drawLine(from, to);
        // d is the unit direction of the line and n its normal, so the head's two strokes run from
        // the tip 4 pixels back and 3 pixels to either side.
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF n(-d.y(), d.x());
        p.drawLine(to, to - d * 4 + n * 3);
        p.drawLine(to, to - d * 4 - n * 3);
    };
    // The picture is chosen by the button's object name. A name not listed here gives the plain
    // white image, so renaming a button in the form design leaves it without its picture.
    if (name == u"LookStocBtn") {
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
    } else if (name == u"WarehousingBtn") {
        box();
        arrow({12, 2}, {12, 16});
    } else if (name == u"ChangeStockBtn") {
        p.drawLine(QPointF(5, 19), QPointF(17, 7));
        p.drawLine(QPointF(15, 5), QPointF(19, 9));
        p.drawLine(QPointF(4, 20), QPointF(6, 20));
    } else if (name == u"DeleteStockBtn") {
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    } else if (name == u"ShipmentBtn") {
        box();
        arrow({12, 16}, {12, 2});
    } else if (name == u"ShipmentCancelBtn") {
        // Angles are in sixteenths of a degree: the arc starts at 90 degrees and runs 270 degrees
        // clockwise.
        p.drawArc(QRectF(5, 6, 14, 13), 90 * 16, -270 * 16);
        arrow({9, 6}, {13, 6});
    } else if (name == u"SortStockBtn") {
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(4, 6 + i * 6), QPointF(10 + i * 3, 6 + i * 6));
        arrow({19, 4}, {19, 20});
    } else if (name == u"SaveBtn") {
        p.drawRect(QRectF(4, 4, 16, 16));
        p.drawRect(QRectF(8, 4, 8, 6));
        p.drawLine(QPointF(8, 15), QPointF(16, 15));
    } else if (name == u"EndSysBtn") {
        p.drawRect(QRectF(5, 3, 10, 18));
        arrow({11, 12}, {21, 12});
    }
    return image;
}

} // namespace

// ================================================================ creation

TMainForm::TMainForm(QWidget* parent) : StyledForm(parent), m_ui(std::make_unique<Ui::TMainForm>()),
    StandardColorMap(std::make_unique<TColorMap>())
{
    setObjectName(QStringLiteral("MainForm"));
    // The form font is in place before the controls are made, so that none
    // of them lays out its text in the default font first.
    clientArea()->setFont(pixelFont(FormFontName, 12));
    m_ui->setupUi(clientArea());
    setCaption(ProductTitle);
    setColor(clWhite);
    setKeyPreview(true);

    // The clock ticks once a second and the activation poll every 100 ms. Both timers are started
    // by FormShow, not here.
    ClockTimer = new QTimer(this);
    ClockTimer->setObjectName(QStringLiteral("ClockTimer"));
    ClockTimer->setInterval(1000);
    FormActiveTimer = new QTimer(this);
    FormActiveTimer->setObjectName(QStringLiteral("FormActiveTimer"));
    FormActiveTimer->setInterval(100);

    // The order matters where a step uses what an earlier one made: ConnectHandlers binds to menu
    // actions that BuildMenus creates, finding them by object name.
    SetupTitleBarContent();
    SetupControls();
    BuildMenus();
    BuildStatusBar();
    ConnectHandlers();
    FormCreate(this);
    // The title-bar controls are designed in the active colours; TitleActive
    // follows the activation from the first display on.
    ApplyTitleColors(true);
    // With TitleActive false, FollowActivation paints the active colours again the first time it
    // finds this window active. Until then it leaves them as they are while another window is
    // active.
    TitleActive = false;
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

XnsGrid* TMainForm::stockGrid() const
{
    return m_ui->StockGrid;
}

// The title bar hosts the caption, the quick search, the period filter and the clock.
void TMainForm::SetupTitleBarContent()
{
    // The title bar's own caption and icon are hidden, since TitleBarContent, with its own caption
    // label and icon, fills the panel.
    titleBar()->setShowCaption(false);
    titleBar()->setShowIcon(false);
    TitleBarPanel* panel = titleBar()->panel();
    panel->setObjectName(QStringLiteral("TitleBarPanel"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ui->TitleBarContent->setParent(panel);
    layout->addWidget(m_ui->TitleBarContent);
    // Reparenting hides a widget in Qt, so the content is shown again explicitly.
    m_ui->TitleBarContent->show();

    m_ui->CaptionLabel->setFont(pixelFont(QStringLiteral("メイリオ"), 11, true));
    // The caption icon is drawn in white on a transparent ground, to sit on the title-bar colour.
    QImage icon(18, 18, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 5.5, 13, 10));
        p.drawLine(QPointF(2.5, 5.5), QPointF(9, 1.5));
        p.drawLine(QPointF(9, 1.5), QPointF(15.5, 5.5));
        p.drawLine(QPointF(7, 10.5), QPointF(11, 10.5));
    }
    m_ui->CaptionIcon->setPixmap(QPixmap::fromImage(icon));

    for (QWidget* edge : {m_ui->SrchBoxEdge, m_ui->SalesDayEdge})
        setBackground(edge, EdgePanelColor);
    m_ui->ClockPanel->setFont(pixelFont(QStringLiteral("ＭＳ ゴシック"), 13, true));
    m_ui->ClockPanel->setAutoFillBackground(true);

    TBaseEdit* search = m_ui->QuickSrchEdit;
    // Search text is limited to 32 characters. ClickFocus keeps the box out of the Tab order, so
    // it takes the focus only when clicked.
    search->SetMaxLength(32);
    search->SetMargins(QMargins(5, 3, 3, 3));
    // White text on the title-bar blue, focused or not; the activation colours
    // change only the exit colour, so typed text never turns white on white.
    search->SetFontColor(clWhite);
    search->SetBorderColor(clWhite);
    search->SetEnterColor(TitleBarColor);
    search->SetExitColor(TitleBarColor);
    search->setFocusPolicy(Qt::ClickFocus);
    search->setToolTip(QStringLiteral("検索文字列を入力して、Enterキーを押下で検索します"));
    QImage searchIcon(14, 14, QImage::Format_ARGB32);
    searchIcon.fill(Qt::transparent);
    {
        QPainter p(&searchIcon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.6));
        p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
        p.drawLine(QPointF(8.5, 8.5), QPointF(12.5, 12.5));
    }
    search->SetSrchIcon(searchIcon);
    search->SetUseSrchIcon(true);

    for (TComboBox2* box : {m_ui->SalesAgeCBox, m_ui->SalesMonthCBox}) {
        box->SetStyle(csDropDownList);
        box->SetExtendDraw(true);
    }
    // Matches the thirteen items that FillPeriodCombos puts in the month box: the no-month item
    // and the twelve months.
    m_ui->SalesMonthCBox->SetDropDownCount(13);
}

void TMainForm::SetupControls()
{
    setBackground(m_ui->TitleBarBasePanel, clWhite);
    setBackground(m_ui->MenuPanel, clWhite);
    setBackground(m_ui->StatusBar, clWhite);
    setBackground(m_ui->GridTopStrip, clWhite);
    setBackground(m_ui->GridBottomStrip, clWhite);
    setBackground(m_ui->WarnPanel, clWhite);
    setBackground(m_ui->StockLeftMargin, GridMarginColor);
    setBackground(m_ui->StockRightMargin, GridMarginColor);
    for (QWidget* sep : {m_ui->Separator1, m_ui->Separator2, m_ui->Separator3, m_ui->Separator4})
        setBackground(sep, clSilver);

    m_ui->ActionMainMenuBar->setFont(pixelFont(QStringLiteral("Segoe UI"), 12));

    struct ButtonRow {
        TBitBtn2* button;
        const char16_t* caption;
    };
    const ButtonRow buttons[] = {
        {m_ui->LookStocBtn, u"在庫参照"},     {m_ui->WarehousingBtn, u"入庫"},
        {m_ui->ChangeStockBtn, u"在庫変更"},  {m_ui->DeleteStockBtn, u"在庫削除"},
        {m_ui->ShipmentBtn, u"出庫"},         {m_ui->ShipmentCancelBtn, u"出庫取消"},
        {m_ui->SortStockBtn, u"ｿｰﾄ設定"},     {m_ui->SaveBtn, u"保存"},
        {m_ui->DispUpBtn, u"大きく表示"},     {m_ui->DispDownBtn, u"小さく表示"},
        {m_ui->EndSysBtn, u"終了"},
    };
    // Each button gets its caption, the bb2Top layout and the picture from CommandGlyph. The two
    // display-size buttons are the exception: they keep their caption with no picture.
    for (const ButtonRow& row : buttons) {
        row.button->SetCaption(QString::fromUtf16(row.caption));
        const QImage glyph = CommandGlyph(row.button->objectName(), 0x505050);
        if (!glyph.isNull() && row.button != m_ui->DispUpBtn && row.button != m_ui->DispDownBtn)
            row.button->SetBitmap(glyph);
        row.button->setFont(pixelFont(QStringLiteral("メイリオ"), 12));
        row.button->SetLayout(bb2Top);
    }
    // The exit button takes the focus only on a click, never by Tab.
    m_ui->EndSysBtn->setFocusPolicy(Qt::ClickFocus);

    m_ui->Label6->setFont(pixelFont(FormFontName, 12, true));
    QImage warn(48, 48, QImage::Format_ARGB32);
    warn.fill(Qt::transparent);
    {
        QPainter p(&warn);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xF0, 0xB0, 0x20));
        p.setPen(Qt::NoPen);
        const QPointF tri[3] = {{24, 3}, {45, 43}, {3, 43}};
        p.drawPolygon(tri, 3);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 17), QPointF(24, 30));
        p.drawPoint(QPointF(24, 37));
    }
    m_ui->MAPWarnImage->setPixmap(QPixmap::fromImage(warn));
    // The warning panel starts hidden; SetListVisible shows it in the grid's place when no record
    // is listed.
    m_ui->WarnPanel->hide();

    XnsGrid* grid = m_ui->StockGrid;
    // The grid starts with sixteen columns, and the first FormShow removes one before
    // SetupGridColumns writes the headers. Row 0 holds the headers and row 1 the totals, and data
    // starts at row 2, so three rows give one empty data row. Fixed column 0 is the marker column
    // coloured by StockGridCellAttr.
    grid->SetColCount(16);
    grid->SetRowCount(3);
    grid->SetFixedRows(2);
    grid->SetFixedCols(1);
    grid->SetDefaultColWidth(10);
    grid->SetDefaultRowHeight(18);
    grid->SetOptions(goColSizing | goRowSelect);
    grid->SetColor(GridMarginColor);
    TFont gridFont;
    gridFont.Font = pixelFont(FormFontName, 12);
    gridFont.Color = clWindowText;
    grid->SetFont(gridFont);
    TFont red;
    red.Font = pixelFont(FormFontName, 12);
    red.Color = clRed;
    // Custom font 1, the same face in red, is the font StockGridCellAttr picks with FontNumber = 1
    // for a negative gross profit.
    grid->SetCustomFont1(red);
    grid->SetActiveCellColor(0xC1FFFF);
    grid->SetSelectCellColor(0xC1FFFF);
    grid->EditBackColor = clWhite;
    grid->SetCellBorderColor(0xB99D7F);
}

// Menu bar, actions and the grid's pop-up menu. The actions of the stock
// commands carry their captions and keys; their handlers are bound with the
// commands themselves.
void TMainForm::BuildMenus()
{
    struct ActionRow {
        const char* name;
        const char16_t* caption; // nullptr: separator
        QKeySequence key;
    };
    struct MenuRow {
        const char* name;
        const char16_t* caption;
        std::vector<ActionRow> items;
    };
    const std::vector<MenuRow> menus = {
        {"FileMenu", u"ファイル(&F)",
         {{"SaveMenu", u"保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
          {nullptr, nullptr, {}},
          {"CSVMenu", u"在庫データCSV出力(&C)", {}},
          {nullptr, nullptr, {}},
          {"StockListPrintMenu", u"在庫一覧表印刷(&Z)", {}},
          {nullptr, nullptr, {}},
          {"StockListPDFMenu", u"在庫一覧表PDF出力(&P)", {}},
          {nullptr, nullptr, {}},
          {"EndMenu", u"システム終了(&X)", {}}}},
        {"StockMenu", u"在庫管理(&E)",
         {{"LookStocMainMenu", u"在庫参照(&R)", QKeySequence(Qt::Key_F2)},
          {nullptr, nullptr, {}},
          {"WarehousingMainMenu", u"入庫(&W)", QKeySequence(Qt::Key_F3)},
          {"ChangeStockMainMenu", u"在庫変更(&C)", QKeySequence(Qt::Key_F4)},
          {"DeleteStockMainMenu", u"在庫削除(&D)", QKeySequence(Qt::Key_F5)},
          {nullptr, nullptr, {}},
          {"ShipmentMainMenu1", u"出庫(&S)", QKeySequence(Qt::Key_F6)},
          {"ShipmentCancelMainMenu", u"出庫取消(&X)", QKeySequence(Qt::Key_F7)}}},
        {"HelpMainMenu", u"ヘルプ(&H)",
         {{"HelpMenu", u"Mirevo Freeware Edititonヘルプ(&H)", QKeySequence(Qt::Key_F1)},
          {nullptr, nullptr, {}},
          {"HalvaneMenu", u"Halvaneホームページ(&S)", {}},
          {"MRVFreewareEditionMenu", u"Mirevo Freeware Editionサポートページ(&P)", {}},
          {nullptr, nullptr, {}},
          {"AboutMRVFreewareEdititonMenu", u"バージョン情報(&A)", {}}}},
    };
    TActionMainMenuBar2* bar = m_ui->ActionMainMenuBar;
    for (const MenuRow& m : menus) {
        auto* menu = new QMenu(QString::fromUtf16(m.caption), bar);
        menu->setObjectName(QString::fromLatin1(m.name));
        for (const ActionRow& a : m.items) {
            // A row without a name is a separator.
            if (!a.name) {
                menu->addSeparator();
                continue;
            }
            auto* action = new QAction(QString::fromUtf16(a.caption), this);
            // Actions carry object names, by which handlers are bound later, as ConnectHandlers
            // does for the version box.
            action->setObjectName(QString::fromLatin1(a.name));
            // A shortcut works only while its action sits in a visible widget. Adding each action
            // to the form as well lets F2 and the other keys act within this window while the menu
            // is closed.
            if (!a.key.isEmpty()) {
                action->setShortcut(a.key);
                action->setShortcutContext(Qt::WindowShortcut);
            }
            menu->addAction(action);
            addAction(action);
        }
        bar->addMenu(menu);
    }

    auto* popup = new QMenu(this);
    PopupMenu = popup;
    popup->setObjectName(QStringLiteral("PopupMenu"));
    const std::pair<const char*, const char16_t*> popupItems[] = {
        {"LookStocPopupMenu", u"在庫参照(&R)"},   {"WarehousingPopupMenu", u"入庫(&W)"},
        {"DeleteStockPopupMenu", u"在庫削除(&D)"}, {"ChangeStockPopupMenu", u"在庫変更(&H)"},
        {"ShipmentPopupMenu", u"出庫(&S)"},        {"ShipmentCancelPopupMenu", u"出庫取消(&A)"},
        {nullptr, nullptr},                        {"StockGridCopyMenu", u"在庫一覧表をコピー(&C)"},
    };
    // The pop-up's actions get names but no shortcuts and are not added to the form, so their &
    // marks work only while the menu is open.
    for (const auto& [name, caption] : popupItems) {
        if (!name) {
            popup->addSeparator();
            continue;
        }
        QAction* action = popup->addAction(QString::fromUtf16(caption));
        action->setObjectName(QString::fromLatin1(name));
    }
}

void TMainForm::BuildStatusBar()
{
    m_ui->StatusBar->setFont(pixelFont(QStringLiteral("MS UI Gothic"), 11));
    // The key hints take the colours of the buttons they stand for.
    const TColor colours[] = {clBlack, clBlack, 0x008000, 0x0000FF, 0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000, clBlack};
    QLabel* panels[] = {m_ui->StatusPanel0, m_ui->StatusPanel1, m_ui->StatusPanel2,
                        m_ui->StatusPanel3, m_ui->StatusPanel4, m_ui->StatusPanel5,
                        m_ui->StatusPanel6, m_ui->StatusPanel7, m_ui->StatusPanel8};
    // The two arrays run in step: panel i takes colour i.
    for (int i = 0; i < 9; ++i) {
        setTextColor(panels[i], colours[i]);
        panels[i]->setContentsMargins(4, 2, 0, 0);
        panels[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

void TMainForm::ConnectHandlers()
{
    OnShow = [this](QObject* s) { FormShow(s); };
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnDeactivate = [this](QObject* s) { FormDeactivate(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    connect(ClockTimer, &QTimer::timeout, this, [this] { ClockTimerTimer(); });
    connect(FormActiveTimer, &QTimer::timeout, this, [this] { FormActiveTimerTimer(); });

    XnsGrid* grid = m_ui->StockGrid;
    grid->OnSort = [this](QObject* s, int r1, int r2, int& iSort) { StockGridSort(s, r1, r2, iSort); };
    grid->OnCellAttr = [this](QObject* s, int r, int c, TColor& back, int& font, StrPosX& px, StrPosY& py,
                              VARIANT_BOOL& merge, int& l, int& rt, int& t, int& b, VARIANT_BOOL& img, int& id) {
        StockGridCellAttr(s, r, c, back, font, px, py, merge, l, rt, t, b, img, id);
    };
    grid->OnDispCellStr = [this](QObject* s, int r, int c, QString& text) { StockGridDispCellStr(s, r, c, text); };

    // Both period boxes share one change handler and one key handler; SalesAgeCBoxChange tells the
    // boxes apart by the sender.
    for (TComboBox2* box : {m_ui->SalesAgeCBox, m_ui->SalesMonthCBox}) {
        box->OnChange = [this](QObject* s) { SalesAgeCBoxChange(s); };
        box->OnKeyDown = [this](QObject* s, int& key, TShiftState shift) { SalesAgeCBoxKeyDown(s, key, shift); };
    }
    m_ui->SalesAgeCBox->OnMouseEnter = [this](QObject* s) { SalesAgeCBoxMouseEnter(s); };
    m_ui->SalesMonthCBox->OnMouseEnter = [this](QObject* s) { SalesMonthCBoxMouseEnter(s); };
    m_ui->QuickSrchEdit->OnKeyDown = [this](QObject* s, int& key, TShiftState shift) {
        QuickSrchEditKeyDown(s, key, shift);
    };
    connect(m_ui->DispUpBtn, &QPushButton::clicked, this, [this] { DispUpBtnClick(); });
    connect(m_ui->DispDownBtn, &QPushButton::clicked, this, [this] { DispDownBtnClick(); });
    connect(m_ui->SortStockBtn, &QPushButton::clicked, this, [this] { SortStockBtnClick(); });
    // Bound only when BuildMenus has made an action of this name.
    if (auto* about = findChild<QAction*>(QStringLiteral("AboutMRVFreewareEdititonMenu")))
        connect(about, &QAction::triggered, this, [this] { VerInfBtnClick(); });
    ConnectCommands();
}

void TMainForm::FormCreate(QObject*)
{
    // Filling the clock now gives it a time before its first tick.
    ClockTimerTimer();
    TActionMainMenuBar2* bar = m_ui->ActionMainMenuBar;
    bar->SetColorMap(StandardColorMap.get());
    SetBitBtnStyleGreen(m_ui->LookStocBtn);
    SetBitBtnStyleGreen(m_ui->SortStockBtn);
    SetBitBtnStyleRed(m_ui->WarehousingBtn);
    SetBitBtnStyleRed(m_ui->ChangeStockBtn);
    SetBitBtnStyleRed(m_ui->DeleteStockBtn);
    SetBitBtnStyleBlue(m_ui->ShipmentBtn);
    SetBitBtnStyleBlue(m_ui->ShipmentCancelBtn);
    SetBitBtnStyleBlue(m_ui->EndSysBtn);
    SetTitleBarStyle(this);
    bar->SetTransparent(false);
    bar->SetColor(clWhite);
    bar->SetColorMap(StandardColorMap.get());
}

// ================================================================ showing

void TMainForm::FormShow(QObject*)
{
    TActionMainMenuBar2* bar = m_ui->ActionMainMenuBar;
    bar->SetColor(clWhite);
    bar->SetColorMap(StandardColorMap.get());
    if (!StartupDone) {
        // Guarded so the application-state handler is connected once; a second connection would
        // run each state change twice.
        if (!m_appActivationHooked) {
            m_appActivationHooked = true;
            connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    AppActivate();
                else
                    AppDeactivate();
            });
        }
        XnsGrid* grid = m_ui->StockGrid;
        // Leaves 15 of the 16 columns that SetupControls made, before any column is set up. This
        // runs on the first show only.
        grid->SetColCount(grid->ColCount() - 1);
        LoadFormPosition(this, false);
        // Order matters here. Headers and types come before the stored widths that override the
        // designed ones. The period boxes, the data and the sort keys must all be in place before
        // RefreshStockGrid reads them. The image IDs that StockGridCellAttr hands out come from
        // AddStocktakingImages.
        SetupGridColumns();
        ApplyStoredColumnWidths();
        FillPeriodCombos();
        SetMsgBoxCaption(ProductTitle);
        QCoreApplication::setApplicationName(ProductTitle);
        LoadDataSets();
        LoadSortKeys();
        RefreshStockGrid();
        AddStocktakingImages();
        ApplyStoredFontSize();
        // The activation poll runs from the first show on.
        FormActiveTimer->start();
        StartupDone = true;
    }
    ClockTimerTimer();
    ClockTimer->start();
    // Each show clears TitleActive, so the next poll that finds this window active repaints the
    // active colours.
    TitleActive = false;
}

// The four data sets, in this order. A data set that exists but cannot be
// read is reported: it stays unsaved for the session, so that the empty list
// shown in its place never overwrites it.
void TMainForm::LoadDataSets()
{
    LoadStockData();
    LoadSalesData();
    LoadCostData();
    LoadInputHistory();
    // All four sets are loaded before any result is checked. A missing folder is reported once,
    // naming the DATA folder, and ends the checking. Each unreadable set gets its own message.
    for (const DataSet set : {DataSet::Stock, DataSet::Sales, DataSet::Cost, DataSet::InputHistory}) {
        const DataLoadResult result = GetDataLoadResult(set);
        if (result == DataLoadResult::FolderMissing) {
            MsgBoxError(u"データフォルダ[%s]が存在しません。\nデータの読込みと保存は行えません。",
                        GetExeDir() + QStringLiteral("/DATA"));
            return;
        }
        if (result == DataLoadResult::Unreadable)
            MsgBoxError(u"データファイル[%s]を読み込めませんでした。\nこのデータは保存されません。", GetDataLoadSource(set));
    }
}

void TMainForm::SetupGridColumns()
{
    // GridColumns is indexed by grid column: it starts as 21 empty entries, and each column that
    // has a descriptor gets its ColumnDesc. A descriptor with GridCol 0 or below has no column in
    // the list. One at 21 or beyond gets its header but no entry, so ColumnKind gives -1 for it.
    GridColumns.assign(21, ColumnDesc{0, 0, QString(), QString(), 0, 0});
    XnsGrid* grid = m_ui->StockGrid;
    for (const ColumnDesc& column : StockDataColumns) {
        if (column.GridCol <= 0)
            continue;
        grid->SetCellStr(0, column.GridCol, column.Header);
        // Number columns take numeric input; all others take text.
        grid->SetColInput(column.GridCol, column.Type == TypeNumber ? itNumber : itText, false);
        grid->SetColWidths(column.GridCol, column.Width);
        if (column.GridCol < int(GridColumns.size()))
            GridColumns[column.GridCol] = column;
    }
}

// Widths stored as SCW_00, SCW_01, ... (read only; the program never writes them).
void TMainForm::ApplyStoredColumnWidths()
{
    XnsGrid* grid = m_ui->StockGrid;
    for (int i = 0; i < grid->ColCount(); ++i) {
        // With 15 columns the keys run from SCW_00 to SCW_14. An absent key reads as "-1", and
        // text that is not an integer also gives -1.
        const int width = WidthSettingValue(ReadSetting(QString::asprintf("SCW_%02d", i), QStringLiteral("-1")));
        // -1 is no stored width. Any other negative width would hide the
        // column for good, and one wider than the widest window the window
        // system can make (StringGrid::MaxExtent, 32767 px) no screen could
        // show: neither counts, and the column keeps its designed width.
        if (width >= 0 && width <= StringGrid::MaxExtent)
            grid->SetColWidths(i, width);
    }
}

QImage TMainForm::StocktakingImage(int index)
{
    // A 15-pixel box for the stocktaking column. Index 1 adds a tick; any other index leaves the
    // box empty.
    QImage image(15, 15, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(1, 1, 12, 12);
    if (index == 1) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x10, 0x61, 0xA5), 2.0));
        const QPointF tick[3] = {{3.5, 7.5}, {6.0, 10.5}, {11.5, 4.0}};
        p.drawPolyline(tick, 3);
    }
    return image;
}

void TMainForm::AddStocktakingImages()
{
    XnsGrid* grid = m_ui->StockGrid;
    QImage scratch = StocktakingImage(1);
    // The grid hands out the IDs. StockGridCellAttr shows CheckedImgID for a non-empty stocktaking
    // cell and UncheckedImgID for an empty one.
    CheckedImgID = grid->AddImage(scratch);
    scratch = StocktakingImage(0);
    UncheckedImgID = grid->AddImage(scratch);
}

void TMainForm::ApplyStoredFontSize()
{
    // The stored size is read the C library's way, with a default of 9: "10pt" gives 10, and text
    // with no leading digit gives 0, the system's default height. SetGridFontSize writes the value
    // back, so such text is replaced in the setting.
    SetGridFontSize(CIntegerValue(ReadSetting(QStringLiteral("FONTSIZE"), QStringLiteral("9"))));
}

// ================================================================ clock and title colours

void TMainForm::ClockTimerTimer()
{
    // Runs each second from ClockTimer, once at creation and on every show.
    m_ui->ClockPanel->setText(TimeText(currentLocalTime()));
}

void TMainForm::FormActivate(QObject*)
{
    ShowActiveTitleColors();
}

void TMainForm::FormDeactivate(QObject*)
{
    ShowInactiveTitleColors();
}

void TMainForm::AppActivate()
{
    ShowActiveTitleColors();
}

void TMainForm::AppDeactivate()
{
    ShowInactiveTitleColors();
}

void TMainForm::FormActiveTimerTimer()
{
    FollowActivation(QGuiApplication::applicationState() == Qt::ApplicationActive, QApplication::activeWindow());
}

void TMainForm::FollowActivation(bool applicationActive, QWidget* activeForm)
{
    // While the application is inactive the poll changes nothing; the application-state handler
    // covers that case.
    if (!applicationActive)
        return;
    // When this window is active it gets the active colours, unless TitleActive already marks them
    // shown. When another window of the application is active, the inactive colours are shown.
    // With no active window the colours stay as they are.
    if (activeForm == this) {
        if (!TitleActive)
            ShowActiveTitleColors();
    } else if (activeForm && TitleActive) {
        ShowInactiveTitleColors();
    }
}

void TMainForm::ApplyTitleColors(bool active)
{
    // The background follows the title bar's own active or inactive colour; the text is white when
    // active.
    const TColor background = active ? titleBar()->BackgroundColor() : titleBar()->InactiveBackgroundColor();
    const TColor text = active ? TColor(clWhite) : TitleBarInactiveTextColor;
    for (QLabel* label : {m_ui->MatchingLabel, m_ui->SalesDayLabel, m_ui->YearLabel, m_ui->MonthLabel,
                          m_ui->CaptionLabel})
        setTextColor(label, text);
    setTextColor(m_ui->ClockPanel, text);
    setBackground(m_ui->ClockPanel, background);
    for (QWidget* border : {m_ui->ClockBorder1, m_ui->ClockBorder2})
        setBackground(border, active ? ClockBorderActiveColor : EdgePanelColor);
    for (QWidget* panel : {m_ui->SalesDayLPanel, m_ui->SrchBoxPanel, m_ui->CaptionPanel})
        setBackground(panel, background);
    TBaseEdit* search = m_ui->QuickSrchEdit;
    // Only the search box's unfocused colour follows the title; its focused colour stays
    // TitleBarColor, as set in SetupTitleBarContent.
    search->SetExitColor(background);
    search->SetBorderColor(text);
    search->SetFontColor(text);
    // The period boxes keep TitleBarColor while active and take the inactive title background
    // otherwise, focused or not.
    const TColor boxColor = active ? TitleBarColor : background;
    for (TComboBox2* box : {m_ui->SalesAgeCBox, m_ui->SalesMonthCBox}) {
        box->SetBorderColor(text);
        box->SetFontColor(text);
        box->SetEnterColor(boxColor);
        box->SetExitColor(boxColor);
        box->SetColor(boxColor);
    }
    // TitleActive records which colours are shown, for FollowActivation.
    TitleActive = active;
}

void TMainForm::ShowActiveTitleColors()
{
    ApplyTitleColors(true);
}

void TMainForm::ShowInactiveTitleColors()
{
    ApplyTitleColors(false);
}

// ================================================================ closing

void TMainForm::FormClose(QObject*, TCloseAction& action)
{
    // caNone keeps the window open when saving failed and the user did not choose to quit. The
    // window place is saved only when closing goes on.
    if (!SaveAllAtClose()) {
        action = caNone;
        return;
    }
    SaveFormPosition(this, false);
}

// Changes that no saving command has written yet (stocktaking marks above
// all) are written when the window closes; a data set without changes is not
// written, and its working .CSV goes when it is still the .DAT's own copy.
bool TMainForm::SaveAllAtClose()
{
    const QStringList failed = SaveDataSets(SaveScope::Changed);
    // The failed paths are listed one per line, and any answer other than 0 keeps the window open.
    if (!failed.isEmpty()
        && MsgBoxYesNo(u"データファイル[%s]の保存に失敗しました。\n保存せずに終了してもよろしいですか",
                       failed.join(u'\n'))
               != 0)
        return false;
    RemoveUntouchedWorkingCopies();
    return true;
}

void TMainForm::WriteChangesWithoutAsking()
{
    // The same saving as at close, but failures are neither reported nor allowed to stop anything.
    SaveDataSets(SaveScope::Changed);
    RemoveUntouchedWorkingCopies();
}

void TMainForm::RemoveUntouchedWorkingCopies()
{
    for (const DataSet set : {DataSet::Stock, DataSet::Sales, DataSet::Cost})
        RemoveUntouchedWorkingCopy(set);
}

// The four data sets in their saving order. A data set that could not be read
// at start is never written (it was reported then), so that the empty store
// shown in its place does not overwrite it; changes made to it anyway count
// as not saved.
QStringList TMainForm::SaveDataSets(SaveScope scope)
{
    struct SetSave {
        DataSet set;
        bool (*save)();
        QString path;
    };
    const SetSave sets[] = {
        {DataSet::Stock, SaveStockData, GetStockDataPath(true)},
        {DataSet::Sales, SaveSalesData, GetSalesDataPath(true)},
        {DataSet::Cost, SaveCostData, GetCostDataPath(true)},
        {DataSet::InputHistory, SaveInputHistory, GetInputHistoryPath()},
    };
    QStringList failed;
    for (const SetSave& s : sets) {
        const DataLoadResult loaded = GetDataLoadResult(s.set);
        // A set that was never loaded is never written, whatever the scope.
        if (loaded == DataLoadResult::NotLoaded)
            continue;
        // With SaveScope::Changed an unchanged set is passed over; any other scope writes every
        // loaded set.
        if (scope == SaveScope::Changed && !IsDataSetChanged(s.set))
            continue;
        // A set that was unreadable at start, or whose folder is missing, is never written; it
        // counts as failed only when it has changed.
        if (loaded == DataLoadResult::Unreadable || loaded == DataLoadResult::FolderMissing) {
            if (IsDataSetChanged(s.set))
                failed << s.path;
            continue;
        }
        if (!s.save())
            failed << s.path;
    }
    // The paths of the sets that were not saved; empty when all went well.
    return failed;
}

// ================================================================ the stock list

int TMainForm::GridColOfKind(int kind) const
{
    // A kind outside StockDataColumns gives -1. A kind without a column gives 0 or less, which
    // FillStockRow's put skips.
    if (kind < 0 || kind >= int(StockDataColumns.size()))
        return -1;
    return StockDataColumns[kind].GridCol;
}

int TMainForm::ColumnKind(int col) const
{
    if (col <= 0 || col >= int(GridColumns.size()))
        return -1;
    // Only an entry that SetupGridColumns filled for this very column names a kind. Unfilled
    // entries, whose GridCol is 0, and column 0 give -1.
    return GridColumns[col].GridCol == col ? GridColumns[col].Kind : -1;
}

int TMainForm::ColumnType(int col) const
{
    // Gives 0, meaning no type, outside the table. Column 0 is looked up like the others.
    if (col < 0 || col >= int(GridColumns.size()))
        return 0;
    return GridColumns[col].Type;
}

void TMainForm::FillPeriodCombos()
{
    const LocalTime now = currentLocalTime();
    TComboBox2* years = m_ui->SalesAgeCBox;
    years->clear();
    years->addItem(QStringLiteral("指定無"));
    // Years run from 2000 to the current year, after a no-year item at index 0. So index Y - 1999
    // is year Y, and the box opens on the current year; years before 2000 are not offered.
    for (int y = 2000; y <= now.year; ++y)
        years->addItem(QString::number(y));
    years->SetItemIndex(now.year - 1999);
    TComboBox2* months = m_ui->SalesMonthCBox;
    months->clear();
    months->addItem(QStringLiteral("指定無"));
    for (int m = 1; m <= 12; ++m)
        months->addItem(QString::number(m));
    // Index m is month m, so the list opens filtered to the current month.
    months->SetItemIndex(now.month);
}

void TMainForm::GetFilterConditions(StockFilter& filter)
{
    bool ok = false;
    filter.Year = m_ui->SalesAgeCBox->Text().toInt(&ok);
    // The no-choice item does not parse as a number, so it gives -1, which means no restriction on
    // the year or month.
    if (!ok)
        filter.Year = -1;
    filter.Month = m_ui->SalesMonthCBox->Text().toInt(&ok);
    if (!ok)
        filter.Month = -1;
    filter.SearchText = m_ui->QuickSrchEdit->text().trimmed();
}

void TMainForm::SetListVisible(bool visible)
{
    // The grid and the warning panel take turns: one is shown while the other is hidden.
    m_ui->StockGrid->setVisible(visible);
    m_ui->WarnPanel->setVisible(!visible);
}

bool TMainForm::IsListShown() const
{
    // isHidden reads the grid's own flag, so the answer holds even while the whole window is
    // hidden, when isVisible would say false.
    return !m_ui->StockGrid->isHidden();
}

void TMainForm::RefreshStockGrid()
{
    StockFilter filter;
    GetFilterConditions(filter);
    // The trimmed search text is handed on before the records are checked.
    SetQuickSearchText(filter.SearchText);
    // Each kept record with its sale, so the rows are written without
    // looking the sale up again.
    struct Kept {
        StockRecord record;
        SalesRecord sale;
        bool sold;
    };
    std::vector<Kept> kept;
    const SalesByItemNumber sales;
    const int count = GetStockRecordCount();
    for (int i = 0; i < count; ++i) {
        StockRecord record;
        // A record that cannot be read at its index is left out.
        if (!GetStockAt(record, i))
            continue;
        const SalesRecord* found = sales.find(record.ItemNumber);
        const bool sold = found != nullptr;
        // An unsold record is matched against an empty sale.
        SalesRecord sale = sold ? *found : SalesRecord();
        if (!record.MatchesSearch(sale))
            continue;
        if (!InPeriod(record, sold ? &sale : nullptr, filter.Year, filter.Month))
            continue;
        kept.push_back({std::move(record), std::move(sale), sold});
    }
    XnsGrid* grid = m_ui->StockGrid;
    // When no record is kept, the warning panel replaces the grid and the rows are left as they
    // were.
    if (kept.empty()) {
        SetListVisible(false);
        return;
    }
    SetListVisible(true);
    // Two header rows plus one row per kept record. The records are written from row 2 in record
    // order, then sorted by StockGridSort through the grid's OnSort.
    grid->SetRowCount(2 + int(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        FillStockRow(2 + int(i), kept[i].record, kept[i].sold ? &kept[i].sale : nullptr, filter);
    grid->SortRows(2, grid->RowCount() - 1);
    grid->InvalidateGrid();
}

void TMainForm::SetStockRow(int row, const StockRecord& record)
{
    // Rewrites one row in place with the current period and the record's sale. The row is neither
    // matched against the filter again nor moved to its sorted place.
    StockFilter filter;
    GetFilterConditions(filter);
    SalesRecord sale;
    const bool hasSale = FindSales(record.ItemNumber, sale);
    FillStockRow(row, record, hasSale ? &sale : nullptr, filter);
    m_ui->StockGrid->InvalidateGrid();
}

void TMainForm::FillStockRow(int row, const StockRecord& record, const SalesRecord* sale, const StockFilter& filter)
{
    // The period figures show only for a sale inside the chosen period, while the sales day shows
    // for any sale. Example with the period on month 5: a record sold in month 7 shows count 1, a
    // stock value equal to its cost, blank prices and profit, and its sales day.
    const bool soldInPeriod = sale && SoldInPeriod(*sale, filter.Year, filter.Month);
    XnsGrid* grid = m_ui->StockGrid;
    auto put = [&](int kind, const QString& text) {
        const int col = GridColOfKind(kind);
        if (col > 0)
            grid->SetCellStr(row, col, text);
    };
    put(KindStocktaking, IntegerText(record.Stocktaking));
    put(KindItemNumber, record.ItemNumber);
    put(1, record.TradeName);
    // Count 0 marks a record sold in the period; StockGridCellAttr colours the marker column by
    // it.
    put(KindCount, soldInPeriod ? QStringLiteral("0") : QStringLiteral("1"));
    put(KindStockingFee, FormatAmount(record.StockingFee));
    put(KindStockingTax, FormatAmount(record.StockingTax));
    put(KindProcessCost, FormatAmount(record.ProcessCost));
    put(KindCost, FormatAmount(record.Cost));
    put(KindStockValue, soldInPeriod ? QStringLiteral("0") : FormatAmount(record.Cost));
    put(KindStockingDay, record.StockingDay);
    put(KindSellingPrice, soldInPeriod ? FormatAmount(sale->SellingPrice) : QString());
    put(KindPaymentMoney, soldInPeriod ? FormatAmount(sale->PaymentMoney) : QString());
    put(KindSalesDay, sale ? sale->SalesDay : QString());
    put(KindGrossProfit, soldInPeriod ? FormatAmount(sale->GrossProfit) : QString());
}

namespace {

// The sum of a column's items, shown in the totals row. Summed in 64 bits:
// the totals of a long list pass the 32-bit range.
int64_t ColumnTotal(XnsGrid& grid, int col)
{
    // Cells that CellNumber refuses, such as empty ones, add nothing to the sum.
    int64_t sum = 0;
    for (int row = 2; row < grid.RowCount(); ++row) {
        int64_t value = 0;
        if (CellNumber(grid.GetCellStr(row, col), value))
            sum += value;
    }
    return sum;
}

} // namespace

void TMainForm::StockGridCellAttr(QObject*, int ARow, int ACol, TColor& BackColor, int& FontNumber, StrPosX& PosX,
                                  StrPosY& PosY, VARIANT_BOOL&, int&, int&, int&, int&, VARIANT_BOOL& ImgView,
                                  int& ImgID)
{
    XnsGrid* grid = m_ui->StockGrid;
    // Headers in row 0 are centred, except over the fixed column.
    if (ARow == 0 && ACol >= grid->FixedCols()) {
        PosX = spCenter;
        PosY = spMiddle;
        return;
    }
    // The marker column of each data row takes one colour when the count is 0 or less, meaning
    // sold in the period. It takes another when there is no sales day, and a third when the record
    // was sold outside the period. A count that does not read as a number counts as 1.
    if (ACol == 0 && ARow >= 2) {
        int64_t count = 1;
        if (!CellNumber(grid->GetCellStr(ARow, GridColOfKind(KindCount)), count))
            count = 1;
        if (count <= 0)
            BackColor = 0xFF0000;
        else if (grid->GetCellStr(ARow, GridColOfKind(KindSalesDay)).isEmpty())
            BackColor = 0x0000FF;
        else
            BackColor = 0xFF00FF;
        return;
    }
    // Number columns are right-aligned and all others left-aligned; column 0 and columns with no
    // type fall on the left.
    PosX = ColumnType(ACol) == TypeNumber ? spRight : spLeft;
    const int kind = ColumnKind(ACol);
    if (kind == KindGrossProfit && ARow >= 1) {
        // The totals cell's look is asked before its text is summed, while its
        // stored text still holds the previous paint's sum: sum it here too.
        int64_t value = 0;
        if (ARow == 1)
            value = ColumnTotal(*grid, ACol);
        else if (!CellNumber(grid->GetCellStr(ARow, ACol), value))
            value = 0;
        // A negative profit, the total included, is drawn in custom font 1, the red one.
        if (value < 0)
            FontNumber = 1;
    } else if (kind == KindStocktaking && ARow >= 2) {
        PosX = spCenter;
        // The stocktaking cell shows the ticked box for any text in it and the empty box when it
        // has none.
        ImgView = VARIANT_TRUE;
        ImgID = grid->GetCellStr(ARow, ACol).isEmpty() ? UncheckedImgID : CheckedImgID;
    }
}

void TMainForm::StockGridDispCellStr(QObject*, int ARow, int ACol, QString& DispStr)
{
    if (ARow != 1)
        return;
    // Only the totals row of the count and amount columns gets a sum; other cells show their text
    // unchanged.
    switch (ColumnKind(ACol)) {
    case KindCount:
    case KindStockingFee:
    case KindStockingTax:
    case KindProcessCost:
    case KindCost:
    case KindStockValue:
    case KindSellingPrice:
    case KindPaymentMoney:
    case KindGrossProfit:
        break;
    default:
        return;
    }
    DispStr = GroupedAmount(ColumnTotal(*m_ui->StockGrid, ACol));
    // The sum is also stored in the cell, so later reads of row 1 find the grouped total.
    m_ui->StockGrid->SetCellStr(1, ACol, DispStr);
}

void TMainForm::StockGridSort(QObject*, int Row1, int Row2, int& iSort)
{
    XnsGrid* grid = m_ui->StockGrid;
    // Keys are tried in order, and the first key that tells the rows apart decides; a positive key
    // sorts up and a negative one sorts down. When every key ties, iSort ends at 0. With no usable
    // key, iSort keeps the value it came with.
    for (const int32_t key : SortKeys) {
        if (key == 0)
            continue;
        // Widened to 64 bits so that negating INT_MIN cannot overflow.
        const int64_t col = key < 0 ? -int64_t(key) : int64_t(key);
        // A stored key that names no column of the list is ignored.
        if (col < 1 || col >= grid->ColCount() || col >= int64_t(GridColumns.size()))
            continue;
        const QString a = grid->GetCellStr(Row1, int(col));
        const QString b = grid->GetCellStr(Row2, int(col));
        int result = 0;
        const int type = ColumnType(int(col));
        // Text and date cells compare by UTF-16 code units, case included, so dates written as
        // zero-padded year/month/day sort by day.
        if (type == TypeText || type == TypeDate) {
            const int c = QStringView(a).compare(QStringView(b), Qt::CaseSensitive);
            result = c < 0 ? -1 : (c > 0 ? 1 : 0);
        } else {
            // Number cells compare by CellNumber's value, and a cell that does not read counts as
            // 0. Example: "1,200" sorts after "950".
            int64_t v1 = 0, v2 = 0;
            if (!CellNumber(a, v1))
                v1 = 0;
            if (!CellNumber(b, v2))
                v2 = 0;
            result = v1 < v2 ? -1 : (v1 > v2 ? 1 : 0);
        }
        iSort = key < 0 ? -result : result;
        if (iSort != 0)
            return;
    }
}

// ================================================================ filter, search and font size

void TMainForm::SalesAgeCBoxChange(QObject* sender)
{
    // Choosing no year also sets the month to none. InPeriod and SoldInPeriod ignore the month
    // whenever the year is -1.
    if (sender == m_ui->SalesAgeCBox && m_ui->SalesAgeCBox->ItemIndex() == 0)
        m_ui->SalesMonthCBox->SetItemIndex(0);
    RefreshStockGrid();
}

void TMainForm::SalesAgeCBoxKeyDown(QObject* sender, int& key, TShiftState)
{
    if (key != VK_RETURN)
        return;
    if (auto* w = qobject_cast<QWidget*>(sender)) {
        // Enter moves the focus on as Tab would: to the next widget in the focus chain that is a
        // visible, enabled tab stop inside this window. The key is swallowed even when no such
        // widget is found.
        QWidget* next = w->nextInFocusChain();
        while (next && next != w && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(this) ||
                                     !next->isEnabled() || !isAncestorOf(next)))
            next = next->nextInFocusChain();
        if (next && next != w)
            next->setFocus(Qt::TabFocusReason);
    }
    key = 0;
}

void TMainForm::SalesAgeCBoxMouseEnter(QObject*)
{
    // The pointer entering one period box takes the focus over from the other box, but only when
    // the other box holds it.
    if (m_ui->SalesMonthCBox->hasFocus())
        m_ui->SalesAgeCBox->setFocus(Qt::MouseFocusReason);
}

void TMainForm::SalesMonthCBoxMouseEnter(QObject*)
{
    if (m_ui->SalesAgeCBox->hasFocus())
        m_ui->SalesMonthCBox->setFocus(Qt::MouseFocusReason);
}

void TMainForm::QuickSrchEditKeyDown(QObject*, int& key, TShiftState)
{
    // Enter runs the search by refreshing the whole list, and the key is passed on unchanged.
    if (key == VK_RETURN)
        RefreshStockGrid();
}

int TMainForm::GridFontSize() const
{
    return m_gridFontSize;
}

void TMainForm::SetGridFontSize(int size)
{
    XnsGrid* grid = m_ui->StockGrid;
    m_gridFontSize = size;
    // size is in points, and 0 means the system's default height.
    const int pixels = GridFontPixels(size);
    TFont font = grid->Font();
    font.Font.setPixelSize(pixels);
    grid->SetFont(font);
    // The red font is changed in place through the returned reference.
    TFont& red = grid->GetCustomFont1();
    red.Font.setPixelSize(pixels);
    grid->InvalidateGrid();
    // Rows are 5 pixels taller than the font.
    grid->SetDefaultRowHeight(pixels + 5);
    // The size is stored on every call, the call made at start included.
    WriteSetting(QStringLiteral("FONTSIZE"), QString::asprintf("%i", size));
}

void TMainForm::DispUpBtnClick()
{
    const int s = GridFontSize();
    // Steps up one point at a time to 18. A size above 18 drops straight to 18, and a stored 0
    // becomes 1.
    SetGridFontSize(s < 18 ? s + 1 : 18);
}

void TMainForm::DispDownBtnClick()
{
    const int s = GridFontSize();
    // Steps down one point at a time to 5. A size below 5, 0 included, goes up to 5.
    SetGridFontSize(s > 5 ? s - 1 : 5);
}

// ================================================================ sort settings and version box

void TMainForm::SortStockBtnClick()
{
    // Nothing happens when the sort dialog does not exist or is not closed with OK.
    if (!ChangeRowSetForm || ChangeRowSetForm->showModal() != mrOk)
        return;
    for (size_t k = 0; k < SortKeys.size(); ++k)
        SortKeys[k] = ChangeRowSetForm->Keys[k];
    XnsGrid* grid = m_ui->StockGrid;
    // The data rows are sorted at once with the new keys, and then the keys are saved.
    grid->SortRows(2, grid->RowCount() - 1);
    SaveSortKeys();
}

void TMainForm::VerInfBtnClick()
{
    if (AboutBox)
        AboutBox->showModal();
}

// ================================================================ selection routines

QString TMainForm::GetSelectedItemNumber()
{
    // Gives an empty string while the warning panel stands in for the list; otherwise gives the
    // item number in the top row of the selection.
    if (!IsListShown())
        return QString();
    XnsGrid* grid = m_ui->StockGrid;
    return grid->GetCellStr(grid->Selection().Top, GridColOfKind(KindItemNumber));
}

QString TMainForm::MoveSelection(int delta)
{
    XnsGrid* grid = m_ui->StockGrid;
    // Computed in 64 bits so that a large delta cannot overflow. A target outside the data rows 2
    // to RowCount - 1 keeps the current row, so stepping past either end stays put.
    const int64_t row = int64_t(grid->Row()) + delta;
    grid->SetRow(row > 1 && row < grid->RowCount() ? int(row) : grid->Row());
    return GetSelectedItemNumber();
}

void TMainForm::RefreshSelectedRow()
{
    StockRecord record;
    // The record is read again by item number; when no record is found, the row is left as it was.
    if (FindStock(record, GetSelectedItemNumber()))
        SetStockRow(m_ui->StockGrid->Row(), record);
}

void RefreshMainFormSelectedRow()
{
    // Does nothing when there is no main form.
    if (MainForm)
        MainForm->RefreshSelectedRow();
}
