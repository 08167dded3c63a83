#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

// The kinds of message box the program shows.
enum class MsgBoxKind { Error, Warning, Info, YesNo, YesNoWarning, YesNoCancel };

QString msgBoxKindName(MsgBoxKind kind);

// Answers message boxes in place of the user. While a responder is installed
// the message-box wrappers hand it the kind and the exact formatted text and
// return its answer without showing anything.
class MessageBoxResponder {
public:
    virtual ~MessageBoxResponder() = default;
    virtual int answer(MsgBoxKind kind, const QString& text) = 0;
};

// The installed responder, or nullptr (the real box is shown).
MessageBoxResponder* messageBoxResponder();
void setMessageBoxResponder(MessageBoxResponder* responder);

// A test responder: a queue of expected boxes (kind, exact text, answer). Any
// box that does not match the head of the queue, or comes when the queue is
// empty, is a failure; it is then answered with the kind's "closed" value
// (the OK boxes' 2, Yes/No 1, the other two 2). Installs itself for its lifetime.
class ScriptedMessageBoxResponder : public MessageBoxResponder {
public:
    ScriptedMessageBoxResponder();
    ~ScriptedMessageBoxResponder() override;

    void expect(MsgBoxKind kind, const QString& text, int answer);
    // The answer an OK box gives when closed by any means.
    static constexpr int OkBoxAnswer = 2;
    void expectError(const QString& text) { expect(MsgBoxKind::Error, text, OkBoxAnswer); }
    void expectWarning(const QString& text) { expect(MsgBoxKind::Warning, text, OkBoxAnswer); }
    void expectInfo(const QString& text) { expect(MsgBoxKind::Info, text, OkBoxAnswer); }
    void expectYesNo(const QString& text, int answer) { expect(MsgBoxKind::YesNo, text, answer); }

    int answer(MsgBoxKind kind, const QString& text) override;

    bool allAnswered() const { return m_expected.empty(); }
    const QStringList& failures() const { return m_failures; }
    // Every box shown, as "Kind: text".
    const QStringList& shown() const { return m_shown; }
    // Called at once with every failure (tests report them through gtest).
    std::function<void(const QString&)> onFailure;

private:
    struct Expected { MsgBoxKind kind; QString text; int answer; };
    void fail(const QString& message);

    std::deque<Expected> m_expected;
    QStringList m_failures;
    QStringList m_shown;
    MessageBoxResponder* m_previous = nullptr;
};
