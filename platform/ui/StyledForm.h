#pragma once

#include "platform/ui/Colors.h"
#include "platform/ui/HandlerSlot.h"
#include "platform/ui/Keys.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class TitleBar;

// Modal results of forms and buttons.
enum ModalResultValue : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrClose = 8,
};

// What closing a form does (OnClose may change it).
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The base of every form: a frameless top-level window with the program's own
// title bar above the client area (1-px window border around both), the
// modal result, the Default and Cancel buttons, key preview and the close path.
//
// Geometry: the client area is clientArea(); forms put their controls there
// (a Designer form's setupUi(clientArea())). setClientSize keeps the title bar
// and border outside the client size; resizing clientArea() directly (as
// setupUi does with the designed size) resizes the form to fit it.
//
// Keys: with keyPreview on, OnKeyDown (and OnKeyUp) see every key of the form's
// controls first; a key set to 0 is consumed. Then the focused control's own
// key steps run, then the key-press step (OnKeyPress preview first), then the
// native action (see Keys.h). A key no control took reaches the form: Esc clicks
// the Cancel button (its click handler runs, then its modal result applies);
// Enter clicks the focused button, else the Default button.
//
// Modal: showModal() runs the form through the modal runner (ModalRunner.h)
// until a non-zero modal result ends it. A button's modal result (set with
// setButtonModalResult) is applied when it is clicked; register it before
// connecting the button's own click handler so that the handler runs after it
// and may change the result. Closing a modal form (title-bar close, Close())
// sets the result to Cancel. Ending runs OnCloseQuery (may refuse: the result
// falls back to 0) and OnClose (caNone refuses as well).
class StyledForm : public QWidget {
    Q_OBJECT
public:
    enum class BorderStyle { Sizeable, Dialog, Single, None };
    // Where the form is placed each time it is shown (after OnShow ran).
    enum class Position { Designed, ScreenCenter, MainFormCenter };
    static constexpr int BorderWidth = 1;

    explicit StyledForm(QWidget* parent = nullptr);
    ~StyledForm() override;

    static StyledForm* formOf(const QWidget* w);

    TitleBar* titleBar() const { return m_titleBar; }
    QWidget* clientArea() const { return m_client; }

    void setCaption(const QString& caption);
    QString caption() const { return windowTitle(); }

    void setClientSize(int width, int height);
    void setClientWidth(int width);
    void setClientHeight(int height);
    int clientWidth() const;
    int clientHeight() const;

    // Background of the client area.
    void setColor(TColor c);
    TColor color() const { return m_color; }

    void setBorderStyle(BorderStyle s);
    BorderStyle borderStyle() const { return m_borderStyle; }
    // Minimise and maximise buttons (close is always there); Dialog forms have neither.
    void setBorderIcons(bool minimize, bool maximize);

    void setPosition(Position p) { m_position = p; }
    Position position() const { return m_position; }
    // The program's main window (the centre of MainFormCenter forms).
    static void setMainForm(StyledForm* form);
    static StyledForm* mainForm();

    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }

    void setDefaultButton(QAbstractButton* b) { m_defaultButton = b; }
    void setCancelButton(QAbstractButton* b) { m_cancelButton = b; }
    QAbstractButton* defaultButton() const { return m_defaultButton; }
    QAbstractButton* cancelButton() const { return m_cancelButton; }
    static void setButtonModalResult(QAbstractButton* b, int result);
    static int buttonModalResult(const QAbstractButton* b);

    void setActiveControl(QWidget* w);
    QWidget* activeControl() const;

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);
    // Shows the form modally through the modal runner; answers the modal result.
    int showModal();
    bool isShownModal() const { return m_inModal; }
    bool isModalEnded() const { return m_modalEnded; }
    // Ends the modal run now when a modal result is pending (normally queued
    // after the event that set it; the scripted runner calls it directly).
    void finishModalIfRequested();
    // Ends the modal run with the result, without asking the form (runner use).
    void forceModalEnd(int result);

    // Closes the form: a modal one ends with Cancel; another one runs
    // OnCloseQuery and OnClose and hides (or frees, or minimises) itself.
    void Close();

    // Runs OnKeyPress as the key-press preview (controls with their own key
    // steps call it through previewFormKeyPress).
    void previewKeyPress(QChar& ch);

    HandlerSlot<void(QObject* sender, int& key, TShiftState shift)> OnKeyDown;
    HandlerSlot<void(QObject* sender, int& key, TShiftState shift)> OnKeyUp;
    HandlerSlot<void(QObject* sender, QChar& key)> OnKeyPress;
    HandlerSlot<void(QObject* sender)> OnShow;
    HandlerSlot<void(QObject* sender)> OnHide;
    HandlerSlot<void(QObject* sender)> OnActivate;
    HandlerSlot<void(QObject* sender)> OnDeactivate;
    HandlerSlot<void(QObject* sender, bool& canClose)> OnCloseQuery;
    HandlerSlot<void(QObject* sender, TCloseAction& action)> OnClose;

signals:
    void modalEnded();
    void activeChanged(bool active);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void adoptClientSize();
    friend class FormKeyFilter;
    bool runCloseQuery();
    void layoutParts();
    bool canClick(const QAbstractButton* b) const;
    bool previewKeyEvent(QObject* receiver, QKeyEvent* e);
    void applyPosition();
    void followActivation();
    void resumeActivation();

    TitleBar* m_titleBar;
    QWidget* m_client;
    TColor m_color = clBtnFace;
    BorderStyle m_borderStyle = BorderStyle::Sizeable;
    Position m_position = Position::Designed;
    bool m_keyPreview = false;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    int m_modalResult = mrNone;
    bool m_inModal = false;
    bool m_modalEnded = false;
    bool m_endQueued = false;
    bool m_freeAfterModal = false;
    bool m_layingOut = false;
    bool m_settingClientSize = false;
    QSize m_laidClientSize; // the client size the form last gave its client area
};
