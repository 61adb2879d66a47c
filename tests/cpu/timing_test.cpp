// Instruction times: every family and addressing mode against the 68000 User's Manual's
// tables, single-stepped; and the timed run loop stamping chip accesses with them.
#include <gtest/gtest.h>

#include "cpu/internal/core.h"
#include "cpu/internal/timing.h"
#include "cpu/machine.h"
#include "m68k_blob.h"
#include "tests/cpu/core_fixture.h"
#include "tests/cpu/core_mock_chip.h"

using namespace vexa;

// Checks instruction times in two ways. The first test steps through an assembled program and
// compares the growth of clock at each step with a table in the order of execution. The others run
// routines through KORVA_run_frame in timed mode and look at what the times lead to: the stamps on
// chip writes, the end of a pass in the middle of a routine, and the moment a held interrupt is
// taken. Timed mode is switched on explicitly in each test, since an untimed routine runs entirely
// at cycle 0.
M68K_BLOB(timing_cases);

namespace {

struct Timing : cpu_fixture {};

// Cycles of each instruction of timing_cases.s in the order executed (handlers and the
// repeated DBcc included).
struct timing_case_t {
    // The wanted growth of clock over one step, including operand fetches and, for a trap, the
    // exception entry.
    uint32_t cycles;
    const char *what;
};

const timing_case_t timing_cases[] = {
    {4, "MOVEQ: moveq #0,d0"},
    {8, "LEA abs.W: lea 0x2000.w,a0"},
    {12, "LEA abs.L: lea 0x3000.l,a1"},
    {8, "LEA d16(PC): lea handler(pc),a3"},
    {16, "MOVE.L An,abs.W: move.l a3,0x80.w"},
    {16, "MOVE.L An,abs.W: move.l a3,0x14.w"},
    {16, "MOVE.L An,abs.W: move.l a3,0x18.w"},
    {4, "MOVE.L Dn,Dn: move.l d0,d1"},
    {8, "MOVE.W (An),Dn: move.w (a0),d2"},
    {12, "MOVE.L (An)+,Dn: move.l (a0)+,d2"},
    {10, "MOVE.B -(An),Dn: move.b -(a0),d3"},
    {12, "MOVE.W d16(An),Dn: move.w 4(a0),d3"},
    {14, "MOVE.W d8(An,Xn),Dn: move.w 2(a0,d0.w),d3"},
    {16, "MOVE.L abs.W,Dn: move.l 0x2000.w,d4"},
    {20, "MOVE.L abs.L,Dn: move.l 0x2000.l,d4"},
    {12, "MOVE.W d16(PC),Dn: move.w data(pc),d5"},
    {14, "MOVE.W d8(PC,Xn),Dn: move.w 7b(pc,d0.w),d5"},
    {12, "MOVE.L #imm,Dn: move.l #0x12345,d5"},
    {8, "MOVE.B #imm,Dn: move.b #1,d5"},
    {8, "MOVE.W Dn,(An): move.w d0,(a1)"},
    {12, "MOVE.L Dn,-(An): move.l d0,-(a1)"},
    {24, "MOVE.L (An),d16(An): move.l (a0),4(a1)"},
    {28, "MOVE.W abs.L,abs.L: move.w 0x2000.l,0x3000.l"},
    {4, "MOVEA.L An,An: movea.l a0,a2"},
    {8, "MOVEA.W #imm,An: movea.w #5,a2"},
    {4, "ADD.W Dn,Dn: add.w d0,d1"},
    {8, "ADD.L Dn,Dn: add.l d0,d1"},
    {14, "ADD.L (An),Dn: add.l (a0),d1"},
    {16, "ADD.L #imm,Dn: add.l #0x12345,d1"},
    {12, "ADD.W Dn,(An): add.w d1,(a1)"},
    {20, "ADD.L Dn,(An): add.l d1,(a1)"},
    {8, "ADDA.W Dn,An: adda.w d0,a2"},
    {8, "ADDA.L Dn,An: adda.l d0,a2"},
    {14, "ADDA.L (An),An: adda.l (a0),a2"},
    {8, "ADDI.W #,Dn: addi.w #1,d1"},
    {16, "ADDI.L #,Dn: addi.l #1,d1"},
    {16, "ADDI.W #,(An): addi.w #1,(a1)"},
    {4, "ADDQ.W #,Dn: addq.w #1,d1"},
    {8, "ADDQ.L #,Dn: addq.l #1,d1"},
    {8, "ADDQ.W #,An: addq.w #1,a2"},
    {20, "ADDQ.L #,(An): addq.l #1,(a1)"},
    {4, "SUB.B Dn,Dn: sub.b d0,d1"},
    {24, "SUBQ.L #,d16(An): subq.l #2,4(a1)"},
    {6, "CMP.L Dn,Dn: cmp.l d0,d1"},
    {8, "CMP.W (An),Dn: cmp.w (a0),d1"},
    {6, "CMPA.W Dn,An: cmpa.w d0,a2"},
    {14, "CMPI.L #,Dn: cmpi.l #1,d1"},
    {12, "CMPI.W #,(An): cmpi.w #1,(a1)"},
    {12, "CMPM.W: cmpm.w (a0)+,(a1)+"},
    {8, "AND.L Dn,Dn: and.l d0,d1"},
    {8, "OR.W (An),Dn: or.w (a0),d1"},
    {8, "EOR.L Dn,Dn: eor.l d0,d1"},
    {24, "ANDI.B #,abs.L: andi.b #1,0x3000.l"},
    {4, "NOT.W Dn: not.w d1"},
    {20, "NOT.L (An): not.l (a1)"},
    {4, "CLR.W Dn: clr.w d1"},
    {6, "CLR.L Dn: clr.l d1"},
    {12, "CLR.W (An): clr.w (a1)"},
    {6, "NEG.L Dn: neg.l d1"},
    {4, "NEGX.W Dn: negx.w d1"},
    {4, "TST.W Dn: tst.w d1"},
    {12, "TST.L (An): tst.l (a1)"},
    {4, "EXT.W: ext.w d1"},
    {4, "SWAP: swap d1"},
    {6, "EXG: exg d0,d1"},
    {4, "MOVEQ: moveq #0,d1"},
    {38, "MULU, no bit set: mulu.w d1,d2"},
    {8, "MOVE.W #imm,Dn: move.w #0xFFFF,d1"},
    {70, "MULU, 16 bits set: mulu.w d1,d2"},
    {74, "MULS #imm, 16 changes: muls.w #0x5555,d2"},
    {42, "MULS #imm, no change: muls.w #0,d2"},
    {4, "MOVEQ: moveq #0,d2"},
    {140, "DIVU #imm, 0 / 1 (the longest steps): divu.w #1,d2"},
    {42, "DIVU #imm by zero: the trap: divu.w #0,d2"},
    {20, "RTE (the zero-divide handler)"},
    {8, "LSL.W #1: lsl.w #1,d1"},
    {24, "LSL.L #8: lsl.l #8,d1"},
    {4, "MOVEQ: moveq #20,d0"},
    {48, "ASR.L Dn (20): asr.l d0,d1"},
    {12, "ROL.B #3: rol.b #3,d1"},
    {12, "LSR.W (An): lsr.w (a1)"},
    {10, "BTST #,Dn: btst #3,d1"},
    {6, "BTST Dn,Dn: btst d0,d1"},
    {10, "BSET #,Dn (bit below 16): bset #3,d1"},
    {12, "BSET #,Dn (bit 16 up): bset #20,d1"},
    {10, "BCLR Dn,Dn (bit 20): bclr d0,d1"},
    {16, "BCHG #,(An): bchg #1,(a1)"},
    {8, "BTST Dn,(An): btst d0,(a1)"},
    {10, "BTST Dn,#imm: btst d0,#5"},
    {4, "MOVEQ (Z clear): moveq #1,d0"},
    {8, "Bcc.B not taken: beq.s 1f"},
    {4, "NOP: nop"},
    {12, "Bcc.W not taken: beq.w 2f"},
    {10, "BRA.B: bra.s 3f"},
    {18, "BSR.W: bsr.w sub"},
    {16, "RTS"},
    {4, "MOVEQ: moveq #1,d0"},
    {10, "DBcc loops: dbf d0,4b"},
    {14, "DBcc, count expired"},
    {4, "MOVEQ (Z set): moveq #0,d3"},
    {12, "DBcc, condition true: dbeq d0,4b"},
    {6, "Scc Dn, set: seq d1"},
    {4, "Scc Dn, cleared: sne d1"},
    {12, "Scc (An): st (a1)"},
    {8, "LEA d16(PC): lea 5f(pc),a4"},
    {8, "JMP (An): jmp (a4)"},
    {10, "JMP d16(PC): jmp 6f(pc)"},
    {8, "LEA d16(PC): lea sub(pc),a4"},
    {16, "JSR (An): jsr (a4)"},
    {16, "RTS"},
    {4, "MOVEQ: moveq #0,d0"},
    {12, "LEA d8(PC,Xn): lea 8b(pc,d0.w),a4"},
    {12, "PEA (An): pea (a0)"},
    {20, "PEA d8(PC,Xn): pea 9b(pc,d0.w)"},
    {8, "ADDQ.L #,An: addq.l #8,a7"},
    {40, "MOVEM.L 4 registers to -(An): movem.l d0-d3,-(a7)"},
    {44, "MOVEM.L (An)+ to 4 registers: movem.l (a7)+,d0-d3"},
    {16, "MOVEM.W 2 registers to (An): movem.w d0-d1,(a1)"},
    {6, "MOVE from SR to Dn: move.w sr,d1"},
    {16, "MOVE #imm to SR: move.w #0x2700,sr"},
    {20, "ANDI to SR: andi.w #0x2700,sr"},
    {20, "ORI to CCR: ori.b #0,ccr"},
    {16, "LINK: link a6,#-4"},
    {12, "UNLK: unlk a6"},
    {4, "NOP: nop"},
    {34, "TRAP: trap #0"},
    {20, "RTE (the trap handler)"},
    {4, "MOVEQ: moveq #5,d1"},
    {10, "CHK in bounds: chk.w d1,d0"},
    {4, "TRAPV, V clear: trapv"},
    // A trapping CHK: 40 when the Dn < 0 check traps, 38 when the upper bound's does,
    // which is also where a negative Dn lands when Dn - bound overflows.
    {4, "MOVEQ: moveq #-1,d0"},
    {40, "CHK, Dn < 0: chk.w d1,d0"},
    {20, "RTE (the CHK handler)"},
    {4, "MOVEQ: moveq #9,d0"},
    {38, "CHK, above the bound: chk.w d1,d0"},
    {20, "RTE (the CHK handler)"},
    {42, "CHK #imm, above the bound: chk.w #3,d0"},
    {20, "RTE (the CHK handler)"},
    {8, "MOVE.W #imm,Dn: move.w #0x8000,d0"},
    {38, "CHK, Dn < 0 with Dn - bound overflowing: chk.w d1,d0"},
    {20, "RTE (the CHK handler)"},
    {6, "ABCD Dn: abcd d0,d1"},
    {18, "ABCD -(An): abcd -(a0),-(a1)"},
    {8, "ADDX.L Dn: addx.l d0,d1"},
    {30, "ADDX.L -(An): addx.l -(a0),-(a1)"},
    {16, "MOVEP.W to Dn: movep.w 0(a1),d0"},
    {24, "MOVEP.L to memory: movep.l d0,0(a1)"},
    {4, "TAS Dn: tas d1"},
    {14, "TAS (An): tas (a1)"},
    {16, "RTS: rts"},
};

// A wrong time does not stop the test. Each row is measured from its own starting clock, so one
// error does not spread to later rows, while a wrong branch would put the steps out of line with
// the table.
TEST_F(Timing, EveryFamilyAndModeTakesTheManualsCycles)
{
    bytes(CODE, m68k_timing_cases, m68k_timing_cases_size);
    korva_now().pc = CODE;
    korva_now().a[7] = 0x8000;
    // Supervisor mode, which the program needs for its writes to SR and for RTE.
    korva_now().sr = 0x2700;
    KORVA_set_timed(1);   // the division steps are counted only then
    for (const timing_case_t &c : timing_cases) {
        // Only the difference counts, so clock need not start at zero, and the unsigned
        // subtraction holds even across a wrap.
        const uint32_t before = korva_now().clock;
        // Taken before the step, which moves pc on, so a failure names the instruction that was
        // measured.
        const uint32_t pc = korva_now().pc;
        KORVA_step();
        EXPECT_EQ(korva_now().clock - before, c.cycles) << c.what << " at pc " << std::hex << pc;
    }
    // The divide by zero and the TRAP are served by the program's own handlers and must not show
    // up as errors.
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

using chip = mock_chip<0>;

// move.b d0,(a0); mulu.w d2,d3 (d2 = 0: 38 cycles, 40 in the ST's 4-cycle bus slots);
// move.b d1,(a0); rts, with A0 on the mock chip's page.
const std::initializer_list<uint16_t> two_writes = {0x1080, 0xC6C2, 0x1081, 0x4E75};

// In timed mode the first write ends at 8. The MULU brings the time to 48, because its 38 cycles
// are rounded up to 40, and the second write ends at 56. Untimed, both carry 0.
TEST_F(Timing, TwoWritesOfARoutineAreStampedTheirInstructionTimesApart)
{
    struct {
        bool timed;
        uint32_t first, second;   // stamps of the two writes
    } cases[] = {
        {true, 8, 8 + 40 + 8},   // each at the end of its instruction
        {false, 0, 0},           // untimed: the whole routine at cycle 0
    };
    for (const auto &c : cases) {
        io_plugin_t &io = chip::plugin(0xFFFF8800);
        KORVA_ioplug(&io);
        KORVA_set_timed(c.timed);
        words(CODE, two_writes);
        korva_now().a[0] = 0xFFFF8800;
        // With no bit set in D2 the MULU takes its shortest time, the 38 cycles that the wanted
        // stamps are built on.
        korva_now().d[2] = 0;
        korva_now().pc = CODE;
        korva_now().a[7] = 0x8000;
        // Starting from cycle 0 leaves no earlier frame to rebase on.
        korva_now().cycle = 0;
        EXPECT_EQ(KORVA_run_frame(PASS_CYCLES_50HZ), 0);
        // An assertion, because both entries are read below. A count of two also shows that the
        // log did not carry over from the previous case.
        ASSERT_EQ(chip::log.size(), 2u);
        EXPECT_EQ(chip::log[0].cycle, c.first) << (c.timed ? "timed" : "untimed");
        EXPECT_EQ(chip::log[1].cycle, c.second) << (c.timed ? "timed" : "untimed");
        // Takes the chip out again, so the next case can plug it in afresh.
        KORVA_ioplug_unplug(&io);
    }
}

// A routine that never returns is cut once its call has run 1 s of emulated time in the
// timed mode; until then each pass ends on time and the routine goes on where it was.
TEST_F(Timing, ARoutineLongerThanItsPassGoesOnInTheNextAndIsCutAfterASecond)
{
    words(CODE, {0x5280, 0x60FC});   // loop: addq.l #1,d0; bra.s loop
    KORVA_set_timed(1);
    korva_now().pc = CODE;
    korva_now().a[7] = 0x8000;
    constexpr uint32_t FRAME = CPU_HZ / 4 + 1;   // four of them just reach the second
    uint32_t d0 = 0;
    for (int pass = 1; pass <= 4; ++pass) {
        const int status = KORVA_run_frame(FRAME);
        EXPECT_EQ(korva_now().pc, CODE) << "the caller sees its pc back";
        EXPECT_EQ(korva_now().a[7], 0x8000u);
        EXPECT_GT(korva_now().d[0], d0) << "pass " << pass << " went on counting";
        EXPECT_LE(korva_now().d[0] - d0, FRAME / 20 + 1) << "8 + 12 cycles a loop";
        d0 = korva_now().d[0];
        if (pass < 4)
            EXPECT_EQ(status, 0) << pass;
        else
            EXPECT_LT(status, 0) << "cut after a second";
    }
    const std::vector<std::string> e = errors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("no return within 1 s of emulated time"), std::string::npos) << e[0];
    EXPECT_STREQ(korva_now().cut_bound, "1 s of emulated time");
}

// A call that overran its pass returns in the next, and the call its timer asked for
// meanwhile is made at once, in that pass: three passes make three calls (the old way,
// the next call waiting for the next pass, made two).
TEST_F(Timing, TheCallPendingBehindALongOneComesAtOnce)
{
    // addq.l #1,0x3000.w (the calls); tst.w 0x3004.w; bne.s out; move.w #1,0x3004.w;
    // move.w #150,d1; loop: dbf d1,loop (about 1500 cycles on the first call); out: rts
    words(CODE,
          {0x52B8, 0x3000, 0x4A78, 0x3004, 0x660E, 0x31FC, 0x0001, 0x3004, 0x323C, 0x0096, 0x51C9, 0xFFFE, 0x4E75});
    KORVA_set_timed(1);
    korva_now().pc = CODE;
    korva_now().a[7] = 0x8000;
    for (int pass = 1; pass <= 3; ++pass)
        EXPECT_EQ(KORVA_run_frame(1000), 0) << pass;
    EXPECT_EQ(korva_now().mem[0x3003], 3u) << "calls made";
    EXPECT_FALSE(korva_now().held_run.on);
}

// An interrupt that comes due while the mask holds it back is taken right after the
// instruction that lowers the mask, with its 44 cycles of entry; the routine then goes on.
TEST_F(Timing, AnInterruptHeldBackByTheMaskIsTakenWhenTheMaskDrops)
{
    io_plugin_t &io = chip::plugin(0xFFFF8800);
    KORVA_ioplug(&io);
    KORVA_set_interrupt_io(&io);
    chip::distances = {10};   // due at cycle 10, then nothing
    // Level 4 is held back by mask 7 and passes mask 3, the two masks this routine has before and
    // after its write to SR.
    chip::request = {0x100, 4};
    poke_long(0x100, 0x2000);
    words(0x2000, {0x1080, 0x4E73});   // handler: move.b d0,(a0); rte
    // nop x 3 (12 cycles); move.w #0x2300,sr (16); nop; rts
    words(CODE, {0x4E71, 0x4E71, 0x4E71, 0x46FC, 0x2300, 0x4E71, 0x4E75});
    KORVA_set_timed(1);
    korva_now().a[0] = 0xFFFF8800;
    korva_now().pc = CODE;
    korva_now().a[7] = 0x8000;
    // Mask 7 is in force when the request comes due at cycle 10, within the third nop (8 to 12).
    // It stays until the move to SR ends at 12 + 16 = 28.
    korva_now().sr = 0x2700;
    EXPECT_EQ(KORVA_run_frame(1000), 0);
    // The source is called with the position at which the interrupt was due, not with the later
    // time at which it was taken.
    EXPECT_EQ(chip::interrupt_at, std::vector<uint32_t>{10});
    ASSERT_EQ(chip::log.size(), 1u);
    // Adds up to 80: the mask drops at 28, the entry takes 44 cycles, and the handler's move.b is
    // stamped at its end, 8 cycles later.
    EXPECT_EQ(chip::log[0].cycle, 12u + 16 + 44 + 8) << "the handler's write";
    // The routine left mask 3 behind, so finding 7 here shows that sr was put back.
    EXPECT_EQ(korva_now().sr & 0x0700, 0x0700u) << "the caller's mask is given back at the frame's end";
    // The source is withdrawn before its chip is unplugged, so a later frame cannot ask a chip
    // that is no longer plugged in.
    KORVA_set_interrupt_io(nullptr);
    KORVA_ioplug_unplug(&io);
}

}   // namespace

// The bit count behind the MULU, MULS and MOVEM times, on every word and with high bits set.
TEST(TimingBits, EveryWordCountsItsSetBits)
{
    for (uint32_t w = 0; w < 0x10000; ++w) {
        uint32_t n = 0;
        for (uint32_t b = w; b; b >>= 1)
            n += b & 1;
        ASSERT_EQ(bits_in_word(w), n) << w;
        ASSERT_EQ(bits_in_word(w | 0xFFFF0000u), n) << w;
    }
}
