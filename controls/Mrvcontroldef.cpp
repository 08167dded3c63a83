#include "controls/Mrvcontroldef.h"

#include "controls/Mrvconstdef.h"
#include "platform/ui/StyledForm.h"

#include <QPalette>
#include <QWidget>

// ---------------------------------------------------------------------------
// Forms and panels
// ---------------------------------------------------------------------------

bool SetFormStyle(StyledForm* form)
{
    form->setColor(FormColor);
    return true;
}

bool SetPanelStyle(QWidget* panel)
{
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, toQColor(PanelColor));
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    panel->update();
    return true;
}

// ---------------------------------------------------------------------------
// Input controls
// ---------------------------------------------------------------------------
