// KORVA_run_frame: the routine as a subroutine, then the interrupt source's requests.
#include "core_fixture.h"

using run_frame = cpu_fixture;

TEST_F(run_frame, rts_alone_returns_with_pc_and_a7_restored) {
    words(CODE, {0x4E75});   // rts
    korva.a[7] = 0x8000;
    EXPECT_EQ(call(CODE), 0);
    EXPECT_EQ(korva.pc, CODE);
    EXPECT_EQ(korva.a[7], 0x8000u);
    EXPECT_EQ(korva.cycle, 0u);
}
