// Arithmetic on memory operands: read, compute and write back at one address computed
// once, the order of extension words, and the address-register steps of the
// predecrement and postincrement forms.
#include "arith_case.h"
#include "core_mock_chip.h"
#include "cpu/internal/alu.h"

using namespace vexa;

namespace {

using ArithMemory = cpu_fixture;
using chip = mock_chip<0>;
// The absolute-address cases encode 0x2000 in their extension words but poke and peek through
// DATA, so CASE_DATA must stay equal to 0x2000.
constexpr uint32_t DATA = CASE_DATA;

// Each row gives a title, the instruction words, a setup lambda and a check lambda. Rows that
// don't seed sr expect X to start clear: CMPM.B leaves X alone and must end with NVC. Memory must
// start at zero too, since the ADDI.L row checks a long at DATA that it does not write.
TEST_F(ArithMemory, read_modify_write_forms)
{
    run_mem_cases({
        {"ADD.W D1,(A0)",
         {0xD350},
         [] {
             A(0) = DATA;
             poke_w(DATA, 0x7FFF);
             D(1) = 0xFFFF0001;
         },
         [] {
             EXPECT_EQ(peek_w(DATA), 0x8000u);
             EXPECT_EQ(flags_now(), "NV");
         }},
        {"ADD.B D1,(A0)+ steps A0 once",
         {0xD318},
         [] {
             A(0) = DATA;
             // 0xF0 + 0x10 = 0x100: the byte wraps to 0 and the carry goes to both X and C.
             // Stepping A0 again for the write would leave it at DATA + 2.
             poke_b(DATA, 0xF0);
             D(1) = 0x10;
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0u);
             EXPECT_EQ(A(0), DATA + 1);
             EXPECT_EQ(flags_now(), "XZC");
         }},
        {"SUB.L D1,-(A0)",
         {0x93A0},
         [] {
             A(0) = DATA + 4;
             poke_l(DATA, 10);
             D(1) = 11;
         },
         [] {
             EXPECT_EQ(peek_l(DATA), 0xFFFFFFFFu);
             EXPECT_EQ(A(0), DATA);
             EXPECT_EQ(flags_now(), "XNC");
         }},
        {"SUB.W (A0),D0 reads the source",
         {0x9050},
         [] {
             A(0) = DATA;
             poke_w(DATA, 3);
             D(0) = 0x11110005;
         },
         [] {
             EXPECT_EQ(D(0), 0x11110002u);
             EXPECT_EQ(peek_w(DATA), 3u);
         }},
        {"ADD.L d8(A0,D1.W),D0",
         {0xD0B0, 0x1004},
         [] {
             A(0) = DATA;
             // Extension word 0x1004 selects D1 as a word index with displacement 4. The index is
             // the low word, 4, so the address is DATA + 4 + 4; using all of D1 would land
             // elsewhere.
             D(1) = 0xFFFF0004;
             poke_l(DATA + 8, 0x10000000);
             D(0) = 0x01;
         },
         [] { EXPECT_EQ(D(0), 0x10000001u); }},
        {"ADD.W D1,abs.L",
         {0xD379, 0x0000, 0x2000},
         [] {
             poke_w(DATA, 0x1000);
             D(1) = 0x0234;
         },
         [] { EXPECT_EQ(peek_w(DATA), 0x1234u); }},
        {"ADDI.L takes the immediate before the displacement",
         {0x06A8, 0x0102, 0x0304, 0x0008},
         [] {
             // The words after the opcode are the immediate 0x01020304, then the displacement 8.
             // Taken in the other order they would give displacement 0x0102 and immediate
             // 0x03040008.
             A(0) = DATA;
             poke_l(DATA + 8, 0x10000000);
         },
         [] {
             EXPECT_EQ(peek_l(DATA + 8), 0x11020304u);
             EXPECT_EQ(peek_l(DATA), 0u);
         }},
        {"ADDI.B #1,abs.W",
         {0x0638, 0x0001, 0x2000},
         [] { poke_b(DATA, 0x7F); },
         [] {
             EXPECT_EQ(peek_b(DATA), 0x80u);
             EXPECT_EQ(flags_now(), "NV");
         }},
        {"CMPI.W #imm,d16(A0) writes nothing and keeps X",
         {0x0C68, 0x1234, 0x0008},
         [] {
             A(0) = DATA;
             poke_w(DATA + 8, 0x1234);
             korva_now().sr = 0x2700 | SR_X;
         },
         [] {
             EXPECT_EQ(peek_w(DATA + 8), 0x1234u);
             EXPECT_EQ(flags_now(), "XZ");
         }},
        {"ADDQ.W #3,(A0)",
         {0x5650},
         [] {
             A(0) = DATA;
             poke_w(DATA, 0xFFFE);
         },
         [] {
             EXPECT_EQ(peek_w(DATA), 0x0001u);
             EXPECT_EQ(flags_now(), "XC");
         }},
        {"SUBQ.L #1,(A0)+",
         {0x5398},
         [] {
             A(0) = DATA;
             poke_l(DATA, 1);
         },
         [] {
             EXPECT_EQ(peek_l(DATA), 0u);
             EXPECT_EQ(A(0), DATA + 4);
             EXPECT_EQ(flags_now(), "Z");
         }},
        {"NEG.B (A0)",
         {0x4410},
         [] {
             A(0) = DATA;
             // 0 - 0x80 is 0x80 again in a byte: +128 has no signed byte form, so V is set, and
             // negating a nonzero value borrows into X and C.
             poke_b(DATA, 0x80);
         },
         [] {
             EXPECT_EQ(peek_b(DATA), 0x80u);
             EXPECT_EQ(flags_now(), "XNVC");
         }},
        {"NEGX.L -(A0) with X",
         {0x40A0},
         [] {
             A(0) = DATA + 4;
             poke_l(DATA, 0);
             // Z is seeded because NEGX can clear it but not set it: 0 - 0 - X gives 0xFFFFFFFF,
             // so Z must go.
             korva_now().sr = 0x2700 | SR_X | SR_Z;
         },
         [] {
             EXPECT_EQ(peek_l(DATA), 0xFFFFFFFFu);
             EXPECT_EQ(A(0), DATA);
             EXPECT_EQ(flags_now(), "XNC");
         }},
        {"SUBX.W -(A1),-(A0): source first, result at the destination",
         {0x9149},
         [] {
             A(0) = DATA + 2;
             A(1) = DATA + 0x12;
             poke_w(DATA, 0x0010);
             poke_w(DATA + 0x10, 0x0001);
             korva_now().sr = 0x2700 | SR_X;
         },
         [] {
             EXPECT_EQ(peek_w(DATA), 0x000Eu);
             EXPECT_EQ(peek_w(DATA + 0x10), 0x0001u);
             EXPECT_EQ(A(0), DATA);
             EXPECT_EQ(A(1), DATA + 0x10);
         }},
        {"CMPM.B (A0)+,(A1)+ computes (A1) - (A0)",
         {0xB308},
         [] {
             A(0) = DATA;
             A(1) = DATA + 0x10;
             // 0x01 - 0x80 gives 0x81 with a borrow and signed overflow (1 + 128 = 129). The
             // reverse, 0x80 - 0x01 = 0x7F, would set V alone, so the flags tell the operand
             // order.
             poke_b(DATA, 0x80);
             poke_b(DATA + 0x10, 0x01);
         },
         [] {
             EXPECT_EQ(flags_now(), "NVC");
             EXPECT_EQ(A(0), DATA + 1);
             EXPECT_EQ(A(1), DATA + 0x11);
         }},
        {"CMPM.W (A0)+,(A0)+ reads the source first",
         {0xB148},
         [] {
             A(0) = DATA;
             // Both operands go through A0: the source is 1 at DATA, the destination 3 at DATA +
             // 2, and 3 - 1 sets no flag. Swapped reads would compute 1 - 3 and set N and C.
             poke_w(DATA, 1);
             poke_w(DATA + 2, 3);
         },
         [] {
             EXPECT_EQ(flags_now(), "");
             EXPECT_EQ(A(0), DATA + 4);
         }},
        {"CMPM.B (A7)+,(A7)+ steps A7 by two",
         {0xBF0F},
         [] {
             A(7) = DATA;
             // The equal bytes sit two apart, so a step of one would compare 0x42 with the byte
             // between them.
             poke_b(DATA, 0x42);
             poke_b(DATA + 2, 0x42);
         },
         [] {
             EXPECT_EQ(flags_now(), "Z");
             EXPECT_EQ(A(7), DATA + 4);
         }},
        {"CMPM.L (A0)+,(A1)+ keeps X",
         {0xB388},
         [] {
             A(0) = DATA;
             A(1) = DATA + 0x10;
             poke_l(DATA, 2);
             poke_l(DATA + 0x10, 1);
             korva_now().sr = 0x2700 | SR_X;
         },
         [] {
             EXPECT_EQ(flags_now(), "XNC");
             EXPECT_EQ(A(1), DATA + 0x14);
         }},
    });
}

// ADDX.B and SUBX.B -(Ary),-(Arx) predecrement like every other byte operand: A7
// moves by 2, keeping the stack pointer even, whichever operand it is; other address
// registers move by 1. The source byte is 0x05, the destination byte 0x30.
TEST_F(ArithMemory, extend_byte_forms_step_a7_by_two)
{
    // ry is the source register and rx the destination; the steps are the expected predecrements.
    // With X clear the results are 0x30 + 0x05 = 0x35 and 0x30 - 0x05 = 0x2B.
    const struct {
        const char *what;
        uint16_t opcode;
        int ry, rx;
        uint32_t ry_step, rx_step;
        uint32_t result;
    } cases[] = {
        {"ADDX.B -(A7),-(A7)", 0xDF0F, 7, 7, 2, 2, 0x35}, {"ADDX.B -(A7),-(A6)", 0xDD0F, 7, 6, 2, 1, 0x35},
        {"ADDX.B -(A6),-(A7)", 0xDF0E, 6, 7, 1, 2, 0x35}, {"ADDX.B -(A1),-(A0)", 0xD109, 1, 0, 1, 1, 0x35},
        {"SUBX.B -(A7),-(A7)", 0x9F0F, 7, 7, 2, 2, 0x2B}, {"SUBX.B -(A7),-(A6)", 0x9D0F, 7, 6, 2, 1, 0x2B},
        {"SUBX.B -(A6),-(A7)", 0x9F0E, 6, 7, 1, 2, 0x2B}, {"SUBX.B -(A1),-(A0)", 0x9109, 1, 0, 1, 1, 0x2B},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so an access at a wrong address can't pick up a
        // matching byte.
        for (uint32_t a = DATA; a < DATA + 0x40; ++a)
            korva_now().mem[a] = 0;
        const uint32_t src = DATA + 0x10 - c.ry_step;
        // When one register serves both operands, the second decrement starts from the first: for
        // A7 twice, src is DATA + 0x0E and dst DATA + 0x0C. Otherwise rx counts down from its own
        // DATA + 0x30.
        const uint32_t dst = (c.rx == c.ry ? src : DATA + 0x30) - c.rx_step;
        A(c.ry) = DATA + 0x10;
        if (c.rx != c.ry)
            A(c.rx) = DATA + 0x30;
        poke_b(src, 0x05);
        poke_b(dst, 0x30);
        korva_now().sr = 0x2700;
        step({c.opcode});
        EXPECT_EQ(A(c.ry), c.rx == c.ry ? dst : src);
        EXPECT_EQ(A(c.rx), dst);
        EXPECT_EQ(peek_b(dst), c.result);
        EXPECT_EQ(peek_b(src), 0x05u);
        EXPECT_EQ(flags_now(), "");
    }
}

// A chip register as the destination sees one read and one write at the same address.
TEST_F(ArithMemory, chip_register_is_read_once_and_written_once)
{
    KORVA_ioplug(&chip::plugin(0xFFFF8800));
    chip::answer = 0x0102;
    words(CODE, {0x5650});   // ADDQ.W #3,(A0)
    korva_now().a[0] = 0xFFFF8802;
    korva_now().pc = CODE;
    KORVA_step();
    // Comparing the whole log makes an extra access, a missing one or a different order fail. The
    // written value is the chip's answer plus 3: 0x0102 + 3 = 0x0105.
    EXPECT_EQ(chip::log, (std::vector<mock_access>{{"rw", 0xFFFF8802, 0, 0}, {"ww", 0xFFFF8802, 0x0105, 0}}));
}

}   // namespace
