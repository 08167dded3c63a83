#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class StyledForm;

// Runs a form modally. StyledForm::showModal hands every modal form to the
// current runner; the default one runs a nested event loop until the form
// ends, tests install a ScriptedModalRunner that needs no event loop.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the form, lets it run until it ends (StyledForm::isModalEnded) and
    // hides it; the form's modal result is the answer.
    virtual void run(StyledForm& form) = 0;
};

// The runner in use; setModalRunner(nullptr) restores the event-loop runner.
ModalRunner& modalRunner();
void setModalRunner(ModalRunner* runner);

// The real runner: a nested event loop that ends when the form ends.
class EventLoopModalRunner : public ModalRunner {
public:
    void run(StyledForm& form) override;
};

// A test runner: each modal form met takes the next scripted step, which acts on
// the shown form (click a button, set a result). When the step leaves the form
// open, or no step is left, or the form's object name differs from the expected
// one, a failure is recorded and the form ends with Cancel.
class ScriptedModalRunner : public ModalRunner {
public:
    using Step = std::function<void(StyledForm&)>;

    ScriptedModalRunner();
    ~ScriptedModalRunner() override;

    // formName empty: any form.
    void expect(const QString& formName, Step step);

    void run(StyledForm& form) override;

    bool allStepsUsed() const { return m_steps.empty(); }
    const QStringList& failures() const { return m_failures; }
    // Called at once with every failure (tests report them through gtest).
    std::function<void(const QString&)> onFailure;

private:
    struct Expected { QString formName; Step step; };
    void fail(const QString& message);

    std::deque<Expected> m_steps;
    QStringList m_failures;
    ModalRunner* m_previous = nullptr;
};
