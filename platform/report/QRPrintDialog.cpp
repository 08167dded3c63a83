#include "platform/report/QRPrintDialog.h"

#include "platform/report/PrintSubmission.h"
#include "platform/report/QRPageSetup.h"

#include <QAction>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace {

bool isPrinterProperties(const QObject* object)
{
    return object && object->inherits("QPrintPropertiesDialog");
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

void showOrientation(QPrintPreviewDialog& preview, QPageLayout::Orientation orientation)
{
    const char* text = orientation == QPageLayout::Portrait ? "Portrait" : "Landscape";
    if (QAction* action = previewAction(preview, text))
        action->setChecked(true);
}

// The page set-up opens on the page the preview shows; what it holds when
// accepted is the page the list goes on.
void choosePage(QPrintPreviewDialog& preview, QPageLayout& page)
{
    QPrinter& printer = *preview.printer();
    QPageSetupDialog dialog(&printer, &preview);
    showPageInSetUp(dialog, printer, page);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const std::optional<QPageLayout> chosen = pageInSetUp(dialog)) {
        page = *chosen;
    } else {
        page.setPageSize(printer.pageLayout().pageSize());
        page.setOrientation(printer.pageLayout().orientation());
    }
    putPageOnPrinter(printer, page);
    showOrientation(preview, page.orientation());
    if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
        pages->updatePreview();
}

// The orientation buttons turn the page the list goes on.
void followOrientation(QPrintPreviewDialog& preview, QPageLayout& page)
{
    for (const char* text : {"Portrait", "Landscape"})
        if (QAction* action = previewAction(preview, text))
            QObject::connect(action, &QAction::triggered, &preview,
                             [&preview, &page] { page.setOrientation(preview.printer()->pageLayout().orientation()); });
}

} // namespace

QAction* previewAction(QPrintPreviewDialog& preview, const char* text)
{
    const QString translated = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == translated)
            return action;
    return nullptr;
}

TQRPrintDialog::TQRPrintDialog(QPrinter* printer, QWidget* parent, std::chrono::milliseconds patience,
                               QPageLayout& page)
    : QPrintDialog(printer, parent), m_patience(patience), m_page(page)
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

// The properties are polished once, before they first show: the moment to
// put the page into them. Qt makes them anew for every printer chosen.
void TQRPrintDialog::childEvent(QChildEvent* event)
{
    QPrintDialog::childEvent(event);
    if (event->type() != QEvent::ChildPolished || !isPrinterProperties(event->child()))
        return;
    auto* properties = static_cast<QDialog*>(event->child());
    showPageInSetUp(*properties, *printer(), m_page);
    connect(properties, &QDialog::accepted, this, [this, properties] { m_acceptedProperties = properties; });
}

void TQRPrintDialog::accept()
{
    const QString printer = chosenPrinter();
    if (!printer.isEmpty() && !printSystemAnswers(printer, m_patience)) {
        m_silent = true;
        done(QDialog::Rejected);
        return;
    }
    const TQRPagesPerSheet pagesBefore = pagesPerSheetOf(*this->printer());
    QPrintDialog::accept();
    if (result() != QDialog::Accepted)
        return;
    if (m_acceptedProperties) {
        if (const std::optional<QPageLayout> chosen = pageInSetUp(*m_acceptedProperties))
            m_page = *chosen;
    } else {
        setPagesPerSheet(*this->printer(), pagesBefore);
    }
}

void printPreviewThroughAnsweringDialog(QPrintPreviewDialog& preview, std::chrono::milliseconds patience,
                                        QPageLayout& page, std::function<void(const QString& printer)> onSilent)
{
    guardAction(previewAction(preview, "Print"), preview, patience, onSilent, [&preview, &page, patience, onSilent] {
        TQRPrintDialog dialog(preview.printer(), &preview, patience, page);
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
                [&preview, &page] { choosePage(preview, page); });
    followOrientation(preview, page);
}
