// MFP-68901 timers, driven through the plug-in's own slots.
#include <gtest/gtest.h>

#include "chips/mfp.h"
#include "cpu/machine.h"

using namespace vexa;

namespace {

// The first CPU cycle at or after `ticks` ticks of the MFP's 2,457,600 Hz crystal.
constexpr int32_t T(uint64_t ticks) { return int32_t((ticks * CPU_HZ + MFP_HZ - 1) / MFP_HZ); }

constexpr uint32_t GPIP = 0xFFFFFA01, IERA = 0xFFFFFA07, IERB = 0xFFFFFA09, IMRA = 0xFFFFFA13,
                   IMRB [[maybe_unused]] = 0xFFFFFA15, VR = 0xFFFFFA17, TACR = 0xFFFFFA19, TBCR = 0xFFFFFA1B,
                   TCDCR = 0xFFFFFA1D, TADR = 0xFFFFFA1F, TBDR = 0xFFFFFA21;

struct Mfp : testing::Test {
    void SetUp() override { mfp_init(); }
    static uint32_t rd(uint32_t addr, uint32_t cycle = 0) { return mfp_io.r_byte(addr, cycle); }
    static void wr(uint32_t addr, uint32_t v, uint32_t cycle = 0) { mfp_io.w_byte(addr, v, cycle); }
    static int32_t next(uint32_t cycle) { return mfp_io.next_int(cycle); }
    static const int_request_t *irq(uint32_t cycle) { return mfp_io.interrupt(cycle); }
    // Timer A at cycle 0 with data 100 in mode 1 (4 ticks a count): first event at 400 ticks.
    static void start_a(bool enabled = true, bool unmasked = true)
    {
        wr(IERA, enabled ? 0x20 : 0);
        wr(IMRA, unmasked ? 0x20 : 0);
        wr(TADR, 100);
        wr(TACR, 1);
    }
};

TEST_F(Mfp, ResetRestoresImageAndStopsTimers)
{
    start_a();
    wr(GPIP, 0x12);
    wr(VR, 0x50);
    mfp_reset();
    struct {
        uint32_t addr, value;
    } cases[] = {
        {GPIP, 0x80}, {VR, 0x40}, {TADR, 0}, {TACR, 0}, {IERA, 0}, {0xFFFFFA00, 0}, {0xFFFFFA16, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(rd(c.addr), c.value) << std::hex << c.addr;
    EXPECT_EQ(next(0), int32_t(KORVA_NO_INT));
}

TEST_F(Mfp, StorageRegistersAndAccessWidths)
{
    wr(0xFFFFFA2F, 0x5A);                   // UDR: storage
    wr(0xFFFFFA3F, 0xA5);                   // undefined odd byte: storage
    wr(0xFFFFFA16, 0x99);                   // even byte: ignored
    mfp_io.w_word(0xFFFFFA12, 0x1234, 0);   // odd byte of the word gets the low byte
    KORVA_io_write_long(&mfp_io, 0xFFFFFA06, 0x00210022, 0);
    EXPECT_EQ(rd(0xFFFFFA2F), 0x5Au);
    EXPECT_EQ(rd(0xFFFFFA3F), 0xA5u);
    EXPECT_EQ(rd(0xFFFFFA16), 0u);
    EXPECT_EQ(rd(VR), 0x40u);
    EXPECT_EQ(rd(IMRA), 0x34u);
    EXPECT_EQ(mfp_io.r_word(0xFFFFFA12, 0), 0x34u);
    EXPECT_EQ(rd(IERA), 0x21u);
    EXPECT_EQ(rd(IERB), 0x22u);
    EXPECT_EQ(KORVA_io_read_long(&mfp_io, 0xFFFFFA06, 0), 0x00210022u);
}

TEST_F(Mfp, FirstEventDistance)
{
    struct {
        uint32_t control, data;
        int32_t next_int;
    } cases[] = {
        {0x01, 100, T(400)},                  // 1306: ceil(1305.5)
        {0x01, 0, T(1024)},                   // data 0 counts 256
        {0x01, 1, T(4)},                      // 13.06 cycles
        {0x07, 246, T(49200)},                // 200 ticks a count: 160,575.4 cycles
        {0x0F, 246, T(49200)},                // bit 3 ignored: mode 7
        {0x08, 100, int32_t(KORVA_NO_INT)},   // bit 3 ignored: stopped
    };
    for (auto c : cases) {
        mfp_reset();
        wr(TADR, c.data);
        wr(TACR, c.control);
        EXPECT_EQ(next(0), c.next_int) << "control " << c.control << " data " << c.data;
    }
}

TEST_F(Mfp, EventDueOnlyAtItsCycleThenRepeatsByPeriod)
{
    start_a();
    EXPECT_EQ(irq(T(400) - 1), nullptr);
    EXPECT_EQ(next(T(400) - 1), 1);
    const int_request_t *r = irq(T(400));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->vector, 0x134u);
    EXPECT_EQ(r->level, 6u);
    EXPECT_EQ(next(T(400)), T(800) - T(400));   // the crystal's time, not the rounded cycle's
    EXPECT_EQ(irq(T(400)), nullptr);
}

TEST_F(Mfp, DisabledOrMaskedEventsAreLost)
{
    struct {
        bool enabled, unmasked;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (auto c : cases) {
        mfp_reset();
        start_a(c.enabled, c.unmasked);
        EXPECT_EQ(irq(T(400)), nullptr);
        EXPECT_EQ(next(T(400)), T(800) - T(400)) << "the event was consumed";
    }
}

TEST_F(Mfp, VectorsPerTimerAndBase)
{
    struct {
        uint32_t control, mode, enable, bit, vr, vector;
    } cases[] = {
        {TACR, 0x01, IERA, 0x20, 0x40, 0x134},  {TBCR, 0x01, IERA, 0x01, 0x40, 0x120},
        {TCDCR, 0x10, IERB, 0x20, 0x40, 0x114}, {TCDCR, 0x01, IERB, 0x10, 0x40, 0x110},
        {TACR, 0x01, IERA, 0x20, 0x58, 0x174},   // low nibble of VR plays no part
    };
    for (auto c : cases) {
        mfp_reset();
        wr(VR, c.vr);
        wr(c.enable, c.bit);
        wr(c.enable + 0x0C, c.bit);   // IMRA/IMRB sit 0x0C above IERA/IERB
        wr(c.control, c.mode);
        const int_request_t *r = irq(T(1024));   // data 256 in mode 1
        ASSERT_NE(r, nullptr) << std::hex << c.vector;
        EXPECT_EQ(r->vector, c.vector);
    }
}

TEST_F(Mfp, CounterReadsFollowTime)
{
    start_a();
    struct {
        uint32_t cycle, count;
    } reads[] = {
        {0, 100},
        {uint32_t(T(4)) - 1, 100},
        {uint32_t(T(4)), 99},   // a count is 13.06 cycles
        {1000, 24},
        {1000, 24},                // 76.6 counts; a repeated read does not move it
        {uint32_t(T(400)), 100},   // wrapped: runs from reload down to 1
        {2000, 47},                // 153.2 counts
    };
    for (auto r : reads)
        EXPECT_EQ(rd(TADR, r.cycle), r.count) << "cycle " << r.cycle;
    wr(TACR, 0, 3000);   // stopping keeps the count reached: 229.8 counts
    EXPECT_EQ(rd(TADR, 9000), 71u);
}

TEST_F(Mfp, TieGoesToTheLaterTimer)
{
    struct {
        uint32_t enable, bits, control, mode, first, second;
    } cases[] = {
        {IERA, 0x21, TACR, 0x01, 0x120, 0x134},    // A and B: B first
        {IERB, 0x30, TCDCR, 0x11, 0x110, 0x114},   // C and D: D first
    };
    for (auto c : cases) {
        mfp_reset();
        wr(c.enable, c.bits);
        wr(c.enable + 0x0C, c.bits);
        wr(c.control, c.mode);
        if (c.control == TACR)
            wr(TBCR, 0x01);
        const int_request_t *r = irq(T(1024));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->vector, c.first);
        EXPECT_EQ(next(T(1024)), 0);
        r = irq(T(1024));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->vector, c.second);
    }
}

TEST_F(Mfp, DataWriteWhileRunningActsAfterTheScheduledEvent)
{
    wr(IERA, 0x01);
    wr(IMRA, 0x01);
    wr(TBDR, 100);
    wr(TBCR, 1);
    wr(TBDR, 50, 500);
    EXPECT_EQ(next(500), T(400) - 500);
    ASSERT_NE(irq(T(400)), nullptr);
    EXPECT_EQ(next(T(400)), T(600) - T(400));   // 400 + 50 x 4 ticks
}

TEST_F(Mfp, ModeChangesKeepTheCount)
{
    start_a();
    wr(TACR, 2, 1000);   // count 24 reached, then 10 ticks a count from cycle 1000
    EXPECT_EQ(next(1000), T(240));
    mfp_reset();
    start_a();
    wr(TACR, 1, 1000);   // same mode: nothing changes
    EXPECT_EQ(next(0), T(400));
    wr(TACR, 0, 1000);
    EXPECT_EQ(next(1000), int32_t(KORVA_NO_INT));
    wr(TACR, 1, 2000);   // restart from count 24: 24 x 4 ticks from cycle 2000
    EXPECT_EQ(next(2000), T(96));
}

// The bus splits a long access into two word accesses at the access's own cycle stamp.
TEST_F(Mfp, LongReadTakesBothRegistersAtItsCycle)
{
    wr(TADR, 7);
    wr(TBDR, 100);
    wr(TBCR, 1);
    EXPECT_EQ(KORVA_io_read_long(&mfp_io, 0xFFFFFA1E, 10), 7u << 16 | 100u);
    EXPECT_EQ(KORVA_io_read_long(&mfp_io, 0xFFFFFA1E, 14), 7u << 16 | 99u);
    KORVA_io_write_long(&mfp_io, 0xFFFFFA1E, 0x00090008, 0);
    EXPECT_EQ(rd(TADR), 9u);
}

TEST_F(Mfp, RebaseMovesEventsAndCounts)
{
    start_a();
    mfp_io.adjust_cycle(0);
    EXPECT_EQ(next(0), T(400));
    mfp_io.adjust_cycle(1000);
    EXPECT_EQ(next(0), T(400) - 1000);
    EXPECT_EQ(rd(TADR, 0), 24u);
    mfp_io.adjust_cycle(2000);   // overdue: due at once
    EXPECT_EQ(next(0), 0);
    ASSERT_NE(irq(0), nullptr);
    EXPECT_EQ(next(0), T(400));
}

}   // namespace
