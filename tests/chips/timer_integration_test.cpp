// A 68000 replay programs MFP timer A through the bus; its interrupt handler reads the
// timer's counter and writes it to a YM-2149 register. The writes must reach the YM-2149
// stamped with the event positions, pass after pass, as the timers and the YM-2149 are
// rebased.
#include <gtest/gtest.h>

#include <vector>

#include "chips/mfp.h"
#include "chips/ym2149.h"
#include "cpu/korva.h"
#include "cpu/machine.h"
#include "m68k_blob.h"

using namespace vexa;

M68K_BLOB(mfp_timer_a);

namespace {

constexpr uint32_t LOAD = 0x8000, PLAY = LOAD + 0x40;
constexpr uint32_t PASS = PASS_CYCLES_50HZ;
constexpr uint64_t PERIOD_UNITS = 400ull * MFP_UNITS_PER_TICK;   // data 100 x prescaler 4
constexpr uint64_t UNITS_PER_CYCLE = MFP_UNITS_PER_CYCLE;

struct write_t {
    uint32_t reg, value, cycle;
    bool operator==(const write_t &) const = default;
};
std::vector<write_t> seen;
uint32_t selected;

// Stands in for the YM-2149 on its page: notes every data write, then hands each access on.
void spy_w_byte(uint32_t addr, uint32_t value, uint32_t cycle)
{
    if (addr & 2)
        seen.push_back({selected, value & 0xFF, cycle});
    else
        selected = value & 0xFF;
    ym_io.w_byte(addr, value, cycle);
}
uint32_t spy_r_byte(uint32_t addr, uint32_t cycle) { return ym_io.r_byte(addr, cycle); }
int_request_t *spy_interrupt(uint32_t cycle) { return ym_io.interrupt(cycle); }
int32_t spy_next_int(uint32_t cycle) { return ym_io.next_int(cycle); }
void spy_adjust_cycle(uint32_t cycles) { ym_io.adjust_cycle(cycles); }
void spy_reset(void) { ym_io.reset(); }

io_plugin_t ym_spy = {
    "YM-2149", 0xFFFF8800, 0xFFFF88FF,    spy_r_byte,   nullptr,          nullptr,   spy_w_byte,
    nullptr,   nullptr,    spy_interrupt, spy_next_int, spy_adjust_cycle, spy_reset,
};

std::vector<uint8_t> memory(0x80003);

TEST(TimerIntegration, HandlerWritesReachTheYmAtTheEventCycles)
{
    ASSERT_EQ(KORVA_init(memory.data(), MEM68_SIZE), 0);
    ym_init();
    mfp_init();
    KORVA_ioplug(&ym_spy);
    KORVA_ioplug(&mfp_io);
    KORVA_set_interrupt_io(&mfp_io);
    KORVA_reset();
    memory[0] = 0x4E;   // RTE for stray exceptions
    memory[1] = 0x73;
    ASSERT_EQ(KORVA_memput(LOAD, m68k_mfp_timer_a, m68k_mfp_timer_a_size), 0);

    reg68_t regs{};
    regs.a[7] = 0x7FFF0;
    regs.pc = LOAD;
    regs.sr = 0x2300;
    KORVA_set_registers(&regs);
    korva_now().cycle = 0;
    ASSERT_EQ(KORVA_run_frame(0), 0);   // init: timer A starts at cycle 0
    KORVA_get_registers(&regs);
    regs.pc = PLAY;
    regs.sr = 0x2300;
    KORVA_set_registers(&regs);
    korva_now().cycle = 0;

    uint32_t event = 1;   // events fall at k x 400 MFP ticks from the timer's start
    for (uint32_t pass = 0; pass < 4; pass++) {
        seen.clear();
        ASSERT_EQ(KORVA_run_frame(PASS), 0);
        std::vector<write_t> expect = {{7, 0x3F, 0}};   // the play routine runs at cycle 0
        for (;; event++) {
            uint64_t at = (event * PERIOD_UNITS + UNITS_PER_CYCLE - 1) / UNITS_PER_CYCLE;
            if (at >= uint64_t(pass + 1) * PASS)
                break;
            // the handler reads the counter just after its wrap: back at the reload value
            expect.push_back({8, 100, uint32_t(at - uint64_t(pass) * PASS)});
        }
        ASSERT_EQ(seen.size(), expect.size()) << "pass " << pass;
        for (size_t i = 0; i < expect.size(); i++)
            ASSERT_EQ(seen[i], expect[i]) << "pass " << pass << " write " << i << " at cycle " << seen[i].cycle
                                          << ", expected " << expect[i].cycle;
        EXPECT_EQ(bus_read_byte(0xFFFF8800), 100u) << "the YM-2149 holds the last write";
        EXPECT_GT(ym_mix(PASS), 0);
    }
}

}   // namespace
