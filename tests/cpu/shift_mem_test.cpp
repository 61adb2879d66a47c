// Shifts and rotates of one memory word by one bit.
#include <cstdio>

#include "core_fixture.h"
#include "shift_model.h"

using namespace vexa;

namespace {

// Steps single shift instructions on a word in memory and checks the result, the flags and the
// address register. The first test goes through kind, direction, extend bit and operand and takes
// the wanted values from shift_model. The second uses written-out values to cover the addressing
// modes, and the third a mode that names no memory at all.
constexpr uint32_t DATA = 0x2000;

// ASd/LSd/ROXd/ROd.W <ea>; the kind field may carry bit 2 (rx 4-7 act like 0-3).
uint16_t shift_mem_op(int kind_field, bool left, int mode, int reg)
{
    // 0xE0C0 has both size bits set, which marks the memory form. Kind 1 to the right with mode 2
    // and register 0 gives 0xE0C0 + 0x200 + 0x10 = 0xE2D0, lsr.w (a0); kind field 5 gives 0xEAD0.
    return uint16_t(0xE0C0 | (kind_field & 7) << 9 | left << 8 | mode << 3 | reg);
}

using ShiftMem = cpu_fixture;

}   // namespace

TEST_F(ShiftMem, every_kind_shifts_one_bit_like_the_step_model)
{
    // 0x4000 and 0xC001 separate the overflow cases of ASL: the first becomes 0x8000 and changes
    // sign, the second becomes 0x8002 and keeps it.
    const uint16_t operands[] = {0x0000, 0x0001, 0x8000, 0x4000, 0xC001, 0xFFFF, 0x5AA5};
    const shift_kind kinds[] = {K_AS, K_LS, K_ROX, K_RO};
    for (shift_kind kind : kinds)
        for (int alias : {0, 4})
            for (bool left : {false, true})
                for (bool x : {false, true})
                    for (uint16_t w : operands) {
                        char what[64];
                        std::snprintf(what, sizeof what, "%s.W (A0) rx=%d w=%04x x=%d", shift_name(kind, left),
                                      kind + alias, w, x);
                        SCOPED_TRACE(what);
                        // The 0x1234 behind the operand shows that the write stays within one
                        // word.
                        words(DATA, {w, 0x1234});
                        korva_now().a[0] = DATA;
                        // Starts with N, Z, V, C and bits 5-7 set. The exact comparison below
                        // fails if a stale flag or one of those bits survives.
                        korva_now().sr = 0x27EF & ~0x10u;
                        if (x)
                            korva_now().sr |= 0x10;
                        step({shift_mem_op(kind + alias, left, 2, 0)});
                        const shift_ref want = shift_model(kind, left, 16, w, 1, x);
                        ASSERT_EQ(peek_word(DATA), want.value);
                        ASSERT_EQ(korva_now().sr, 0x2700 | want.ccr);
                        ASSERT_EQ(peek_word(DATA + 2), 0x1234u);
                        ASSERT_EQ(korva_now().a[0], DATA);
                    }
}

TEST_F(ShiftMem, documented_cases_and_addressing_modes)
{
    struct {
        const char *what;
        std::initializer_list<uint16_t> code;
        uint32_t at;   // the word shifted
        uint16_t word, want_word;
        uint32_t want_ccr, want_a0, want_pc;
    } cases[] = {
        {"lsr.w (a0)", {0xE2D0}, DATA, 0x0001, 0x0000, 0x15, DATA, CODE + 2},
        {"lsr.w (a0) as rx 5", {0xEAD0}, DATA, 0x0001, 0x0000, 0x15, DATA, CODE + 2},
        {"asl.w (a0): sign change", {0xE1D0}, DATA, 0x4000, 0x8000, 0x0A, DATA, CODE + 2},
        {"asr.w (a0)+", {0xE0D8}, DATA, 0x8001, 0xC000, 0x19, DATA + 2, CODE + 2},
        {"ror.w -(a0)", {0xE6E0}, DATA - 2, 0x0001, 0x8000, 0x09, DATA - 2, CODE + 2},
        {"rol.w $2000.w", {0xE7F8, DATA}, DATA, 0x8000, 0x0001, 0x01, DATA, CODE + 4},
        {"roxl.w 4(a0)", {0xE5E8, 0x0004}, DATA + 4, 0x8000, 0x0000, 0x15, DATA, CODE + 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        words(c.at, {c.word});
        korva_now().a[0] = DATA;
        // X is clear, so roxl shifts in a 0: 0x8000 becomes 0 with X, Z and C set, which is 0x15.
        korva_now().sr = 0x2700;
        step(c.code);
        EXPECT_EQ(peek_word(c.at), c.want_word);
        EXPECT_EQ(korva_now().sr, 0x2700 | c.want_ccr);
        EXPECT_EQ(korva_now().a[0], c.want_a0);
        EXPECT_EQ(korva_now().pc, c.want_pc);
    }
}

TEST_F(ShiftMem, data_register_mode_has_no_address)
{
    korva_now().d[0] = 0x8001;
    // Mode 0 is a data register. The step must report the failed address and leave D0 alone, not
    // shift it.
    step({0xE2C0});   // lsr.w d0 as a memory form
    EXPECT_EQ(korva_now().d[0], 0x8001u);
    EXPECT_EQ(errors(), std::vector<std::string>{"get_ea(0)"});
}
