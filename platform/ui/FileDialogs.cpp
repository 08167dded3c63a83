#include "platform/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

FileDialogProvider* currentProvider = nullptr;

SystemFileDialogs& systemDialogs()
{
    static SystemFileDialogs dialogs;
    return dialogs;
}

// The 1-based position of the chosen filter among the dialog's filters.
int chosenFilterIndex(const QFileDialog& dialog, const QString& qtFilters)
{
    const int position = qtFilters.split(QStringLiteral(";;")).indexOf(dialog.selectedNameFilter());
    return position < 0 ? 1 : position + 1;
}

void selectInitialFilter(QFileDialog& dialog, const QString& qtFilters, int filterIndex)
{
    const QStringList filters = qtFilters.split(QStringLiteral(";;"));
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
}

} // namespace

FileDialogProvider& fileDialogs()
{
    return currentProvider ? *currentProvider : systemDialogs();
}

void setFileDialogs(FileDialogProvider* provider)
{
    currentProvider = provider;
}

QString qtFileFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QString withDefaultExtension(const QString& path, const QString& defaultExt)
{
    if (path.isEmpty() || defaultExt.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    const QString ext = defaultExt.startsWith(u'.') ? defaultExt : u'.' + defaultExt;
    return path + ext;
}

QString SystemFileDialogs::saveFileName(QWidget* parent, const FileDialogRequest& request)
{
    QString start = request.initialDir;
    if (!request.fileName.isEmpty())
        start = start.isEmpty() ? request.fileName : start + u'/' + request.fileName;
    // The dialog adds the default extension itself, so that its overwrite
    // question is asked about the name that will be written.
    const QString filters = qtFileFilter(request.filter);
    QFileDialog dialog(parent, request.title, start, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    selectInitialFilter(dialog, filters, request.filterIndex);
    QString suffix = request.defaultExt;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    m_lastFilterIndex = 0;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    m_lastFilterIndex = chosenFilterIndex(dialog, filters);
    return withDefaultExtension(dialog.selectedFiles().constFirst(), request.defaultExt);
}

QString SystemFileDialogs::openFileName(QWidget* parent, const FileDialogRequest& request)
{
    const QString filters = qtFileFilter(request.filter);
    QFileDialog dialog(parent, request.title, request.initialDir, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    selectInitialFilter(dialog, filters, request.filterIndex);
    m_lastFilterIndex = 0;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    m_lastFilterIndex = chosenFilterIndex(dialog, filters);
    return dialog.selectedFiles().constFirst();
}

ScriptedFileDialogs::ScriptedFileDialogs() : m_previous(currentProvider)
{
    setFileDialogs(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    setFileDialogs(m_previous);
}

QString ScriptedFileDialogs::next(bool save, const FileDialogRequest& request)
{
    m_requests.push_back(request);
    const QString kind = save ? QStringLiteral("save") : QStringLiteral("open");
    if (m_expected.empty() || m_expected.front().save != save) {
        const QString message = QStringLiteral("unexpected %1 file dialog \"%2\"").arg(kind, request.title);
        m_failures << message;
        if (onFailure)
            onFailure(message);
        m_lastFilterIndex = 0;
        return QString();
    }
    const Expected expected = m_expected.front();
    m_expected.pop_front();
    m_lastFilterIndex = expected.answer.isEmpty() ? 0 : expected.filterIndex;
    return expected.answer;
}

QString ScriptedFileDialogs::saveFileName(QWidget*, const FileDialogRequest& request)
{
    return withDefaultExtension(next(true, request), request.defaultExt);
}

QString ScriptedFileDialogs::openFileName(QWidget*, const FileDialogRequest& request)
{
    return next(false, request);
}
