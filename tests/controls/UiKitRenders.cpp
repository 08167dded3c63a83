/*
 * Produces named images of the styled title bars, buttons, message boxes, menu bars and input
 * controls. Each render function builds a form and drives its widgets into states with setters or
 * synthetic enter, leave, mouse-move and mouse-button events. It grabs an image after each state,
 * sometimes only a widget's face. renderUiKit gathers the five lists in a fixed order, and
 * writeUiKitRenders saves each as a PNG named after the render.
 */
#include "UiKitRenders.h"

#include "InputControlRenders.h"

#include "controls/ActionMainMenuBar2.h"
#include "controls/BitBtn2.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "controls/nsMsgFrm.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StyledForm.h"
#include "platform/ui/TitleBar.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A pixel size keeps glyph height independent of the screen's point-to-pixel scale.
QFont pixelFont(const QString& family, int px, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// A 25 x 21 picture with a magenta background (the transparent colour).
QImage sampleGlyph()
{
    QImage g(25, 21, QImage::Format_RGB32);
    g.fill(qRgb(255, 0, 255));
    QPainter p(&g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x61, 0xA5));
    p.drawRect(4, 3, 17, 15);
    p.setBrush(Qt::white);
    p.drawRect(8, 7, 9, 2);
    p.drawRect(8, 12, 9, 2);
    return g;
}

void sendEnter(QWidget* w)
{
    // Both local and global positions point at (3, 3), so the widget sees the pointer inside
    // itself.
    QEnterEvent e(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(w, &e);
}

void sendLeave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    // The changed button is always the left one. buttons gives the held state, so a release passes
    // Qt::NoButton.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

std::vector<UiKitRender> renderTitleBars()
{
    StyledForm form;
    form.setCaption(QStringLiteral("Mirevo Freeware Edition"));
    form.setClientSize(360, 40);
    SetTitleBarStyle(&form);
    SetFormStyle(&form);
    std::vector<UiKitRender> out;
    form.titleBar()->setActiveLook(true);
    out.push_back({QStringLiteral("title_bar_active"), form.grab().toImage()});
    form.titleBar()->setActiveLook(false);
    out.push_back({QStringLiteral("title_bar_inactive"), form.grab().toImage()});
    // The active look is restored before the hover render so only the close button's hover
    // differs.
    form.titleBar()->setActiveLook(true);
    const QRect close = form.titleBar()->buttonRect(TitleBar::CloseButton);
    // Moving to the centre of the close button's rectangle puts the title bar into its hover state
    // for that button.
    QMouseEvent move(QEvent::MouseMove, close.center(), form.titleBar()->mapToGlobal(close.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.titleBar(), &move);
    out.push_back({QStringLiteral("title_bar_close_hover"), form.grab().toImage()});

    StyledForm dialog;
    dialog.setCaption(QStringLiteral("日付の設定"));
    dialog.setBorderStyle(StyledForm::BorderStyle::Dialog);
    dialog.setClientSize(244, 40);
    SetTitleBarStyle(&dialog);
    dialog.titleBar()->setActiveLook(true);
    out.push_back({QStringLiteral("title_bar_dialog"), dialog.grab().toImage()});
    return out;
}

std::vector<UiKitRender> renderButtons()
{
    // A null apply leaves the button's default look for the plain row.
    struct Style { const char* name; bool (*apply)(TBitBtn2*); };
    const Style styles[] = {
        {"plain", nullptr},
        {"blue", SetBitBtnStyleBlue},
        {"red", SetBitBtnStyleRed},
        {"green", SetBitBtnStyleGreen},
    };
    std::vector<UiKitRender> out;
    for (const Style& s : styles) {
        // A fresh host per style keeps hover, press and focus state from carrying over.
        StyledForm host;
        host.setClientSize(200, 100);
        auto* b = new TBitBtn2(host.clientArea());
        b->setGeometry(10, 10, 60, 48);
        b->setFont(pixelFont(QStringLiteral("メイリオ"), 12));
        b->SetLayout(bb2Top);
        b->SetSpacing(0);
        b->SetBitmap(sampleGlyph());
        b->SetCaption(QStringLiteral("入庫"));
        b->SetDownColor(clBtnFace);
        if (s.apply)
            s.apply(b);
        auto* other = new TBitBtn2(host.clientArea());
        other->setGeometry(100, 10, 60, 48);
        host.show();
        // Activating the host and focusing the other button makes the first render show b
        // unfocused.
        QApplication::setActiveWindow(&host);
        other->setFocus();
        const QString base = QStringLiteral("button_%1_").arg(QString::fromLatin1(s.name));

        out.push_back({base + QStringLiteral("normal"), b->renderFace()});
        sendEnter(b);
        out.push_back({base + QStringLiteral("hover"), b->renderFace()});
        sendMouse(b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        out.push_back({base + QStringLiteral("pressed"), b->renderFace()});
        // Releasing far outside the button ends the press away from it, and the leave clears hover
        // before the focused render.
        sendMouse(b, QEvent::MouseButtonRelease, QPoint(-50, -50), Qt::NoButton);
        sendLeave(b);
        b->setFocus();
        out.push_back({base + QStringLiteral("focused"), b->renderFace()});
        // Focus moves away before disabling so the disabled render shows no focus.
        other->setFocus();
        b->SetEnabled(false);
        out.push_back({base + QStringLiteral("disabled"), b->renderFace()});
        host.hide();
    }
    return out;
}

std::vector<UiKitRender> renderMessageBoxes()
{
    struct Box { const char* name; MsgBoxKind kind; const char16_t* text; };
    const Box boxes[] = {
        {"msgbox_error", MsgBoxKind::Error, u"品番[ABCD-0001]は既に登録されています。"},
        {"msgbox_warning", MsgBoxKind::Warning, u"写真ファイルが見つかりません。\n写真を確認してください。"},
        {"msgbox_info", MsgBoxKind::Info, u"保存しました。"},
        {"msgbox_yesno", MsgBoxKind::YesNo, u"項目[腕時計]を削除してもよろしいですか。"},
        {"msgbox_yesno_warning", MsgBoxKind::YesNoWarning, u"上書きしてもよろしいですか。"},
        {"msgbox_yesno_cancel", MsgBoxKind::YesNoCancel, u"変更を保存しますか。"},
    };
    SetMsgBoxCaption(QStringLiteral("Mirevo Freeware Edition"));
    std::vector<UiKitRender> out;
    ScriptedModalRunner runner;
    for (const Box& box : boxes) {
        // The handler captures box by reference and grabs, then closes, the message form. It must
        // therefore run during this iteration's showMessageBox, before box moves on.
        runner.expect(QStringLiteral("nsMsgForm"), [&](StyledForm& f) {
            auto& m = static_cast<TnsMsgForm&>(f);
            m.titleBar()->setActiveLook(true);
            out.push_back({QString::fromLatin1(box.name), m.grab().toImage()});
            m.Close();
        });
        showMessageBox(box.kind, QString::fromUtf16(box.text));
    }
    return out;
}

std::vector<UiKitRender> renderMenuBars()
{
    StyledForm form;
    form.setClientSize(420, 30);
    auto* bar = new TActionMainMenuBar2(form.clientArea());
    bar->setGeometry(0, 0, 420, 24);
    bar->setFont(pixelFont(QStringLiteral("Segoe UI"), 12));
    bar->SetColor(clWhite);
    // Static, because SetColorMap receives only the map's address.
    static const TColorMap map{clWindowText, clGrayText, 0xFFE7BD, 0xDEA221};
    bar->SetColorMap(&map);
    for (const char16_t* caption : {u"ファイル(&F)", u"在庫管理(&E)", u"表示(&V)", u"ヘルプ(&H)"})
        bar->addMenu(QString::fromUtf16(caption))->addAction(QStringLiteral("-"));
    form.show();
    std::vector<UiKitRender> out;
    out.push_back({QStringLiteral("menu_bar_plain"), bar->grab().toImage()});
    bar->SetPersistentHotKeys(true);
    out.push_back({QStringLiteral("menu_bar_hot_keys"), bar->grab().toImage()});
    // The hover render moves the pointer to the centre of the second top item.
    const QRect r = bar->actionGeometry(bar->actions().at(1));
    QMouseEvent move(QEvent::MouseMove, r.center(), bar->mapToGlobal(r.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    out.push_back({QStringLiteral("menu_bar_hot_keys_hover"), bar->grab().toImage()});
    form.hide();
    return out;
}

std::vector<UiKitRender> renderUiKit()
{
    std::vector<UiKitRender> all;
    for (auto part : {renderTitleBars, renderButtons, renderMessageBoxes, renderMenuBars, renderInputControls})
        for (UiKitRender& r : part())
            all.push_back(std::move(r));
    return all;
}

int writeUiKitRenders(const QString& folder)
{
    // A folder that cannot be created gives -1. Otherwise the count of images saved is returned,
    // so failed saves are only left out of the count.
    if (!QDir().mkpath(folder))
        return -1;
    int written = 0;
    for (const UiKitRender& r : renderUiKit())
        if (r.image.save(QDir(folder).filePath(r.name + QStringLiteral(".png")), "PNG"))
            ++written;
    return written;
}
