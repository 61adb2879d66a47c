// The player's chip table: which chips make a pass's sound for a music's hardware flags.
#include <gtest/gtest.h>

#include <set>

#include "tests/player/tunes.h"

namespace {

using ChipTable = pfx::PlayerTest;

// Paula music plays alone: the ST chips its flags also name are on the bus but not mixed.
TEST_F(ChipTable, PaulaMusicPlaysAloneWhateverElseItsFlagsName)
{
    std::vector<uint32_t> alone, with_st;
    for (int32_t hw : {VEXA_HW_PAULA, VEXA_HW_PAULA | VEXA_HW_YM | VEXA_HW_STE}) {
        ASSERT_NE(start(), nullptr);
        pfx::tune_t t = pfx::paula_tune();
        t.hwflags = hw;
        ASSERT_EQ(load({t}), 0);
        (hw == VEXA_HW_PAULA ? alone : with_st) = frames(2000);
        plyr_shutdown(p);
        p = nullptr;
    }
    EXPECT_GT(std::set<uint32_t>(alone.begin(), alone.end()).size(), 2u) << "no sound";
    EXPECT_EQ(with_st, alone);
}

}   // namespace
