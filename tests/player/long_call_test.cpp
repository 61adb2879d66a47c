// Play routines whose calls run longer than their pass, as on the real machine: a call goes
// on in the next passes however many it takes (up to 1 s of emulated time), and when it
// returns the call its timer asked for meanwhile comes at once; the bound counts each call
// on its own.
#include "m68k_blob.h"
#include "player_fixture.h"

using namespace vexa;

M68K_BLOB(long_call_guard);
M68K_BLOB(long_call_nested);
M68K_BLOB(bad_play_loops);

namespace {

struct LongCall : pfx::PlayerTest {
    void start_tune(const uint8_t *code, uint32_t size)
    {
        ASSERT_NE(start(), nullptr);
        pfx::tune_t t{code, size};
        t.hwflags = VEXA_HW_YM;
        t.name = "long";
        ASSERT_EQ(load({t}), 0);
        int status = 0;
        frames(0, &status);
        ASSERT_EQ(status, PLYR_CHANGE);
    }
    void passes(uint32_t n)
    {
        int status = 0;
        frames(int(p->pass_frames * n), &status);
        ASSERT_GE(status, 0);
    }
    static uint32_t mem_long(uint32_t addr)
    {
        const uint8_t *m = korva_now().mem + addr;
        return uint32_t(m[0]) << 24 | uint32_t(m[1]) << 16 | uint32_t(m[2]) << 8 | m[3];
    }
};

// A call of 6 passes runs to its end and clears its guard, so no call is ever turned
// away; each long call is followed at once by the one its timer asked for: 8 calls in
// every 12 passes (6 for the long one, then one at its return and one a pass).
TEST_F(LongCall, ALongCallPlaysOnAndItsGuardClears)
{
    start_tune(m68k_long_call_guard, m68k_long_call_guard_size);
    passes(120);
    EXPECT_EQ(mem_long(0x1004), 0u) << "calls turned away by a guard left set";
    EXPECT_EQ(mem_long(0x1000), mem_long(0x1008)) << "every call ran to its end";
    EXPECT_NEAR(double(mem_long(0x1000)), 80.0, 2.0);
    EXPECT_EQ(p->run_faults, 0u);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
}

// Calls of 1.4 passes each, back to back, with a 10 kHz handler nesting into them: every
// pass ends inside a call, yet no call runs long, so none is cut.
TEST_F(LongCall, TheBoundCountsEachCall)
{
    start_tune(m68k_long_call_nested, m68k_long_call_nested_size);
    passes(150);
    EXPECT_EQ(p->run_faults, 0u);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
    EXPECT_NEAR(double(mem_long(0x1000)), 150 / 1.4, 8.0) << "calls made";
    const double ticks = 150.0 * PASS_CYCLES_50HZ / CPU_HZ * MFP_HZ / 4 / 61;
    EXPECT_NEAR(double(mem_long(0x1010)), ticks, 20.0) << "the timer's interrupts";
}

// A call that never returns is still cut, once it has run 1 s of emulated time (51 PAL
// frames), and said once for the track, with the bound it hit.
TEST_F(LongCall, ABrokenCallIsCutAfterASecondAndSaidOnce)
{
    start_tune(m68k_bad_play_loops, m68k_bad_play_loops_size);
    passes(50);
    EXPECT_EQ(p->run_faults, 0u) << "not cut before its second";
    passes(60);
    EXPECT_GE(p->run_faults, 2u) << "cut, called afresh, cut again";
    EXPECT_STREQ(p->cut_bound, "1 s of emulated time");
    const std::vector<std::string> e = pfx::take_errors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("no return within 1 s of emulated time"), std::string::npos) << e[0];
}

}   // namespace
