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

// The preview window's own print action, by its (translated) text.
QAction* previewPrintAction(QPrintPreviewDialog& preview)
{
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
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
    QAction* print = previewPrintAction(preview);
    if (!print)
        return;
    QObject::disconnect(print, nullptr, &preview, nullptr);
    QObject::connect(print, &QAction::triggered, &preview, [&preview, patience, onSilent = std::move(onSilent)] {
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
}
