#pragma once

#include "platform/report/QRPageSetup.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QAction;
class QPrintPreviewDialog;

// One of the preview window's own actions, by the text Qt gives it in
// English ("Print", "Page setup", "Portrait", ...), as it reads translated.
QAction* previewAction(QPrintPreviewDialog& preview, const char* text);

// What a print dialog may change on its printer.
struct TQRPrinterState {
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString printerName;
    QString outputFileName;
    QPageLayout page;
    int copies = 1;
    bool collate = true;
    QPrinter::PageOrder order = QPrinter::FirstPageFirst;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colour = QPrinter::Color;
    QPrinter::PrintRange range = QPrinter::AllPages;
    QPageRanges pages;
    QStringList options; // the print system's job options, name and value in turn

    static TQRPrinterState of(QPrinter& printer);
    void restore(QPrinter& printer) const;
    // Whether restore would have Qt ask the print system about a printer:
    // another printer, or a printer in place of a file.
    bool restoreAsksPrintSystem(const QPrinter& printer) const;
};

// The print dialog of the preview window. When 印刷 is pressed, Qt's print
// support sets the printer up and asks the print system about the printer
// on the GUI thread, where a print system that takes the question and never
// answers would hold the program for minutes. This dialog first makes sure
// that the print system answers at all, waiting at most its patience while
// the windows keep answering; a silent one closes the dialog unprinted.
//
// Its printer properties open, every time, on the set-up that would print:
// the page on the paper it would print on with the printer chosen, and the
// pages per sheet. What they hold once the user accepted them is what
// prints, and what they open on next; otherwise the set-up stays as it was
// before the dialog. A printer chosen anew forgets what the properties of
// the one before held, as Qt makes the properties anew for it.
//
// キャンセル leaves the printer as the dialog found it: the printer, its paper,
// the copies, pages and order, and its options. (Qt sets the printer chosen
// in the list on the printer at once.) Another printer set back is asked
// about at once, so the print system must first be known to answer; a
// silent one leaves the printer as it stands and closes the dialog.
//
// The pages offered are the document's own (1 to pageCount). The pages
// chosen (a range, or pages typed as "1-3,5"), the page set and the order are
// the printer's and the set-up's for the program to paint, for a printer and
// a file alike; a choice holding no page, or a range that runs backwards,
// is refused with a message, and the dialog stays open.
class TQRPrintDialog : public QPrintDialog {
public:
    TQRPrintDialog(QPrinter* printer, QWidget* parent, std::chrono::milliseconds patience, TQRPrintSetUp& setUp,
                   int pageCount);

    // The print system did not answer when 印刷 was pressed, or when the
    // printer was to be set back.
    bool printSystemSilent() const { return m_silent; }
    // The printer the silent print system was asked about.
    QString unansweredPrinter() const { return m_unanswered; }
    // The printer chosen in the dialog (empty for a print to a file).
    QString chosenPrinter() const;

    void accept() override;
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool printsToFile() const;
    // The pages chosen by the dialog's range and page set (its order is
    // Qt's to set on the printer); none for a choice that holds none of the
    // document's pages (a message said why).
    std::optional<TQRPageChoice> chosenPages();
    void refuse(const QString& message);
    // Qt offers the page set and typed pages only to printers, whose print
    // system would choose the pages; the program chooses them for a file too.
    void offerPageChoices();
    // The papers of the printer chosen in the dialog: none for a file.
    PrinterPapers papersOfChosenPrinter();
    // The printer as the dialog found it, once the print system is known to
    // answer where Qt would ask it.
    void setPrinterBack();

    std::chrono::milliseconds m_patience;
    TQRPrintSetUp& m_setUp;
    // The set-up as the printer's properties hold it, which becomes the
    // set-up when the dialog is accepted.
    TQRPrintSetUp m_properties;
    // The papers of the printer the properties last opened for, and the
    // paper they showed.
    PrinterPapers m_propertiesPapers;
    QPageSize m_propertiesPaper;
    int m_pageCount;
    bool m_silent = false;
    QString m_unanswered;
    // The printer as the dialog found it.
    TQRPrinterState m_before;
};

// Wires the preview window's actions. Its print action opens a
// TQRPrintDialog on the document's pageCount pages and prints from the
// preview when it is accepted, as the window's own action does; its page
// set-up opens on the set-up the preview shows, its margins those that print
// with the papers of the preview's printer. Page set-up, orientation
// buttons and the printer's properties in the print dialog change the
// set-up: the page the list goes on and the pages per sheet, which the
// preview shows and the print takes. The print and page set-up actions open
// their dialogs only once the print system is known to answer. When it did
// not answer, onSilent gets the printer's name and the preview window closes.
void printPreviewThroughAnsweringDialog(QPrintPreviewDialog& preview, std::chrono::milliseconds patience,
                                        TQRPrintSetUp& setUp, const PrinterPapers& previewPapers, int pageCount,
                                        std::function<void(const QString& printer)> onSilent);
