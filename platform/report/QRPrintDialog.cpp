#include "platform/report/QRPrintDialog.h"

#include "platform/report/PrintSubmission.h"
#include "platform/report/QRPageSetup.h"

#include <QAction>
#include <QActionGroup>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintEngine>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtPrintSupport/private/qcups_p.h>

namespace {

template <typename Widget>
Widget* part(const QWidget& dialog, const char* name)
{
    return dialog.findChild<Widget*>(QLatin1String(name));
}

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

// The page set-up opens on the set-up the preview shows; what it holds when
// accepted is the set-up, shown on the paper the dialog then holds.
void choosePage(QPrintPreviewDialog& preview, TQRPrintSetUp& setUp, const PrinterPapers& papers)
{
    QPrinter& printer = *preview.printer();
    const QPageSize printed = printer.pageLayout().pageSize();
    QPageSetupDialog dialog(&printer, &preview);
    showPageInSetUp(dialog, printed, setUp, papers);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setUp = setUpChosenIn(dialog, printed, setUp);
    QPageLayout shown = setUp.page;
    if (const std::optional<QPageLayout> inDialog = pageInSetUp(dialog))
        shown.setPageSize(inDialog->pageSize());
    putPageOnPrinter(printer, shown);
    showOrientation(preview, setUp.page.orientation());
    if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
        pages->updatePreview();
}

// The orientation buttons turn the page the list goes on; the preview then
// shows the sheets it goes on (which the preview's own handling, turning
// its printer, would not).
void followOrientation(QPrintPreviewDialog& preview, TQRPrintSetUp& setUp)
{
    auto* pages = preview.findChild<QPrintPreviewWidget*>();
    const std::pair<const char*, QPageLayout::Orientation> buttons[] = {{"Portrait", QPageLayout::Portrait},
                                                                         {"Landscape", QPageLayout::Landscape}};
    for (const auto& [text, orientation] : buttons) {
        QAction* action = previewAction(preview, text);
        if (!action || !pages)
            continue;
        QObject::disconnect(action, nullptr, pages, nullptr);
        if (action->actionGroup())
            QObject::disconnect(action->actionGroup(), nullptr, &preview, nullptr);
        QObject::connect(action, &QAction::triggered, &preview, [pages, &setUp, orientation = orientation] {
            setUp.page.setOrientation(orientation);
            pages->updatePreview();
        });
    }
}

TQRPageSet pageSetIn(const QPrintDialog& dialog)
{
    const auto* sets = part<QComboBox>(dialog, "pageSetCombo");
    if (!sets || !sets->isEnabled())
        return TQRPageSet::All;
    switch (sets->currentData().toInt()) {
    case 1: return TQRPageSet::Odd;
    case 2: return TQRPageSet::Even;
    default: return TQRPageSet::All;
    }
}

QString invalidPages(const QString& typed, int pageCount)
{
    return QStringLiteral("ページ指定[%1]が正しくありません。1から%2までのページを、1-3,5 のように指定して下さい。")
        .arg(typed)
        .arg(pageCount);
}

QString backwardRange(int from, int to)
{
    return QStringLiteral("印刷範囲[%1-%2]が正しくありません。先頭のページには末尾のページまでのページを指定して下さい。")
        .arg(from)
        .arg(to);
}

const QString kNoPageChosen =
    QStringLiteral("指定した範囲に印刷するページがありません。印刷範囲とページセットを確認して下さい。");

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
                               TQRPrintSetUp& setUp, int pageCount)
    : QPrintDialog(printer, parent), m_patience(patience), m_setUp(setUp), m_properties(setUp), m_pageCount(pageCount),
      m_before(TQRPrinterState::of(*printer))
{
    if (pageCount > 0) {
        setMinMax(1, pageCount);
        setFromTo(1, pageCount);
    }
    // Qt's translation leaves these choices in English.
    if (auto* typed = part<QRadioButton>(*this, "pagesRadioButton"))
        typed->setText(QStringLiteral("ページ指定"));
    if (auto* duplex = part<QGroupBox>(*this, "duplex"))
        duplex->setTitle(QStringLiteral("両面印刷"));
    const std::pair<const char*, QString> sides[] = {{"noDuplex", QStringLiteral("片面")},
                                                     {"duplexLong", QStringLiteral("長辺とじ")},
                                                     {"duplexShort", QStringLiteral("短辺とじ")}};
    for (const auto& [name, text] : sides)
        if (auto* side = part<QRadioButton>(*this, name))
            side->setText(text);
    if (auto* pages = part<QLineEdit>(*this, "pagesLineEdit"))
        pages->setPlaceholderText(QStringLiteral("例: 1-3,5"));
    // After Qt's own handler, which takes the choices away from a file and
    // makes the printer's properties anew.
    if (auto* printers = part<QComboBox>(*this, "printers"))
        connect(printers, &QComboBox::currentIndexChanged, this, [this] {
            offerPageChoices();
            m_properties = m_setUp;
        });
    // The paper is asked of the print system as the button goes down, before
    // Qt opens the properties: asked while they show, the wait would handle
    // events amid their showing.
    if (auto* properties = part<QPushButton>(*this, "properties"))
        connect(properties, &QPushButton::pressed, this, [this] {
            m_propertiesPapers = papersOfChosenPrinter();
            m_propertiesPaper = paperAmong(m_propertiesPapers, m_properties.page.pageSize());
        });
}

void TQRPrintDialog::offerPageChoices()
{
    if (auto* sets = part<QComboBox>(*this, "pageSetCombo"))
        sets->setEnabled(true);
    auto* typed = part<QRadioButton>(*this, "pagesRadioButton");
    auto* pages = part<QLineEdit>(*this, "pagesLineEdit");
    if (typed && pages) {
        typed->setEnabled(true);
        pages->setEnabled(typed->isChecked());
    }
}

void TQRPrintDialog::setVisible(bool visible)
{
    QPrintDialog::setVisible(visible);
    if (visible)
        offerPageChoices();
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
// watch them. Qt makes them anew for every printer chosen.
void TQRPrintDialog::childEvent(QChildEvent* event)
{
    QPrintDialog::childEvent(event);
    if (event->type() != QEvent::ChildPolished || !isPrinterProperties(event->child()))
        return;
    auto* properties = static_cast<QDialog*>(event->child());
    // The tab of the driver's options, which Qt's translation leaves in English.
    for (auto* tabs : properties->findChildren<QTabWidget*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->tabText(tab) == QLatin1String("Advanced"))
                tabs->setTabText(tab, QStringLiteral("詳細設定"));
    properties->installEventFilter(this);
    connect(properties, &QDialog::accepted, this, [this, properties] {
        m_properties = setUpChosenIn(*properties, m_propertiesPaper, m_properties);
    });
}

// Every opening of the properties shows what would print: a cancelled one
// went back to what Qt made it with.
bool TQRPrintDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && isPrinterProperties(watched))
        showPageInSetUp(*static_cast<QWidget*>(watched), m_propertiesPaper, m_properties, m_propertiesPapers);
    return QPrintDialog::eventFilter(watched, event);
}

PrinterPapers TQRPrintDialog::papersOfChosenPrinter()
{
    const QString printer = chosenPrinter();
    return printer.isEmpty() ? PrinterPapers() : askPrinterPapers(printer, m_patience);
}

void TQRPrintDialog::refuse(const QString& message) { QMessageBox::warning(this, windowTitle(), message); }

std::optional<TQRPageChoice> TQRPrintDialog::chosenPages()
{
    const auto* typed = part<QRadioButton>(*this, "pagesRadioButton");
    const auto* range = part<QRadioButton>(*this, "printRange");
    const auto* pagesText = part<QLineEdit>(*this, "pagesLineEdit");
    TQRPageChoice choice;
    if (typed && pagesText && typed->isChecked()) {
        const QString text = pagesText->text();
        const std::optional<QPageRanges> pages = typedPages(text, m_pageCount);
        if (!pages) {
            refuse(invalidPages(text, m_pageCount));
            return std::nullopt;
        }
        choice.ranges = *pages;
    } else if (range && range->isChecked()) {
        const int from = part<QSpinBox>(*this, "from")->value();
        const int to = part<QSpinBox>(*this, "to")->value();
        if (from > to) {
            refuse(backwardRange(from, to));
            return std::nullopt;
        }
        choice.ranges.addRange(from, to);
    }
    choice.set = pageSetIn(*this);
    if (m_pageCount > 0 && pagesChosen(m_pageCount, choice).empty()) {
        refuse(kNoPageChosen);
        return std::nullopt;
    }
    return choice;
}

void TQRPrintDialog::accept()
{
    const std::optional<TQRPageChoice> chosen = chosenPages();
    if (!chosen)
        return;
    const QString printer = chosenPrinter();
    if (!printer.isEmpty() && !printSystemAnswers(printer, m_patience)) {
        m_silent = true;
        m_unanswered = printer;
        done(QDialog::Rejected);
        return;
    }
    // Qt's own check refuses every pages text; the pages typed are set here.
    auto* typed = part<QRadioButton>(*this, "pagesRadioButton");
    auto* all = part<QRadioButton>(*this, "printAll");
    const bool pagesTyped = typed && all && typed->isChecked();
    if (pagesTyped)
        all->setChecked(true);
    QPrintDialog::accept();
    if (result() != QDialog::Accepted) {
        if (pagesTyped)
            typed->setChecked(true);
        return;
    }
    if (pagesTyped)
        this->printer()->setPageRanges(chosen->ranges);
    m_setUp = m_properties;
    m_setUp.pageSet = chosen->set;
}

// A print system that did not answer closes the preview: the printer is
// not set back, as a printer set anew would be asked about at once.
void TQRPrintDialog::done(int result)
{
    if (result != QDialog::Accepted && !m_silent)
        setPrinterBack();
    QPrintDialog::done(result);
}

// Qt asks the print system about a printer set back on this thread, without
// a limit; a print system that does not answer leaves the printer as it
// stands, and the dialog closes all the same.
void TQRPrintDialog::setPrinterBack()
{
    if (m_before.restoreAsksPrintSystem(*printer()) && !printSystemAnswers(m_before.printerName, m_patience)) {
        m_silent = true;
        m_unanswered = m_before.printerName;
        return;
    }
    m_before.restore(*printer());
}

TQRPrinterState TQRPrinterState::of(QPrinter& printer)
{
    TQRPrinterState state;
    state.format = printer.outputFormat();
    state.printerName = printer.printerName();
    state.outputFileName = printer.outputFileName();
    state.page = printer.pageLayout();
    state.copies = printer.copyCount();
    state.collate = printer.collateCopies();
    state.order = printer.pageOrder();
    state.duplex = printer.duplex();
    state.colour = printer.colorMode();
    state.range = printer.printRange();
    state.pages = printer.pageRanges();
    state.options = printer.printEngine()->property(PPK_CupsOptions).toStringList();
    return state;
}

// The output first: a file's name chooses the format, and a printer's name
// its engine, which takes the paper it can.
void TQRPrinterState::restore(QPrinter& printer) const
{
    printer.setOutputFileName(outputFileName);
    if (format == QPrinter::NativeFormat) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(printerName);
    } else {
        printer.setOutputFormat(format);
    }
    putPageOnPrinter(printer, page);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setPageOrder(order);
    printer.setDuplex(duplex);
    printer.setColorMode(colour);
    printer.setPrintRange(range);
    printer.setPageRanges(pages);
    printer.printEngine()->setProperty(PPK_CupsOptions, options);
}

bool TQRPrinterState::restoreAsksPrintSystem(const QPrinter& printer) const
{
    return format == QPrinter::NativeFormat
           && (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != printerName);
}

void printPreviewThroughAnsweringDialog(QPrintPreviewDialog& preview, std::chrono::milliseconds patience,
                                        TQRPrintSetUp& setUp, const PrinterPapers& previewPapers, int pageCount,
                                        std::function<void(const QString& printer)> onSilent)
{
    guardAction(previewAction(preview, "Print"), preview, patience, onSilent,
                [&preview, &setUp, patience, pageCount, onSilent] {
        TQRPrintDialog dialog(preview.printer(), &preview, patience, setUp, pageCount);
        if (dialog.exec() == QDialog::Accepted) {
            if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
                pages->print();
            preview.accept();
        } else if (dialog.printSystemSilent()) {
            onSilent(dialog.unansweredPrinter());
            preview.accept();
        }
    });
    guardAction(previewAction(preview, "Page setup"), preview, patience, onSilent,
                [&preview, &setUp, &previewPapers] { choosePage(preview, setUp, previewPapers); });
    followOrientation(preview, setUp);
}
