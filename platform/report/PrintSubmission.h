#pragma once

// Hands a finished print document to the print system (CUPS) and says what
// the scheduler answered: the job it made, or why it made none. The print
// engine of the GUI toolkit hands its jobs over by itself and keeps the answer
// to itself; a program that submits the document gets it.
//
// Every request goes over a connection of the program's own, each wait on
// it bounded by the caller's patience. The job is made held and released
// only once its whole document was taken, so that a print the program has
// given up on never comes out: what the scheduler makes or takes after the
// patience ran out is cancelled as soon as it answers again, for as long as
// the program runs.
#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <functional>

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

// The job options that the printer's settings stand for: the paper, copies
// and whether they are collated, the sides, and every option of the
// printer's own that its print dialog set (the job's hold, banners, the
// driver's options, ...). The orientation, the pages chosen (page set,
// range) and the pages per sheet are the document's own.
QList<QPair<QByteArray, QByteArray>> printJobOptions(QPrinter& printer);

// Submits the job and waits on the calling thread, without handling events,
// until the scheduler took or refused it, or the patience ran out (NoAnswer).
PrintSubmissionResult submitPrintJob(const PrintJob& job, std::chrono::milliseconds patience);

// submitPrintJob while the calling (GUI) thread goes on handling its events,
// all but the user's input: the windows repaint and the program can still be
// ended. It returns when the scheduler answered, or with NoAnswer once the
// patience ran out.
PrintSubmissionResult handOverPrintJob(const PrintJob& job, std::chrono::milliseconds patience);
// Asks the scheduler about the printer's queue (about the default printer
// when the name is empty), waiting as handOverPrintJob does. Any answer
// counts, an unknown queue's too; false only when the scheduler is there and
// does not answer.
bool printSystemAnswers(const QString& printer, std::chrono::milliseconds patience);

// Where a printer cannot print on a paper of one size: how far from each
// edge of the paper as it goes through the printer, upright.
struct PaperEdges {
    QSizeF size;     // millimetres, width by length
    QMarginsF edges; // millimetres
};

// The papers of a printer as the print system names them (media names such
// as "iso_a4_210x297mm") and their unprintable edges, asked like
// printSystemAnswers; empty lists when the scheduler does not say.
struct PrinterPapers {
    PrintSubmissionStatus status = PrintSubmissionStatus::Refused;
    QList<QByteArray> supported;
    QByteArray preferred; // the printer's default paper
    QList<PaperEdges> edges;
};
PrinterPapers askPrinterPapers(const QString& printer, std::chrono::milliseconds patience);

// The printer that prints when none is named, as far as the user's own
// settings tell it without asking the scheduler (LPDEST, PRINTER, the
// lpoptions files); empty when they do not.
QString defaultPrinterKnownLocally();

// The moments of a hand-over at which a test may step in (on the thread
// that hands the job over).
enum class PrintHandOverStep {
    Connecting,      // before the connection to the scheduler is made
    JobCreated,      // the job is made, its document not yet sent
    DocumentStarted, // the first piece of the document is sent
};
void setPrintHandOverStepHook(std::function<void(PrintHandOverStep)> hook);

// Hand-overs whose work has not ended: the scheduler has not yet answered
// all that was asked, or a job given up on is not yet cancelled.
int printHandOversInProgress();

// The device address (ipp://...) of a printer by a name that the scheduler
// has no queue for, such as a driverless printer found on the network; empty
// when there is none. By default the print system's own look-up finds it.
using NetworkPrinterLookup = std::function<QByteArray(const QByteArray& name)>;
void setNetworkPrinterLookup(NetworkPrinterLookup lookup);
