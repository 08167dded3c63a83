#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QFileDialog;
class QWidget;

// What a form asks of a file dialog. The filter is written as the forms write
// it: pairs of description and patterns separated by "|"
// ("CSVファイル(*.csv)|*.csv|PDFファイル(*.pdf)|*.pdf").
struct FileDialogRequest {
    QString title;
    QString initialDir;
    QString fileName;
    QString filter;
    QString defaultExt; // ".csv" or "csv"; added when the chosen name has no extension
    int filterIndex = 1; // 1-based filter shown first
};

// Asks the user for files. The default shows the system's file dialogs; tests
// install a ScriptedFileDialogs.
class FileDialogProvider {
public:
    virtual ~FileDialogProvider() = default;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString openFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The 1-based filter that was chosen in the last dialog; 0 after a cancel.
    int lastFilterIndex() const { return m_lastFilterIndex; }

protected:
    int m_lastFilterIndex = 0;
};

FileDialogProvider& fileDialogs();
// nullptr restores the system's dialogs.
void setFileDialogs(FileDialogProvider* provider);

// The filters in the file dialog's own syntax, one per pair: the name the
// dialog shows, then the patterns it filters with in parentheses
// ("PDFファイル (*.pdf) (*.pdf)"). The shown name is the description, with its
// patterns added when it does not show them itself.
QStringList qtNameFilters(const QString& pipeFilter);
// Gives the dialog the filters, showing each filter's description once and its
// patterns once, and selects the 1-based filter.
void applyNameFilters(QFileDialog& dialog, const QString& pipeFilter, int filterIndex);
// The 1-based filter chosen in the dialog.
int chosenFilterIndex(const QFileDialog& dialog);
// The name with the default extension added when it has none.
QString withDefaultExtension(const QString& path, const QString& defaultExt);

class SystemFileDialogs : public FileDialogProvider {
public:
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
};

// A test provider: a queue of expected dialogs (save or open) with the path to
// answer (empty: cancelled). An unexpected dialog is a failure and is cancelled.
// Installs itself for its lifetime.
class ScriptedFileDialogs : public FileDialogProvider {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;

    void expectSave(const QString& answer, int filterIndex = 1) { m_expected.push_back({true, answer, filterIndex}); }
    void expectOpen(const QString& answer, int filterIndex = 1) { m_expected.push_back({false, answer, filterIndex}); }

    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;

    bool allAnswered() const { return m_expected.empty(); }
    const QStringList& failures() const { return m_failures; }
    // The requests seen, in order.
    const std::deque<FileDialogRequest>& requests() const { return m_requests; }
    std::function<void(const QString&)> onFailure;

private:
    QString next(bool save, const FileDialogRequest& request);
    struct Expected { bool save; QString answer; int filterIndex; };
    std::deque<Expected> m_expected;
    std::deque<FileDialogRequest> m_requests;
    QStringList m_failures;
    FileDialogProvider* m_previous = nullptr;
};
