#pragma once

#include <QPrintDialog>
#include <QString>

#include <chrono>
#include <functional>

class QPrintPreviewDialog;

// The print dialog of the preview window. When 印刷 is pressed, Qt's print
// support sets the printer up and asks the print system about the printer
// on the GUI thread, where a print system that takes the question and never
// answers would hold the program for minutes. This dialog first makes sure
// that the print system answers at all, waiting at most its patience while
// the windows keep answering; a silent one closes the dialog unprinted.
class TQRPrintDialog : public QPrintDialog {
public:
    TQRPrintDialog(QPrinter* printer, QWidget* parent, std::chrono::milliseconds patience);

    // 印刷 was pressed and the print system did not answer.
    bool printSystemSilent() const { return m_silent; }
    // The printer chosen in the dialog (empty for a print to a file).
    QString chosenPrinter() const;

    void accept() override;

private:
    bool printsToFile() const;

    std::chrono::milliseconds m_patience;
    bool m_silent = false;
};

// Has the preview window's print action open a TQRPrintDialog, and print
// from the preview when it is accepted, as the window's own action does.
// The print and page set-up actions open their dialogs only once the print
// system is known to answer. When it did not answer, onSilent gets the
// printer's name and the preview window closes.
void printPreviewThroughAnsweringDialog(QPrintPreviewDialog& preview, std::chrono::milliseconds patience,
                                        std::function<void(const QString& printer)> onSilent);
