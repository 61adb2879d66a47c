// Multi-precision arithmetic: 64-bit numbers in register pairs and 128-bit numbers in
// memory, added, subtracted, negated and compared through ADDX, SUBX and NEGX chains,
// result and condition codes checked against the host.
#include "arith_case.h"

using namespace vexa;

namespace {

using ArithWide = cpu_fixture;

__extension__ typedef unsigned __int128 u128;

constexpr uint32_t ROUTINE = 0x1000;

// The flags of a whole-number operation as the chain must leave them.
struct wide_flags {
    bool x, n, z, v, c;
};

uint32_t ccr_from(wide_flags f)
{
    return (f.x ? 0x10 : 0) | (f.n ? 8 : 0) | (f.z ? 4 : 0) | (f.v ? 2 : 0) | (f.c ? 1 : 0);
}

template <typename T> constexpr int top = int(sizeof(T) * 8 - 1);

template <typename T> wide_flags add_flags(T a, T b)
{
    const T r = a + b;
    const bool carry = r < a;
    return {carry, bool(r >> top<T>), r == 0, bool((~(a ^ b) & (a ^ r)) >> top<T>), carry};
}
template <typename T> wide_flags sub_flags(T a, T b)
{
    const T r = a - b;
    const bool borrow = a < b;
    return {borrow, bool(r >> top<T>), r == 0, bool(((a ^ b) & (a ^ r)) >> top<T>), borrow};
}

// Values that meet every carry path: zero halves, all-ones halves, sign boundaries.
const uint64_t edge_values[] = {
    0,
    1,
    0xFFFFFFFF,
    0x100000000,
    0x7FFFFFFFFFFFFFFF,
    0x8000000000000000,
    0xFFFFFFFFFFFFFFFF,
    0x00000001FFFFFFFF,
    0x123456789ABCDEF0,
    0xFEDCBA9876543210,
};

void set_pair(int hi, uint64_t v)
{
    korva_now().d[hi] = uint32_t(v >> 32);
    korva_now().d[hi + 1] = uint32_t(v);
}
uint64_t get_pair(int hi) { return uint64_t(korva_now().d[hi]) << 32 | korva_now().d[hi + 1]; }

// D0:D1 op D2:D3 into D0:D1; sr starts with every flag set, so Z must be earned.
uint64_t run64(std::initializer_list<uint16_t> code, uint64_t a, uint64_t b)
{
    cpu_fixture::words(ROUTINE, code);
    set_pair(0, a);
    set_pair(2, b);
    korva_now().sr = 0x271F;
    EXPECT_EQ(cpu_fixture::call(ROUTINE), 0);
    EXPECT_EQ(get_pair(2), b);
    return get_pair(0);
}

TEST_F(ArithWide, register_pairs_64_bits)
{
    for (uint64_t a : edge_values) {
        for (uint64_t b : edge_values) {
            SCOPED_TRACE(testing::Message() << std::hex << a << " and " << b);
            EXPECT_EQ(run64({0xD283, 0xD182, 0x4E75}, a, b), a + b);   // ADD.L D3,D1; ADDX.L D2,D0
            EXPECT_EQ(letters_of(korva_now().sr & 0xFF), letters_of(ccr_from(add_flags(a, b))));

            EXPECT_EQ(run64({0x9283, 0x9182, 0x4E75}, a, b), a - b);   // SUB.L D3,D1; SUBX.L D2,D0
            const wide_flags f = sub_flags(a, b);
            EXPECT_EQ(letters_of(korva_now().sr & 0xFF), letters_of(ccr_from(f)));
            // The same flags compare the numbers: EQ, CS (unsigned lower), LT (signed).
            EXPECT_EQ((korva_now().sr & 4) != 0, a == b);
            EXPECT_EQ((korva_now().sr & 1) != 0, a < b);
            EXPECT_EQ(((korva_now().sr >> 3) ^ (korva_now().sr >> 1)) & 1, uint32_t(int64_t(a) < int64_t(b)));
        }
        SCOPED_TRACE(testing::Message() << "negate " << std::hex << a);
        EXPECT_EQ(run64({0x4481, 0x4080, 0x4E75}, a, 0), 0 - a);   // NEG.L D1; NEGX.L D0
        EXPECT_EQ(letters_of(korva_now().sr & 0xFF), letters_of(ccr_from(sub_flags(uint64_t(0), a))));
    }
}

// Four longs, most significant first, at addr.
void put128(uint32_t addr, u128 v)
{
    for (int i = 0; i < 4; ++i)
        cpu_fixture::poke_long(addr + 4 * uint32_t(i), uint32_t(v >> (96 - 32 * i)));
}
u128 get128(uint32_t addr)
{
    u128 v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 32 | cpu_fixture::peek_long(addr + 4 * uint32_t(i));
    return v;
}

// MOVE #4,CCR (Z set, X clear), then the same -(An) instruction four times, RTS.
std::vector<uint16_t> chain_of(uint16_t op) { return {0x44FC, 0x0004, op, op, op, op, 0x4E75}; }

TEST_F(ArithWide, memory_chains_128_bits)
{
    constexpr uint32_t SRC = 0x2000, DST = 0x2100;
    const u128 one = 1, ones = ~u128(0);
    const u128 values[] = {0,          one,
                           ones,       ones >> 1,
                           one << 127, (one << 64) - 1,
                           one << 96,  (u128(0x0123456789ABCDEF) << 64) | 0xFEDCBA9876543210};
    const uint16_t ADDX_L = 0xD388, SUBX_L = 0x9388, NEGX_L = 0x40A0;   // -(A0),-(A1) / -(A0)
    for (u128 a : values) {
        for (u128 b : values) {
            SCOPED_TRACE(testing::Message() << std::hex << uint64_t(a >> 64) << ":" << uint64_t(a) << " and "
                                            << uint64_t(b >> 64) << ":" << uint64_t(b));
            for (bool subtract : {false, true}) {
                put128(SRC, b);
                put128(DST, a);
                words(ROUTINE, chain_of(subtract ? SUBX_L : ADDX_L));
                korva_now().a[0] = SRC + 16;
                korva_now().a[1] = DST + 16;
                korva_now().sr = 0x2700;
                ASSERT_EQ(call(ROUTINE), 0);
                EXPECT_EQ(korva_now().a[0], SRC);
                EXPECT_EQ(korva_now().a[1], DST);
                EXPECT_EQ(get128(SRC), b);
                EXPECT_TRUE(get128(DST) == (subtract ? a - b : a + b)) << (subtract ? "difference" : "sum");
                const wide_flags f = subtract ? sub_flags(a, b) : add_flags(a, b);
                EXPECT_EQ(letters_of(korva_now().sr & 0xFF), letters_of(ccr_from(f)))
                    << (subtract ? "difference" : "sum");
            }
        }
        put128(SRC, a);
        words(ROUTINE, chain_of(NEGX_L));
        korva_now().a[0] = SRC + 16;
        korva_now().sr = 0x2700;
        ASSERT_EQ(call(ROUTINE), 0);
        EXPECT_TRUE(get128(SRC) == u128(0) - a);
        EXPECT_EQ(letters_of(korva_now().sr & 0xFF), letters_of(ccr_from(sub_flags(u128(0), a))));
    }
}

}   // namespace
