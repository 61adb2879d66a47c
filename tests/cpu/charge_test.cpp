// Every instruction takes time. The timed run loop counts no instructions in a pass: a pass
// of F cycles cannot execute more than (F + 3) / 4 of them only because each one moves the
// clock on by at least one bus slot. And the loop adds the rounded time (slots) that the
// handler stores with its time (last), which must be last rounded up to 4.
#include <cstring>
#include <random>

#include "core_fixture.h"
#include "cpu/internal/timing.h"

using namespace vexa;

using Charge = cpu_fixture;

namespace {

// States each opcode runs from: supervisor and user state (the privileged instructions'
// trap), condition codes all clear and all set (branches taken or not), registers of
// zeros, of ones and random (a DBcc counter that runs out or not, shift counts, divisors
// of 0 and not, a CHK inside its bound or not), extension words of zeros, ones and random.
struct charge_state_t {
    uint16_t sr;
    int regs;   // 0: zeros, 1: ones, 2: random
    int ext;    // the same for the extension words
};
constexpr charge_state_t STATES[] = {
    {0x2700, 0, 0}, {0x271F, 1, 1}, {0x0000, 0, 1}, {0x001F, 1, 0},
    {0x2700, 2, 2}, {0x271F, 2, 0}, {0x0000, 2, 2}, {0x0015, 1, 2},
};

}   // namespace

TEST_F(Charge, every_opcode_takes_at_least_one_bus_slot_and_its_slots_are_its_time_rounded_up)
{
    KORVA_set_timed(1);
    korva_t &k = korva_now();
    std::mt19937 rng(0x68000);
    // Memory of random bytes, where operands and vectors point.
    for (uint32_t i = 0; i < MEMSIZE; ++i)
        k.mem[i] = uint8_t(rng());
    int failures = 0;
    for (const charge_state_t &s : STATES) {
        for (uint32_t w = 0; w < 0x10000; ++w) {
            reg68_t r{};
            for (int i = 0; i < 8; ++i) {
                r.d[i] = s.regs == 0 ? 0 : s.regs == 1 ? 0xFFFFFFFFu : uint32_t(rng());
                r.a[i] = s.regs == 0 ? 0 : s.regs == 1 ? 0xFFFFFFFFu : uint32_t(rng()) & 0x7FFFE;
            }
            r.a[7] = 0x7FFF0;
            r.pc = CODE;
            r.sr = s.sr;
            KORVA_set_registers(&r);
            words(CODE, {uint16_t(w)});
            for (uint32_t e = 0; e < 5; ++e)
                words(CODE + 2 + 2 * e, {uint16_t(s.ext == 0 ? 0 : s.ext == 1 ? 0xFFFF : rng())});
            k.clock = 0;
            k.last = 0;
            k.slots = 0;
            korva_step_inline(k);
            if (k.last < 1 || k.last > 0x10000 || k.slots != bus_slots(k.last)) {
                if (++failures <= 10)
                    ADD_FAILURE() << std::hex << "opcode " << w << " sr " << s.sr << ": last " << k.last << ", slots "
                                  << k.slots;
            }
            if ((w & 0xFF) == 0)
                errors();   // illegal and get_ea messages
        }
    }
    EXPECT_EQ(failures, 0);
    errors();
}
