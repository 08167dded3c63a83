/*
 * A search edit that opens a list of candidates under itself, filtered by its text. One borderless
 * list window with its list box is shared by every instance: AcquireListForm and ReleaseListForm
 * count the edits using it, Owner names the edit whose rows it shows, and Tag set to 1 marks a
 * showing made by DoSearchTimer. StartSearch (re)starts a single-shot timer, and on timeout
 * DoSearchTimer attaches the window to the edit's form, fills it with FillList, sorts, sizes and
 * places it, then shows it without activation. The list box hands its keys, mouse and row drawing
 * to its Owner, which takes a row into the text through SelectFromList and TakeText. Leaving the
 * edit, Escape, the application losing activation or a press elsewhere on the form hides the list.
 */
#include "controls/XnsSrchItemEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace {

// Delay between a change and the fill; StartSearch restarts the timer on each change, so fast
// typing fills the list once, after a pause of this length.
constexpr int kSearchDelayMs = 400;

// Rows are drawn by the edit that filled the list.
class SrchListDelegate : public QStyledItemDelegate {
public:
    // The box is the Qt parent, so the delegate is deleted with it.
    explicit SrchListDelegate(SrchListBox* box) : QStyledItemDelegate(box), m_box(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Without an Owner nothing is drawn, so the row stays blank.
        if (m_box->Owner)
            m_box->Owner->ListDrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // A fixed row height; ListMouseMove finds the row under the pointer by dividing by this
        // same height.
        return QSize(1, SrchListBox::RowHeight);
    }

private:
    SrchListBox* m_box;
};

// A borderless topmost window that never takes the activation (not a
// grabbing popup: the edit keeps its keys while the list shows).
constexpr Qt::WindowFlags ListWindowFlags =
    Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;

// Should the window system activate the list window all the same, the
// activation goes back to the form of the edit that shows the list.
class ListFormActivationGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate) {
            if (SrchListBox* box = XnsSrchItemEdit::GetListBox(); box && box->Owner) {
                box->Owner->window()->activateWindow();
                box->Owner->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
        // Never consumes the event; the list window still handles its activation.
        return false;
    }
};

} // namespace

// The match ignores case, so AddItem treats "Abc" and "abc" as the same candidate; -1 when none
// matches.
int TStringList::IndexOf(const QString& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items.at(i).text.compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- SrchListBox -------------------------------------------------------------------

SrchListBox::SrchListBox(QWidget* parent) : QListWidget(parent)
{
    // The list never takes focus, so typing stays with the edit while the list shows.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling per item makes the vertical scroll bar value a row index, which TopIndex returns
    // as the top row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setItemDelegate(new SrchListDelegate(this));
}

void SrchListBox::SetItemIndex(int index)
{
    // Any index outside the rows, -1 included, leaves no current row and no selection.
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
    scrollToItem(item(index));
}

int SrchListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

QObject* SrchListBox::RowObject(int i) const
{
    // Precondition: i is a row of the box, else item(i) is null.
    return item(i)->data(Qt::UserRole).value<QObject*>();
}

void SrchListBox::AddObject(const QString& s, QObject* object)
{
    auto* row = new QListWidgetItem(s);
    // The object is only stored in the row's user role; the row does not own it.
    row->setData(Qt::UserRole, QVariant::fromValue(object));
    addItem(row);
}

// Rows are taken out, stably sorted ignoring case and put back, so texts equal but for case keep
// their fill order.
void SrchListBox::SortRows()
{
    QList<QListWidgetItem*> rows;
    while (count() > 0)
        rows.append(takeItem(0));
    std::stable_sort(rows.begin(), rows.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
        return a->text().compare(b->text(), Qt::CaseInsensitive) < 0;
    });
    for (QListWidgetItem* row : rows)
        addItem(row);
}

void SrchListBox::KeyDown(int key)
{
    if (Owner) {
        // The Owner sees the key first and may set it to 0 to swallow it: Up on row 0 makes the
        // owner clear the selection, and the step below is skipped.
        Owner->ListKeyDown(key, 0);
        if (key == 0)
            return;
    }
    // With no row, Down or Up selects row 0; Down stops at the last row and Up at row 0.
    const int i = ItemIndex();
    if (key == VK_DOWN)
        SetItemIndex(i < 0 ? 0 : std::min(i + 1, count() - 1));
    else if (key == VK_UP)
        SetItemIndex(i < 0 ? 0 : std::max(i - 1, 0));
}

void SrchListBox::mousePressEvent(QMouseEvent* e)
{
    // The base press runs first, then the owner acts on it (a left press takes the row).
    QListWidget::mousePressEvent(e);
    if (Owner) {
        const QPoint p = e->position().toPoint();
        Owner->ListMouseDown(mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    }
}

void SrchListBox::mouseMoveEvent(QMouseEvent* e)
{
    // The base move is not called; hover selection comes only from the owner's ListMouseMove.
    if (Owner) {
        const QPoint p = e->position().toPoint();
        Owner->ListMouseMove(shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    }
    e->accept();
}

void SrchListBox::keyPressEvent(QKeyEvent* e)
{
    // Keys never reach the base list view: navigation is KeyDown's, and the character goes to the
    // owner (Enter takes a row, Escape hides).
    KeyDown(virtualKeyOf(e));
    QChar c = keyCharOf(e);
    if (Owner && !c.isNull())
        Owner->ListKeyPress(c);
    e->accept();
}

void SrchListBox::focusInEvent(QFocusEvent* e)
{
    QListWidget::focusInEvent(e);
    // Focus arriving in the list is sent straight back to the edit.
    if (Owner)
        Owner->ListEnter();
}

// ---- XnsSrchItemEdit --------------------------------------------------------------

XnsSrchItemEdit::SharedListWindow XnsSrchItemEdit::SrchListForm;

XnsSrchItemEdit::XnsSrchItemEdit(QWidget* parent) : OwnEditBase(parent)
{
    // Acquired first so the shared window and box exist for everything below.
    AcquireListForm();
    resize(185, 20);
    m_button = new EditSideButton(QStringLiteral("▼"), this);
    // From the 185 by 20 size: x = 185 - 16 - 1 = 168, y = 1, 16 wide and 18 high; hidden until
    // SetButtonDisp shows it.
    m_button->setGeometry(width() - 16 - 1, 1, 16, height() - 2);
    m_button->OnClick = [this] { DropButtonClick(); };
    m_button->setVisible(false);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kSearchDelayMs);
    connect(m_timer, &QTimer::timeout, this, &XnsSrchItemEdit::DoSearchTimer);
    // The application losing activation hides the list.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        // HideList is static, so this hides the list whichever edit shows it.
        if (state != Qt::ApplicationActive)
            HideList();
    });
    // A mouse button going down anywhere on the edit's form cancels the list.
    qApp->installEventFilter(this);
    AdjustTextRect();
}

XnsSrchItemEdit::~XnsSrchItemEdit()
{
    // The filter is removed first so no press reaches this edit while it is destroyed.
    qApp->removeEventFilter(this);
    // Owner is cleared so the delegate and the activation guard stop calling into this edit.
    if (SrchListForm.FListBox && SrchListForm.FListBox->Owner == this) {
        HideList();
        SrchListForm.FListBox->Owner = nullptr;
    }
    // The window outlives this edit's form when other edits still use it.
    if (SrchListForm.FListForm && SrchListForm.FListForm->parentWidget() == window() && window() != this)
        AttachListTo(nullptr);
    // Last, because it may delete the window and the box.
    ReleaseListForm();
}

void XnsSrchItemEdit::AcquireListForm()
{
    // Each edit counts once; only the first creates the window.
    ++SrchListForm.FListRefCount;
    if (SrchListForm.FListForm)
        return;
    SrchListForm.FListForm = new QWidget(nullptr, ListWindowFlags);
    // The guard is parented to the window and deleted with it.
    SrchListForm.FListForm->installEventFilter(new ListFormActivationGuard(SrchListForm.FListForm));
    SrchListForm.FListForm->setAttribute(Qt::WA_ShowWithoutActivating);
    SrchListForm.FListForm->setFocusPolicy(Qt::NoFocus);
    SrchListForm.FListForm->setObjectName(QStringLiteral("SrchListForm"));
    // The box is a child of the window and deleted with it.
    SrchListForm.FListBox = new SrchListBox(SrchListForm.FListForm);
    SrchListForm.Tag = 0;
}

// The shared window belongs to the window of the edit that shows it: a modal
// form blocks the input of every window that is not its own, and the list
// must take hover, clicks, the wheel and its context menu inside modal forms.
void XnsSrchItemEdit::AttachListTo(QWidget* topLevel)
{
    QWidget* list = SrchListForm.FListForm;
    // Nothing to do when it already belongs to that window; a null topLevel makes it a free
    // top-level window again.
    if (!list || list->parentWidget() == topLevel)
        return;
    // Hidden before reparenting, so the next show happens under the new parent.
    list->hide();
    list->setParent(topLevel, ListWindowFlags);
    // Set again, since setParent with window flags recreates the window.
    list->setAttribute(Qt::WA_ShowWithoutActivating);
}

void XnsSrchItemEdit::ReleaseListForm()
{
    // Below 2 this is the last user: with two edits, the first release drops the count to 1 and
    // the second deletes the window and the box.
    if (SrchListForm.FListRefCount < 2) {
        delete SrchListForm.FListForm;
        SrchListForm.FListForm = nullptr;
        SrchListForm.FListBox = nullptr;
        SrchListForm.FListRefCount = 0;
        SrchListForm.Tag = 0;
        return;
    }
    --SrchListForm.FListRefCount;
}

void XnsSrchItemEdit::HideList()
{
    // Only a showing made by DoSearchTimer (Tag 1) is hidden here, and Tag goes back to 0.
    if (SrchListForm.FListForm && SrchListForm.FListForm->isVisible() && SrchListForm.Tag == 1) {
        SrchListForm.FListForm->hide();
        SrchListForm.Tag = 0;
    }
}

bool XnsSrchItemEdit::GetListShowing()
{
    return SrchListForm.FListForm && SrchListForm.FListForm->isVisible() && SrchListForm.Tag == 1;
}

bool XnsSrchItemEdit::SearchPending() const
{
    return m_timer->isActive();
}

void XnsSrchItemEdit::SetText(const QString& value)
{
    // While false CanShowList fails, so setting text in code never opens the list.
    m_searchEnabled = false;
    OwnEditBase::SetText(value);
    m_searchEnabled = true;
}

void XnsSrchItemEdit::SetAlignment(TAlignment value)
{
    m_alignment = value;
    // Only the horizontal part follows the value; the text always aligns to the top.
    const Qt::Alignment h = value == taCenter ? Qt::AlignHCenter : value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
    AdjustTextRect();
}

void XnsSrchItemEdit::SetLayout(TTextLayout value)
{
    m_layout = value;
    AdjustTextRect();
    update();
}

void XnsSrchItemEdit::SetReadOnly(bool value)
{
    setReadOnly(value);
    // Read-only uses its own background color, otherwise the color for an unfocused edit.
    SetColor(value ? m_readOnlyColor : m_exitColor);
    SetButtonDisp(m_buttonDisp);
    update();
}

void XnsSrchItemEdit::AddItem(const QString& s)
{
    // A candidate equal ignoring case to one already held is not added again.
    if (m_items.IndexOf(s) < 0)
        m_items.Add(s);
}

// ---- the search --------------------------------------------------------------------

void XnsSrchItemEdit::StartSearch(bool force)
{
    // Empty trimmed text without force drops a pending search and closes the list.
    if (!force && GetTrimText().isEmpty()) {
        m_timer->stop();
        HideList();
        return;
    }
    // With no timer pending, or a fill running (which is told to cancel so FillList stops), the
    // delay starts anew when lists are allowed.
    if (!m_timer->isActive() || m_searching) {
        if (m_searching)
            m_cancelSearch = true;
        m_timer->stop();
        if (m_showList)
            m_timer->start();
        return;
    }
    // A pending search is restarted so the delay counts from this change; with empty trimmed text
    // (reached only when forced) or no list allowed, the list is hidden instead.
    m_timer->stop();
    if (!GetTrimText().isEmpty() && m_showList)
        m_timer->start();
    else
        HideList();
}

bool XnsSrchItemEdit::CanShowList() const
{
    // Focus, the list option, no programmatic SetText, and visibility are each required.
    return hasFocus() && m_showList && m_searchEnabled && isVisible();
}

void XnsSrchItemEdit::DoSearchTimer()
{
    m_timer->stop();
    // m_searching lets StartSearch cancel this fill from a nested change.
    m_searching = true;
    if (CanShowList() && SrchListForm.FListForm) {
        // Updates are off while rows are added and back on in EndFill.
        SrchListForm.FListBox->setUpdatesEnabled(false);
        SrchListForm.FListForm->setVisible(false);
        // A top-level edit is its own window, so the list then gets no parent.
        AttachListTo(window() != this ? window() : nullptr);
        SrchListForm.FListBox->Owner = this;
        bool filled = false;
        try {
            // A failing fill counts as an empty one and hides the list.
            filled = FillList();
        } catch (...) {
            filled = false;
        }
        if (!filled) {
            HideList();
        } else {
            if (m_sorted)
                SrchListForm.FListBox->SortRows();
            QPalette p = SrchListForm.FListBox->palette();
            p.setColor(QPalette::Base, toQColor(m_listColor));
            SrchListForm.FListBox->setPalette(p);
            SrchListForm.FListBox->setFont(m_listFont);
            SizeAndPlaceList();
            // No row is preselected, so Enter only closes the list until a row is chosen.
            SrchListForm.FListBox->SetItemIndex(-1);
            if (!SrchListForm.FListForm->isVisible()) {
                SrchListForm.FListForm->show();
                if (!hasFocus())
                    setFocus(Qt::OtherFocusReason);
                // Tag is set only when the window goes from hidden to shown.
                SrchListForm.Tag = 1;
            }
        }
    }
    // Reached on every path, so the flags and updates are always reset.
    EndFill();
}

void XnsSrchItemEdit::EndFill()
{
    m_searching = false;
    m_cancelSearch = false;
    if (SrchListForm.FListBox)
        SrchListForm.FListBox->setUpdatesEnabled(true);
}

bool XnsSrchItemEdit::FillList()
{
    // Placed under the edit, 2 pixels left, as the start for SizeAndPlaceList.
    SrchListForm.FListForm->move(mapToGlobal(QPoint(-2, height())));
    SrchListForm.FListBox->clear();
    SrchListForm.FListForm->resize(width(), SrchListForm.FListForm->height());
    // Without extraction every candidate is listed, whatever the text.
    if (!m_extract) {
        for (int i = 0; i < m_items.Count(); ++i) {
            if (m_cancelSearch)
                return false;
            SrchListForm.FListBox->AddObject(m_items.Strings(i), m_items.Objects(i));
        }
    } else {
        const QString t = text();
        for (int i = 0; i < m_items.Count(); ++i) {
            // A cancel from StartSearch stops the fill; DoSearchTimer then hides the list.
            if (m_cancelSearch)
                return false;
            const QString& candidate = m_items.Strings(i);
            bool listed = false;
            if (OnExtractItem) {
                bool extract = true;
                OnExtractItem(this, t, candidate, extract);
                listed = extract;
            } else {
                // Default rule: a case-sensitive prefix, so text "ab" lists "abc" but not "Abc" or
                // "a"; empty text lists every candidate.
                listed = candidate.size() >= t.size() && QStringView(candidate).left(t.size()) == t;
            }
            if (listed)
                SrchListForm.FListBox->AddObject(candidate, m_items.Objects(i));
        }
    }
    // No row left means no list: it is hidden and the fill fails.
    if (SrchListForm.FListBox->Count() == 0) {
        HideList();
        return false;
    }
    return true;
}

void XnsSrchItemEdit::SizeAndPlaceList()
{
    const QFontMetrics fm(m_listFont);
    int w = width();
    for (int i = 0; i < SrchListForm.FListBox->Count(); ++i)
        w = std::max(w, fm.horizontalAdvance(SrchListForm.FListBox->RowText(i)) + 22);
    const int rows = SrchListForm.FListBox->Count() > m_maxDispItems ? m_maxDispItems : SrchListForm.FListBox->Count();
    // At most m_maxDispItems rows; 12 rows with a limit of 8 give 8 * RowHeight + 2, the 2 being
    // the 1-pixel box frame.
    const int h = rows * SrchListBox::RowHeight + 2;
    QPoint pos = SrchListForm.FListForm->pos();
    // The list stays within the available area of the edit's screen: it opens
    // above the edit (4 pixels clear) when it would pass the bottom.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen the area is the list's own rectangle, so the checks below move nothing.
    const QRect avail = s ? s->availableGeometry() : QRect(pos, QSize(w, h));
    w = std::min(w, std::max(avail.width(), width()));
    if (pos.y() + h > avail.y() + avail.height())
        pos.setY(pos.y() - height() - h - 4);
    pos.setY(std::max(pos.y(), avail.y()));
    // Then shifted left to end at the area's right edge, and never past its left edge.
    if (pos.x() + w > avail.x() + avail.width())
        pos.setX(avail.x() + avail.width() - w);
    pos.setX(std::max(pos.x(), avail.x()));
    SrchListForm.FListForm->setGeometry(QRect(pos, QSize(w, h)));
    SrchListForm.FListBox->setGeometry(0, 0, w, h);
}

// ---- taking a candidate --------------------------------------------------------------

void XnsSrchItemEdit::TakeText(QString s, QObject* object)
{
    // The handlers may rewrite s and choose the object before the text is set.
    OnSetEditTextFromList(this, s);
    OnSetEditObjectFromList(this, s, object);
    SetText(s);
    if (OnAfterEditTextFromList) {
        QString s2 = text();
        // The after-handler sees the text as set and may change it once more; SetText keeps either
        // step from starting a search.
        OnAfterEditTextFromList(this, s2, object);
        SetText(s2);
    }
}

void XnsSrchItemEdit::SelectFromList()
{
    // Only a visible list can be taken from.
    if (!SrchListForm.FListForm || !SrchListForm.FListForm->isVisible())
        return;
    DetachedHandler<TNotifyEvent> detached(OnChange);
    const int i = SrchListForm.FListBox->ItemIndex();
    // The index names a row of the list, not of Items; rows may be filtered and sorted, so the two
    // differ.
    m_itemIndexInItems = false;
    if (i < 0) {
        m_itemIndex = i;
    } else {
        const QString s = SrchListForm.FListBox->RowText(i);
        QObject* o = SrchListForm.FListBox->RowObject(i);
        m_itemIndex = i;
        TakeText(s, o);
    }
    HideList();
}

void XnsSrchItemEdit::SetItemIndex(int value)
{
    // Out-of-range values become -1, which sets an empty text and a null object.
    if (value < 0 || value >= m_items.Count())
        value = -1;
    DetachedHandler<TNotifyEvent> detached(OnChange);
    const QString s = value < 0 ? QString() : m_items.Strings(value);
    QObject* o = value < 0 ? nullptr : m_items.Objects(value);
    QString text = s;
    OnSetEditTextFromList(this, text);
    OnSetEditObjectFromList(this, text, o);
    SetText(text);
    m_itemIndex = value;
    // Here the index names a candidate of Items, as GetSelection expects.
    m_itemIndexInItems = true;
    if (OnAfterEditTextFromList) {
        QString s2 = this->text();
        OnAfterEditTextFromList(this, s2, o);
        SetText(s2);
    }
}

QString XnsSrchItemEdit::GetSelection() const
{
    if (m_itemIndex < 0)
        return QString();
    // The index names a candidate of Items after SetItemIndex, a list row otherwise.
    if (m_itemIndexInItems)
        return m_itemIndex < m_items.Count() ? m_items.Strings(m_itemIndex) : QString();
    // The rows are those of the shared box's latest fill.
    if (!SrchListForm.FListBox || m_itemIndex >= SrchListForm.FListBox->Count())
        return QString();
    return SrchListForm.FListBox->RowText(m_itemIndex);
}

// ---- keys, mouse and messages ------------------------------------------------------------

void XnsSrchItemEdit::KeyDown(int& key, TShiftState shift)
{
    switch (key) {
    case VK_RETURN: {
        // The Enter that takes a candidate belongs to the list: it goes no
        // further, so the form's handlers never also move on. Without a
        // selected row the list only closes and Enter goes on as usual.
        const bool takesCandidate = ListHasSelectedRow();
        // ListHasSelectedRow is read first because SelectFromList hides the list.
        SelectFromList();
        if (takesCandidate)
            key = 0;
        break;
    }
    case VK_DOWN:
        // Down moves in a shown list and opens a hidden one even on empty text; Up never opens it.
        if (SrchListForm.FListForm && SrchListForm.FListForm->isVisible())
            SrchListForm.FListBox->KeyDown(VK_DOWN);
        else
            StartSearch(true);
        break;
    case VK_UP:
        if (SrchListForm.FListForm && SrchListForm.FListForm->isVisible())
            SrchListForm.FListBox->KeyDown(VK_UP);
        break;
    case VK_ESCAPE:
        HideList();
        break;
    default:
        break;
    }
    // Every key, Escape included, still goes on to the base edit unless set to 0 above.
    OwnEditBase::KeyDown(key, shift);
}

bool XnsSrchItemEdit::ListHasSelectedRow()
{
    return SrchListForm.FListForm && SrchListForm.FListForm->isVisible() && SrchListForm.FListBox->ItemIndex() >= 0;
}

void XnsSrchItemEdit::ListKeyPress(QChar& key)
{
    // Characters 13 and 27 are carriage return and escape.
    if (key.unicode() == 13)
        SelectFromList();
    else if (key.unicode() == 27)
        HideList();
}

void XnsSrchItemEdit::ListKeyDown(int& key, TShiftState)
{
    // Up from the first row leaves the list with no row selected, and the key goes no further.
    if (key == VK_UP && SrchListForm.FListBox->ItemIndex() == 0) {
        SrchListForm.FListBox->SetItemIndex(-1);
        key = 0;
    }
}

void XnsSrchItemEdit::ListEnter()
{
    setFocus(Qt::OtherFocusReason);
}

void XnsSrchItemEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Other buttons do nothing, not even the base handling.
    if (button != mbLeft)
        return;
    // The drop-down-list and owner-draw styles open the list on a click.
    if (m_style == csDropDownList || m_style == csOwnerDrawFixed || m_style == csOwnerDrawVariable)
        StartSearch(true);
    OwnEditBase::MouseDown(button, shift, x, y);
}

void XnsSrchItemEdit::ListMouseMove(TShiftState, int, int y)
{
    // The row under the pointer is the top row plus y / RowHeight; beyond the last row no row is
    // selected.
    SrchListForm.FListBox->SetItemIndex(SrchListForm.FListBox->TopIndex() + y / SrchListBox::RowHeight);
}

void XnsSrchItemEdit::ListMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A left press takes the row; a right press only brings focus back; every press goes to
    // OnMouseDown with the box as sender.
    if (button == mbLeft)
        SelectFromList();
    else if (button == mbRight)
        setFocus(Qt::OtherFocusReason);
    OnMouseDown(SrchListForm.FListBox, button, shift, x, y);
}

void XnsSrchItemEdit::DropButtonClick()
{
    // Focus first, because CanShowList needs it for the search to show anything.
    setFocus(Qt::OtherFocusReason);
    if (GetListShowing())
        HideList();
    else
        StartSearch(true);
}

void XnsSrchItemEdit::CancelMode(const QPoint& globalPos)
{
    // A press on the drop button is left to its click, which toggles the list; hiding here would
    // make that click reopen it.
    if (m_button->isVisible()) {
        const QPoint p = m_button->mapFromGlobal(globalPos);
        if (p.x() >= 0 && p.x() < m_button->width() && p.y() >= 0 && p.y() < m_button->height())
            return;
    }
    HideList();
}

bool XnsSrchItemEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Only presses on the edit's own form, and only while the edit is its active control.
        if (w && w->isWindow() == false && w->window() == window() && window()->focusWidget() == this)
            CancelMode(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        else if (w && w == window() && window()->focusWidget() == this)
            CancelMode(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
    }
    // Never consumes an event.
    return false;
}

void XnsSrchItemEdit::WndProc(QEvent* e)
{
    OnWndProc(this, *e);
    OnWndMsg(this, static_cast<uint32_t>(e->type()), 0, 0);
}

void XnsSrchItemEdit::WMPaste()
{
    // Only the first line is pasted, filtered through IsPasteChar.
    PasteFirstLine([this](QChar c) { return IsPasteChar(c); });
}

// ---- focus and change ------------------------------------------------------------------------

void XnsSrchItemEdit::DoEnter()
{
    AdjustTextRect();
    SetColor(ReadOnly() ? m_readOnlyColor : m_enterColor);
    // Text is selected on entry only for an enabled, editable edit with text.
    if (AutoSelect() && !text().isEmpty() && !ReadOnly() && Enabled())
        selectAll();
    OwnEditBase::DoEnter();
}

void XnsSrchItemEdit::DoExit()
{
    HideList();
    deselect();
    // The cursor returns to the start, so the unfocused text shows its beginning.
    setCursorPosition(0);
    SetColor(ReadOnly() ? m_readOnlyColor : m_exitColor);
    OwnEditBase::DoExit();
}

void XnsSrchItemEdit::Change()
{
    // Without an OnChange handler neither the search nor the base Change runs.
    if (!OnChange)
        return;
    if (m_updateListAtChange)
        StartSearch(false);
    OwnEditBase::Change();
}

// ---- drop button and text rectangle --------------------------------------------------------------

void XnsSrchItemEdit::SetButtonDisp(bool value)
{
    m_buttonDisp = value;
    // Shown only when displayed, in use and not read-only.
    m_button->setVisible(value && m_buttonUse && !ReadOnly());
    PlaceButton();
    AdjustTextRect();
}

void XnsSrchItemEdit::SetButtonUse(bool value)
{
    m_buttonUse = value;
    m_button->setVisible(value && m_buttonDisp);
    // Placed at once: there is no later moment (window creation) that would place it.
    PlaceButton();
    AdjustTextRect();
}

void XnsSrchItemEdit::SetButtonWidth(int value)
{
    m_button->resize(value, m_button->height());
    PlaceButton();
    AdjustTextRect();
}

void XnsSrchItemEdit::PlaceButton()
{
    // A hidden button keeps its place; SetButtonDisp places it when shown.
    if (m_button->isHidden())
        return;
    const GdiRect r = ClientRect();
    // Right edge of the client area, inset 1 pixel, 2 pixels less than the client height.
    m_button->setGeometry(r.Right - m_button->width() - 1, r.Top + 1, m_button->width(), r.Bottom - r.Top - 2);
}

void XnsSrchItemEdit::Resized()
{
    PlaceButton();
    AdjustTextRect();
}

void XnsSrchItemEdit::showEvent(QShowEvent* e)
{
    OwnEditBase::showEvent(e);
    // Visibility depends on the shown state, so it is applied again on show.
    SetButtonDisp(m_buttonDisp);
}

void XnsSrchItemEdit::AdjustTextRect()
{
    const GdiRect r = ClientRect();
    const QMargins m = Margins();
    GdiRect f = EditRect();
    f.Left = r.Left + m.left();
    f.Right = r.Right - m.right();
    if (!m_button->isHidden())
        f.Right = std::min(f.Right, m_button->x() - m.right());
    const int h = FontTextHeight();
    switch (m_layout) {
    case tlTop:
        f.Top = r.Top + m.top() - 2;
        f.Bottom = r.Bottom - (m.bottom() - 2);
        break;
    case tlCenter:
        // Centered on the client height, e.g. client 0..20 and font height 14 give top 10 - 7 = 3,
        // never above the top margin less 2.
        f.Top = std::max((r.Top + r.Bottom) / 2 - h / 2, m.top() - 2);
        f.Bottom = r.Bottom - (m.bottom() - 2);
        break;
    case tlBottom:
        f.Top = r.Bottom - h - m.bottom();
        f.Bottom = r.Bottom - m.bottom();
        break;
    }
    SetEditRect(f);
}

// ---- painting -----------------------------------------------------------------------------------

TColor XnsSrchItemEdit::GetBackColor() const
{
    if (ReadOnly())
        return m_readOnlyColor;
    return hasFocus() ? m_enterColor : m_exitColor;
}

TColor XnsSrchItemEdit::BorderPenColor() const
{
    if (!Enabled())
        return m_disableBorderColor;
    return ReadOnly() ? m_readOnlyBorderColor : m_borderColor;
}

void XnsSrchItemEdit::PaintUnfocused(GdiCanvas& canvas)
{
    const TAlignment a = ReadOnly() ? m_alignmentReadOnly : m_alignment;
    DrawOwnText(canvas, text(), a, m_dx, m_dy, FontColor());
}

void XnsSrchItemEdit::ListDrawItem(QPainter& painter, int index, const QRect& rect, bool selected)
{
    GdiCanvas canvas(painter);
    canvas.setFont(m_listFont);
    canvas.brush.Color = selected ? m_selectListColor : m_listColor;
    canvas.brush.Style = bsSolid;
    const GdiRect r = GdiRect::fromQRect(rect);
    canvas.FillRect(r);
    // Vertical centering uses the height of a full-width character in the list font.
    const int th = canvas.TextHeight(QStringLiteral("あ"));
    const int y = r.Top + (r.Bottom - r.Top - th) / 2;
    canvas.brush.Style = bsClear;
    canvas.fontColor = selected ? m_selectListFontColor : m_listFontColor;
    // Text comes from the shared box, offset by the edit's left margin.
    canvas.TextOut(r.Left + Margins().left(), y, SrchListForm.FListBox->RowText(index));
}
