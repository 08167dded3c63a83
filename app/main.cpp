// The program entry: creates every form once, in a fixed order with the main
// window first, and runs the event loop until the main window closes.

#include "app/CalendarFrm.h"
#include "app/ChangeRowSetFrm.h"
#include "app/ImageFrm.h"
#include "app/MainFrm.h"
#include "app/StockedTogetherFrm.h"
#include "app/VersionInf.h"
#include "app/WarehousingFrm.h"
#include "controls/Mrvwindowdef.h"
#include "controls/nsMsgFrm.h"
#include "data/QuorviDef.h"
#include "platform/ui/Fonts.h"

#include <QApplication>

#include <exception>
#include <memory>
#include <vector>

namespace {

// Shows what escapes an event handler in the program's message box; the
// program keeps running.
class QuorviApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ShowException(std::current_exception());
        }
        return false;
    }

    static void ShowException(std::exception_ptr error)
    {
        QString text;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        MsgBoxError(u"%s", text);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QuorviApplication app(argc, argv);
    installFontSubstitutions();
    LoadItemNumberCounters();

    // The forms live for the whole run; they are destroyed in reverse order.
    std::vector<std::unique_ptr<QWidget>> forms;
    try {
        forms.emplace_back(MainForm = new TMainForm());
        StyledForm::setMainForm(MainForm);
        forms.emplace_back(CalendarForm = new TCalendarForm());
        forms.emplace_back(ChangeRowSetForm = new TChangeRowSetForm());
        forms.emplace_back(ImageForm = new TImageForm());
        forms.emplace_back(nsMsgForm = new TnsMsgForm());
        forms.emplace_back(StockedTogetherForm = new TStockedTogetherForm());
        // ---- TStockListQRListForm (StockListQRListForm): add its creation line here
        forms.emplace_back(AboutBox = new TAboutBox());
        forms.emplace_back(WarehousingForm = new TWarehousingForm());
    } catch (...) {
        QuorviApplication::ShowException(std::current_exception());
        return 0;
    }

    MainForm->show();
    app.exec();

    SaveItemNumberCounters();
    while (!forms.empty())
        forms.pop_back();
    return 0;
}
