/*
 * Tests StyledForm, a form that draws its own TitleBar above a client area inside a one-pixel
 * border. The tests cover its geometry, its active and hover colours, and buttons whose modal
 * results end showModal. They also cover Escape and Enter routing, the key-preview dispatch order
 * and placement at each show. ScriptedModalRunner runs a scripted action for each showModal call
 * in turn and reports forms left open or not expected. ScriptedMessageBoxResponder answers message
 * boxes from expectations in the same way. DialogFixture builds the shared OK and Cancel dialog.
 */
#include "platform/ui/MessageBoxResponder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StyledForm.h"
#include "platform/ui/TitleBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// A control with its own key steps, recording the order in which they run.
class StepEdit : public QLineEdit {
public:
    StepEdit(QWidget* parent, std::vector<std::string>& log) : QLineEdit(parent), m_log(log)
    {
        // Marks the control as running its own key steps through dispatchControlKey, so they
        // interleave with the form's preview steps.
        markOwnKeySteps(this);
    }
    // When the control's key-down step sees this key, it sets it to 0, and the later steps do not
    // run.
    int dropKey = 0;
    char16_t dropChar = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // The result's runNative tells whether Qt's own line-edit handling should still run after
        // the steps.
        const KeyDispatchResult r = dispatchControlKey(
            this, e,
            [this](int& key, TShiftState) {
                m_log.push_back("control down " + std::to_string(key));
                if (key == dropKey) key = 0;
            },
            [this](QChar& ch) {
                m_log.push_back("control press " + std::to_string(ch.unicode()));
                // A null character consumes the press, so native editing is skipped and the text
                // is unchanged.
                if (ch.unicode() == dropChar) ch = QChar();
            });
        if (r.runNative) {
            m_log.push_back("native");
            QLineEdit::keyPressEvent(e);
        }
    }

private:
    // Refers to the caller's log, which must outlive the control; in these tests it is the
    // fixture's log.
    std::vector<std::string>& m_log;
};

struct DialogFixture {
    StyledForm form;
    QPushButton* ok;
    QPushButton* cancel;
    QLineEdit* edit;
    std::vector<std::string> log;

    DialogFixture()
    {
        // ScriptedModalRunner expectations match the form by this object name.
        form.setObjectName(QStringLiteral("TestDialog"));
        form.setClientSize(300, 120);
        edit = new QLineEdit(form.clientArea());
        ok = new QPushButton(QStringLiteral("OK"), form.clientArea());
        ok->move(10, 60);
        cancel = new QPushButton(QStringLiteral("Cancel"), form.clientArea());
        cancel->move(110, 60);
        // Clicking a button that carries a modal result ends the modal run with that result.
        StyledForm::setButtonModalResult(ok, mrOk);
        StyledForm::setButtonModalResult(cancel, mrCancel);
        // Logging the clicks shows which button Escape or Enter reached.
        QObject::connect(ok, &QPushButton::clicked, [this] { log.push_back("ok clicked"); });
        QObject::connect(cancel, &QPushButton::clicked, [this] { log.push_back("cancel clicked"); });
        form.setDefaultButton(ok);
        form.setCancelButton(cancel);
    }
};

void reportFailures(ScriptedModalRunner& runner)
{
    // Failures are reported to gtest as they happen. Tests that do not set onFailure read them
    // from failures() instead.
    runner.onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
}

} // namespace

TEST(StyledForm, TitleBarAndClientGeometry)
{
    StyledForm form;
    form.titleBar()->setSystemHeight(false);
    form.titleBar()->setHeight(35);
    form.setClientSize(280, 150);
    // The border is one pixel on each side, so the width is 280 + 2 and the height adds the title
    // bar and 2.
    EXPECT_EQ(form.width(), 282);
    EXPECT_EQ(form.height(), 150 + 35 + 2);
    EXPECT_EQ(form.clientArea()->geometry(), QRect(1, 36, 280, 150));
    EXPECT_EQ(form.titleBar()->geometry(), QRect(1, 1, 280, 35));
    // Changing the title bar's height keeps the client size.
    form.titleBar()->setHeight(31);
    // Changing the title bar's height resizes the form and keeps the client area, whose top moves
    // to 1 + 31.
    EXPECT_EQ(form.clientHeight(), 150);
    EXPECT_EQ(form.clientArea()->geometry().top(), 32);

    form.setBorderStyle(StyledForm::BorderStyle::Dialog);
    EXPECT_TRUE(form.titleBar()->buttonRect(TitleBar::MinimizeButton).isEmpty());
    // The dialog style keeps only the 46-pixel close button, which starts at 280 - 46.
    EXPECT_EQ(form.titleBar()->buttonRect(TitleBar::CloseButton), QRect(280 - 46, 0, 46, 31));
    form.setBorderStyle(StyledForm::BorderStyle::Sizeable);
    // The sizeable style shows three 46-pixel buttons, so minimize starts at 280 - 138.
    EXPECT_EQ(form.titleBar()->buttonRect(TitleBar::MinimizeButton), QRect(280 - 138, 0, 46, 31));
    EXPECT_EQ(form.titleBar()->panel()->geometry(), QRect(0, 0, 280, 31));
}

TEST(StyledForm, TitleBarFollowsActivationAndHover)
{
    StyledForm form;
    form.setCaption(QStringLiteral("Mirevo"));
    TitleBar* bar = form.titleBar();
    bar->setSystemColors(false);
    bar->setBackgroundColor(0xA56110);
    bar->setInactiveBackgroundColor(0xB58242);
    bar->setButtonBackgroundColor(0xA56110);
    bar->setButtonInactiveBackgroundColor(0xB58242);
    bar->setButtonHoverBackgroundColor(0xCE7918);
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    // Activation arrives asynchronously, so the test waits for it before reading colours.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(bar->isActiveLook());
    // Colours are 0x00BBGGRR, so the active background 0xA56110 reads back as (0x10, 0x61, 0xA5).
    EXPECT_EQ(form.grab().toImage().pixel(10, 5), qRgb(0x10, 0x61, 0xA5));

    const QRect close = bar->buttonRect(TitleBar::CloseButton);
    QTest::mouseMove(bar, close.center());
    EXPECT_EQ(bar->hoveredButton(), TitleBar::CloseButton);
    // The hover colour 0xCE7918 reads back as (0x18, 0x79, 0xCE), sampled in title-bar
    // coordinates.
    EXPECT_EQ(bar->grab().toImage().pixel(close.left() + 2, 2), qRgb(0x18, 0x79, 0xCE));

    StyledForm other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(bar->isActiveLook());
    EXPECT_EQ(form.grab().toImage().pixel(10, 5), qRgb(0x42, 0x82, 0xB5));
}

// Hidden and shown again at once (the reused message box), the form gets the
// focus back without Qt reporting a change of the active window.
TEST(StyledForm, AFormShownAgainAtOnceIsActiveAgain)
{
    StyledForm form;
    bool activated = false;
    form.OnActivate = [&](QObject*) { activated = true; };
    for (int round = 0; round < 3; ++round) {
        activated = false;
        form.show();
        form.activateWindow();
        // Waits on the focus window, since no change of active window is reported.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == form.windowHandle(); }));
        EXPECT_TRUE(form.isActiveWindow()) << "round " << round;
        EXPECT_TRUE(form.titleBar()->isActiveLook()) << "round " << round;
        EXPECT_TRUE(activated) << "round " << round;
        form.hide();
        EXPECT_FALSE(form.titleBar()->isActiveLook());
    }
}

TEST(StyledForm, EscClicksTheCancelButtonAndEndsTheModalRun)
{
    DialogFixture f;
    ScriptedModalRunner runner;
    reportFailures(runner);
    // Pressing Escape in the line edit clicks Cancel, even though the focus is not on that button.
    runner.expect(QStringLiteral("TestDialog"), [](StyledForm& form) {
        form.clientArea()->findChild<QLineEdit*>()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(f.form.showModal(), mrCancel);
    EXPECT_EQ(f.log, std::vector<std::string>{"cancel clicked"});
    EXPECT_FALSE(f.form.isVisible());
}

TEST(StyledForm, EnterGoesToTheFocusedButtonElseTheDefault)
{
    DialogFixture f;
    ScriptedModalRunner runner;
    reportFailures(runner);
    // Each expectation answers one showModal call in order; an empty name is used here for either
    // call.
    runner.expect({}, [&](StyledForm&) {
        f.cancel->setFocus();
        QTest::keyClick(f.cancel, Qt::Key_Return);
    });
    runner.expect({}, [&](StyledForm&) {
        f.edit->setFocus();
        // Keypad Enter in a line edit goes to the default button, OK.
        QTest::keyClick(f.edit, Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(f.form.showModal(), mrCancel);
    EXPECT_EQ(f.form.showModal(), mrOk);
    EXPECT_EQ(f.log, (std::vector<std::string>{"cancel clicked", "ok clicked"}));
}

TEST(StyledForm, ButtonHandlerMayKeepTheFormOpenAndCloseQueryMayRefuse)
{
    DialogFixture f;
    bool refuse = true;
    f.form.OnCloseQuery = [&](QObject*, bool& canClose) { canClose = !refuse; };
    ScriptedModalRunner runner;
    runner.expect({}, [&](StyledForm& form) {
        f.ok->click();
        // OnCloseQuery refuses, so the requested end is dropped and the modal result goes back to
        // mrNone.
        form.finishModalIfRequested();
        EXPECT_FALSE(form.isModalEnded());
        EXPECT_EQ(form.modalResult(), mrNone);
        refuse = false;
        form.titleBar()->window()->close(); // the title bar's close button ends with Cancel
    });
    EXPECT_EQ(f.form.showModal(), mrCancel);
    EXPECT_TRUE(runner.failures().isEmpty());
}

TEST(StyledForm, ScriptedRunnerReportsFormsLeftOpenOrUnexpected)
{
    DialogFixture f;
    ScriptedModalRunner runner;
    // The empty action leaves the form open, which is reported as "left open". The second call has
    // no expectation and is reported as "unexpected". Both calls return mrCancel.
    runner.expect(QStringLiteral("TestDialog"), [](StyledForm&) {});
    EXPECT_EQ(f.form.showModal(), mrCancel);
    EXPECT_EQ(f.form.showModal(), mrCancel);
    ASSERT_EQ(runner.failures().size(), 2);
    EXPECT_TRUE(runner.failures()[0].contains(QStringLiteral("left open")));
    EXPECT_TRUE(runner.failures()[1].contains(QStringLiteral("unexpected")));
}

TEST(StyledForm, RealModalLoopEndsOnAButtonClick)
{
    DialogFixture f;
    // Runs once the real modal loop is running, since no scripted runner is installed here.
    QTimer::singleShot(0, f.ok, [&] { QTest::mouseClick(f.ok, Qt::LeftButton); });
    EXPECT_EQ(f.form.showModal(), mrOk);
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.log, std::vector<std::string>{"ok clicked"});
}

TEST(StyledForm, KeyDispatchOrder)
{
    DialogFixture f;
    StepEdit* own = new StepEdit(f.form.clientArea(), f.log);
    // Key preview makes the form's OnKeyDown and OnKeyPress run before the control's steps.
    f.form.setKeyPreview(true);
    int dropFormKey = 0;
    f.form.OnKeyDown = [&](QObject*, int& key, TShiftState) {
        f.log.push_back("form down " + std::to_string(key));
        if (key == dropFormKey) key = 0;
    };
    f.form.OnKeyPress = [&](QObject*, QChar& ch) { f.log.push_back("form press " + std::to_string(ch.unicode())); };
    f.form.show();
    QApplication::setActiveWindow(&f.form);
    own->setFocus();

    QTest::keyClick(own, Qt::Key_A, Qt::NoModifier);
    // The order is form down, control down, form press, control press, then native. 65 is the key
    // code of 'A' and 97 the character 'a'.
    EXPECT_EQ(f.log, (std::vector<std::string>{"form down 65", "control down 65", "form press 97",
                                               "control press 97", "native"}));
    EXPECT_EQ(own->text(), QStringLiteral("a"));

    f.log.clear();
    dropFormKey = 66;
    QTest::keyClick(own, Qt::Key_B);
    // The form zeroes key 66 in its preview, so no later step runs.
    EXPECT_EQ(f.log, std::vector<std::string>{"form down 66"});

    f.log.clear();
    own->dropKey = 67;
    QTest::keyClick(own, Qt::Key_C);
    // The control drops key 67, so neither press step runs.
    EXPECT_EQ(f.log, (std::vector<std::string>{"form down 67", "control down 67"}));

    f.log.clear();
    own->dropChar = u'd';
    QTest::keyClick(own, Qt::Key_D);
    EXPECT_EQ(f.log, (std::vector<std::string>{"form down 68", "control down 68", "form press 100",
                                               "control press 100"}));
    // Dropping character 100 skips native editing, so the text stays "a".
    EXPECT_EQ(own->text(), QStringLiteral("a"));

    // A plain Qt control: the form previews both steps before it.
    f.log.clear();
    f.edit->setFocus();
    QTest::keyClick(f.edit, Qt::Key_E);
    EXPECT_EQ(f.log, (std::vector<std::string>{"form down 69", "form press 101"}));
    EXPECT_EQ(f.edit->text(), QStringLiteral("e"));

    // The Escape key consumed by the preview never reaches the Cancel button.
    f.log.clear();
    dropFormKey = 27;
    QTest::keyClick(f.edit, Qt::Key_Escape);
    // Escape is key 27. The log has no "cancel clicked", so the Cancel button was not reached.
    EXPECT_EQ(f.log, std::vector<std::string>{"form down 27"});
}

TEST(StyledForm, AltLetterShortcutsWaitForTheKeyPreview)
{
    StyledForm form;
    QLineEdit* edit = new QLineEdit(form.clientArea());
    form.setKeyPreview(true);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    QKeyEvent altE(QEvent::ShortcutOverride, Qt::Key_E, Qt::AltModifier, QStringLiteral("e"));
    // The event is ignored first, so isAccepted reflects only the form's choice.
    altE.ignore();
    QApplication::sendEvent(edit, &altE);
    // With key preview on, the ShortcutOverride for Alt+letter is accepted, so the key reaches the
    // key events instead of a shortcut.
    EXPECT_TRUE(altE.isAccepted());
    QKeyEvent ctrlE(QEvent::ShortcutOverride, Qt::Key_F4, Qt::AltModifier);
    ctrlE.ignore();
    QApplication::sendEvent(edit, &ctrlE);
    // Alt+F4 is not a letter, so it is left to shortcut handling.
    EXPECT_FALSE(ctrlE.isAccepted());
}

TEST(MessageBoxResponder, ScriptedAnswersAndFailures)
{
    ScriptedMessageBoxResponder r;
    // Constructing the scripted responder installs it as the one messageBoxResponder() returns.
    ASSERT_EQ(messageBoxResponder(), &r);
    r.expectYesNo(QStringLiteral("削除しますか？"), 0);
    r.expectError(QStringLiteral("エラー"));
    EXPECT_EQ(r.answer(MsgBoxKind::YesNo, QStringLiteral("削除しますか？")), 0);
    // The wrong kind still consumes the expectation, which is why allAnswered() holds, and it
    // records a failure.
    EXPECT_EQ(r.answer(MsgBoxKind::Warning, QStringLiteral("エラー")), 2); // wrong kind
    EXPECT_EQ(r.answer(MsgBoxKind::YesNo, QStringLiteral("もう一度")), 1);  // nothing expected
    EXPECT_EQ(r.failures().size(), 2);
    EXPECT_TRUE(r.allAnswered());
}

TEST(StyledForm, PositionIsAppliedAtEveryShow)
{
    StyledForm main;
    main.setClientSize(400, 300);
    main.move(100, 50);
    main.show();
    StyledForm::setMainForm(&main);
    StyledForm dialog;
    dialog.setClientSize(98, 63);
    dialog.setPosition(StyledForm::Position::MainFormCenter);
    // The size set in OnShow is used for placement, because placement happens after OnShow.
    dialog.OnShow = [&](QObject*) { dialog.setClientSize(198, 63); }; // sized in OnShow, placed after
    dialog.show();
    EXPECT_EQ(dialog.width(), 200);
    // The main form is 400 + 2 wide, so the dialog's x is offset by (402 - 200) / 2 = 101.
    EXPECT_EQ(dialog.pos(), main.pos() + QPoint((402 - 200) / 2, (main.height() - dialog.height()) / 2));
    dialog.hide();
    dialog.setPosition(StyledForm::Position::ScreenCenter);
    dialog.show();
    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_EQ(dialog.x(), screen.x() + (screen.width() - dialog.width()) / 2);
    // Clears the static main form so later tests do not centre on it.
    StyledForm::setMainForm(nullptr);
}

TEST(StyledForm, ResizingTheClientAreaResizesTheForm)
{
    StyledForm form;
    // Resizing the client area from inside grows the form around it: 614 + 2 wide.
    form.clientArea()->resize(614, 489); // as a Designer form's setupUi does
    form.show();
    EXPECT_EQ(form.clientWidth(), 614);
    EXPECT_EQ(form.clientHeight(), 489);
    EXPECT_EQ(form.size(), QSize(616, 489 + form.titleBar()->Height() + 2));
    // While the form is visible, the form's size follows at once.
    form.clientArea()->resize(300, 100); // visible: at once
    EXPECT_EQ(form.width(), 302);
    EXPECT_EQ(form.clientArea()->pos(), QPoint(1, 1 + form.titleBar()->Height()));
}
