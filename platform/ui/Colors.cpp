#include "platform/ui/Colors.h"

namespace {

// The system colours of a standard desktop in its default light theme,
// as plain 0x00BBGGRR values, indexed by the low byte of the system value.
constexpr TColor systemColorTable[] = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 background
    0xD1B499, // 2 active caption
    0xDBCDBF, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xFCF7F4, // 11 inactive border
    0xABABAB, // 12 application work space
    0xD77800, // 13 highlight (#0078D7)
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x000000, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3D dark shadow
    0xE3E3E3, // 22 3D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
    0xB5B5B5, // 25 (unused)
    0xCC6600, // 26 hot light
    0xEAD1B9, // 27 gradient active caption
    0xF2E4D7, // 28 gradient inactive caption
    0xFF9933, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};

} // namespace

TColor colorToRGB(TColor c)
{
    if (isSystemColor(c)) {
        const unsigned index = c & 0xFFu;
        if (index < sizeof systemColorTable / sizeof systemColorTable[0])
            return systemColorTable[index];
        return 0x000000;
    }
    return c & 0x00FFFFFFu;
}

QColor toQColor(TColor c)
{
    if (c == clNone || c == clDefault)
        return QColor(0, 0, 0, 0);
    const TColor rgb = colorToRGB(c);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor fromQColor(const QColor& c)
{
    return TColor(c.red()) | TColor(c.green()) << 8 | TColor(c.blue()) << 16;
}
