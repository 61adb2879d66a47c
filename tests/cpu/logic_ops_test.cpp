// AND, OR, EOR, NOT and their immediate forms, TST and TAS: results at each size and
// the logic flags (N and Z from the result, V and C cleared, X kept).
#include "arith_case.h"

using namespace vexa;

namespace {

using LogicOps = cpu_fixture;

// Goes in as A0 and is expected back unchanged, so a row also fails if its instruction disturbs
// the address register.
constexpr uint32_t A0 = 0x00012340;
constexpr uint32_t DATA = CASE_DATA;

TEST_F(LogicOps, register_forms)
{
    // Each row gives the opcode words, then D0, D1, A0 and the flags before, then the same values
    // wanted after. Flags are often preset against the result so that a stale one shows: in the
    // first row F0 AND 0F is 00, so only the low byte of 123456F0 changes, Z goes on, N, V and C
    // go off, and X stays.
    run_reg_cases({
        {"ANDI.B #0F of 123456F0", {0x0200, 0x000F}, {0x123456F0, 0, A0}, "XNVC", {0x12345600, 0, A0}, "XZ"},
        {"ANDI.W takes its word", {0x0240, 0x00FF}, {0xAAAA1234, 0, A0}, "", {0xAAAA0034, 0, A0}, ""},
        {"AND.W D1,D0", {0xC041}, {0xFFFF8F0F, 0x1234F0FF, A0}, "X", {0xFFFF800F, 0x1234F0FF, A0}, "XN"},
        {"AND.L D1,D0 as Drx,Dry", {0xC380}, {0xF0F0F0F0, 0xFF00FF00, A0}, "VC", {0xF000F000, 0xFF00FF00, A0}, "N"},
        {"OR.B D1,D0 of zeros", {0x8001}, {0x11111100, 0x22222200, A0}, "NVC", {0x11111100, 0x22222200, A0}, "Z"},
        {"OR.W D1,D0 as Drx,Dry", {0x8340}, {0x0001, 0x8000, A0}, "", {0x8001, 0x8000, A0}, "N"},
        {"OR.L D1,D0 as Drx,Dry", {0x8380}, {0x00FF0000, 0x0000FF00, A0}, "Z", {0x00FFFF00, 0x0000FF00, A0}, ""},
        {"ORI.B #80", {0x0000, 0x0080}, {0x12345601, 0, A0}, "", {0x12345681, 0, A0}, "N"},
        {"ORI.W #8000", {0x0040, 0x8000}, {0x0001, 0, A0}, "", {0x8001, 0, A0}, "N"},
        {"EOR.L D1,D1 clears D1", {0xB381}, {0, 0x12345678, A0}, "XN", {0, 0, A0}, "XZ"},
        {"EOR.B D1,D0", {0xB300}, {0x123456FF, 0x0F, A0}, "", {0x123456F0, 0x0F, A0}, "N"},
        {"EORI.L #-1", {0x0A80, 0xFFFF, 0xFFFF}, {0, 0, A0}, "", {0xFFFFFFFF, 0, A0}, "N"},
        {"NOT.B", {0x4600}, {0x123456FF, 0, A0}, "X", {0x12345600, 0, A0}, "XZ"},
        {"NOT.W", {0x4640}, {0x12340000, 0, A0}, "VC", {0x1234FFFF, 0, A0}, "N"},
        {"NOT.L", {0x4680}, {0x80000000, 0, A0}, "N", {0x7FFFFFFF, 0, A0}, ""},
        {"NOT.W with mode 1 acts on D0", {0x4648}, {0x00FF, 0, A0}, "", {0xFF00, 0, A0}, "N"},
        {"TST.B of 80, value kept", {0x4A00}, {0x00000080, 0, A0}, "XZVC", {0x00000080, 0, A0}, "XN"},
        {"TST.W of zero", {0x4A40}, {0xFFFF0000, 0, A0}, "N", {0xFFFF0000, 0, A0}, "Z"},
        {"TST.L", {0x4A80}, {0x80000000, 0, A0}, "", {0x80000000, 0, A0}, "N"},
        {"TST.B with mode 1 tests D0, not A0", {0x4A08}, {0x80, 0, 0x00000040}, "", {0x80, 0, 0x00000040}, "N"},
        {"TAS D0 of 00", {0x4AC0}, {0x12345600, 0, A0}, "XNVC", {0x12345680, 0, A0}, "XZ"},
        {"TAS D0 of 80", {0x4AC0}, {0x80, 0, A0}, "", {0x80, 0, A0}, "N"},
        {"TAS with mode 1 acts on D0", {0x4AC8}, {0x01, 0, A0}, "", {0x81, 0, A0}, ""},
    });
}

TEST_F(LogicOps, memory_forms)
{
    // The first function of a row loads memory and registers, the second checks them once the
    // instruction has run. These forms read and write back at one address, so a postincrement must
    // step the register once, not once per access.
    run_mem_cases({
        {"AND.B D1,(A0)",
         {0xC310},
         [] {
             A(0) = DATA;
             // F0 and 0F share no bit, so the byte becomes 00 and Z is set.
             poke_b(DATA, 0xF0);
             D(1) = 0x0F;
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0u);
             EXPECT_EQ(flags_now(), "Z");
         }},
        {"OR.L D1,(A0)+",
         {0x8398},
         [] {
             A(0) = DATA;
             // Bit 31 survives the OR with 1 and is the sign at long size, hence N; A0 moves by
             // the operand size, 4.
             poke_l(DATA, 0x80000000);
             D(1) = 1;
         },
         [] {
             EXPECT_EQ(peek_l(DATA), 0x80000001u);
             EXPECT_EQ(A(0), DATA + 4);
             EXPECT_EQ(flags_now(), "N");
         }},
        {"EOR.W D1,(A0)",
         {0xB350},
         [] {
             A(0) = DATA;
             poke_w(DATA, 0x1234);
             // 1234 XOR 1230 leaves just the differing bit, 0004.
             D(1) = 0x1230;
         },
         [] { EXPECT_EQ(peek_w(DATA), 0x0004u); }},
        {"NOT.W (A0)",
         {0x4650},
         [] {
             A(0) = DATA;
             poke_w(DATA, 0xFFFF);
             // X is on beforehand and must still be on after FFFF is inverted to 0000, which sets
             // Z.
             korva_now().sr = 0x2710;
         },
         [] {
             EXPECT_EQ(peek_w(DATA), 0u);
             EXPECT_EQ(flags_now(), "XZ");
         }},
        {"ORI.L #80000000,(A0)",
         {0x0090, 0x8000, 0x0000},
         [] {
             A(0) = DATA;
             poke_l(DATA, 1);
         },
         [] {
             EXPECT_EQ(peek_l(DATA), 0x80000001u);
             EXPECT_EQ(flags_now(), "N");
         }},
        {"EORI.B #FF,(A0)+",
         {0x0A18, 0x00FF},
         [] {
             A(0) = DATA;
             poke_b(DATA, 0x0F);
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0xF0u);
             EXPECT_EQ(A(0), DATA + 1);
         }},
        {"ANDI.W takes the immediate before the displacement",
         {0x0268, 0x0FF0, 0x0004},
         [] {
             A(0) = DATA;
             // The word at DATA + 4 changes only if 0FF0 is taken as the immediate and 0004 as the
             // displacement: 1234 AND 0FF0 is 0230. With the two swapped, the access would go to
             // DATA + 0FF0 and this word would stay 1234.
             poke_w(DATA + 4, 0x1234);
         },
         [] { EXPECT_EQ(peek_w(DATA + 4), 0x0230u); }},
        {"TST.L (A0) writes nothing",
         {0x4A90},
         [] {
             A(0) = DATA;
             poke_l(DATA, 0);
             // X, V and C are on: the test must clear V and C, keep X and add Z for the zero long.
             korva_now().sr = 0x2713;
         },
         [] {
             EXPECT_EQ(peek_l(DATA), 0u);
             EXPECT_EQ(flags_now(), "XZ");
         }},
        {"TAS (A0) of 00 sets Z and writes 80",
         {0x4AD0},
         [] {
             A(0) = DATA;
             // The flags describe the byte as read, before bit 7 is set, so Z is expected even
             // though 80 is what ends up in memory.
             poke_b(DATA, 0x00);
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0x80u);
             EXPECT_EQ(flags_now(), "Z");
         }},
        {"TAS (A0) of 80 sets N",
         {0x4AD0},
         [] {
             A(0) = DATA;
             // Bit 7 was already on, so N comes from the old value and the byte stays 80.
             poke_b(DATA, 0x80);
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0x80u);
             EXPECT_EQ(flags_now(), "N");
         }},
    });
}

}   // namespace
