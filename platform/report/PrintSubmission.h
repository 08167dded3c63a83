#pragma once

// Hands a finished print document to the print system (CUPS) and says what
// the scheduler answered: the job it made, or why it made none. The print
// engine of the GUI toolkit hands its jobs over by itself and keeps the answer
// to itself; a program that submits the document gets it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

class QPrinter;

struct PrintJob {
    QString printer; // a destination name; "name/instance" prints to name
    QByteArray document; // a PDF, held in memory: no file is left behind
                         // by a program that ends while it is handed over
    QString title;
    // CUPS job options, name and value, in the order given.
    QList<QPair<QByteArray, QByteArray>> options;
};

enum class PrintSubmissionStatus {
    Taken,    // the scheduler made the job (or, to a question, answered)
    Refused,  // the scheduler answered with an error, or none runs there
    NoAnswer, // the scheduler did not answer in time
};

struct PrintSubmissionResult {
    PrintSubmissionStatus status = PrintSubmissionStatus::Refused;
    int jobId = 0;
    QString reason; // the print system's own words, when not taken
};

// The job options that the printer's settings stand for, as the toolkit's
// own print engine passes them: the paper, copies and collation, the sides,
// the orientation, and every option of the printer's own that its print
// dialog set (page set, the driver's options, ...).
QList<QPair<QByteArray, QByteArray>> printJobOptions(QPrinter& printer);

// Submits the job on the calling thread; every wait on the scheduler ends at
// the patience's end, which answers NoAnswer.
PrintSubmissionResult submitPrintJob(const PrintJob& job, std::chrono::milliseconds patience);

// Asks the scheduler about the printer's queue on the calling thread: Taken
// when it answered at all, whatever it said, Refused when none runs there.
PrintSubmissionResult askPrintSystem(const QString& printer, std::chrono::milliseconds patience);

// submitPrintJob and askPrintSystem on a thread of their own while the
// calling (GUI) thread goes on handling its events, all but the user's
// input: the windows repaint and the program can still be ended. They return
// when the scheduler answered, or with NoAnswer once the patience ran out.
PrintSubmissionResult handOverPrintJob(const PrintJob& job, std::chrono::milliseconds patience);
// False only when the scheduler is there and does not answer.
bool printSystemAnswers(const QString& printer, std::chrono::milliseconds patience);
