#pragma once

// A CUPS scheduler of the test's own, run in the foreground as a child:
// configuration, spool, cache, logs and state in a folder of its own, and a
// unix socket as its only way in. Clients reach it through CUPS_SERVER, which
// the print system's client library reads once per process: set it before
// anything in the process asks the print system (the Qt print support too).
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

class CupsScheduler {
public:
    // socket: the socket's path; folder: where everything else goes;
    // settings: further lines of the scheduler's configuration.
    CupsScheduler(QString socket, QString folder, QString settings = {});
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // Starts the scheduler and waits until its socket answers. The
    // configuration is written at the first start; a later start keeps the
    // queues and jobs of the one before. An empty text when it runs.
    QString start();
    // Ends the scheduler and waits for it to go.
    void stop();
    // Stops the scheduler where it stands (SIGSTOP), so that it takes
    // requests and answers none, and lets it go on (SIGCONT).
    bool pause();
    bool resume();

    // A queue whose device is a file in the folder, accepting and enabled;
    // raw (the document as it comes) without a model, or through the printer
    // driver of the model (an lpadmin -m name, or the path of a .ppd file)
    // with the paper as its default.
    QString addFileQueue(const QString& name, const QString& model = {}, const QString& paper = {});
    // Runs one of the print system's commands (lpadmin, cupsdisable, ...)
    // against this scheduler; its output, or an empty text with ok false.
    QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr) const;
    // The queue's jobs, finished ones too, as lpstat lists them: one a line.
    // ok false (and the tool's complaint as the only line) when not read.
    QStringList jobs(const QString& queue, bool* ok) const;

    // The state of each of the queue's jobs, finished ones too, by job id
    // (IPP job-state values: 3 pending ... 7 canceled, 9 completed); ok
    // false when the scheduler did not answer.
    QMap<int, int> jobStates(const QString& queue, bool* ok) const;
    // One attribute of a job, as text (its first value); empty when it has none.
    QString jobAttribute(int jobId, const char* name) const;
    // The names of every attribute of the job, the options it was given too.
    QStringList jobAttributeNames(int jobId) const;

    // Waits until the job has finished and returns its state ("completed",
    // "aborted" or "canceled"); empty when it did not finish in time.
    QString waitUntilFinished(int jobId) const;
    // What the queue's device (a file) holds: the pages as the scheduler's
    // filters put out the queue's last job.
    QString outputOf(const QString& queue) const;

    QString folder() const { return m_folder; }
    // Where the scheduler keeps the first document of a job; it keeps the
    // documents of finished jobs too.
    QString documentOf(int jobId) const;
    // The operations that the scheduler did and its answers, one a line.
    QString accessLog() const;
    // The scheduler's error log, for a failure's message.
    QString errorLog() const;

private:
    QString writeConfiguration();
    QString waitUntilAnswering();

    QString m_socket;
    QString m_folder;
    QString m_settings;
    QProcess m_cupsd;
    bool m_configured = false;
};
