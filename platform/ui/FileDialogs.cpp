#include "platform/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

FileDialogProvider* currentProvider = nullptr;

SystemFileDialogs& systemDialogs()
{
    static SystemFileDialogs dialogs;
    return dialogs;
}

// The patterns of a filter, however separated (";" in the forms' filters,
// blanks in the dialog's syntax).
QStringList patternsOf(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// Whether the description already ends in its own patterns in parentheses,
// as "CSVファイル(*.csv)" does.
bool showsItsPatterns(const QString& description, const QStringList& patterns)
{
    static const QRegularExpression trailingGroup(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch m = trailingGroup.match(description);
    if (!m.hasMatch())
        return false;
    QStringList shown = patternsOf(m.captured(1));
    QStringList wanted = patterns;
    shown.sort();
    wanted.sort();
    return shown == wanted;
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

QStringList qtNameFilters(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = patternsOf(parts[i + 1]);
        const QString qtPatterns = patterns.join(u' ');
        const QString shown = showsItsPatterns(parts[i], patterns)
            ? parts[i]
            : QStringLiteral("%1 (%2)").arg(parts[i], qtPatterns);
        filters << QStringLiteral("%1 (%2)").arg(shown, qtPatterns);
    }
    return filters;
}

// The dialog reads a filter's patterns from its last parentheses, separated
// by blanks, and shows the text before them when told to hide the details: the
// description keeps its own form ("(*.jpg;*.png)" included) and the patterns
// work.
void applyNameFilters(QFileDialog& dialog, const QString& pipeFilter, int filterIndex)
{
    const QStringList filters = qtNameFilters(pipeFilter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
}

// With the details hidden the dialog may answer the chosen filter by its shown
// name: the filter without its last parentheses, blanks simplified.
int chosenFilterIndex(const QFileDialog& dialog)
{
    const QString chosen = dialog.selectedNameFilter().simplified();
    const QStringList filters = dialog.nameFilters();
    for (int i = 0; i < filters.size(); ++i) {
        const QString shownName = filters[i].left(filters[i].lastIndexOf(u'(')).simplified();
        if (chosen == filters[i].simplified() || chosen == shownName)
            return i + 1;
    }
    return 1;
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
    QFileDialog dialog(parent, request.title, start);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    applyNameFilters(dialog, request.filter, request.filterIndex);
    QString suffix = request.defaultExt;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    m_lastFilterIndex = 0;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    m_lastFilterIndex = chosenFilterIndex(dialog);
    return withDefaultExtension(dialog.selectedFiles().constFirst(), request.defaultExt);
}

QString SystemFileDialogs::openFileName(QWidget* parent, const FileDialogRequest& request)
{
    QFileDialog dialog(parent, request.title, request.initialDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    applyNameFilters(dialog, request.filter, request.filterIndex);
    m_lastFilterIndex = 0;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    m_lastFilterIndex = chosenFilterIndex(dialog);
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
