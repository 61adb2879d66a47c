// The timed 68000 against the MFP-68901: a routine that waits on timer A's data register
// sees it count at its reads' cycles, and the timer's interrupt is taken inside the
// routine when it comes due; the routine then returns, and the rest of the pass gets the
// remaining interrupts at their positions.
#include <gtest/gtest.h>

#include <vector>

#include "chips/mfp.h"
#include "cpu/korva.h"
#include "cpu/machine.h"
#include "m68k_blob.h"

using namespace vexa;

M68K_BLOB(mfp_wait_timed);

namespace {

constexpr uint32_t LOAD = 0x8000;
constexpr uint32_t PASS = PASS_CYCLES_50HZ;
constexpr uint32_t PERIOD = 1302;   // data 100 x prescaler 4 MFP ticks, in CPU cycles

std::vector<uint8_t> memory(0x80003);

uint32_t word_at(uint32_t a) { return uint32_t(memory[a]) << 8 | memory[a + 1]; }

TEST(MfpTimed, ARoutineWaitingOnTheTimerDataIsInterruptedAndReturns)
{
    struct {
        bool timed;
        int status;            // of the run
        uint32_t seen_calls;   // handler calls when the routine saw the wrap
    } cases[] = {
        {true, 0, 1},     // the interrupt came first, the wrap was read after it
        {false, -1, 0},   // untimed: every read at cycle 0, the count never moves: cut
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timed ? "timed" : "untimed");
        ASSERT_EQ(KORVA_init(memory.data(), 0x80000), 0);
        mfp_init();
        KORVA_ioplug(&mfp_io);
        KORVA_set_interrupt_io(&mfp_io);
        KORVA_set_timed(c.timed);
        KORVA_reset();
        memory[0] = 0x4E;   // RTE for stray exceptions
        memory[1] = 0x73;
        ASSERT_EQ(KORVA_memput(LOAD, m68k_mfp_wait_timed, m68k_mfp_wait_timed_size), 0);
        reg68_t regs{};
        regs.a[7] = 0x7FFF0;
        regs.pc = LOAD;
        regs.sr = 0x2300;   // the caller's level, as the player calls a routine
        KORVA_set_registers(&regs);
        korva_now().cycle = 0;
        const int status = KORVA_run_frame(PASS);
        EXPECT_EQ(status < 0 ? -1 : 0, c.status);
        EXPECT_EQ(word_at(0x2002), c.seen_calls);
        if (c.timed) {
            // After the routine the pass goes on with an interrupt every period.
            EXPECT_NEAR(double(word_at(0x2000)), double(PASS) / PERIOD, 2.0);
            EXPECT_EQ(korva_now().pc, LOAD);
            EXPECT_EQ(korva_now().a[7], 0x7FFF0u);
        }
        while (KORVA_error_get()) {}
        KORVA_shutdown();
    }
}

}   // namespace
