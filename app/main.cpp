// The program entry: claims the book, creates every form once, in a fixed
// order with the main window first, and runs the event loop until the main
// window closes or the system ends the run.

#include "app/CalendarFrm.h"
#include "app/ChangeRowSetFrm.h"
#include "app/DataFolderClaim.h"
#include "app/ImageFrm.h"
#include "app/MainFrm.h"
#include "app/QuorviApplication.h"
#include "app/SessionEnd.h"
#include "app/StockPhoto.h"
#include "app/StockedTogetherFrm.h"
#include "app/VersionInf.h"
#include "app/WarehousingFrm.h"
#include "controls/Mrvwindowdef.h"
#include "controls/nsMsgFrm.h"
#include "data/QuorviDef.h"
#include "platform/sys/FolderLock.h"
#include "platform/ui/Fonts.h"
#include "report/StockListQRListForm.h"

#include <exception>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QuorviApplication app(argc, argv);
    QuorviApplication::InstallQtTranslation();
    installFontSubstitutions();
    registerSubstitutesAsAliases();
    AllowCameraSizePictures();
    // Held until the program ends; a second program on the same book ends here.
    FolderLock dataFolderClaim;
    if (!ClaimDataFolder(dataFolderClaim))
        return 0;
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
        forms.emplace_back(StockListQRListForm = new TStockListQRListForm());
        forms.emplace_back(AboutBox = new TAboutBox());
        forms.emplace_back(WarehousingForm = new TWarehousingForm());
    } catch (...) {
        QuorviApplication::ShowException(std::current_exception());
        return 0;
    }

    // Every end of the run writes what changed; showing the main window
    // reads the book.
    SessionEnd sessionEnd([] {
        MainForm->WriteChangesWithoutAsking();
        SaveItemNumberCounters();
    });
    sessionEnd.Arm();
    MainForm->show();
    sessionEnd.ArmExitHook();
    app.exec();
    sessionEnd.Disarm();

    SaveItemNumberCounters();
    while (!forms.empty())
        forms.pop_back();
    return 0;
}
