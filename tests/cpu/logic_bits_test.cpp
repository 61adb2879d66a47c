// BTST, BCHG, BCLR, BSET: bit numbers modulo 32 on a data register and modulo 8 on a
// memory byte, Z from the tested bit and no other flag, and the write-back.
#include "arith_case.h"
#include "core_mock_chip.h"

using namespace vexa;

namespace {

using LogicBits = cpu_fixture;
using chip = mock_chip<0>;

constexpr uint32_t A0 = 0x00012340;
constexpr uint32_t DATA = CASE_DATA;

TEST_F(LogicBits, on_a_data_register)
{
    run_reg_cases({
        {"BTST #33,D0 tests bit 1 (set)", {0x0800, 0x0021}, {0x00000002, 0, A0}, "XNVC", {0x00000002, 0, A0}, "XNVC"},
        {"BTST #33,D0 tests bit 1 (clear)", {0x0800, 0x0021}, {0xFFFFFFFD, 0, A0}, "", {0xFFFFFFFD, 0, A0}, "Z"},
        {"BTST D1,D0 with D1 = 32 tests bit 0", {0x0300}, {0x00000001, 32, A0}, "Z", {0x00000001, 32, A0}, ""},
        {"BSET D1,D0 with D1 = 31", {0x03C0}, {0, 31, A0}, "", {0x80000000, 31, A0}, "Z"},
        {"BSET D1,D0 with D1 = 63 is bit 31", {0x03C0}, {0, 63, A0}, "N", {0x80000000, 63, A0}, "NZ"},
        {"BCLR D1,D0", {0x0380}, {0x000000FF, 4, A0}, "Z", {0x000000EF, 4, A0}, ""},
        {"BCHG #0,D0 of a clear bit", {0x0840, 0x0000}, {0x10, 0, A0}, "X", {0x11, 0, A0}, "XZ"},
        {"BCHG #16,D0 of a set bit", {0x0840, 0x0010}, {0x00010000, 0, A0}, "Z", {0, 0, A0}, ""},
    });
}

TEST_F(LogicBits, on_a_memory_byte)
{
    run_mem_cases({
        {"BTST #9,(A0) tests bit 1",
         {0x0810, 0x0009},
         [] {
             A(0) = DATA;
             poke_b(DATA, 0x02);
             korva_now().sr = 0x2704;
         },
         [] {
             EXPECT_EQ(flags_now(), "");
             EXPECT_EQ(peek_b(DATA), 0x02u);
         }},
        {"BCLR #7,(A0) of FF writes 7F",
         {0x0890, 0x0007},
         [] {
             A(0) = DATA;
             poke_b(DATA, 0xFF);
             korva_now().sr = 0x2704;
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0x7Fu);
             EXPECT_EQ(flags_now(), "");
         }},
        {"BSET #2,4(A0): the bit number before the displacement",
         {0x08E8, 0x0002, 0x0004},
         [] { A(0) = DATA; },
         [] {
             EXPECT_EQ(peek_b(DATA + 4), 0x04u);
             EXPECT_EQ(flags_now(), "Z");
         }},
        {"BCHG D1,(A0)+ with D1 = 15 is bit 7",
         {0x0358},
         [] {
             A(0) = DATA;
             D(1) = 15;
             poke_b(DATA, 0x81);
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0x01u);
             EXPECT_EQ(A(0), DATA + 1);
             EXPECT_EQ(flags_now(), "");
         }},
        {"BSET #3,-(A7) steps A7 by two",
         {0x08E7, 0x0003},
         [] {
             A(7) = DATA + 2;
             korva_now().sr = 0x2713;
         },
         [] {
             EXPECT_EQ(A(7), DATA);
             EXPECT_EQ(peek_b(DATA), 0x08u);
             EXPECT_EQ(flags_now(), "XZVC");
         }},
        {"BTST D1,#imm tests the immediate byte",
         {0x033C, 0x0055},
         [] { D(1) = 2; },
         [] { EXPECT_EQ(flags_now(), ""); }},
    });
}

// Mode 1 of the static form has no address: the error is reported and the access goes
// to the unattached I/O page 0xFF (reads 0).
TEST_F(LogicBits, static_form_with_mode_1_meets_the_address_error)
{
    korva_now().sr = 0x2700;
    step({0x0808, 0x0001});   // BTST #1 with mode 1
    EXPECT_EQ(korva_now().sr & 0xFF, 0x04u);
    EXPECT_EQ(korva_now().pc, CODE + 4);
    EXPECT_EQ(errors(), std::vector<std::string>{"get_ea(0)"});
}

// BSET on a chip register writes the byte back even when the bit was already set.
TEST_F(LogicBits, changing_forms_always_write_back)
{
    KORVA_ioplug(&chip::plugin(0xFFFF8800));
    chip::answer = 0x01;
    korva_now().a[0] = 0xFFFF8801;
    step({0x08D0, 0x0000});   // BSET #0,(A0)
    EXPECT_EQ(chip::log, (std::vector<mock_access>{{"rb", 0xFFFF8801, 0, 0}, {"wb", 0xFFFF8801, 0x01, 0}}));
    chip::log.clear();
    step({0x0810, 0x0000});   // BTST #0,(A0)
    EXPECT_EQ(chip::log, (std::vector<mock_access>{{"rb", 0xFFFF8801, 0, 0}}));
}

}   // namespace
