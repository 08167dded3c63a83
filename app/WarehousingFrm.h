#pragma once

#include <QPalette>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QMenu;

#include "app/StockPhoto.h"
#include "app/UpDown.h"
#include "data/QuorviDef.h"
#include "platform/ui/StyledForm.h"
#include "ui_WarehousingFrm.h"

enum TWarehousingMode { wmView = 0, wmReceive = 1, wmShip = 2, wmChange = 3 };

// How the record dialog reaches the main list. Unset, it is the main window's
// list (MainForm; with none, the selection is empty and nothing is refreshed).
struct MainListLink {
    // Moves the main list's selection by `delta` rows (kept inside the data
    // rows) and answers the selected row's item number ("" when none).
    std::function<QString(int delta)> MoveSelection;
    // Rebuilds the main list's selected row from the stores.
    std::function<void()> RefreshSelectedRow;
    // Saves the four data sets after a change committed in place from the
    // view (the main window's saving command).
    std::function<void()> SaveDataSets;
};

// The dialogs the record dialog opens besides the several-units dialog: the
// date picker (with the date input as its target) and the photo viewer.
// Unset, they are the program's CalendarForm and ImageForm (when created).
struct PeerFormLink {
    std::function<void(TDateEdit* target)> ShowCalendar;
    std::function<void(const QImage& picture)> ShowImage;
};

// The stock record dialog: shows one stock record with its sale and is where
// the user receives (入庫), changes (在庫変更) and ships (出庫) an item. One
// instance lives for the whole run; every close returns it to one reset state.
class TWarehousingForm : public StyledForm, public Ui::WarehousingClient {
    Q_OBJECT

public:
    explicit TWarehousingForm(QWidget* parent = nullptr);
    ~TWarehousingForm() override;

    // Entry operations of the main window's commands.
    void ShowRecord(const QString& itemNumber);
    void ReceiveNew(std::vector<StockRecord>& records);
    void ChangeRecord(const QString& itemNumber);
    bool ShipRecord(const QString& itemNumber);

    bool LoadRecord(const QString& itemNumber);

    void SetControlReadOnly(QWidget* control);
    void SetControlEditable(QWidget* control, bool clear);
    void ResetAllControls();
    bool SetShipmentPanelVisible(bool visible);

    MainListLink MainList;
    PeerFormLink PeerForms;

    // Pop-up menus: the product-name history's and the photo's.
    QMenu* UtiPopupMenu = nullptr;
    QAction* UDelMenu = nullptr;
    QAction* UCancelMenu = nullptr;
    QMenu* PhotoPopupMenu = nullptr;
    QAction* ClipCopyMenu = nullptr;
    QAction* GrpSaveFileMenu = nullptr;

    // Members of the dialog.
    int32_t FullHeight = 0;
    std::vector<StockRecord> NewRecords;
    TWarehousingMode Mode = wmView;
    bool ForcedChange = false;
    QString ShipItemNumber;
    QWidget* HistoryEdit = nullptr;
    QString HistoryText;
    int32_t StockQuantity = NOVALUE_LONG;
    int32_t PurchaseQuantity = NOVALUE_LONG;
    int32_t ShippedQuantity = NOVALUE_LONG;
    bool Browsing = false;

    // The photo on screen (empty: "画像未設定").
    const StockPhoto& Photo() const { return m_photo; }
    void SetPhoto(const StockPhoto& photo);
    void ClearPhoto();
    // The record's photo name whose file could not be read ("" when none):
    // it is stored again unchanged until a photo command replaces or removes it.
    const QString& UnreadablePhotoName() const { return m_unreadablePhotoName; }

    // Handlers, public so that the main window and tests can reach them as
    // the buttons do.
    void CancelBtnClick();
    void ChgStockBtnClick();
    void WarehousingManagementBtnClick(QObject* sender);
    void WarehousingNumBtnClick();
    void ShipmentManagementBtnClick();
    void CompulsoryChgBtnClick();
    void MoveRefBtnClick(QObject* sender);
    void PhotographIntakeBtnClick();
    void PhotographPasteBtnClick();
    void PhotographDeleteBtnClick();
    void PhotoActualSizeBtnClick();
    void ImageCopyMenuClick();
    void GrpSaveFileMenuClick();
    void UDelMenuClick();
    void TradeNameEditMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PhotoImageMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ProductsMemoKeyPress(QChar& key);
    void StockingDayBtnClick();
    void SalesDayBtnClick();
    void DateUpDownChangingEx(QObject* sender, bool& allowChange, int newValue, TUpDownDirection direction);
    void SalesDayUpDownChangingEx(QObject* sender, bool& allowChange, int newValue, TUpDownDirection direction);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void SetupInputs();
    void BuildPopupMenus();
    void ProductsMemoEnter();
    void ProductsMemoExit();
    bool ProductsMemoKeyDown(int key);
    void FillTradeNameHistory();
    void OpenCalendar(TDateEdit* edit);
    void BindEvents();
    QList<QWidget*> Components() const;

    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void SpKeyDown(QObject* sender, int& key, TShiftState shift);
    void EditKeyDown(QObject* sender, int& key, TShiftState shift);

    // Change rules between the amount inputs.
    void StockingFeeEditChange(QObject* sender);
    void CostEditChange();
    void MoneyRelatedShipmentEditChange();
    void GrossProfitEditChange();

    void ApplyClientHeight(int height);
    void PlaceCommandPanel();
    QString MainListSelection(int delta);
    void RefreshMainListRow();
    void SaveMainListDataSets();
    bool CheckDate(TDateEdit* edit, const QString& emptyMessage, const QString& invalidMessage);
    bool WritePhoto(const QString& itemNumber, QString& photoName);
    void KeepUnreadablePhoto(const QString& photoName);
    void ShowPhotoLabel(const QString& text);
    void StepDay(TDateEdit* edit, TUpDownDirection direction);

    // Shared by the dialog's source files.
    static const QString DayFormat;
    static void SetWidgetColor(QWidget* w, QPalette::ColorRole role, TColor color);

    StockPhoto m_photo;
    QString m_unreadablePhotoName;
    // The item number that LoadRecord last loaded.
    QString m_loadedItemNumber;
    // The purchase cost that the purchase tax was last derived from.
    int32_t m_taxBaseFee = NOVALUE_LONG;
};

// The one instance, created at start-up.
extern TWarehousingForm* WarehousingForm;
