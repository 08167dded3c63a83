#pragma once

#include "platform/report/QRPrintable.h"

#include <functional>
#include <vector>

// A horizontal strip of a report page holding printable controls. The report
// places the band (Left, Top, Width); Height is the band's own. Controls are
// kept in the order they were created, which is the order they print in.
class TQRBand {
public:
    TQRBand(TQuickRep* report, TQRBandType type);
    ~TQRBand();
    TQRBand(const TQRBand&) = delete;
    TQRBand& operator=(const TQRBand&) = delete;

    TQRBandType BandType;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Enabled = true;

    // Before the band prints; clearing PrintBand skips it this time.
    std::function<void(TQRBand& sender, bool& PrintBand)> BeforePrint;
    // After the band was placed on the page (BandPrinted false when skipped).
    std::function<void(TQRBand& sender, bool BandPrinted)> AfterPrint;

    // Creates a control owned by this band, last in the printing order; a text
    // control starts with the report's font.
    template <class T>
    T* add()
    {
        T* control = new T();
        attach(control);
        return control;
    }

    const std::vector<TQRPrintable*>& controls() const { return controls_; }
    int controlCount() const { return int(controls_.size()); }
    TQuickRep* parentReport() const { return report_; }

private:
    friend class TQRPrintable;
    void attach(TQRPrintable* control);
    void detach(TQRPrintable* control);

    TQuickRep* report_;
    std::vector<TQRPrintable*> controls_;
};
