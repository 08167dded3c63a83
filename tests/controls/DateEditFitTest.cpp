#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <algorithm>

#include "EditTestSupport.h"
#include "controls/Mrvcontroldef.h"
#include "controls/TDateEdit.h"

// A full date in the record dialog's date box (95 px with its calendar button)
// stays clear of the button, whatever width the installed face gives digits.
TEST(DateEditFit, AFullDateIsNotCutByTheCalendarButton)
{
    ActiveHost host;
    auto* edit = new TDateEdit(&host.window);
    edit->setGeometry(10, 10, 95, 20);
    SetDateEditStyle(edit);
    edit->show();
    edit->SetText(QStringLiteral("2024/03/15"));

    const GdiRect r = edit->EditRect();
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), r.Right - r.Left);

    // No ink in the last column before the clip edge: a cut glyph would reach it.
    const QImage image = edit->grab().toImage();
    int inked = 0;
    for (int y = r.Top; y < std::min(r.Bottom, image.height()); ++y)
        inked += qGray(image.pixel(r.Right - 1, y)) <= 160;
    EXPECT_EQ(inked, 0);
}
