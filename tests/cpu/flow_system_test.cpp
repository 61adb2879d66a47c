// TRAP, TRAPV, CHK, STOP, RESET, NOP, MOVE from/to SR and CCR, MOVE USP.
#include <cstring>

#include "core_fixture.h"
#include "core_mock_chip.h"

using namespace vexa;

namespace {

constexpr uint32_t STACK = 0x8000;
constexpr uint32_t HANDLER = 0x3000;

struct FlowSystem : cpu_fixture {
    void SetUp() override
    {
        cpu_fixture::SetUp();
        korva_now().a[7] = STACK;
    }
    // The 6-byte exception frame: old sr at A7, return pc at A7 + 2.
    static void expect_frame(uint32_t old_sr, uint32_t ret)
    {
        EXPECT_EQ(korva_now().a[7], STACK - 6);
        EXPECT_EQ(peek_word(STACK - 6), old_sr);
        EXPECT_EQ(peek_long(STACK - 4), ret);
    }
};

}   // namespace

TEST_F(FlowSystem, trap_enters_its_vector_in_supervisor_state_with_the_mask_kept)
{
    for (uint32_t n : {0u, 3u, 8u, 15u}) {
        SCOPED_TRACE(n);
        const uint32_t vector = 0x80 + 4 * n;
        poke_long(vector, HANDLER + n);
        korva_now().a[7] = STACK;
        korva_now().sr = 0x8315;   // trace, mask 3, X, Z, C
        step({uint16_t(0x4E40 | n)});
        EXPECT_EQ(korva_now().pc, HANDLER + n);
        EXPECT_EQ(korva_now().sr, 0x2315u);
        expect_frame(0x8315, CODE + 2);
    }
}

TEST_F(FlowSystem, trapv_traps_only_on_overflow)
{
    poke_long(0x1C, HANDLER);
    korva_now().sr = 0x0000;
    step({0x4E76});
    EXPECT_EQ(korva_now().pc, CODE + 2);
    EXPECT_EQ(korva_now().a[7], STACK);
    EXPECT_EQ(korva_now().sr, 0u);

    korva_now().sr = 0x0002;
    step({0x4E76});
    EXPECT_EQ(korva_now().pc, HANDLER);
    EXPECT_EQ(korva_now().sr, 0x2002u);
    expect_frame(0x0002, CODE + 2);
}

// CHK traps for a negative Dn.w (N set, tested first) or one above the bound (N
// cleared); a trap clears Z, V and C, and the frame carries the sr as the handler sees
// it. Inside the bound nothing changes.
TEST_F(FlowSystem, chk_traps_below_zero_and_above_the_bound_and_tells_which_in_n)
{
    enum { KEEP, TRAP_N, TRAP_NOT_N };
    struct {
        const char *what;
        std::initializer_list<uint16_t> code;
        uint16_t value, bound;   // D0.w, and D1.w or the word at A0
        int outcome;
    } cases[] = {
        {"-1 against 5", {0x4181}, 0xFFFF, 5, TRAP_N},
        {"$8000 against $7fff", {0x4181}, 0x8000, 0x7FFF, TRAP_N},
        {"-1 against -5: below zero wins", {0x4181}, 0xFFFF, 0xFFFB, TRAP_N},
        {"5 against 5", {0x4181}, 5, 5, KEEP},
        {"0 against 0", {0x4181}, 0, 0, KEEP},
        {"$7fff against $7fff", {0x4181}, 0x7FFF, 0x7FFF, KEEP},
        {"3 against (a0)", {0x4190}, 3, 4, KEEP},
        {"6 against 5", {0x4181}, 6, 5, TRAP_NOT_N},
        {"0 against -1: signed bound", {0x4181}, 0, 0xFFFF, TRAP_NOT_N},
        {"5 against (a0)", {0x4190}, 5, 4, TRAP_NOT_N},
        {"9 against #8", {0x41BC, 0x0008}, 9, 0, TRAP_NOT_N},
    };
    poke_long(0x18, HANDLER);
    for (const auto &c : cases)
        for (uint32_t ccr : {0x00u, 0x1Fu}) {
            SCOPED_TRACE(c.what);
            korva_now().a[7] = STACK;
            korva_now().a[0] = 0x2000;
            words(0x2000, {c.bound});
            korva_now().d[0] = 0xABCD0000 | c.value;
            korva_now().d[1] = 0x55550000 | c.bound;
            korva_now().sr = 0x2300 | ccr;
            step(c.code);
            const uint32_t after = CODE + 2 * uint32_t(c.code.size());
            if (c.outcome != KEEP) {
                const uint32_t with_n = (ccr & 0x10) | (c.outcome == TRAP_N ? 0x08 : 0);   // X kept
                EXPECT_EQ(korva_now().pc, HANDLER);
                EXPECT_EQ(korva_now().sr, 0x2300 | with_n);
                expect_frame(0x2300 | with_n, after);
            } else {
                EXPECT_EQ(korva_now().pc, after);
                EXPECT_EQ(korva_now().sr, 0x2300 | ccr);
                EXPECT_EQ(korva_now().a[7], STACK);
            }
            EXPECT_EQ(korva_now().d[0], 0xABCD0000 | c.value);
        }
}

TEST_F(FlowSystem, stop_loads_sr_and_goes_on)
{
    korva_now().sr = 0x2700;
    step({0x4E72, 0x2300});
    EXPECT_EQ(korva_now().sr, 0x2300u);
    EXPECT_EQ(korva_now().pc, CODE + 4);

    // stop #$2000 ; moveq #5,d0 ; rts
    words(CODE, {0x4E72, 0x2000, 0x7005, 0x4E75});
    EXPECT_EQ(call(CODE), 0);
    EXPECT_EQ(korva_now().d[0], 5u);
    EXPECT_EQ(korva_now().sr, 0x2300u);   // the run gives the caller's system byte back
}

TEST_F(FlowSystem, reset_resets_the_chips_and_ends_the_run)
{
    using chip = mock_chip<4>;
    KORVA_ioplug(&chip::plugin(0xFFFF8800));
    words(0, {0x7207, 0x4E75});   // moveq #7,d1 ; rts: reached only if the run went on
    // moveq #1,d0 ; reset ; moveq #2,d0 ; rts
    words(CODE, {0x7001, 0x4E70, 0x7002, 0x4E75});
    korva_now().sr = 0x0300;
    korva_now().usp = 0x1234;
    EXPECT_EQ(call(CODE), 0);
    EXPECT_EQ(chip::resets, 1);
    EXPECT_EQ(korva_now().d[0], 0u);   // cleared by the reset, and moveq #2 never ran
    EXPECT_EQ(korva_now().d[1], 0u);
    EXPECT_EQ(korva_now().sr, 0x0300u);   // the reset's 0x2700 lasts until the run ends
    EXPECT_EQ(korva_now().usp, 0x1234u);
    EXPECT_EQ(korva_now().pc, CODE);   // the run restores pc and A7
    EXPECT_EQ(korva_now().a[7], STACK);
}

TEST_F(FlowSystem, nop_changes_nothing_but_pc)
{
    for (int i = 0; i < 8; ++i)
        korva_now().d[i] = korva_now().a[i] = 0x11111111u * uint32_t(i + 1);
    korva_now().sr = 0x271F;
    reg68_t before;
    KORVA_get_registers(&before);
    step({0x4E71});
    reg68_t after;
    KORVA_get_registers(&after);
    before.pc = CODE + 2;
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(FlowSystem, move_from_sr_to_sr_and_to_ccr)
{
    struct {
        const char *what;
        std::initializer_list<uint16_t> code;
        uint32_t sr, d0, want_sr, want_d0;
        uint16_t want_mem;   // the word at A0 afterwards (starts as 0xAAAA)
    } cases[] = {
        {"move sr,d0", {0x40C0}, 0x271F, 0x12345678, 0x271F, 0x1234271F, 0xAAAA},
        {"move sr,(a0)", {0x40D0}, 0x2315, 0, 0x2315, 0, 0x2315},
        {"move d0,ccr", {0x44C0}, 0x2700, 0x0000071F, 0x271F, 0x0000071F, 0xAAAA},
        {"move #0,ccr", {0x44FC, 0x0000}, 0x271F, 0, 0x2700, 0, 0xAAAA},
        {"move (a0),ccr", {0x44D0}, 0x2300, 0, 0x23AA, 0, 0xAAAA},
        {"move d0,sr", {0x46C0}, 0x2700, 0xFFFF0315, 0x0315, 0xFFFF0315, 0xAAAA},
        {"move #$2700,sr", {0x46FC, 0x2700}, 0x0000, 0, 0x2700, 0, 0xAAAA},
        {"move (a0),sr", {0x46D0}, 0x2700, 0, 0xAAAA, 0, 0xAAAA},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        korva_now().a[0] = 0x2000;
        words(0x2000, {0xAAAA});
        korva_now().d[0] = c.d0;
        korva_now().sr = c.sr;
        step(c.code);
        EXPECT_EQ(korva_now().sr, c.want_sr);
        EXPECT_EQ(korva_now().d[0], c.want_d0);
        EXPECT_EQ(peek_word(0x2000), c.want_mem);
        EXPECT_EQ(korva_now().pc, CODE + 2 * uint32_t(c.code.size()));
    }
}

// The routine runs as if called from an interrupt: its RTE gives the caller's status register
// back before the frame's interrupts, whatever the routine moved to SR.
TEST_F(FlowSystem, callers_mask_decides_interrupt_delivery_whatever_the_routine_sets)
{
    using chip = mock_chip<5>;
    io_plugin_t &src = chip::plugin(0xFFFF8800);
    KORVA_ioplug(&src);
    KORVA_set_interrupt_io(&src);
    words(HANDLER, {0x4E73});   // rte
    poke_long(0x100, HANDLER);
    struct {
        uint32_t sr_before;
        uint16_t sr_set;
        bool delivered;
    } cases[] = {{0x2300, 0x2700, true}, {0x2700, 0x2300, false}, {0x2000, 0x2600, true}, {0x2600, 0x2500, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sr_set);
        chip::interrupt_at.clear();
        chip::distances = {10};
        chip::next_distance = 0;
        words(CODE, {0x46FC, c.sr_set, 0x4E75});   // move #sr_set,sr ; rts
        korva_now().sr = c.sr_before;
        korva_now().pc = CODE;
        EXPECT_EQ(KORVA_run_frame(1000), 0);
        EXPECT_EQ(chip::interrupt_at, c.delivered ? std::vector<uint32_t>{10} : std::vector<uint32_t>{});
        EXPECT_EQ(korva_now().sr, c.sr_before);
    }
}

TEST_F(FlowSystem, move_usp_is_a_plain_store)
{
    korva_now().a[0] = 0x00012340;
    korva_now().a[1] = 0;
    step({0x4E60});   // move a0,usp
    EXPECT_EQ(korva_now().usp, 0x00012340u);
    step({0x4E69});   // move usp,a1
    EXPECT_EQ(korva_now().a[1], 0x00012340u);
    EXPECT_EQ(korva_now().a[7], STACK);
    korva_now().usp = 0x4444;
    step({0x4E6F});   // move usp,a7
    EXPECT_EQ(korva_now().a[7], 0x4444u);
}
