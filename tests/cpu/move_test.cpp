// Data-movement instructions, one instruction per case.
#include <functional>

#include "core_fixture.h"
#include "core_mock_chip.h"
#include "cpu/internal/alu.h"

using namespace vexa;

namespace {

using chip = mock_chip<0>;
// Repeated at file scope because the case table stands outside the fixture class.
constexpr uint32_t CODE = cpu_fixture::CODE;
// A7 at the start of each case, unless its setup changes it.
constexpr uint32_t STACK = 0x8000;
// Also used as the extension word of an abs.W operand, so it must stay a constant below 0x8000:
// from there on the address would be sign-extended to FFFFxxxx, and above 0xFFFF the braced word
// list would not compile.
constexpr uint32_t DATA = 0x2000;

struct move_case {
    const char *what;
    std::vector<uint16_t> code;   // placed at CODE, one instruction
    std::function<void()> setup;
    std::function<void()> check;
    uint32_t pc_after = 0;   // 0: CODE + code size
};

// The fixture now running, set by Move::SetUp. The lambdas of the static table capture nothing, so
// they reach memory and the error list through this pointer; it must be set before a setup or
// check runs.
cpu_fixture *fx;
// D and A return references into the current CPU state, so the same call serves to preset a
// register and to check it.
uint32_t &D(int n) { return korva_now().d[n]; }
uint32_t &A(int n) { return korva_now().a[n]; }
// Keeps bits 5-7 along with the five flags, so a comparison with a plain flag value also requires
// those three bits to be clear.
uint32_t ccr() { return korva_now().sr & 0xFF; }

// The table is built on the first call and kept for the whole run. Register and memory accesses
// sit inside the lambdas, so building it touches no CPU state.
const std::vector<move_case> &move_cases()
{
    static const std::vector<move_case> cases = {
        // ---- MOVE ----
        {"MOVE.B #$80,D0 merges the byte; N set, X kept",
         {0x103C, 0x0080},
         [] {
             D(0) = 0x12345678;
             // 2713 holds X, V and C. Moving 80 sets N and clears V and C, which gives 2718 with X
             // still on.
             korva_now().sr = 0x2713;
         },
         [] {
             EXPECT_EQ(D(0), 0x12345680u);
             EXPECT_EQ(korva_now().sr, 0x2718u);
         }},
        {"MOVE.L D0,D1 of zero sets Z, clears V C and bits 5-7",
         {0x2200},
         [] {
             D(1) = 5;
             // F3 is bits 5-7 plus X, V and C; of these only X may survive, and Z joins it, giving
             // 14.
             korva_now().sr = 0x27F3;
         },
         [] {
             EXPECT_EQ(D(1), 0u);
             EXPECT_EQ(korva_now().sr, 0x2714u);
         }},
        {"MOVE.W D1,(A0)+",
         {0x30C1},
         [] {
             D(1) = 0xAAAABBCC;
             A(0) = DATA;
         },
         [] {
             EXPECT_EQ(fx->peek_word(DATA), 0xBBCCu);
             // The byte after the word must still be zero, which shows that the high half of D1
             // was not written as well.
             EXPECT_EQ(fx->peek_byte(DATA + 2), 0u);
             EXPECT_EQ(A(0), DATA + 2);
         }},
        {"MOVE.B D1,-(A7) keeps A7 even",
         {0x1F01},
         [] { D(1) = 0x5A; },
         [] {
             // A byte push moves A7 by 2 instead of 1, and the byte lands at the lower, even
             // address.
             EXPECT_EQ(A(7), STACK - 2);
             EXPECT_EQ(fx->peek_byte(STACK - 2), 0x5Au);
         }},
        {"MOVE.L (A0)+,(A0)+ reads at A0 and writes at A0+4",
         {0x20D8},
         [] {
             // The source step is finished before the destination address is taken: read at DATA,
             // A0 becomes DATA + 4, write there, A0 ends at DATA + 8.
             A(0) = DATA;
             fx->poke_long(DATA, 0xCAFEBABE);
         },
         [] {
             EXPECT_EQ(fx->peek_long(DATA + 4), 0xCAFEBABEu);
             EXPECT_EQ(A(0), DATA + 8);
         }},
        {"MOVE.W #imm,abs.W takes the source word first",
         {0x31FC, 0x1234, DATA},
         [] {},
         [] { EXPECT_EQ(fx->peek_word(DATA), 0x1234u); }},
        {"MOVE.W d16(PC),D0 with 0 reads its extension word",
         {0x303A, 0x0000, 0xBEEF},
         [] { D(0) = 0xFFFFFFFF; },
         [] {
             // The displacement counts from its own extension word at CODE + 2, so 0 loads that
             // zero word and not BEEF. BEEF is no part of the instruction, which is why this case
             // gives its own pc_after.
             EXPECT_EQ(D(0), 0xFFFF0000u);
             EXPECT_EQ(ccr() & SR_Z, SR_Z);
         },
         CODE + 4},
        {"MOVE.B A1,D0 takes An's low byte",
         {0x1009},
         [] { A(1) = 0x123456F7; },
         [] {
             EXPECT_EQ(D(0) & 0xFF, 0xF7u);
             EXPECT_EQ(ccr(), SR_N);
         }},
        {"MOVE.W D0,#imm writes into the instruction stream",
         {0x39C0, 0x0000},
         [] { D(0) = 0x4E71; },
         [] { EXPECT_EQ(fx->peek_word(CODE + 2), 0x4E71u); }},
        {"MOVE.L d8(A0,D1.W),d16(A1)",
         {0x2370, 0x1004, 0x0010},
         [] {
             A(0) = DATA;
             // Only the low word of D1 is the index: FFFC is -4, which cancels the displacement of
             // 4 and leaves DATA. Using all 32 bits would add 1FFFC instead.
             D(1) = 0x0001FFFC;
             A(1) = 0x3000;
             fx->poke_long(DATA, 0x80000001);
         },
         [] {
             EXPECT_EQ(fx->peek_long(0x3010), 0x80000001u);
             EXPECT_EQ(ccr(), SR_N);
         }},
        {"MOVE.B to an I/O page is one byte write",
         {0x13C0, 0xFFFF, 0x8801},
         [] { D(0) = 0x1FF; },
         [] {
             // D0 holds 1FF, but the chip must see the low byte alone, in a single access.
             EXPECT_EQ(chip::log, (std::vector<mock_access>{{"wb", 0xFFFF8801, 0xFF, 0}}));
         }},
        // ---- MOVEA ----
        {"MOVEA.W #$8000,A0 sign-extends, flags unchanged",
         {0x307C, 0x8000},
         [] { korva_now().sr = 0x271F; },
         [] {
             // The word is widened to 32 bits before it is stored, and the flags preset to 1F must
             // come through unchanged.
             EXPECT_EQ(A(0), 0xFFFF8000u);
             EXPECT_EQ(korva_now().sr, 0x271Fu);
         }},
        {"MOVEA.B D1,A0 sign-extends the byte",
         {0x1041},
         [] { D(1) = 0x123400F0; },
         [] { EXPECT_EQ(A(0), 0xFFFFFFF0u); }},
        {"MOVEA.L A7,A3", {0x264F}, [] {}, [] { EXPECT_EQ(A(3), STACK); }},
        // ---- MOVEQ ----
        {"MOVEQ #-1,D3",
         {0x76FF},
         [] {},
         [] {
             EXPECT_EQ(D(3), 0xFFFFFFFFu);
             EXPECT_EQ(ccr(), SR_N);
         }},
        {"MOVEQ ignores bit 8", {0x77FF}, [] {}, [] { EXPECT_EQ(D(3), 0xFFFFFFFFu); }},
        {"MOVEQ #0 sets Z",
         {0x7600},
         [] { D(3) = 9; },
         [] {
             EXPECT_EQ(D(3), 0u);
             EXPECT_EQ(ccr(), SR_Z);
         }},
        {"MOVEQ #$7F",
         {0x707F},
         [] {},
         [] {
             EXPECT_EQ(D(0), 0x7Fu);
             EXPECT_EQ(ccr(), 0u);
         }},
        // ---- MOVEM ----
        {"MOVEM.L D0-D1/A6,-(A7)",
         {0x48E7, 0xC002},
         [] {
             // With predecrement the mask is reversed: bit 15 is D0, bit 14 is D1 and bit 1 is A6.
             // Storing runs from A6 down to D0, so D0 ends at the lowest address, where A7 then
             // points.
             D(0) = 0xD0;
             D(1) = 0xD1;
             A(6) = 0xA6;
             korva_now().sr = 0x271F;
         },
         [] {
             EXPECT_EQ(fx->peek_long(STACK - 4), 0xA6u);
             EXPECT_EQ(fx->peek_long(STACK - 8), 0xD1u);
             EXPECT_EQ(fx->peek_long(STACK - 12), 0xD0u);
             EXPECT_EQ(A(7), STACK - 12);
             EXPECT_EQ(korva_now().sr, 0x271Fu);
         }},
        {"MOVEM.L A0/A1,-(A0) stores A0's initial value",
         {0x48E0, 0x00C0},
         [] {
             // A0 is both pointer and data. A1 goes to 2FFC first, and A0 is then stored at 2FF8
             // as 3000, the value it had before the instruction moved it.
             A(0) = 0x3000;
             A(1) = 0xA1;
         },
         [] {
             EXPECT_EQ(fx->peek_long(0x2FFC), 0xA1u);
             EXPECT_EQ(fx->peek_long(0x2FF8), 0x3000u);
             EXPECT_EQ(A(0), 0x2FF8u);
         }},
        {"MOVEM.W A7,-(A7) stores A7's initial low word",
         {0x48A7, 0x0001},
         [] {},
         [] {
             // The stored word is 8000, not the already decremented 7FFE.
             EXPECT_EQ(fx->peek_word(STACK - 2), STACK & 0xFFFF);
             EXPECT_EQ(A(7), STACK - 2);
         }},
        {"MOVEM.L D0/D2,8(A1): mask before displacement, upward order",
         {0x48E9, 0x0005, 0x0008},
         [] {
             // Outside predecrement bit 0 is D0 and bit 2 is D2. The mask word comes before the
             // displacement 8, so D0 goes to DATA + 8 and D2 to DATA + 12.
             A(1) = DATA;
             D(0) = 0xD0;
             D(2) = 0xD2;
         },
         [] {
             EXPECT_EQ(fx->peek_long(DATA + 8), 0xD0u);
             EXPECT_EQ(fx->peek_long(DATA + 12), 0xD2u);
         }},
        {"MOVEM.W D1,(A2)+ keeps the single step of the address entry",
         {0x489A, 0x0002},
         [] {
             // The 68000 defines no MOVEM store with postincrement, but this core carries it out:
             // the word goes where A2 pointed, and A2 ends one word further on.
             A(2) = DATA;
             D(1) = 0x1234;
         },
         [] {
             EXPECT_EQ(fx->peek_word(DATA), 0x1234u);
             EXPECT_EQ(A(2), DATA + 2);
         }},
        {"MOVEM.W (A0)+,D0 sign-extends into the whole register",
         {0x4C98, 0x0001},
         [] {
             A(0) = DATA;
             fx->words(DATA, {0x8001});
         },
         [] {
             EXPECT_EQ(D(0), 0xFFFF8001u);
             EXPECT_EQ(A(0), DATA + 2);
         }},
        {"MOVEM.L (A0)+,D0/A0: An ends past the data",
         {0x4CD8, 0x0101},
         [] {
             // A0 is also in the mask, but the 22222222 read for it must not remain: the final
             // address, two longs past DATA, wins.
             A(0) = DATA;
             fx->poke_long(DATA, 0x11111111);
             fx->poke_long(DATA + 4, 0x22222222);
         },
         [] {
             EXPECT_EQ(D(0), 0x11111111u);
             EXPECT_EQ(A(0), DATA + 8);
         }},
        {"MOVEM.L d16(A1),D7/A6",
         {0x4CE9, 0x4080, 0x0004},
         [] {
             // Mask 4080 is bit 7 for D7 and bit 14 for A6; they load upward from DATA + 4, and A1
             // itself does not move.
             A(1) = DATA;
             fx->poke_long(DATA + 4, 7);
             fx->poke_long(DATA + 8, 6);
         },
         [] {
             EXPECT_EQ(D(7), 7u);
             EXPECT_EQ(A(6), 6u);
             EXPECT_EQ(A(1), DATA);
         }},
        // ---- MOVEP ----
        {"MOVEP.L D0,0(A0) is four byte writes two apart",
         {0x01C8, 0x0000},
         [] {
             // The highest byte goes out first, and each write skips one address, as suits a chip
             // wired to one half of the bus.
             A(0) = 0xFFFF8800;
             D(0) = 0x11223344;
         },
         [] {
             EXPECT_EQ(chip::log, (std::vector<mock_access>{{"wb", 0xFFFF8800, 0x11, 0},
                                                            {"wb", 0xFFFF8802, 0x22, 0},
                                                            {"wb", 0xFFFF8804, 0x33, 0},
                                                            {"wb", 0xFFFF8806, 0x44, 0}}));
         }},
        {"MOVEP.W D0,1(A0)",
         {0x0188, 0x0001},
         [] {
             // AB and CD land at DATA + 1 and DATA + 3; the bytes between are not written and stay
             // 00.
             A(0) = DATA;
             D(0) = 0xFFFFABCD;
         },
         [] { EXPECT_EQ(fx->peek_long(DATA), 0x00AB00CDu); }},
        {"MOVEP.W 2(A0),D1 merges the word",
         {0x0308, 0x0002},
         [] {
             A(0) = DATA;
             D(1) = 0xAAAA0000;
             // The bytes at DATA + 2 and DATA + 4 are 12 and 34. They replace the low word only,
             // so AAAA stays, and Z stays on because MOVEP leaves the flags alone.
             fx->words(DATA + 2, {0x1200, 0x3400});
             korva_now().sr = 0x2704;
         },
         [] {
             EXPECT_EQ(D(1), 0xAAAA1234u);
             EXPECT_EQ(korva_now().sr, 0x2704u);
         }},
        {"MOVEP.L 0(A0),D2 reads from I/O bytes",
         {0x0548, 0x0000},
         [] {
             A(0) = 0xFFFF8800;
             // The answer is wider than a byte, so D2 shows that each of the four reads
             // contributes only AB.
             chip::answer = 0x1AB;
         },
         [] {
             EXPECT_EQ(D(2), 0xABABABABu);
             EXPECT_EQ(chip::log.size(), 4u);
             EXPECT_EQ(chip::log[3].addr, 0xFFFF8806u);
         }},
        // ---- LEA, PEA ----
        {"LEA 4(A1),A2",
         {0x45E9, 0x0004},
         [] {
             A(1) = DATA;
             korva_now().sr = 0x271F;
         },
         [] {
             EXPECT_EQ(A(2), DATA + 4);
             EXPECT_EQ(korva_now().sr, 0x271Fu);
         }},
        {"LEA #imm,A0 gives the immediate's address and skips it",
         {0x41FC, 0x1234, 0x5678},
         [] {},
         [] { EXPECT_EQ(A(0), CODE + 2); }},
        {"LEA d8(PC,D0.L),A3",
         {0x47FB, 0x0810},
         [] { D(0) = 0x100; },
         [] { EXPECT_EQ(A(3), CODE + 2 + 0x10 + 0x100); }},
        {"PEA (A0)",
         {0x4850},
         [] { A(0) = 0x12345678; },
         [] {
             EXPECT_EQ(A(7), STACK - 4);
             EXPECT_EQ(fx->peek_long(STACK - 4), 0x12345678u);
         }},
        {"PEA -(A0) moves A0 by 4",
         {0x4860},
         [] { A(0) = DATA; },
         [] {
             // The step is that of a long, and the address pushed is the one after the decrement.
             EXPECT_EQ(A(0), DATA - 4);
             EXPECT_EQ(fx->peek_long(STACK - 4), DATA - 4);
         }},
        {"PEA with An pushes the get_ea address",
         {0x4848},
         [] {},
         [] {
             // An address register has no effective address, so the value pushed is FFFFFFFF and
             // an error is queued. Calling errors() here also empties the queue, which the loop's
             // own check for no errors relies on.
             EXPECT_EQ(fx->peek_long(STACK - 4), 0xFFFFFFFFu);
             EXPECT_EQ(fx->errors(), std::vector<std::string>{"get_ea(0)"});
         }},
        // ---- EXG, SWAP, EXT ----
        {"EXG D2,D2", {0xC542}, [] { D(2) = 0x1234; }, [] { EXPECT_EQ(D(2), 0x1234u); }},
        {"EXG D1,D2",
         {0xC342},
         [] {
             D(1) = 1;
             D(2) = 2;
             korva_now().sr = 0x271F;
         },
         [] {
             EXPECT_EQ(D(1), 2u);
             EXPECT_EQ(D(2), 1u);
             EXPECT_EQ(korva_now().sr, 0x271Fu);
         }},
        {"EXG A1,A2",
         {0xC34A},
         [] {
             A(1) = 1;
             A(2) = 2;
         },
         [] {
             EXPECT_EQ(A(1), 2u);
             EXPECT_EQ(A(2), 1u);
         }},
        {"EXG D1,A2",
         {0xC38A},
         [] {
             D(1) = 1;
             A(2) = 2;
         },
         [] {
             EXPECT_EQ(D(1), 2u);
             EXPECT_EQ(A(2), 1u);
         }},
        {"EXG A1,A2, line C op 1 form",
         {0xC24A},
         [] {
             // C24A is C34A from the case above with bit 8 clear, and it must swap the same two
             // registers.
             A(1) = 1;
             A(2) = 2;
         },
         [] {
             EXPECT_EQ(A(1), 2u);
             EXPECT_EQ(A(2), 1u);
         }},
        {"EXG D1,A2, line C op 2 form",
         {0xC28A},
         [] {
             // Likewise C38A with bit 8 clear.
             D(1) = 1;
             A(2) = 2;
         },
         [] {
             EXPECT_EQ(D(1), 2u);
             EXPECT_EQ(A(2), 1u);
         }},
        {"SWAP D0: N from bit 31, X and bits 5-7 kept",
         {0x4840},
         [] {
             D(0) = 0x0000FFFF;
             // Unlike MOVE, SWAP keeps bits 5-7: F3 loses V and C and gains N, giving F8.
             korva_now().sr = 0x27F3;
         },
         [] {
             EXPECT_EQ(D(0), 0xFFFF0000u);
             EXPECT_EQ(korva_now().sr, 0x27F8u);
         }},
        {"SWAP of zero sets Z", {0x4841}, [] { D(1) = 0; }, [] { EXPECT_EQ(ccr(), SR_Z); }},
        {"EXT.W D0",
         {0x4880},
         [] {
             // The sign of F0 fills only the low word, so 1234 in the high word stays.
             D(0) = 0x123400F0;
             korva_now().sr = 0x2713;
         },
         [] {
             EXPECT_EQ(D(0), 0x1234FFF0u);
             EXPECT_EQ(korva_now().sr, 0x2718u);
         }},
        {"EXT.L D0",
         {0x48C0},
         [] { D(0) = 0x12348000; },
         [] {
             EXPECT_EQ(D(0), 0xFFFF8000u);
             EXPECT_EQ(ccr(), SR_N);
         }},
        {"EXT.W of $80xx to zero word is Z",
         {0x4880},
         [] { D(0) = 0xFFFF0000; },
         [] {
             // The flags follow the 16-bit result: the word is 0000, so Z is set although the
             // whole register is not zero.
             EXPECT_EQ(D(0), 0xFFFF0000u);
             EXPECT_EQ(ccr(), SR_Z);
         }},
        // ---- CLR ----
        {"CLR.W D0",
         {0x4240},
         [] {
             D(0) = 0xFFFFFFFF;
             // 1B is X, N, V and C; CLR keeps X, drops the rest and sets Z, giving 14.
             korva_now().sr = 0x271B;
         },
         [] {
             EXPECT_EQ(D(0), 0xFFFF0000u);
             EXPECT_EQ(korva_now().sr, 0x2714u);
         }},
        {"CLR.B with mode 1 clears the data register",
         {0x4209},
         [] {
             // The register number 1 is taken as D1 although mode 1 would name A1, which must stay
             // 5555.
             D(1) = 0xFFFFFFFF;
             A(1) = 0x5555;
         },
         [] {
             EXPECT_EQ(D(1), 0xFFFFFF00u);
             EXPECT_EQ(A(1), 0x5555u);
         }},
        {"CLR.L -(A0)",
         {0x42A0},
         [] {
             A(0) = DATA + 4;
             fx->poke_long(DATA, 0xFFFFFFFF);
         },
         [] {
             EXPECT_EQ(fx->peek_long(DATA), 0u);
             EXPECT_EQ(A(0), DATA);
         }},
        {"CLR.W (A0) writes without reading",
         {0x4250},
         [] { A(0) = 0xFFFF8800; },
         [] {
             // The log must hold the write alone, since a read can have side effects on an I/O
             // chip.
             EXPECT_EQ(chip::log, (std::vector<mock_access>{{"ww", 0xFFFF8800, 0, 0}}));
         }},
        // ---- LINK, UNLK ----
        {"LINK A6,#-8",
         {0x4E56, 0xFFF8},
         [] { A(6) = 0xA6A6; },
         [] {
             // Old A6 is pushed, A6 takes the address of that slot, and only then is -8 added to
             // A7: STACK - 4 - 8.
             EXPECT_EQ(fx->peek_long(STACK - 4), 0xA6A6u);
             EXPECT_EQ(A(6), STACK - 4);
             EXPECT_EQ(A(7), STACK - 12);
         }},
        {"UNLK A6",
         {0x4E5E},
         [] {
             A(6) = STACK - 4;
             // This A7 value must be discarded: UNLK first copies A6 to A7, then pops the old A6
             // and ends 4 bytes higher.
             A(7) = STACK - 12;
             fx->poke_long(STACK - 4, 0xA6A6);
         },
         [] {
             EXPECT_EQ(A(6), 0xA6A6u);
             EXPECT_EQ(A(7), STACK);
         }},
    };
    return cases;
}

}   // namespace

struct Move : cpu_fixture {
    void SetUp() override
    {
        // The base prepares the machine first; fx then names the object whose helpers the case
        // lambdas call.
        cpu_fixture::SetUp();
        fx = this;
    }
};

TEST_F(Move, single_instructions)
{
    for (const move_case &c : move_cases()) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh machine by calling SetUp and TearDown by hand. The test
        // framework also calls each once around the whole test, so both must bear being run twice
        // in a row.
        SetUp();
        KORVA_ioplug(&chip::plugin(0xFFFF8800));
        // Defaults go in before setup so that a case can override them.
        korva_now().a[7] = STACK;
        korva_now().sr = 0x2700;
        c.setup();
        // Written after setup, so the instruction stands at CODE whatever setup put in memory.
        words(CODE, c.code);
        korva_now().pc = CODE;
        KORVA_step();
        // Must come before the errors() test below, because a case that expects an error takes it
        // off the list in its check.
        c.check();
        EXPECT_EQ(korva_now().pc, c.pc_after ? c.pc_after : CODE + 2 * uint32_t(c.code.size()));
        EXPECT_TRUE(errors().empty());
        TearDown();
    }
}

TEST_F(Move, link_then_unlk_restores_both_registers)
{
    korva_now().a[7] = STACK;
    korva_now().a[6] = 0xA6A6;
    // UNLK stands at CODE + 4, right after LINK and its displacement, so the second step runs it
    // without resetting pc. It must undo both the push and the 8 bytes reserved.
    words(CODE, {0x4E56, 0xFFF8, 0x4E5E});
    korva_now().pc = CODE;
    KORVA_step();
    KORVA_step();
    EXPECT_EQ(korva_now().a[6], 0xA6A6u);
    EXPECT_EQ(korva_now().a[7], STACK);
}
