#pragma once

#include <QEvent>
#include <QPointer>
#include <cstdint>

#include "controls/OwnEditBase.h"

// The window-message hooks of the program's own edits: every event of the
// control reaches OnWndProc first and OnWndMsg second (with the event type as
// the message number; Qt events carry no message parameters, so both are 0).
using TWndProcEvent = HandlerSlot<void(QObject* sender, QEvent& message)>;
using TWndMsgEvent = HandlerSlot<void(QObject* sender, uint32_t msg, int32_t wParam, int32_t lParam)>;

#include <QFont>
#include <QList>
#include <QListWidget>
#include <QString>

class QTimer;
class XnsSrchItemEdit;

// A list of strings, each with an object (the class library's string list).
class TStringList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    const QString& Strings(int i) const { return m_items.at(i).text; }
    QObject* Objects(int i) const { return m_items.at(i).object; }
    void Add(const QString& s) { AddObject(s, nullptr); }
    void AddObject(const QString& s, QObject* object) { m_items.append({s, object}); }
    void Clear() { m_items.clear(); }
    // The index of the first string equal to s ignoring case, or -1.
    int IndexOf(const QString& s) const;
    void Assign(const TStringList& other) { m_items = other.m_items; }

private:
    struct Item {
        QString text;
        QObject* object = nullptr;
    };
    QList<Item> m_items;
};

using TExtractItemEvent =
    HandlerSlot<void(QObject* sender, const QString& editText, const QString& checkText, bool& extract)>;
using TSetEditTextFromListEvent = HandlerSlot<void(QObject* sender, QString& settingText)>;
using TSetEditObjectFromListEvent = HandlerSlot<void(QObject* sender, QString& settingText, QObject* object)>;

// The list box of the shared candidate window: fixed 16-pixel rows drawn by
// the edit that filled it; it never takes the keyboard focus.
class SrchListBox : public QListWidget {
    Q_OBJECT

public:
    explicit SrchListBox(QWidget* parent);

    static constexpr int RowHeight = 16;

    int ItemIndex() const { return currentRow(); }
    // Out of range selects nothing (-1).
    void SetItemIndex(int index);
    int TopIndex() const;
    int Count() const { return count(); }
    QString RowText(int i) const { return item(i)->text(); }
    QObject* RowObject(int i) const;
    void AddObject(const QString& s, QObject* object);
    void SortRows();
    // A key as the list box handles it (ListKeyDown first).
    void KeyDown(int key);

    XnsSrchItemEdit* Owner = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
};

// The program's one-line text box with a candidate list: on request (a key,
// the drop button, a click, or a text change with UpdateListAtChange) the
// shared borderless list window opens under the box after 400 ms and offers
// the Items that begin with the typed text.
class XnsSrchItemEdit : public OwnEditBase {
    Q_OBJECT

public:
    explicit XnsSrchItemEdit(QWidget* parent = nullptr);
    ~XnsSrchItemEdit() override;

    void SetAlignment(TAlignment value);
    TStringList& Items() { return m_items; }
    void SetItems(const TStringList& value) { m_items.Assign(value); }
    QFont& ListFont() { return m_listFont; }
    void SetListFont(const QFont& value) { m_listFont = value; }
    void SetListFontName(const QString& family) { m_listFont.setFamily(family); }
    void SetListFontSize(int points) { m_listFont.setPixelSize(PointsToPixels(points)); }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value) { m_sorted = value; }
    bool Extract() const { return m_extract; }
    void SetExtract(bool value) { m_extract = value; }
    int MaxDispItems() const { return m_maxDispItems; }
    void SetMaxDispItems(int value) { m_maxDispItems = value; }
    TColor ListColor() const { return m_listColor; }
    void SetListColor(TColor value) { m_listColor = value; }
    TColor SelectListColor() const { return m_selectListColor; }
    void SetSelectListColor(TColor value) { m_selectListColor = value; }
    TColor ListFontColor() const { return m_listFontColor; }
    void SetListFontColor(TColor value) { m_listFontColor = value; }
    TColor SelectListFontColor() const { return m_selectListFontColor; }
    void SetSelectListFontColor(TColor value) { m_selectListFontColor = value; }
    QString GetText() const { return text(); }
    void SetText(const QString& value);
    bool ShowList() const { return m_showList; }
    void SetShowList(bool value) { m_showList = value; update(); }
    bool ListShowing() const { return GetListShowing(); }
    QObject* RefPopup() const { return m_refPopup; }
    void SetRefPopup(QObject* value) { m_refPopup = value; }
    int ItemIndex() const { return GetItemIndex(); }
    int GetItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int value);
    QString Selection() const { return GetSelection(); }
    QString GetSelection() const;
    bool ButtonDisp() const { return m_buttonDisp; }
    void SetButtonDisp(bool value);
    bool ButtonUse() const { return m_buttonUse; }
    void SetButtonUse(bool value);
    int ButtonWidth() const { return m_button->width(); }
    void SetButtonWidth(int value);
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle value) { m_style = value; }
    virtual void SetReadOnly(bool value);
    void SetLayout(TTextLayout value);
    bool BlockReturnKey() const { return m_blockReturnKey; }
    void SetBlockReturnKey(bool value) { m_blockReturnKey = value; }
    bool UpdateListAtChange() const { return m_updateListAtChange; }
    void SetUpdateListAtChange(bool value) { m_updateListAtChange = value; }

    void StartSearch(bool force);
    static void HideList();
    static bool GetListShowing();
    void AddItem(const QString& s);
    static QWidget* GetListForm() { return SrchListForm.FListForm; }
    static SrchListBox* GetListBox() { return SrchListForm.FListBox; }
    // The search delay's timer function (also how tests run a pending search).
    void DoSearchTimer();
    bool SearchPending() const;
    EditSideButton* DropButton() const { return m_button; }
    GdiRect FmtRect() const { return EditRect(); }
    TColor GetBackColor() const override;
    void AdjustTextRect();

    TExtractItemEvent OnExtractItem;
    TSetEditTextFromListEvent OnSetEditTextFromList;
    TSetEditObjectFromListEvent OnSetEditObjectFromList;
    TSetEditObjectFromListEvent OnAfterEditTextFromList;
    TWndProcEvent OnWndProc;
    TWndMsgEvent OnWndMsg;

    // The list box's handlers, bound to the edit that filled the list.
    void ListMouseMove(TShiftState shift, int x, int y);
    void ListMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void ListKeyPress(QChar& key);
    void ListKeyDown(int& key, TShiftState shift);
    void ListEnter();
    void ListDrawItem(QPainter& painter, int index, const QRect& rect, bool selected);
    void SelectFromList();

protected:
    void Change() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(int& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMPaste() override;
    void WndProc(QEvent* e) override;
    TColor BorderPenColor() const override;
    void PaintUnfocused(GdiCanvas& canvas) override;
    void Resized() override;
    void FontChanged() override { AdjustTextRect(); }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    static void AcquireListForm();
    static void ReleaseListForm();
    static void AttachListTo(QWidget* topLevel);
    bool CanShowList() const;
    bool FillList();
    void EndFill();
    void SizeAndPlaceList();
    void PlaceButton();
    void DropButtonClick();
    void CancelMode(const QPoint& globalPos);
    static bool ListHasSelectedRow();
    bool IsPasteChar(QChar c) const { return c.unicode() != 0 && !(c.unicode() == 13 && m_blockReturnKey); }
    void TakeText(QString s, QObject* object);

    // The one candidate list window, shared by every instance.
    struct SharedListWindow {
        // Guarded: a form that owns the window deletes it with itself.
        QPointer<QWidget> FListForm;
        QPointer<SrchListBox> FListBox;
        int32_t FListRefCount = 0; // living instances
        int Tag = 0;               // 1 while an edit has shown the window
    };
    static SharedListWindow SrchListForm;

    int32_t m_itemIndex = -1;
    bool m_itemIndexInItems = false;
    QTimer* m_timer = nullptr;
    bool m_cancelSearch = false;
    bool m_searching = false;
    bool m_searchEnabled = true;
    EditSideButton* m_button = nullptr;
    TStringList m_items;
    QFont m_listFont;
    bool m_sorted = false;
    bool m_extract = true;
    int m_maxDispItems = 20;
    TColor m_listColor = 0xFFFFFF;
    TColor m_selectListColor = 0xFF0000;
    TColor m_listFontColor = 0;
    TColor m_selectListFontColor = 0xFFFFFF;
    bool m_showList = true;
    QObject* m_refPopup = nullptr;
    bool m_buttonDisp = false;
    bool m_buttonUse = false;
    TComboBoxStyle m_style = csDropDown;
    bool m_blockReturnKey = true;
    bool m_updateListAtChange = false;
};
