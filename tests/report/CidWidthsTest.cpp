// The widths of a CID font, read from the library's /W array and written for
// the embedded fonts.
#include "report/CidWidths.h"

#include <gtest/gtest.h>

TEST(CidWidths, ReadsRunsAndRangesAndFallsBackToTheDefault)
{
    // The array mixes both /W forms. "1 [ 500 510 520 ]" gives CIDs 1, 2 and 3 their own widths,
    // and "633 635 1000" gives each CID from 633 to 635 a width of 1000. CIDs 0, 4 and 636 lie
    // outside every entry, so they get the default 900.
    const CidWidths widths = CidWidths::parse("[ 1 [ 500 510\n 520 ] 231 [ 500 ] 633 635 1000 7 [ ] ]", 900);
    const std::pair<uint32_t, int> cases[] = {
        {1, 500}, {2, 510}, {3, 520}, {4, 900}, {231, 500}, {633, 1000}, {635, 1000}, {636, 900}, {0, 900},
    };
    for (const auto& [cid, width] : cases)
        EXPECT_EQ(widths.widthOf(cid), width) << cid;
    EXPECT_EQ(widths.defaultWidth(), 900);
}

TEST(CidWidths, WhatCannotBeReadGivesNoWidth)
{
    // Each array is unreadable: empty, unclosed, a start CID that is not a number, a start with no
    // widths, or a range whose end is below its start. Every CID asked for gets the default.
    for (const char* array : {"", "[", "[ x [ 500 ] ]", "[ 5 ]", "[ 9 3 500 ]", "not an array"}) {
        const CidWidths widths = CidWidths::parse(array, 1000);
        for (uint32_t cid : {1u, 3u, 5u, 9u})
            EXPECT_EQ(widths.widthOf(cid), 1000) << array;
    }
    // Entries read before the text breaks off are kept.
    EXPECT_EQ(CidWidths::parse("[ 1 [ 500", 1000).widthOf(1), 500); // the part read before the cut
}

TEST(CidWidths, WritesConsecutiveCidsAsOneRun)
{
    EXPECT_EQ(CidWidths::array({}), "[ ]");
    const std::map<uint32_t, int> widths{{32, 500}, {33, 500}, {34, 510}, {0x8140, 1000}, {0x8142, 1000}};
    const std::string array = CidWidths::array(widths);
    // 0x8140 is 33088 and 0x8142 is 33090. CID 33089 is missing between them, so they form two
    // runs, while 32 to 34 form one.
    EXPECT_EQ(array, "[ 32 [ 500 500 510 ] 33088 [ 1000 ] 33090 [ 1000 ] ]");
    const CidWidths read = CidWidths::parse(array, 0);
    for (const auto& [cid, width] : widths)
        EXPECT_EQ(read.widthOf(cid), width);
}
