/*
 * Implements the frameless form that draws its own title bar and 1-px border around a client area.
 * It keeps the form's size and the client area's size in step both ways: setClientSize and
 * layoutParts size the parts from the form, while a direct resize of the client area resizes the
 * form around it. An application-wide event filter gives forms with key preview each key before
 * the focused control. A modal result queues finishModalIfRequested, which asks OnCloseQuery and
 * OnClose before emitting modalEnded; showModal then returns the result and frees the form if
 * asked.
 */
#include "platform/ui/StyledForm.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/WindowSystemPlace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

// Sees every key event of the application once, at its first receiver, and
// hands those of forms with key preview to the form before the control.
class FormKeyFilter : public QObject {
public:
    // Installs one filter for the whole application, owned by qApp; a form built before the
    // application exists leaves the install to the next form's constructor.
    static void ensureInstalled()
    {
        static FormKeyFilter* filter = nullptr;
        if (!filter && qApp) {
            filter = new FormKeyFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        // ShortcutOverride is filtered too, so Alt+letter can be claimed before Qt runs it as a
        // shortcut.
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        auto* w = qobject_cast<QWidget*>(receiver);
        if (!w || !isFirstReceiver(w, e))
            return false;
        StyledForm* form = StyledForm::formOf(w);
        if (!form || !form->keyPreview())
            return false;
        // Returning true swallows the event, so the control never receives a key the form
        // consumed.
        return form->previewKeyEvent(receiver, static_cast<QKeyEvent*>(e));
    }

private:
    using QObject::QObject;

    // A key event travels from the focus widget up to its window; only the
    // first delivery is previewed.
    bool isFirstReceiver(QWidget* w, const QEvent* e)
    {
        // With a focus widget, deliveries to its parents are propagation and are not previewed
        // again.
        if (QWidget* focus = QApplication::focusWidget())
            return w == focus;
        // Without a focus widget (events sent straight to a control) the
        // event's first receiver is remembered to skip its propagation.
        const bool propagated = e == m_lastEvent && m_lastReceiver && w->isAncestorOf(m_lastReceiver);
        m_lastEvent = e;
        m_lastReceiver = w;
        return !propagated;
    }

    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

namespace {
QPointer<StyledForm> theMainForm;
} // namespace

void StyledForm::setMainForm(StyledForm* form)
{
    theMainForm = form;
}

StyledForm* StyledForm::mainForm()
{
    return theMainForm;
}

void StyledForm::applyPosition()
{
    QRect area;
    // A main form that is this form, hidden or deleted gives no centre; any position but Designed
    // then uses the screen's available area.
    if (m_position == Position::MainFormCenter && theMainForm && theMainForm != this && theMainForm->isVisible())
        area = theMainForm->frameGeometry();
    else if (m_position != Position::Designed)
        area = screen() ? screen()->availableGeometry() : QRect();
    // Designed, or no screen: the form stays where it is. Example: an area of 1920 x 1040 at the
    // origin and a 400 x 300 form put the form at (760, 370).
    if (area.isNull())
        return;
    // Place and size in one step: a bare move during the show leaves Qt and
    // the window system disagreeing about the place (see WindowSystemPlace.h).
    setGeometry(QRect(QPoint(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2),
                      size()));
}

StyledForm::StyledForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_titleBar(new TitleBar(this)),
      m_client(new QWidget(this))
{
    FormKeyFilter::ensureInstalled();
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setAutoFillBackground(true);
    // Watches the client area's resizes so that a direct resize (as by setupUi) resizes the form.
    m_client->installEventFilter(this);
    setColor(m_color);
    // A new title-bar height keeps the client size and grows or shrinks the form instead.
    connect(m_titleBar, &TitleBar::heightChanged, this, [this] {
        setClientSize(m_client->width(), m_client->height());
    });
    // Example: with BorderWidth 1 and a title bar h pixels high, the form starts at 302 x (202 +
    // h).
    setClientSize(300, 200);
    keepPlaceInSync(this);
}

StyledForm::~StyledForm() = default;

StyledForm* StyledForm::formOf(const QWidget* w)
{
    return w ? qobject_cast<StyledForm*>(w->window()) : nullptr;
}

void StyledForm::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    m_titleBar->update();
}

void StyledForm::setClientSize(int width, int height)
{
    m_laidClientSize = QSize(width, height);
    // The flag makes resizeEvent and the client's filter treat this resize as the form's own, not
    // as a direct client resize.
    m_settingClientSize = true;
    resize(width + 2 * BorderWidth, height + 2 * BorderWidth + m_titleBar->Height());
    m_settingClientSize = false;
    layoutParts();
}

void StyledForm::setClientWidth(int width)
{
    setClientSize(width, clientHeight());
}

void StyledForm::setClientHeight(int height)
{
    setClientSize(clientWidth(), height);
}

int StyledForm::clientWidth() const
{
    return m_client->width();
}

int StyledForm::clientHeight() const
{
    return m_client->height();
}

void StyledForm::setColor(TColor c)
{
    m_color = c;
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, toQColor(c));
    m_client->setPalette(pal);
    m_client->update();
}

void StyledForm::setBorderStyle(BorderStyle s)
{
    m_borderStyle = s;
    // Only Sizeable gets the minimise and maximise buttons; every other style has the close button
    // alone.
    if (s == BorderStyle::Sizeable)
        m_titleBar->setButtons(true, true);
    else
        m_titleBar->setButtons(false, false);
}

void StyledForm::setBorderIcons(bool minimize, bool maximize)
{
    m_titleBar->setButtons(minimize, maximize);
}

void StyledForm::setButtonModalResult(QAbstractButton* b, int result)
{
    // The dynamic property marks a button already connected, so setting its result again only
    // changes the value its one handler reads at click time.
    const bool connected = b->property("mirevoModalResultConnected").toBool();
    b->setProperty("mirevoModalResult", result);
    if (connected)
        return;
    b->setProperty("mirevoModalResultConnected", true);
    // Connected now so that click handlers connected later run after it, as Qt calls slots in
    // connection order; a result of mrNone does nothing.
    QObject::connect(b, &QAbstractButton::clicked, b, [b] {
        const int r = buttonModalResult(b);
        if (StyledForm* form = formOf(b); form && r != mrNone)
            form->setModalResult(r);
    });
}

int StyledForm::buttonModalResult(const QAbstractButton* b)
{
    return b->property("mirevoModalResult").toInt();
}

void StyledForm::setActiveControl(QWidget* w)
{
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

QWidget* StyledForm::activeControl() const
{
    return focusWidget();
}

void StyledForm::setModalResult(int result)
{
    m_modalResult = result;
    // The result is stored even when no end is queued; several results set in one event queue a
    // single check, which reads the last one.
    if (!m_inModal || m_modalEnded || result == mrNone || m_endQueued)
        return;
    m_endQueued = true;
    // Queued so the rest of the current event, such as the button's own click handlers, runs
    // before the form is asked to close.
    QMetaObject::invokeMethod(this, [this] { finishModalIfRequested(); }, Qt::QueuedConnection);
}

int StyledForm::showModal()
{
    if (m_inModal)
        return mrCancel;
    QPointer<StyledForm> guard(this);
    m_modalResult = mrNone;
    m_inModal = true;
    m_modalEnded = false;
    m_freeAfterModal = false;
    modalRunner().run(*this);
    if (!guard)
        return mrCancel;
    m_inModal = false;
    const int result = m_modalResult;
    if (m_freeAfterModal)
        deleteLater();
    return result;
}

void StyledForm::finishModalIfRequested()
{
    m_endQueued = false;
    if (!m_inModal || m_modalEnded || m_modalResult == mrNone)
        return;
    // A refused close puts the result back to mrNone, and the modal run goes on.
    if (!runCloseQuery()) {
        m_modalResult = mrNone;
        return;
    }
    TCloseAction action = caHide;
    OnClose(this, action);
    if (action == caNone) {
        m_modalResult = mrNone;
        return;
    }
    // Any action but caNone ends the run; caMinimize ends it like caHide.
    m_freeAfterModal = action == caFree;
    m_modalEnded = true;
    emit modalEnded();
}

void StyledForm::forceModalEnd(int result)
{
    m_modalResult = result;
    if (m_inModal && !m_modalEnded) {
        m_modalEnded = true;
        emit modalEnded();
    }
}

void StyledForm::Close()
{
    if (m_inModal) {
        setModalResult(mrCancel);
        return;
    }
    QWidget::close();
}

bool StyledForm::runCloseQuery()
{
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void StyledForm::closeEvent(QCloseEvent* e)
{
    // A modal form's window stays open; the close becomes a Cancel result that still goes through
    // OnCloseQuery and OnClose.
    if (m_inModal) {
        e->ignore();
        if (!m_modalEnded)
            setModalResult(mrCancel);
        return;
    }
    if (!runCloseQuery()) {
        e->ignore();
        return;
    }
    TCloseAction action = caHide;
    OnClose(this, action);
    switch (action) {
    case caNone:
        e->ignore();
        break;
    case caMinimize:
        e->ignore();
        showMinimized();
        break;
    case caFree:
        e->accept();
        deleteLater();
        break;
    case caHide:
        e->accept();
        break;
    }
}

void StyledForm::previewKeyPress(QChar& ch)
{
    OnKeyPress(this, ch);
}

bool StyledForm::previewKeyEvent(QObject* receiver, QKeyEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Alt+letter belongs to the form's key handling (menu accelerators are
        // posted from there); Qt's mnemonic shortcuts must not run ahead of it.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        // Shift and the keypad are masked out, so Alt+Shift+letter is claimed as well; accepting
        // the override keeps Qt from running it as a shortcut.
        if (mods == Qt::AltModifier && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
            e->accept();
            return true;
        }
        return false;
    }
    int key = virtualKeyOf(e);
    const TShiftState shift = shiftStateOf(e);
    // A key zeroed by OnKeyUp or OnKeyDown is consumed and never reaches the control.
    if (e->type() == QEvent::KeyRelease) {
        if (key != 0) {
            OnKeyUp(this, key, shift);
            if (key == 0)
                return true;
        }
        return false;
    }
    if (key != 0) {
        OnKeyDown(this, key, shift);
        if (key == 0)
            return true;
    }
    auto* w = qobject_cast<QWidget*>(receiver);
    // Controls with their own key steps run the OnKeyPress preview themselves, in their own order.
    if (w && !hasOwnKeySteps(w)) {
        QChar ch = keyCharOf(e);
        if (!ch.isNull()) {
            previewKeyPress(ch);
            if (ch.isNull())
                return true;
        }
    }
    return false;
}

bool StyledForm::canClick(const QAbstractButton* b) const
{
    // Visibility is checked relative to the form, so the answer does not depend on whether the
    // form itself is shown.
    return b && b->isEnabled() && b->isVisibleTo(const_cast<StyledForm*>(this));
}

void StyledForm::keyPressEvent(QKeyEvent* e)
{
    // Reached only with keys no control took; the keypad modifier is ignored so keypad keys count
    // like the main ones.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = virtualKeyOf(e);
    if (mods == Qt::NoModifier && key == VK_ESCAPE && canClick(m_cancelButton)) {
        m_cancelButton->click();
        e->accept();
        return;
    }
    if (mods == Qt::NoModifier && key == VK_RETURN) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        if (focused && canClick(focused)) {
            focused->click();
            e->accept();
            return;
        }
        if (canClick(m_defaultButton)) {
            m_defaultButton->click();
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void StyledForm::layoutParts()
{
    const int b = BorderWidth;
    const int th = m_titleBar->Height();
    // The flag stops the client's resize filter from taking this resize for a direct one.
    m_layingOut = true;
    m_titleBar->setGeometry(b, b, width() - 2 * b, th);
    m_client->setGeometry(b, b + th, width() - 2 * b, std::max(0, height() - 2 * b - th));
    m_laidClientSize = m_client->size();
    m_layingOut = false;
}

// The client area was resized directly: the form follows it.
void StyledForm::adoptClientSize()
{
    // Example: a client laid at 300 x 200 and resized to 400 x 250 makes the form 402 x (252 +
    // title height).
    if (m_client->size() != m_laidClientSize)
        setClientSize(m_client->width(), m_client->height());
}

bool StyledForm::eventFilter(QObject* watched, QEvent* e)
{
    // Resizes made by layoutParts or setClientSize are the form's own and are skipped.
    if (watched == m_client && e->type() == QEvent::Resize && !m_layingOut && !m_settingClientSize)
        adoptClientSize();
    return QWidget::eventFilter(watched, e);
}

void StyledForm::resizeEvent(QResizeEvent*)
{
    // A zero-sized laid client gives nothing to compare with; the parts then follow the form's new
    // size.
    if (!m_settingClientSize && m_client->size() != m_laidClientSize && !m_laidClientSize.isEmpty())
        adoptClientSize();
    else
        layoutParts();
}

void StyledForm::paintEvent(QPaintEvent*)
{
    // The window border takes the title bar's colour of the current look.
    QPainter p(this);
    const TColor c = m_titleBar->isActiveLook() ? m_titleBar->BackgroundColor()
                                                : m_titleBar->InactiveBackgroundColor();
    // The children cover everything but the 1-px border, so only the border shows this fill.
    p.fillRect(rect(), toQColor(m_titleBar->systemColors() ? clBtnShadow : c));
}

// The look, OnActivate and OnDeactivate follow the window's activation as it
// stands now, whatever event brought the news.
void StyledForm::followActivation()
{
    const bool active = isActiveWindow();
    if (active == m_titleBar->isActiveLook())
        return;
    m_titleBar->setActiveLook(active);
    update();
    if (active)
        OnActivate(this);
    else
        OnDeactivate(this);
    emit activeChanged(active);
}

// Hiding an active form makes Qt drop it as the active widget window, while
// its window stays Qt's focus window until the window system reports a
// change. Shown again straight away (the reused message box), the form gets
// the focus back without any change being reported: Qt would leave it
// inactive. It is made the active window again here, as Qt would have.
void StyledForm::resumeActivation()
{
    const QWindow* handle = windowHandle();
    if (handle && QGuiApplication::focusWindow() == handle && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
    followActivation();
}

void StyledForm::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange) {
        followActivation();
    } else if (e->type() == QEvent::WindowTitleChange) {
        m_titleBar->update();
    } else if (e->type() == QEvent::WindowStateChange) {
        m_titleBar->update();
    }
    QWidget::changeEvent(e);
}

void StyledForm::showEvent(QShowEvent* e)
{
    // Only shows by the program run OnShow and place the form; a window-system show, such as a
    // restore, does not. Placement follows OnShow so the handler's size and position settings
    // apply.
    if (!e->spontaneous()) {
        adoptClientSize();
        OnShow(this);
        applyPosition();
    }
    QWidget::showEvent(e);
    resumeActivation();
}

void StyledForm::hideEvent(QHideEvent* e)
{
    if (!e->spontaneous())
        OnHide(this);
    QWidget::hideEvent(e);
}

void StyledForm::mousePressEvent(QMouseEvent* e)
{
    // The border of a sizeable form resizes it through the window system.
    if (m_borderStyle != BorderStyle::Sizeable || e->button() != Qt::LeftButton || !windowHandle()) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPoint p = e->position().toPoint();
    Qt::Edges edges;
    constexpr int margin = 4;
    // Edges within 4 px combine at corners: on a 400-wide form x 0 to 3 is the left edge and 396
    // to 399 the right.
    if (p.x() < margin) edges |= Qt::LeftEdge;
    if (p.x() >= width() - margin) edges |= Qt::RightEdge;
    if (p.y() < margin) edges |= Qt::TopEdge;
    if (p.y() >= height() - margin) edges |= Qt::BottomEdge;
    if (!edges || !windowHandle()->startSystemResize(edges))
        QWidget::mousePressEvent(e);
}
