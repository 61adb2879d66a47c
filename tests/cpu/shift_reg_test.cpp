// Shifts and rotates on a data register: the documented edge cases, then every kind
// at every size against the one-bit-per-step model, over the counts that matter.
#include <cstdio>
#include <string>

#include "core_fixture.h"
#include "shift_model.h"

using namespace vexa;

namespace {

// ASd/LSd/ROXd/ROd Dy with an immediate count (1-8) or the count in Dx.
uint16_t shift_op(shift_kind kind, bool left, int bits, bool regcount, int x, int y)
{
    const int size = bits == 8 ? 0 : bits == 16 ? 1 : 2;
    return uint16_t(0xE000 | (x & 7) << 9 | left << 8 | size << 6 | regcount << 5 | kind << 3 | y);
}

uint32_t size_mask(int bits) { return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

struct ShiftReg : cpu_fixture {
    // Runs the shift of D0 with the count `imm` (1-8) or, when imm is 0, D1 = d1.
    // sr starts with the high byte 0x27, bits 5-7 set and the C, V, Z, N noise that
    // every shift must replace.
    void run(shift_kind kind, bool left, int bits, int imm, uint32_t d1, uint32_t d0, bool x)
    {
        korva_now().d[0] = d0;
        korva_now().d[1] = d1;
        korva_now().sr = 0x27EF & ~0x10u;
        if (x)
            korva_now().sr |= 0x10;
        step({shift_op(kind, left, bits, imm == 0, imm == 0 ? 1 : imm, 0)});
    }
};

struct anchor {
    shift_kind kind;
    bool left;
    int bits;
    int imm;   // 1-8, or 0: count in D1
    uint32_t d1, d0;
    bool x;
    uint32_t want_d0, want_ccr;
};

// ccr bits: X 0x10, N 0x08, Z 0x04, V 0x02, C 0x01.
const anchor anchors[] = {
    {K_AS, false, 8, 1, 0, 0x12345681, false, 0x123456C0, 0x19},
    {K_LS, false, 16, 8, 0, 0x00008000, false, 0x00000080, 0x00},
    {K_AS, true, 8, 1, 0, 0x00000040, false, 0x00000080, 0x0A},     // ASL reports the sign change
    {K_LS, true, 8, 1, 0, 0x00000040, false, 0x00000080, 0x08},     // LSL does not
    {K_AS, true, 16, 2, 0, 0x00002000, false, 0x00008000, 0x0A},    // sign changes at the 2nd step
    {K_AS, true, 8, 1, 0, 0x000000C0, false, 0x00000080, 0x19},     // sign kept: no V
    {K_AS, true, 32, 0, 40, 0x00000001, false, 0x00000000, 0x06},   // all out: V from any 1 bit
    {K_LS, true, 32, 0, 40, 0xFFFFFFFF, true, 0x00000000, 0x04},
    {K_LS, true, 32, 0, 32, 0x00000001, false, 0x00000000, 0x15},   // the bit left at step 32
    {K_AS, false, 32, 0, 33, 0x80000000, false, 0xFFFFFFFF, 0x19},
    {K_RO, false, 8, 8, 0, 0x00000081, false, 0x00000081, 0x09},
    {K_RO, true, 16, 0, 16, 0x00008001, false, 0x00008001, 0x09},
    {K_ROX, false, 8, 1, 0, 0x00000001, true, 0x00000080, 0x19},
    {K_ROX, true, 32, 1, 0, 0x80000000, false, 0x00000000, 0x15},
    {K_ROX, false, 8, 8, 0, 0x00000001, false, 0x00000002, 0x00},           // nine-bit rotation
    {K_LS, true, 16, 8, 0, 0x00001334, false, 0x00003400, 0x11},            // count field 0 is 8
    {K_LS, false, 8, 0, 0xFFFFFFC1, 0x00000003, false, 0x00000001, 0x11},   // Dx AND 63
    // Count 0: operand unchanged, V = 0, X kept; C = 0, or C = X for ROXL/ROXR.
    {K_AS, false, 16, 0, 0, 0x00008000, true, 0x00008000, 0x18},
    {K_AS, true, 8, 0, 0, 0x00000080, true, 0x00000080, 0x18},
    {K_LS, false, 32, 0, 0, 0x00000000, false, 0x00000000, 0x04},
    {K_RO, true, 32, 0, 0, 0x00000000, true, 0x00000000, 0x14},
    {K_ROX, true, 16, 0, 0, 0x00000005, true, 0x00000005, 0x11},
    {K_ROX, false, 32, 0, 64, 0x80000000, false, 0x80000000, 0x08},   // 64 AND 63 = 0
};

}   // namespace

TEST_F(ShiftReg, documented_edge_cases)
{
    for (const anchor &a : anchors) {
        SCOPED_TRACE(std::string(shift_name(a.kind, a.left)) + "." + std::to_string(a.bits) +
                     (a.imm ? " #" + std::to_string(a.imm) : " D1=" + std::to_string(a.d1)) +
                     " d0=" + std::to_string(a.d0));
        run(a.kind, a.left, a.bits, a.imm, a.d1, a.d0, a.x);
        EXPECT_EQ(korva_now().d[0], a.want_d0);
        EXPECT_EQ(korva_now().sr, 0x2700 | a.want_ccr);
        EXPECT_EQ(korva_now().d[1], a.d1);
        EXPECT_EQ(korva_now().pc, CODE + 2);
    }
}

TEST_F(ShiftReg, every_kind_and_size_matches_the_step_model)
{
    const uint32_t operands[] = {0x00000000, 0xFFFFFFFF, 0x00000001, 0x87654381, 0x4C3BAA19, 0xC0C0C0C0, 0x40404040};
    const shift_kind kinds[] = {K_AS, K_LS, K_ROX, K_RO};
    for (int bits : {8, 16, 32})
        for (shift_kind kind : kinds)
            for (bool left : {false, true})
                for (bool x : {false, true})
                    for (uint32_t d0 : operands) {
                        // Register counts around the size (the upper bits of D1 are
                        // ignored), then every immediate count.
                        const int reg_counts[] = {0, 1, bits - 1, bits, bits + 1, 63};
                        for (int n = -8; n < 6; ++n) {
                            const bool imm = n < 0;
                            const unsigned count = imm ? unsigned(-n) : unsigned(reg_counts[n]);
                            const uint32_t d1 = imm ? 0 : 0xABCDEFC0 | count;
                            char what[96];
                            std::snprintf(what, sizeof what, "%s.%d %s%u d0=%08x x=%d", shift_name(kind, left), bits,
                                          imm ? "#" : "D1=", count, d0, x);
                            SCOPED_TRACE(what);
                            run(kind, left, bits, imm ? int(count) : 0, d1, d0, x);
                            const shift_ref want = shift_model(kind, left, bits, d0, count, x);
                            const uint32_t m = size_mask(bits);
                            ASSERT_EQ(korva_now().d[0], (d0 & ~m) | want.value);
                            ASSERT_EQ(korva_now().sr, 0x2700 | want.ccr);
                        }
                    }
}
