/*
 * Keeps one process-wide message-box responder pointer and a scripted test responder that replays
 * a queue of expected boxes. The scripted responder installs itself on construction and reinstates
 * whatever was installed before it on destruction, so nested responders must be destroyed in
 * reverse order of creation. Each box it is asked about is logged in shown() first, then compared
 * with the head of the queue.
 */
#include "platform/ui/MessageBoxResponder.h"

namespace {

MessageBoxResponder* currentResponder = nullptr;

int closedAnswer(MsgBoxKind kind)
{
    // Only YesNo gives 1; every other kind, YesNoWarning included, gives 2.
    return kind == MsgBoxKind::YesNo ? 1 : 2;
}

} // namespace

QString msgBoxKindName(MsgBoxKind kind)
{
    switch (kind) {
    case MsgBoxKind::Error: return QStringLiteral("Error");
    case MsgBoxKind::Warning: return QStringLiteral("Warning");
    case MsgBoxKind::Info: return QStringLiteral("Info");
    case MsgBoxKind::YesNo: return QStringLiteral("YesNo");
    case MsgBoxKind::YesNoWarning: return QStringLiteral("YesNoWarning");
    case MsgBoxKind::YesNoCancel: return QStringLiteral("YesNoCancel");
    }
    return QString();
}

MessageBoxResponder* messageBoxResponder()
{
    return currentResponder;
}

void setMessageBoxResponder(MessageBoxResponder* responder)
{
    currentResponder = responder;
}

ScriptedMessageBoxResponder::ScriptedMessageBoxResponder() : m_previous(currentResponder)
{
    setMessageBoxResponder(this);
}

ScriptedMessageBoxResponder::~ScriptedMessageBoxResponder()
{
    setMessageBoxResponder(m_previous);
}

void ScriptedMessageBoxResponder::expect(MsgBoxKind kind, const QString& text, int answer)
{
    m_expected.push_back({kind, text, answer});
}

void ScriptedMessageBoxResponder::fail(const QString& message)
{
    m_failures << message;
    if (onFailure)
        onFailure(message);
}

int ScriptedMessageBoxResponder::answer(MsgBoxKind kind, const QString& text)
{
    m_shown << msgBoxKindName(kind) + QStringLiteral(": ") + text;
    if (m_expected.empty()) {
        fail(QStringLiteral("unexpected message box %1 \"%2\"").arg(msgBoxKindName(kind), text));
        return closedAnswer(kind);
    }
    // A mismatched box still consumes the head entry, so later boxes are compared with the entries
    // after it.
    const Expected next = m_expected.front();
    m_expected.pop_front();
    if (next.kind != kind || next.text != text) {
        fail(QStringLiteral("expected message box %1 \"%2\", got %3 \"%4\"")
                 .arg(msgBoxKindName(next.kind), next.text, msgBoxKindName(kind), text));
        return closedAnswer(kind);
    }
    return next.answer;
}
