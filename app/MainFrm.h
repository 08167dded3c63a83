#pragma once

// The main window: the stock list with its period filter, quick search,
// clock and command buttons. Its first display loads the data sets and
// builds the list; the record dialog works on the list through the
// selection routines below.

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

#include "controls/XnsGrid.h"
#include "data/QuorviDef.h"
#include "platform/ui/StyledForm.h"

class QLabel;
class QMenu;
class QTimer;
class QWidget;
struct TColorMap;

namespace Ui {
class TMainForm;
}

// The conditions of the list, read from the title bar.
struct StockFilter {
    int Year = -1;  // -1: 指定無
    int Month = -1; // -1: 指定無
    QString SearchText;
};

class TMainForm : public StyledForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // ----- selection routines (commands and the record dialog)
    // The selected row's item number; empty while the list is hidden.
    QString GetSelectedItemNumber();
    // Moves the current row by delta when the new row is an item row (greater
    // than 1, less than the row count); answers GetSelectedItemNumber.
    QString MoveSelection(int delta);
    // Rewrites the current row from the stock store (nothing when the item is
    // no longer stored).
    void RefreshSelectedRow();

    // ----- the stock list
    void FillPeriodCombos();
    void GetFilterConditions(StockFilter& filter);
    void RefreshStockGrid();
    void SetStockRow(int row, const StockRecord& record);
    void SetGridFontSize(int size);
    // The grid's font size in points.
    int GridFontSize() const;
    // Whether the list is shown (it is hidden while nothing is listed).
    bool IsListShown() const;

    // ----- start-up
    void SetupGridColumns();
    void ShowActiveTitleColors();
    void ShowInactiveTitleColors();
    bool IsTitleActive() const { return TitleActive; }
    // The activation timer's step: with the application active, the title
    // colours follow whether activeForm is this window.
    void FollowActivation(bool applicationActive, QWidget* activeForm);

    // The parts of the window (named as in the form).
    Ui::TMainForm* ui() const { return m_ui.get(); }
    XnsGrid* stockGrid() const;
    QTimer* clockTimer() const { return ClockTimer; }
    QTimer* formActiveTimer() const { return FormActiveTimer; }
    const std::vector<ColumnDesc>& gridColumns() const { return GridColumns; }
    int checkedImgID() const { return CheckedImgID; }
    int uncheckedImgID() const { return UncheckedImgID; }

    // ----- handlers
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormActivate(QObject* sender);
    void FormDeactivate(QObject* sender);
    void FormClose(QObject* sender, TCloseAction& action);
    void ClockTimerTimer();
    void FormActiveTimerTimer();
    void AppActivate();
    void AppDeactivate();

    void StockGridCellAttr(QObject* sender, int ARow, int ACol, TColor& BackColor, int& FontNumber, StrPosX& PosX,
                           StrPosY& PosY, VARIANT_BOOL& CellMerge, int& cmLeft, int& cmRight, int& cmTop,
                           int& cmBottom, VARIANT_BOOL& ImgView, int& ImgID);
    void StockGridDispCellStr(QObject* sender, int ARow, int ACol, QString& DispStr);
    void StockGridSort(QObject* sender, int Row1, int Row2, int& iSort);

    void SalesAgeCBoxChange(QObject* sender);
    void SalesAgeCBoxKeyDown(QObject* sender, int& key, TShiftState shift);
    void SalesAgeCBoxMouseEnter(QObject* sender);
    void SalesMonthCBoxMouseEnter(QObject* sender);
    void QuickSrchEditKeyDown(QObject* sender, int& key, TShiftState shift);
    void DispUpBtnClick();
    void DispDownBtnClick();
    void SortStockBtnClick();
    void VerInfBtnClick();

    // ----- commands (MainFrmCommands.cpp)
    void LookStocBtnClick();
    void StockGridDblClick(QObject* sender);
    void WarehousingBtnClick();
    void ChangeStockBtnClick();
    void DeleteStockBtnClick();
    void ShipmentBtnClick();
    void ShipmentCancelBtnClick();
    void SaveBtnClick();
    void EndSysBtnClick();
    void CloseMenuClick();
    void StockGridClick(QObject* sender);
    void StockGridKeyDown(QObject* sender, int& key, TShiftState shift);
    void FormKeyDown(QObject* sender, int& key, TShiftState shift);
    void StockGridCopyMenuClick();
    void CSVMenuClick();
    void HelpBtnClick();
    void HalvaneMenuClick();
    void MRVFreewareEditionMenuClick();
    void AutoFitColumns();
    // Print and PDF, shared by the actions StockListPrintMenu and
    // StockListPDFMenu: the sender decides.
    void StockListPrintMenuClick(QObject* sender);

    // The text lines of the CSV export (without line ends).
    QStringList StockCsvLines();
    // Saves the four data sets and reports the ones that could not be written.
    void SaveAll();
    // Writes what a close writes, without a question and without a message:
    // for the ends of a run that nobody may be there to answer.
    void WriteChangesWithoutAsking();
    // The cell under the mouse pointer (-1, -1 when it is outside the grid).
    void PointerCell(int& col, int& row) const;
    QMenu* popupMenu() const { return PopupMenu; }

    // The two stocktaking mark pictures (0 empty, 1 set).
    static QImage StocktakingImage(int index);

private:
    void LoadDataSets();
    bool SaveAllAtClose();
    void RemoveUntouchedWorkingCopies();
    // Which of the data sets read at start a save writes: all of them (the
    // saving commands) or those changed since their last load or save (closing).
    enum class SaveScope { All, Changed };
    // Saves the data sets that were read at start; answers the paths that
    // could not be written, and those of unread data sets that hold changes.
    QStringList SaveDataSets(SaveScope scope);
    void ConnectCommands();
    void ApplyTitleColors(bool active);
    int GridColOfKind(int kind) const;
    int ColumnKind(int col) const;
    int ColumnType(int col) const;
    void ApplyStoredColumnWidths();
    void AddStocktakingImages();
    void ApplyStoredFontSize();
    void SetListVisible(bool visible);
    // Writes a row's cells from a record and its sale (null: none), for the
    // period of the filter; repaints nothing.
    void FillStockRow(int row, const StockRecord& record, const SalesRecord* sale, const StockFilter& filter);
    void ConnectHandlers();
    void BuildMenus();
    void BuildStatusBar();
    void SetupTitleBarContent();
    void SetupControls();

    std::unique_ptr<Ui::TMainForm> m_ui;
    std::unique_ptr<TColorMap> StandardColorMap;
    QTimer* ClockTimer = nullptr;
    QTimer* FormActiveTimer = nullptr;
    std::vector<ColumnDesc> GridColumns;
    int CheckedImgID = 0;
    int UncheckedImgID = 0;
    bool TitleActive = false;
    bool m_appActivationHooked = false;
    int m_gridFontSize = 9;
    QMenu* PopupMenu = nullptr;
    // Set by a left mouse press in the grid, taken by the click that follows.
    bool m_gridMousePressed = false;
};

// Set once by the program entry; valid for the whole run.
extern TMainForm* MainForm;

// Whether the main window's first display has run the loading sequence.
extern bool StartupDone;

// The program's name in its captions and message boxes.
extern const QString ProductTitle;

// Rewrites the main window's selected row from the stock store (the record
// dialog calls it after a change).
void RefreshMainFormSelectedRow();

// The number a cell text stands for: commas skipped, a "-" only as the first
// character, digits otherwise; false for an empty text, one longer than 32
// characters or one with any other character.
bool CellNumber(const QString& text, int64_t& value);

// Whether a record passes the period of the filter (year/month -1: 指定無):
// bought by the end of the period and not sold before its start.
bool InPeriod(const StockRecord& record, const SalesRecord* sale, int year, int month);
// Whether the sale counts as made in the period.
bool SoldInPeriod(const SalesRecord& sale, int year, int month);
