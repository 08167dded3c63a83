/*
 * Builds the named screenshots that renderInputControls returns. Each helper makes its own
 * RenderHost window, adds controls and drives them through states by setters, focus changes and
 * synthetic mouse events, appending a grab after each step. Every state persists into the next
 * grab, so focus is moved away or a flag is cleared before the next look is captured. The search
 * candidate list is static to XnsSrchItemEdit and is hidden before its host goes away.
 */
#include "InputControlRenders.h"

#include "controls/BorderComboBox.h"
#include "controls/ButtonEx.h"
#include "controls/ComboBox2.h"
#include "controls/ImageControl.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "controls/SpeedButton2.h"
#include "controls/TBaseEdit.h"
#include "controls/TDateEdit.h"
#include "controls/XnsSrchItemEdit.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

namespace {

// A shown, active window so that focused looks can be rendered.
struct RenderHost {
    QWidget window;
    // Unlike ActiveHost it only processes pending events once instead of waiting for activation.
    RenderHost()
    {
        window.resize(420, 320);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    // The window is the parent of each added control, so the control is deleted with the host at
    // the end of each helper.
    template <class T>
    T* add(int x, int y, int w, int h)
    {
        auto* c = new T(&window);
        c->setGeometry(x, y, w, h);
        c->show();
        return c;
    }
};

QImage magnifierIcon()
{
    QImage icon(14, 14, QImage::Format_RGB32);
    icon.fill(qRgb(255, 0, 255));
    QPainter p(&icon);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(2, 2, 7, 7);
    p.drawLine(9, 9, 12, 12);
    return icon;
}

// A downward triangle: row i runs from x = i to 8 - i, so row 0 is 9 pixels wide and row 4 is the
// single pixel x = 4.
QImage arrowGlyph()
{
    QImage g(9, 5, QImage::Format_RGB32);
    g.fill(qRgb(255, 0, 255));
    QPainter p(&g);
    p.setPen(Qt::white);
    for (int i = 0; i < 5; ++i)
        p.drawLine(i, i, 8 - i, i);
    return g;
}

// Enter and press are sent directly at local (3, 3), inside the face, with the global point mapped
// from it. The real cursor never moves.
void sendEnter(QWidget* w)
{
    QEnterEvent e(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(w, &e);
}

void sendPress(QWidget* w)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void renderNumberEdits(std::vector<UiKitRender>& out)
{
    RenderHost host;
    auto* amount = host.add<TBaseEdit>(10, 10, 120, 21);
    auto* other = host.add<TBaseEdit>(10, 50, 120, 21);
    SetBaseEditStyle(amount);
    amount->SetKeyFilter(TEditKeyFilter::Number);
    amount->SetUseComma(true);
    amount->SetDataType(TEditDataType::Integer);
    amount->SetAlignmentReadOnly(taRightJustify);
    amount->SetIntValue(1234567);
    out.push_back({QStringLiteral("base_edit_amount_unfocused"), amount->grab().toImage()});
    amount->setFocus(Qt::TabFocusReason);
    out.push_back({QStringLiteral("base_edit_amount_focused"), amount->grab().toImage()});
    // Focusing the second edit takes focus from amount, so the read-only render does not also
    // carry the focused colour.
    other->setFocus(Qt::TabFocusReason);
    amount->SetReadOnly(true);
    out.push_back({QStringLiteral("base_edit_amount_read_only"), amount->grab().toImage()});
    // Read-only is cleared first so the disabled render shows only the disabled look.
    amount->SetReadOnly(false);
    amount->SetEnabled(false);
    out.push_back({QStringLiteral("base_edit_amount_disabled"), amount->grab().toImage()});
    // A look built from setters alone, with no Set...Style call: white text and border on a
    // coloured fill, with the magnifier icon.
    auto* quick = host.add<TBaseEdit>(10, 90, 160, 21);
    quick->SetMargins(QMargins(5, 3, 3, 3));
    quick->SetFontColor(clWhite);
    quick->SetBorderColor(clWhite);
    quick->SetEnterColor(0xA56110);
    quick->SetExitColor(0xA56110);
    quick->SetSrchIcon(magnifierIcon());
    quick->SetUseSrchIcon(true);
    out.push_back({QStringLiteral("base_edit_quick_search_icon"), quick->grab().toImage()});
}

void renderDateEdits(std::vector<UiKitRender>& out)
{
    RenderHost host;
    auto* date = host.add<TDateEdit>(10, 10, 110, 22);
    auto* other = host.add<TDateEdit>(10, 50, 110, 22);
    SetDateEditStyle(date);
    date->SetLayout(tlCenter);
    date->SetText(QStringLiteral("2024/01/05"));
    out.push_back({QStringLiteral("date_edit_valid"), date->grab().toImage()});
    // 2023 is not a leap year, so 29 February is invalid and the edit takes its error colour.
    date->SetText(QStringLiteral("20230229"));
    out.push_back({QStringLiteral("date_edit_invalid"), date->grab().toImage()});
    date->setFocus(Qt::TabFocusReason);
    out.push_back({QStringLiteral("date_edit_focused"), date->grab().toImage()});
    other->setFocus(Qt::TabFocusReason);
    date->SetReadOnly(true);
    out.push_back({QStringLiteral("date_edit_read_only"), date->grab().toImage()});
}

void renderSearchEdit(std::vector<UiKitRender>& out)
{
    RenderHost host;
    auto* edit = host.add<XnsSrchItemEdit>(10, 10, 200, 22);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(13);
    edit->setFont(f);
    SetSearchEditStyle(edit);
    edit->SetButtonUse(true);
    edit->SetButtonDisp(true);
    for (const char* s : {"腕時計 アンティーク", "腕時計 ダイバーズ", "腕時計 クロノグラフ", "万年筆"})
        edit->Items().Add(QString::fromUtf8(s));
    edit->SetText(QString::fromUtf8("腕時計"));
    out.push_back({QStringLiteral("search_edit_unfocused"), edit->grab().toImage()});
    edit->setFocus(Qt::TabFocusReason);
    // StartSearch followed by DoSearchTimer opens the candidate list at once for the typed prefix.
    // The two Down keys on the shared list box select the second row, which the render test
    // expects highlighted.
    edit->StartSearch(true);
    edit->DoSearchTimer();
    XnsSrchItemEdit::GetListBox()->KeyDown(VK_DOWN);
    XnsSrchItemEdit::GetListBox()->KeyDown(VK_DOWN);
    out.push_back({QStringLiteral("search_edit_focused"), edit->grab().toImage()});
    // The list is recorded only if it really showed. InputControlRendersTest asserts that it did.
    if (QWidget* list = XnsSrchItemEdit::GetListForm(); list && list->isVisible())
        out.push_back({QStringLiteral("search_edit_candidate_list"), list->grab().toImage()});
    // The list form is static and shared by all search edits, so it is hidden before this host and
    // edit are destroyed.
    XnsSrchItemEdit::HideList();
}

void renderComboBoxes(std::vector<UiKitRender>& out)
{
    RenderHost host;
    auto* year = host.add<TComboBox2>(10, 10, 90, 22);
    year->SetStyle(csDropDownList);
    year->addItems({QString::fromUtf8("指定無"), QStringLiteral("2024"), QStringLiteral("2025")});
    year->SetItemIndex(1);
    year->SetExtendDraw(true);
    year->SetFontColor(clWhite);
    year->SetColor(0xA56110);
    year->SetEditBoxColor(0xA56110);
    year->SetEnableColor(0xA56110);
    year->SetEnterColor(0xA56110);
    year->SetExitColor(0xA56110);
    year->SetBorderColor(clWhite);
    year->SetBitmap(arrowGlyph());
    year->SetListColor(0x4A4131);
    year->SetListFontColor(clWhite);
    year->SetSelectedListColor(0x8C6531);
    out.push_back({QStringLiteral("combo_title_bar_filter"), year->grab().toImage()});
    // An empty bitmap renders the same combo without its glyph image.
    year->SetBitmap(QImage());
    out.push_back({QStringLiteral("combo_title_bar_filter_chevron"), year->grab().toImage()});
    auto* sortKey = host.add<TComboBox2>(10, 50, 150, 23);
    sortKey->SetStyle(csDropDownList);
    sortKey->setFont(QFont(QStringLiteral("Meiryo UI")));
    SetComboBoxStyle(sortKey);
    sortKey->addItems({QString::fromUtf8("品番"), QString::fromUtf8("商品名"), QString::fromUtf8("仕入日")});
    sortKey->SetItemIndex(1);
    out.push_back({QStringLiteral("combo_sort_key"), sortKey->grab().toImage()});
    sortKey->setFocus(Qt::TabFocusReason);
    out.push_back({QStringLiteral("combo_sort_key_focused"), sortKey->grab().toImage()});
    sortKey->SetEnabled(false);
    out.push_back({QStringLiteral("combo_sort_key_disabled"), sortKey->grab().toImage()});
    // Three 17-pixel rows match the item height SetComboBoxStyle sets. DrawItem is called directly
    // to paint list rows without opening the drop-down, with row 1 in the selected state.
    QImage rows(150, 3 * 17, QImage::Format_RGB32);
    {
        QPainter p(&rows);
        for (int i = 0; i < 3; ++i)
            sortKey->DrawItem(p, i, GdiRect(0, i * 17, 150, (i + 1) * 17), i == 1 ? TOwnerDrawState(odSelected) : TOwnerDrawState(0));
    }
    out.push_back({QStringLiteral("combo_sort_key_list_rows"), rows});
    auto* border = host.add<TBorderComboBox>(10, 90, 120, 22);
    border->SetStyle(csDropDownList);
    border->addItem(QStringLiteral("TBorderComboBox"));
    out.push_back({QStringLiteral("border_combo"), border->grab().toImage()});
}

void renderButtons(std::vector<UiKitRender>& out)
{
    RenderHost host;
    auto* speed = host.add<TSpeedButton2>(10, 10, 90, 26);
    SetSpeedButtonStyle(speed);
    speed->SetCaption(QString::fromUtf8("表示"));
    out.push_back({QStringLiteral("speed_button_normal"), speed->grab().toImage()});
    sendEnter(speed);
    out.push_back({QStringLiteral("speed_button_hover"), speed->grab().toImage()});
    sendPress(speed);
    out.push_back({QStringLiteral("speed_button_pressed"), speed->grab().toImage()});
    // The pointer leaves before Down is set, so the down render does not mix with the hover face.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(speed, &leave);
    // A group index is needed because a button without one never stays down.
    speed->SetGroupIndex(1);
    speed->SetDown(true);
    out.push_back({QStringLiteral("speed_button_down"), speed->grab().toImage()});
    speed->SetDown(false);
    // A group keeps one button down until AllowAllUp is on, so Down is cleared again after
    // allowing it, leaving the button up for the disabled render.
    speed->SetAllowAllUp(true);
    speed->SetDown(false);
    speed->SetEnabled(false);
    out.push_back({QStringLiteral("speed_button_disabled"), speed->grab().toImage()});
    auto* special = host.add<TButtonEx>(10, 50, 90, 26);
    special->setText(QStringLiteral("TButtonEx"));
    out.push_back({QStringLiteral("special_key_button"), special->grab().toImage()});
    auto* image = host.add<TImageControl>(10, 90, 120, 90);
    QImage photo(200, 100, QImage::Format_RGB32);
    photo.fill(qRgb(0x10, 0x61, 0xA5));
    {
        QPainter p(&photo);
        p.fillRect(20, 20, 60, 60, Qt::white);
    }
    // Proportional fitting of the 200 × 100 photo into 120 × 90 is limited by width. That gives
    // 120 × 60, centred at top (90 - 60) / 2 = 15.
    image->SetGraphic(photo);
    image->SetProportional(true);
    image->SetCenter(true);
    TPen pen;
    pen.Color = 0x808080;
    image->SetPen(pen);
    image->SetBorderDraw(true);
    out.push_back({QStringLiteral("image_control_proportional_centred"), image->grab().toImage()});
}

} // namespace

// Each helper runs in turn with its own window, so one group's controls never appear in another's
// grabs.
std::vector<UiKitRender> renderInputControls()
{
    std::vector<UiKitRender> out;
    renderNumberEdits(out);
    renderDateEdits(out);
    renderSearchEdit(out);
    renderComboBoxes(out);
    renderButtons(out);
    return out;
}
