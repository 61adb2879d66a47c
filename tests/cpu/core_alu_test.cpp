// Flag functions on size-aligned operands, and the condition tests.
#include "core_fixture.h"
#include "cpu/internal/alu.h"

using namespace vexa;

namespace {

struct alu_case {
    const char *what;
    uint32_t (*fn)(uint32_t, uint32_t, uint32_t);
    uint32_t a, b, c;
    uint32_t want;
    uint32_t ccr;   // X N Z V C expected in the low byte
};

uint32_t add(uint32_t a, uint32_t b, uint32_t c) { return alu_add(korva_now(), a, b, c); }
uint32_t sub(uint32_t a, uint32_t b, uint32_t c) { return alu_sub(korva_now(), a, b, c); }
uint32_t and_(uint32_t a, uint32_t b, uint32_t) { return alu_and(korva_now(), a, b); }
uint32_t or_(uint32_t a, uint32_t b, uint32_t) { return alu_or(korva_now(), a, b); }
uint32_t eor(uint32_t a, uint32_t b, uint32_t) { return alu_eor(korva_now(), a, b); }
uint32_t not_(uint32_t a, uint32_t, uint32_t) { return alu_not(korva_now(), a); }
uint32_t mulu(uint32_t a, uint32_t b, uint32_t) { return alu_mulu(korva_now(), a, b); }
uint32_t muls(uint32_t a, uint32_t b, uint32_t) { return alu_muls(korva_now(), a, b); }
uint32_t divu(uint32_t d, uint32_t n, uint32_t) { return alu_divu(korva_now(), d, n); }
uint32_t divs(uint32_t d, uint32_t n, uint32_t) { return alu_divs(korva_now(), d, n); }

constexpr uint32_t X = SR_X, N = SR_N, Z = SR_Z, V = SR_V, C = SR_C;

// Every case starts from sr 0x27F0: X set and the unused bits 5-7 set, which every
// function clears; the logic, multiply and divide functions keep X.
const alu_case alu_cases[] = {
    {"ADD.B 7F+01 overflows", add, 0x7F000000, 0x01000000, 0, 0x80000000, N | V},
    {"ADD.B FF+01 carries to zero", add, 0xFF000000, 0x01000000, 0, 0, X | Z | C},
    {"ADDX.L FFFFFFFF+0+X", add, 0xFFFFFFFF, 0, 1, 0, X | Z | C},
    {"ADD.L 80000000+80000000", add, 0x80000000, 0x80000000, 0, 0, X | Z | V | C},
    {"ADD.W carry in at bit 16", add, 0x00010000, 0x00010000, 0x10000, 0x00030000, 0},
    {"NEG.B of 1", sub, 0, 0x01000000, 0, 0xFF000000, X | N | C},
    {"SUB.L 0-1", sub, 0, 1, 0, 0xFFFFFFFF, X | N | C},
    {"SUB.L 80000000-1 overflows", sub, 0x80000000, 1, 0, 0x7FFFFFFF, V},
    {"equal operands set only Z (X follows C)", sub, 0x05000000, 0x05000000, 0, 0, Z},
    {"CMPM.B 01-80", sub, 0x01000000, 0x80000000, 0, 0x81000000, X | N | V | C},
    {"NEG.L of 80000000", sub, 0, 0x80000000, 0, 0x80000000, X | N | V | C},
    {"SUBX.B 0-0-X borrows", sub, 0, 0, 0x01000000, 0xFF000000, X | N | C},
    {"AND to zero", and_, 0xF0000000, 0x0F000000, 0, 0, X | Z},
    {"OR negative", or_, 0x80000000, 0x00000001, 0, 0x80000001, X | N},
    {"EOR with itself", eor, 0x12345678, 0x12345678, 0, 0, X | Z},
    {"NOT of zero", not_, 0, 0, 0, 0xFFFFFFFF, X | N},
    {"MULU FFFF*FFFF", mulu, 0xFFFF0000, 0xFFFF0000, 0, 0xFFFE0001, X | N},
    {"MULS -1*-1", muls, 0xFFFF0000, 0xFFFF0000, 0, 1, X},
    {"MULS -2*3", muls, 0xFFFE0000, 0x00030000, 0, 0xFFFFFFFA, X | N},
    {"DIVU 7/2", divu, 0x00020000, 7, 0, 0x00010003, X},
    {"DIVU quotient 0x10000 overflows, dividend kept", divu, 0x00100000, 0x00100001, 0, 0x00100001, X | V},
    {"DIVU 0/3", divu, 0x00030000, 0, 0, 0, X | Z},
    {"DIVS 7/-2", divs, 0xFFFE0000, 7, 0, 0x0001FFFD, X | N},
    {"DIVS -7/2: remainder takes the dividend's sign", divs, 0x00020000, 0xFFFFFFF9, 0, 0xFFFFFFFD, X | N},
    {"DIVS 80000000/-1 overflows", divs, 0xFFFF0000, 0x80000000, 0, 0x80000000, X | N | Z | V},
    {"DIVS 7FFFFFFF/1 overflows", divs, 0x00010000, 0x7FFFFFFF, 0, 0x7FFFFFFF, X | Z | V},
};

}   // namespace

using CoreAlu = cpu_fixture;

TEST_F(CoreAlu, results_and_condition_codes)
{
    for (const alu_case &c : alu_cases) {
        SCOPED_TRACE(c.what);
        korva_now().sr = 0x27F0;
        EXPECT_EQ(c.fn(c.a, c.b, c.c), c.want);
        EXPECT_EQ(korva_now().sr, 0x2700 | c.ccr);
    }
}

TEST_F(CoreAlu, zero_divisor_takes_vector_0x14_and_keeps_the_dividend)
{
    poke_long(0x14, 0x6000);
    korva_now().a[7] = 0x8000;
    korva_now().pc = 0x1234;
    for (auto fn : {divu, divs}) {
        korva_now().sr = 0x001F;
        korva_now().a[7] = 0x8000;
        EXPECT_EQ(fn(0x0000FFFF, 0x12345678, 0), 0x12345678u);   // divisor word 0
        EXPECT_EQ(korva_now().pc, 0x6000u);
        EXPECT_EQ(korva_now().sr, 0x201Fu);   // supervisor, mask 0 kept
        EXPECT_EQ(peek_long(0x8000 - 4), 0x1234u);
        korva_now().pc = 0x1234;
    }
}

TEST_F(CoreAlu, condition_tests)
{
    // For each NZVC combination: bit i set when odd condition 2i+1 (F, LS, CS, EQ, VS,
    // MI, LT, LE) holds.
    struct {
        uint32_t ccr;
        unsigned holds;
    } cases[] = {
        {0, 0x00},
        {C, 0x06},                   // LS, CS
        {Z, 0x8A},                   // LS, EQ, LE
        {N, 0xE0},                   // MI, LT, LE
        {V, 0xD0},                   // VS, LT, LE
        {N | V, 0x30},               // MI, VS; N = V so not LT, not LE
        {X | N | Z | V | C, 0xBE},   // all but F and LT
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.ccr);
        korva_now().sr = 0x2700 | c.ccr;
        for (int i = 0; i < 8; ++i) {
            const bool odd = c.holds >> i & 1;
            EXPECT_EQ(cond_test(korva_now(), i), odd) << i;
            EXPECT_EQ(cond_holds<true>(korva_now(), i), odd) << i;
            EXPECT_EQ(cond_holds<false>(korva_now(), i), !odd) << i;   // T, HI, CC, NE, VC, PL, GE, GT
        }
    }
}
