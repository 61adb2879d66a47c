// Packed-decimal arithmetic: ABCD, SBCD and NBCD over every pair of two-digit values
// against the host, the memory forms, and a counter program built on their chains.
#include "arith_case.h"
#include "m68k_blob.h"

using namespace vexa;

M68K_BLOB(arith_bcd_counter);

namespace {

using Bcd = cpu_fixture;

constexpr uint32_t DATA = CASE_DATA;

// X, Z and C: the flags the processor defines for the decimal instructions.
std::string xzc_now() { return letters_of(korva_now().sr & 0x15); }

// Valid for 0 to 99: 47 becomes 0x47, while 100 would give 0xA0, which is not decimal.
uint32_t to_bcd(uint32_t n) { return (n / 10) << 4 | n % 10; }

// One register-form instruction on D0 (and D1) with X and Z given.
void run_bcd(uint16_t op, uint32_t d0, uint32_t d1, bool x, bool z)
{
    korva_now().d[0] = d0;
    korva_now().d[1] = d1;
    korva_now().sr = 0x2700 | (x ? 0x10u : 0) | (z ? 0x04u : 0);
    cpu_fixture::step({op});
}

// Decimal digits and carry for every valid operand pair and extend bit; Z only ever
// cleared; the rest of D0 kept.
TEST_F(Bcd, every_valid_operand_pair)
{
    const struct {
        const char *what;
        uint16_t op;
        int sign;   // result = d0 + sign * (d1 + x); NBCD: 0 - d0 - x
    } ops[] = {{"ABCD D1,D0", 0xC101, 1}, {"SBCD D1,D0", 0x8101, -1}, {"NBCD D0", 0x4800, 0}};
    for (const auto &o : ops) {
        SCOPED_TRACE(o.what);
        for (uint32_t a = 0; a < 100; ++a) {
            // NBCD has no second operand, so b runs once, as 0.
            for (uint32_t b = 0; b < (o.sign ? 100u : 1u); ++b) {
                for (uint32_t x = 0; x < 2; ++x) {
                    const int exact = o.sign ? int(a) + o.sign * int(b + x) : -int(a + x);
                    // exact runs from 0 - 99 - 1 = -100 to 99 + 99 + 1 = 199; adding 200 keeps it
                    // positive, so % yields the decimal digits. For 5 - 7 it goes from -2 to 198
                    // and then 0x98.
                    const uint32_t want = to_bcd(uint32_t((exact + 200) % 100));
                    const bool carry = exact < 0 || exact > 99;
                    for (bool z : {false, true}) {
                        run_bcd(o.op, 0xABCDEF00 | to_bcd(a), 0x12345600 | to_bcd(b), x, z);
                        const uint32_t ccr = korva_now().sr & 0xFF;
                        // X and C (mask 0x11) must both match the carry, and the second test
                        // rejects one set without the other. Z may stay set just when it was set
                        // before and the result is zero. The last test guards D0's upper 24 bits.
                        if ((korva_now().d[0] & 0xFF) != want || ((ccr & 0x11) == 0x11) != carry ||
                            ((ccr & 0x11) != 0 && (ccr & 0x11) != 0x11) || ((ccr & 0x04u) != 0) != (z && want == 0) ||
                            (korva_now().d[0] >> 8) != 0xABCDEF) {
                            ADD_FAILURE() << std::hex << to_bcd(a) << ", " << to_bcd(b) << ", X " << x << ", Z " << z
                                          << ": got " << korva_now().d[0] << " " << letters_of(ccr) << ", want " << want
                                          << (carry ? " with carry" : "");
                            return;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Bcd, memory_and_address_forms)
{
    run_mem_cases({
        {"ABCD -(A1),-(A0) reads both bytes and writes the destination",
         {0xC109},
         [] {
             // In decimal 19 + 23 + X = 43. The nonzero result clears the seeded Z and no carry
             // comes out, so none of the three flags remains.
             A(0) = DATA + 1;
             A(1) = DATA + 0x11;
             poke_b(DATA, 0x19);
             poke_b(DATA + 0x10, 0x23);
             korva_now().sr = 0x2714;
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0x43u);
             EXPECT_EQ(peek_b(DATA + 0x10), 0x23u);
             EXPECT_EQ(A(0), DATA);
             EXPECT_EQ(A(1), DATA + 0x10);
             EXPECT_EQ(xzc_now(), "");
         }},
        {"SBCD -(A7),-(A6): A7 steps by two",
         {0x8D0F},
         [] {
             // A7 starts two above its byte and A6 one above its own, so both land on the prepared
             // bytes. 00 - 01 wraps to 99 with a borrow.
             A(7) = DATA + 2;
             A(6) = DATA + 0x11;
             poke_b(DATA, 0x01);
             poke_b(DATA + 0x10, 0x00);
             korva_now().sr = 0x2704;
         },
         [] {
             EXPECT_EQ(A(7), DATA);
             EXPECT_EQ(A(6), DATA + 0x10);
             EXPECT_EQ(peek_b(DATA + 0x10), 0x99u);
             EXPECT_EQ(xzc_now(), "XC");
         }},
        {"ABCD -(A0),-(A0) adds neighbouring bytes",
         {0xC108},
         [] {
             // The first decrement reads the source 0x55 at DATA + 1, the second the destination
             // 0x45 at DATA. The sum 100 leaves 00 with a carry; Z was not seeded, and a zero
             // result must not set it.
             A(0) = DATA + 2;
             poke_b(DATA, 0x45);
             poke_b(DATA + 1, 0x55);
         },
         [] {
             EXPECT_EQ(A(0), DATA);
             EXPECT_EQ(peek_b(DATA), 0x00u);
             EXPECT_EQ(xzc_now(), "XC");
         }},
        {"NBCD (A0) writes its result back",
         {0x4810},
         [] {
             A(0) = DATA;
             poke_b(DATA, 0x01);
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0x99u);
             EXPECT_EQ(xzc_now(), "XC");
         }},
        {"NBCD 2(A0) of zero without X",
         {0x4828, 0x0002},
         [] {
             A(0) = DATA;
             poke_b(DATA + 2, 0x00);
             korva_now().sr = 0x2704;
         },
         [] {
             EXPECT_EQ(peek_b(DATA + 2), 0x00u);
             EXPECT_EQ(xzc_now(), "Z");
         }},
        {"NBCD with mode 1 acts on D0",
         {0x4808},
         [] {
             // 0 - 50 - X = -51, so the low byte becomes 49 with a borrow, while D0's upper bits
             // and A0 must survive.
             D(0) = 0x12345650;
             A(0) = DATA;
             korva_now().sr = 0x2710;
         },
         [] {
             EXPECT_EQ(D(0), 0x12345649u);
             EXPECT_EQ(A(0), DATA);
             EXPECT_EQ(xzc_now(), "XC");
         }},
    });
}

// Eight packed digits in four bytes, most significant first.
uint32_t pack8(uint32_t n)
{
    // Takes digits from the lowest up, four bits each, so 1234 becomes 0x00001234. Digits beyond
    // the eighth are dropped.
    uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 4, n /= 10)
        v |= (n % 10) << shift;
    return v;
}

// The program is called with A0 and A1 pointing at the up and down counters and the step count in
// D0. It returns wraps and borrows in the low words of D2 and D3 and must preserve D4 to D7.
TEST_F(Bcd, counter_program_matches_the_host)
{
    constexpr uint32_t PROGRAM = 0x1000, UP = 0x2000, DOWN = 0x2010;
    constexpr uint32_t WRAP = 100000000;
    const struct {
        uint32_t up, down, steps;
    } cases[] = {
        {0, 0, 1},
        {99999999, 1, 1},
        {99999998, 3, 5},
        {999990, 1000, 12345},
        {12345678, 87654321, 3000},
        {99990000, 5000, 20000},
    };
    bytes(PROGRAM, m68k_arith_bcd_counter, m68k_arith_bcd_counter_size);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << " " << c.down << " " << c.steps);
        poke_long(UP, pack8(c.up));
        poke_long(DOWN, pack8(c.down));
        korva_now().a[0] = UP;
        korva_now().a[1] = DOWN;
        korva_now().d[0] = c.steps;
        for (int r = 4; r < 8; ++r)
            korva_now().d[r] = 0x44444444u * uint32_t(r);
        ASSERT_EQ(call(PROGRAM), 0);
        EXPECT_TRUE(errors().empty());

        const uint64_t up_total = uint64_t(c.up) + c.steps;
        // Adding twice WRAP keeps the sum positive before the subtraction; 3 less 5 steps ends at
        // 99999998.
        const uint32_t down_end = uint32_t((uint64_t(c.down) + uint64_t(WRAP) * 2 - c.steps % WRAP) % WRAP);
        // The first borrow comes at step down + 1, then one more after each further WRAP steps:
        // for 3 less 5 steps, (5 - 3 - 1) / WRAP + 1 = 1.
        const uint32_t underflows = c.steps > c.down ? (c.steps - c.down - 1) / WRAP + 1 : 0;
        EXPECT_EQ(peek_long(UP), pack8(uint32_t(up_total % WRAP)));
        // The program leaves the down counter negated modulo WRAP: an end value of 99999998 is
        // stored as 00000002. The outer % turns WRAP - 0 back into 0.
        EXPECT_EQ(peek_long(DOWN), pack8((WRAP - down_end) % WRAP));
        EXPECT_EQ(korva_now().d[2] & 0xFFFF, uint32_t(up_total / WRAP)) << "wraps";
        EXPECT_EQ(korva_now().d[3] & 0xFFFF, underflows) << "borrows";
        for (int r = 4; r < 8; ++r)
            EXPECT_EQ(korva_now().d[r], 0x44444444u * uint32_t(r));
    }
}

}   // namespace
