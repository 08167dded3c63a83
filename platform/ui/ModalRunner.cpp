/*
 * Holds the modal runner in use: a process-wide pointer that falls back to one static event-loop
 * runner when it is null. The scripted runner installs itself for its lifetime and restores the
 * previous runner on destruction. Instead of running an event loop, it drives each form
 * synchronously from its queued steps.
 */
#include "platform/ui/ModalRunner.h"

#include "platform/ui/StyledForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStringList>

namespace {

EventLoopModalRunner& defaultRunner()
{
    static EventLoopModalRunner runner;
    return runner;
}

ModalRunner* currentRunner = nullptr;

} // namespace

ModalRunner& modalRunner()
{
    return currentRunner ? *currentRunner : defaultRunner();
}

void setModalRunner(ModalRunner* runner)
{
    currentRunner = runner;
}

void EventLoopModalRunner::run(StyledForm& form)
{
    // The form may be deleted while the nested loop runs; the guard keeps the cleanup below from
    // touching it in that case.
    QPointer<StyledForm> guard(&form);
    QEventLoop loop;
    QObject::connect(&form, &StyledForm::modalEnded, &loop, &QEventLoop::quit);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    form.activateWindow();
    // If the form already ended while being shown, its modalEnded quit came before exec and would
    // not stop the loop, so the loop is skipped.
    if (!form.isModalEnded())
        loop.exec(QEventLoop::DialogExec);
    if (guard) {
        form.hide();
        form.setWindowModality(Qt::NonModal);
    }
}

ScriptedModalRunner::ScriptedModalRunner() : m_previous(currentRunner)
{
    setModalRunner(this);
}

ScriptedModalRunner::~ScriptedModalRunner()
{
    setModalRunner(m_previous);
}

void ScriptedModalRunner::expect(const QString& formName, Step step)
{
    m_steps.push_back({formName, std::move(step)});
}

void ScriptedModalRunner::fail(const QString& message)
{
    m_failures << message;
    if (onFailure)
        onFailure(message);
}

void ScriptedModalRunner::run(StyledForm& form)
{
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    QApplication::setActiveWindow(&form); // the modal form is the active window, as on screen
    if (m_steps.empty()) {
        fail(QStringLiteral("unexpected modal form '%1'").arg(form.objectName()));
    } else {
        Expected next = std::move(m_steps.front());
        m_steps.pop_front();
        // A name mismatch skips the step, and the open check after it can then record a second
        // failure.
        if (!next.formName.isEmpty() && next.formName != form.objectName())
            fail(QStringLiteral("expected modal form '%1', got '%2'").arg(next.formName, form.objectName()));
        else if (next.step)
            next.step(form);
        form.finishModalIfRequested();
        if (!form.isModalEnded())
            fail(QStringLiteral("modal form '%1' was left open").arg(form.objectName()));
    }
    // A form that is still unfinished is ended with mrCancel before it is hidden.
    if (!form.isModalEnded())
        form.forceModalEnd(mrCancel);
    form.hide();
    form.setWindowModality(Qt::NonModal);
}
