#include "platform/report/QRPrintDialog.h"

#include "platform/report/PrintSubmission.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace {

// One of the preview window's own actions, by its (translated) text.
QAction* previewAction(QPrintPreviewDialog& preview, const char* text)
{
    const QString translated = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == translated)
            return action;
    return nullptr;
}

// Qt's dialogs ask the print system about their printers on the GUI thread
// while they open, without a limit: the action goes on only once the print
// system is known to answer. A silent one closes the preview.
void guardAction(QAction* action, QPrintPreviewDialog& preview, std::chrono::milliseconds patience,
                 const std::function<void(const QString& printer)>& onSilent, std::function<void()> goOn)
{
    if (!action)
        return;
    QObject::disconnect(action, nullptr, &preview, nullptr);
    QObject::connect(action, &QAction::triggered, &preview, [&preview, patience, onSilent, goOn = std::move(goOn)] {
        const QString printer = preview.printer()->printerName();
        if (printSystemAnswers(printer, patience)) {
            goOn();
            return;
        }
        onSilent(printer);
        preview.accept();
    });
}

} // namespace

TQRPrintDialog::TQRPrintDialog(QPrinter* printer, QWidget* parent, std::chrono::milliseconds patience)
    : QPrintDialog(printer, parent), m_patience(patience)
{
}

QString TQRPrintDialog::chosenPrinter() const
{
    if (printsToFile())
        return {};
    if (const auto* printers = findChild<QComboBox*>(QStringLiteral("printers")))
        return printers->currentText();
    return printer()->printerName();
}

// Only the entry that prints to a file lets the file's name be edited.
bool TQRPrintDialog::printsToFile() const
{
    const auto* fileName = findChild<QLineEdit*>(QStringLiteral("filename"));
    return fileName && fileName->isEnabled();
}

void TQRPrintDialog::accept()
{
    const QString printer = chosenPrinter();
    if (!printer.isEmpty() && !printSystemAnswers(printer, m_patience)) {
        m_silent = true;
        done(QDialog::Rejected);
        return;
    }
    QPrintDialog::accept();
}

void printPreviewThroughAnsweringDialog(QPrintPreviewDialog& preview, std::chrono::milliseconds patience,
                                        std::function<void(const QString& printer)> onSilent)
{
    guardAction(previewAction(preview, "Print"), preview, patience, onSilent, [&preview, patience, onSilent] {
        TQRPrintDialog dialog(preview.printer(), &preview, patience);
        if (dialog.exec() == QDialog::Accepted) {
            if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
                pages->print();
            preview.accept();
        } else if (dialog.printSystemSilent()) {
            onSilent(dialog.chosenPrinter());
            preview.accept();
        }
    });
    guardAction(previewAction(preview, "Page setup"), preview, patience, onSilent,
                [&preview] { QMetaObject::invokeMethod(&preview, "_q_pageSetup"); });
}
