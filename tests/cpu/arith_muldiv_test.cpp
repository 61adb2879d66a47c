// MULU, MULS, DIVU, DIVS: products, quotient and remainder packing, overflow and the
// zero-divisor exception.
#include "arith_case.h"
#include "cpu/internal/alu.h"

using namespace vexa;

namespace {

using ArithMulDiv = cpu_fixture;

// Filler for the A0 slot in rows that don't use the address register; it must come back unchanged.
// The slots are D0, D1, A0.
constexpr uint32_t A0 = 0x00012340;

TEST_F(ArithMulDiv, products_and_quotients)
{
    // Rows give the instruction words, registers and flags before, then registers and flags after.
    // Division packs the remainder in the upper word: 7 / -2 is -3 remainder 1, hence 0x0001FFFD,
    // and -7 / 2 is -3 remainder -1, hence 0xFFFFFFFD. A quotient too wide for 16 bits leaves D0
    // alone and sets V.
    run_reg_cases({
        {"MULU FFFF*FFFF, upper word of D0 ignored",
         {0xC0C1},
         {0x1234FFFF, 0xFFFF, A0},
         "",
         {0xFFFE0001, 0xFFFF, A0},
         "N"},
        {"MULU by zero sets Z, keeps X", {0xC0C1}, {0x1234, 0xABCD0000, A0}, "XNVC", {0, 0xABCD0000, A0}, "XZ"},
        {"MULU #3", {0xC0FC, 0x0003}, {0xFFFF0007, 0, A0}, "", {21, 0, A0}, ""},
        {"MULU An takes its low word", {0xC0C8}, {5, 0, 0x12340003}, "", {15, 0, 0x12340003}, ""},
        {"MULS FFFF*FFFF is 1", {0xC1C1}, {0xFFFF, 0xFFFF, A0}, "", {1, 0xFFFF, A0}, ""},
        {"MULS 8000*8000", {0xC1C1}, {0x8000, 0x8000, A0}, "", {0x40000000, 0x8000, A0}, ""},
        {"MULS 8000*0001 is negative", {0xC1C1}, {0x8000, 1, A0}, "X", {0xFFFF8000, 1, A0}, "XN"},
        {"DIVU 100/7: remainder high, quotient low", {0x80C1}, {100, 7, A0}, "XC", {0x0002000E, 7, A0}, "X"},
        {"DIVU 0/5 sets Z", {0x80C1}, {0, 5, A0}, "", {0, 5, A0}, "Z"},
        {"DIVU #10 of 00100001 overflows, D0 kept",
         {0x80FC, 0x0010},
         {0x00100001, 0, A0},
         "X",
         {0x00100001, 0, A0},
         "XV"},
        {"DIVU FFFFFFFF/FFFF overflows", {0x80C1}, {0xFFFFFFFF, 0xFFFF, A0}, "", {0xFFFFFFFF, 0xFFFF, A0}, "V"},
        {"DIVU by An's low word", {0x80C8}, {0x00010000, 0, 0xFFFF0002}, "", {0x8000, 0, 0xFFFF0002}, "N"},
        {"DIVS #-2 of 7", {0x81FC, 0xFFFE}, {7, 0, A0}, "", {0x0001FFFD, 0, A0}, "N"},
        {"DIVS -7/2: remainder takes the dividend's sign", {0x81C1}, {0xFFFFFFF9, 2, A0}, "", {0xFFFFFFFD, 2, A0}, "N"},
        {"DIVS 100/-7", {0x81C1}, {100, 0xFFF9, A0}, "", {0x0002FFF2, 0xFFF9, A0}, "N"},
        {"DIVS 80000000/-1 overflows, D0 kept",
         {0x81C1},
         {0x80000000, 0xFFFF, A0},
         "X",
         {0x80000000, 0xFFFF, A0},
         "XNZV"},
        {"DIVS 00010000/1 overflows", {0x81C1}, {0x00010000, 1, A0}, "", {0x00010000, 1, A0}, "ZV"},
    });
}

// Without overflow DIVU takes N from bit 15 of the 16-bit quotient and Z from the
// quotient alone (a zero quotient with a remainder still sets Z); V and C are cleared
// and X is kept.
TEST_F(ArithMulDiv, divu_flags_follow_the_16_bit_quotient)
{
    // The rows sit on both sides of the 16-bit limit: 0x2FFFD / 3 = 0xFFFF still fits, 0x10000 / 1
    // does not. On overflow N follows bit 31 of the full quotient, so 0x80000000 / 1 gives NV but
    // 0x10000 / 1 gives V alone.
    run_reg_cases({
        {"quotient 0, no remainder", {0x80C1}, {0, 3, A0}, "NVC", {0, 3, A0}, "Z"},
        {"quotient 0, remainder 2", {0x80C1}, {2, 3, A0}, "XN", {0x00020000, 3, A0}, "XZ"},
        {"quotient 1", {0x80C1}, {1, 1, A0}, "ZVC", {0x00000001, 1, A0}, ""},
        {"quotient 7FFF", {0x80C1}, {0x0000FFFF, 2, A0}, "N", {0x00017FFF, 2, A0}, ""},
        {"quotient 8000", {0x80C1}, {0x00010000, 2, A0}, "", {0x00008000, 2, A0}, "N"},
        {"quotient 8000, remainder 1", {0x80C1}, {0x00010001, 2, A0}, "X", {0x00018000, 2, A0}, "XN"},
        {"quotient FFFF", {0x80C1}, {0x0002FFFD, 3, A0}, "Z", {0x0000FFFF, 3, A0}, "N"},
        {"quotient FFFF by the divisor FFFF", {0x80C1}, {0xFFFE0001, 0xFFFF, A0}, "", {0x0000FFFF, 0xFFFF, A0}, "N"},
        {"quotient 10000 overflows, D0 kept", {0x80C1}, {0x00010000, 1, A0}, "N", {0x00010000, 1, A0}, "V"},
        {"quotient 80000000 overflows with bit 31 in N", {0x80C1}, {0x80000000, 1, A0}, "", {0x80000000, 1, A0}, "NV"},
    });
}

// A zero divisor enters vector 0x14 with the address after the whole instruction
// (extension words included) and leaves the dividend as it was.
TEST_F(ArithMulDiv, zero_divisor_takes_the_exception)
{
    // One-word and two-word instructions are mixed so that the stacked return address differs.
    // 2(A0) reads DATA + 2, which this test does not write, so that row depends on the word there
    // being zero.
    const struct {
        const char *what;
        std::initializer_list<uint16_t> code;
    } cases[] = {
        {"DIVU 2(A0),D0", {0x80E8, 0x0002}},
        {"DIVS #0,D0", {0x81FC, 0x0000}},
        {"DIVS D1,D0", {0x81C1}},
        {"DIVU D1,D0", {0x80C1}},
    };
    constexpr uint32_t HANDLER = 0x3000, STACK = 0x8000, DATA = 0x2000;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        poke_long(VEC_ZERO_DIVIDE, HANDLER);
        korva_now().a[0] = DATA;
        korva_now().a[7] = STACK;
        korva_now().d[0] = 0x12345678;
        // The divisor is the low word, 0; the upper 0xFFFF must not count.
        korva_now().d[1] = 0xFFFF0000;
        // Supervisor bit and interrupt mask start clear, with X, V and C set, so the entry value
        // 0x2013 differs by the supervisor bit alone.
        korva_now().sr = 0x0013;
        step(c.code);
        EXPECT_EQ(korva_now().pc, HANDLER);
        EXPECT_EQ(korva_now().d[0], 0x12345678u);
        // The frame takes six bytes: the old sr as a word at the new top, then the return address
        // as a long two bytes above it.
        EXPECT_EQ(korva_now().a[7], STACK - 6);
        EXPECT_EQ(peek_word(STACK - 6), 0x0013u);
        // Two bytes per instruction word: DIVU 2(A0),D0 returns to CODE + 4, DIVU D1,D0 to CODE +
        // 2.
        EXPECT_EQ(peek_long(STACK - 4), CODE + 2 * uint32_t(c.code.size()));
        EXPECT_EQ(korva_now().sr, 0x2013u);   // supervisor, mask kept
        EXPECT_TRUE(errors().empty());
    }
}

}   // namespace
