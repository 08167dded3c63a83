// The main window's commands: the stock commands through the record dialog,
// saving, the stocktaking mark, the list's copy and CSV export, help and the
// maker's web pages, and the window's key handling.

#include "app/MainFrm.h"

#include "ui_MainFrm.h"

#include "app/WarehousingFrm.h"
#include "controls/ActionMainMenuBar2.h"
#include "controls/Actionmainmenubarhelper.h"
#include "controls/BitBtn2.h"
#include "controls/Mrvwindowdef.h"
#include "controls/TBaseEdit.h"
#include "platform/text/Cp932.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/WindowSystemPlace.h"
#include "report/StockListQRListForm.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSaveFile>

namespace {

constexpr int KindItemNumber = 0;
constexpr int KindStocktaking = 20;

// The store holds at most this many records before a receive is refused.
constexpr int StockRecordLimit = 751;

const QString HalvaneHomePage = QStringLiteral("https://www.halvane.jp/");
const QString MirevoSupportPage = QStringLiteral("https://www.halvane.jp/mirevo/");

QAction* actionNamed(const QObject* owner, const char* name)
{
    return owner->findChild<QAction*>(QString::fromLatin1(name));
}

// One CSV field: the text between double quotes, a double quote inside it
// doubled so that spreadsheets read the field as one.
QString QuotedField(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

void TMainForm::ConnectCommands()
{
    auto onAction = [this](const char* name, auto handler) {
        if (QAction* action = actionNamed(this, name))
            connect(action, &QAction::triggered, this, handler);
    };
    onAction("SaveMenu", [this] { SaveBtnClick(); });
    onAction("CSVMenu", [this] { CSVMenuClick(); });
    for (const char* name : {"StockListPrintMenu", "StockListPDFMenu"}) {
        if (QAction* action = actionNamed(this, name))
            connect(action, &QAction::triggered, this, [this, action] { StockListPrintMenuClick(action); });
    }
    onAction("EndMenu", [this] { EndSysBtnClick(); });
    onAction("LookStocMainMenu", [this] { LookStocBtnClick(); });
    onAction("WarehousingMainMenu", [this] { WarehousingBtnClick(); });
    onAction("ChangeStockMainMenu", [this] { ChangeStockBtnClick(); });
    onAction("DeleteStockMainMenu", [this] { DeleteStockBtnClick(); });
    onAction("ShipmentMainMenu1", [this] { ShipmentBtnClick(); });
    onAction("ShipmentCancelMainMenu", [this] { ShipmentCancelBtnClick(); });
    onAction("HelpMenu", [this] { HelpBtnClick(); });
    onAction("HalvaneMenu", [this] { HalvaneMenuClick(); });
    onAction("MRVFreewareEditionMenu", [this] { MRVFreewareEditionMenuClick(); });

    onAction("LookStocPopupMenu", [this] { StockGridDblClick(PopupMenu); });
    onAction("WarehousingPopupMenu", [this] { WarehousingBtnClick(); });
    onAction("DeleteStockPopupMenu", [this] { DeleteStockBtnClick(); });
    onAction("ChangeStockPopupMenu", [this] { ChangeStockBtnClick(); });
    onAction("ShipmentPopupMenu", [this] { ShipmentBtnClick(); });
    onAction("ShipmentCancelPopupMenu", [this] { ShipmentCancelBtnClick(); });
    onAction("StockGridCopyMenu", [this] { StockGridCopyMenuClick(); });

    // The pop-up's pictures: view, receive, ship and copy.
    const std::pair<const char*, QImage> pictures[] = {
        {"LookStocPopupMenu", m_ui->LookStocBtn->GetBitmap()},
        {"WarehousingPopupMenu", m_ui->WarehousingBtn->GetBitmap()},
        {"ShipmentPopupMenu", m_ui->ShipmentBtn->GetBitmap()},
        {"StockGridCopyMenu", m_ui->SaveBtn->GetBitmap()},
    };
    for (const auto& [name, picture] : pictures)
        if (QAction* action = actionNamed(this, name); action && !picture.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(picture)));

    struct ButtonCommand {
        TBitBtn2* button;
        void (TMainForm::*handler)();
    };
    const ButtonCommand buttons[] = {
        {m_ui->LookStocBtn, &TMainForm::LookStocBtnClick},
        {m_ui->WarehousingBtn, &TMainForm::WarehousingBtnClick},
        {m_ui->ChangeStockBtn, &TMainForm::ChangeStockBtnClick},
        {m_ui->DeleteStockBtn, &TMainForm::DeleteStockBtnClick},
        {m_ui->ShipmentBtn, &TMainForm::ShipmentBtnClick},
        {m_ui->ShipmentCancelBtn, &TMainForm::ShipmentCancelBtnClick},
        {m_ui->SaveBtn, &TMainForm::SaveBtnClick},
        {m_ui->EndSysBtn, &TMainForm::EndSysBtnClick},
    };
    for (const ButtonCommand& b : buttons)
        connect(b.button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });

    XnsGrid* grid = m_ui->StockGrid;
    grid->OnClick = [this](QObject* s) { StockGridClick(s); };
    grid->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState shift, int, int) {
        m_gridMousePressed = button == mbLeft && !(shift & ssDouble);
    };
    // The grid reports a mouse click before the release handler runs; a press
    // that selected no cell (header, column border, status strip) must not
    // leave a click pending for the next key or wheel move.
    grid->OnMouseUp = [this](QObject*, TMouseButton, TShiftState, int, int) { m_gridMousePressed = false; };
    grid->OnDblClick = [this](QObject* s) { StockGridDblClick(s); };
    grid->OnKeyDown = [this](QObject* s, int& key, TShiftState shift) { StockGridKeyDown(s, key, shift); };
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { PopupMenu->popup(grid->viewport()->mapToGlobal(at)); });
    OnKeyDown = [this](QObject* s, int& key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

// ================================================================ saving

void TMainForm::SaveAll()
{
    const QStringList failed = SaveDataSets(SaveScope::All);
    if (!failed.isEmpty())
        MsgBoxError(u"データファイル[%s]の保存に失敗しました。", failed.join(u'\n'));
}

void TMainForm::SaveBtnClick()
{
    SaveAll();
}

// ================================================================ the stock commands

void TMainForm::LookStocBtnClick()
{
    const QString itemNumber = GetSelectedItemNumber();
    if (itemNumber.isEmpty() || !WarehousingForm)
        return;
    WarehousingForm->ShowRecord(itemNumber);
}

void TMainForm::PointerCell(int& col, int& row) const
{
    XnsGrid* grid = m_ui->StockGrid;
    // Measured from where the window truly stands: just after the window
    // manager has framed a window, Qt may still believe it sits at (0, 0),
    // and a click on a stocktaking box would then miss its cell.
    const QPoint inWindow = QCursor::pos() - trueFramePosition(window());
    const QPoint at = grid->viewport()->mapFrom(window(), inWindow);
    col = -1;
    row = -1;
    if (!grid->viewport()->rect().contains(at))
        return;
    grid->MouseToCell(at.x(), at.y(), col, row);
}

// A double-click on a stocktaking mark only toggles the mark; Enter and the
// pop-up item take the same test with wherever the pointer rests.
void TMainForm::StockGridDblClick(QObject*)
{
    int col = -1, row = -1;
    PointerCell(col, row);
    if (col >= 0 && col == GridColOfKind(KindStocktaking))
        return;
    LookStocBtnClick();
}

void TMainForm::WarehousingBtnClick()
{
    if (GetStockRecordCount() >= StockRecordLimit) {
        MsgBoxError(u"格納データ数の上限に達しました。\nこれ以上在庫データを追加する事は出来ません");
        return;
    }
    if (!WarehousingForm)
        return;
    std::vector<StockRecord> added;
    WarehousingForm->ReceiveNew(added);
    if (added.empty())
        return;
    // The new rows are appended as they are; the filter, the search and the
    // sort keys apply to them at the next rebuild of the list.
    XnsGrid* grid = m_ui->StockGrid;
    const int first = IsListShown() ? grid->RowCount() : 2;
    grid->SetRowCount(first + int(added.size()));
    for (size_t i = 0; i < added.size(); ++i)
        SetStockRow(first + int(i), added[i]);
    SetListVisible(true);
    grid->SetRow(first);
    grid->InvalidateGrid();
    SaveAll();
}

void TMainForm::ChangeStockBtnClick()
{
    const QString itemNumber = GetSelectedItemNumber();
    if (itemNumber.isEmpty() || !WarehousingForm)
        return;
    WarehousingForm->ChangeRecord(itemNumber);
    RefreshStockGrid();
    SaveAll();
}

void TMainForm::DeleteStockBtnClick()
{
    const QString itemNumber = GetSelectedItemNumber();
    if (itemNumber.isEmpty())
        return;
    StockRecord record;
    FindStock(record, itemNumber);
    SalesRecord sale;
    const bool sold = FindSales(itemNumber, sale);
    if (MsgBoxYesNo(u"在庫[品番：%s][商品名：%s]を削除してもよろしいですか", itemNumber, record.TradeName) != 0)
        return;
    if (sold && MsgBoxYesNo(u"在庫[品番：%s]は出庫済みですが、本当に削除してもよろしいですか", itemNumber) != 0)
        return;
    // The photo file stays: units received together share it.
    DeleteStock(itemNumber);
    if (sold)
        DeleteSales(itemNumber);
    RefreshStockGrid();
    SaveAll();
}

void TMainForm::ShipmentBtnClick()
{
    const QString itemNumber = GetSelectedItemNumber();
    if (itemNumber.isEmpty() || !WarehousingForm)
        return;
    if (WarehousingForm->ShipRecord(itemNumber)) {
        StockRecord record;
        if (FindStock(record, itemNumber))
            SetStockRow(m_ui->StockGrid->Row(), record);
    }
    SaveAll();
}

void TMainForm::ShipmentCancelBtnClick()
{
    const QString itemNumber = GetSelectedItemNumber();
    if (itemNumber.isEmpty())
        return;
    SalesRecord sale;
    if (!FindSales(itemNumber, sale))
        return;
    const QString price = FormatAmount(sale.SellingPrice);
    if (MsgBoxYesNo(u"在庫[品番：%s]の出庫情報\n[販売価格:%s円 販売日:%s]を削除してもよろしいですか", itemNumber,
                    price, sale.SalesDay) != 0)
        return;
    DeleteSales(itemNumber);
    RefreshStockGrid();
    SaveAll();
}

void TMainForm::EndSysBtnClick()
{
    close();
}

void TMainForm::CloseMenuClick()
{
    close();
}

// ================================================================ the grid

// A click on a stocktaking cell toggles the item's mark in the store; the
// data files get it with the next saving (or at close). The grid also reports
// a click when its current row moves by key or by the program (browsing in
// the record dialog); those never toggle a mark, wherever the pointer rests.
void TMainForm::StockGridClick(QObject*)
{
    const bool byMouse = m_gridMousePressed;
    m_gridMousePressed = false;
    if (!byMouse)
        return;
    int col = -1, row = -1;
    PointerCell(col, row);
    if (row < 2 || col < 0 || col != GridColOfKind(KindStocktaking))
        return;
    StockRecord record;
    if (!FindStock(record, GetSelectedItemNumber()))
        return;
    const bool marked = record.Stocktaking != NOVALUE_LONG;
    record.Stocktaking = marked ? NOVALUE_LONG : 1;
    UpdateStock(record);
    m_ui->StockGrid->SetCellStr(row, col, marked ? QString() : QStringLiteral("1"));
    m_ui->StockGrid->InvalidateGrid();
}

void TMainForm::StockGridKeyDown(QObject* sender, int& key, TShiftState)
{
    if (key == VK_DELETE) {
        key = 0;
        DeleteStockBtnClick();
    } else if (key == VK_RETURN) {
        key = 0;
        StockGridDblClick(sender);
    }
}

void TMainForm::FormKeyDown(QObject*, int& key, TShiftState shift)
{
    // Alt+F4 does not close the main window (where the key reaches it).
    if ((shift & ssAlt) && key == VK_F4) {
        key = 0;
        return;
    }
    PostMenuAccelerator(m_ui->ActionMainMenuBar, key, shift);
}

void TMainForm::StockGridCopyMenuClick()
{
    if (!IsListShown())
        return;
    XnsGrid* grid = m_ui->StockGrid;
    grid->CopyToClipboard(1, grid->ColCount() - 1, 0, grid->RowCount() - 1);
}

void TMainForm::AutoFitColumns()
{
    XnsGrid* grid = m_ui->StockGrid;
    for (int col = 1; col < grid->ColCount(); ++col)
        grid->AutoColWidth(col);
}

// ================================================================ CSV export

QStringList TMainForm::StockCsvLines()
{
    XnsGrid* grid = m_ui->StockGrid;
    QString header = QStringLiteral("棚卸");
    for (int col = 2; col < grid->ColCount(); ++col)
        header += QLatin1Char(',') + grid->GetCellText(col, 0);
    QStringList lines{header};
    if (!IsListShown())
        return lines;
    for (int row = 2; row < grid->RowCount(); ++row) {
        QStringList fields;
        for (int col = 1; col < grid->ColCount(); ++col)
            fields << QuotedField(grid->GetCellText(col, row));
        lines << fields.join(QLatin1Char(','));
    }
    return lines;
}

// The file is written whole to a temporary file beside it and then put in its
// place, so that a failed export leaves a file the user chose to overwrite as
// it was.
void TMainForm::CSVMenuClick()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("CSVファイル(*.csv)|*.csv");
    request.defaultExt = QStringLiteral(".csv");
    const QString path = fileDialogs().saveFileName(this, request);
    if (path.isEmpty())
        return;
    const auto failed = [&path] {
        MsgBoxError(u"CSVファイル[%s]のオープンに失敗しました。正しくないパスかアクセス権が存在しない可能性があります。",
                    path);
    };
    QSaveFile file(path);
    // Where no file can be made beside the target (a folder the user may not
    // write to), the target itself is written, as long as it may be.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        failed();
        return;
    }
    QByteArray bytes;
    for (const QString& line : StockCsvLines()) {
        const std::string encoded = utf16ToCp932(std::u16string_view(
            reinterpret_cast<const char16_t*>(line.utf16()), size_t(line.size())));
        bytes.append(encoded.data(), qsizetype(encoded.size()));
        bytes.append("\r\n", 2);
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        failed();
        return;
    }
    MsgBoxInfo(u"在庫情報のCSVファイルへの出力が完了しました。エクセル等で読込んで使用してください。");
}

// ================================================================ help and web pages

void TMainForm::HelpBtnClick()
{
    const QString path = GetExeDir() + QStringLiteral("/QUORVI.CHM");
    if (!shellOpen(path))
        MsgBoxError(u"ヘルプファイル[%s]のオープンに失敗しました。", path);
}

// The pages open in the user's browser; a failed start is not reported.
void TMainForm::HalvaneMenuClick()
{
    shellOpen(HalvaneHomePage);
}

void TMainForm::MRVFreewareEditionMenuClick()
{
    shellOpen(MirevoSupportPage);
}

void TMainForm::StockListPrintMenuClick(QObject* sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name == QLatin1String("StockListPrintMenu"))
        PrintStockList(this, m_ui->StockGrid);
    else if (name == QLatin1String("StockListPDFMenu"))
        SaveStockListPDF(this, m_ui->StockGrid);
}
