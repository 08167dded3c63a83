/*
 * Keeps a band's printable controls: attaching makes the band their owner and gives them the
 * report's font, detaching takes one out without deleting it, and the band deletes whatever is
 * still attached when it goes.
 */
#include "platform/report/QRBand.h"

#include "platform/report/QuickRep.h"

#include <algorithm>

TQRBand::TQRBand(TQuickRep* report, TQRBandType type) : BandType(type), report_(report) {}

TQRBand::~TQRBand()
{
    // The list is emptied and each back pointer cleared before the delete, so a control being
    // deleted finds no band and no list to reach.
    std::vector<TQRPrintable*> owned;
    owned.swap(controls_);
    for (TQRPrintable* control : owned) {
        control->band_ = nullptr;
        delete control;
    }
}

void TQRBand::attach(TQRPrintable* control)
{
    control->band_ = this;
    if (report_)
        control->takeParentFont(report_->Font);
    controls_.push_back(control);
}

void TQRBand::detach(TQRPrintable* control)
{
    // A control that is not in the list only has its back pointer cleared.
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it != controls_.end())
        controls_.erase(it);
    control->band_ = nullptr;
}
