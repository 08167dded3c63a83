#pragma once

// The inside of a hand-over to the print system: the exchange with the
// scheduler, run on a thread of its own, and the decision it shares with
// whoever waits for it. Only PrintSubmission uses it.
#include "platform/report/PrintSubmission.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

class QEventLoop;

// What a hand-over came to, decided once: by the exchange when the scheduler
// answered or its patience ran out, or by the waiter when the exchange did
// not come back in time. Whatever the exchange learns after the decision
// only undoes what it made.
class PrintDecision {
public:
    // True when this call made the decision.
    bool decide(const PrintSubmissionResult& result);
    bool decided() const;
    // Waits without handling events, at most until the deadline.
    std::optional<PrintSubmissionResult> waitUntil(std::chrono::steady_clock::time_point deadline);
    // The loop to quit once decided; null to stop being told.
    void setWaiter(QEventLoop* loop);
    std::optional<PrintSubmissionResult> result() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<PrintSubmissionResult> m_result;
    QEventLoop* m_waiter = nullptr;
};

// The exchanges, on the calling thread; they decide through the decision.
// A job's exchange goes on after a NoAnswer until what it made is cancelled.
void exchangePrintJob(const PrintJob& job, std::chrono::steady_clock::time_point deadline, PrintDecision& decision);
// A question about the printer; with papers, about its papers, which it
// fills in before it decides.
void exchangeQuestion(const QString& printer, std::chrono::steady_clock::time_point deadline,
                      PrintDecision& decision, PrinterPapers* papers = nullptr);
