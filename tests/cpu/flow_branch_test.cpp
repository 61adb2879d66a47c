// Bcc/BRA/BSR, DBcc and Scc: the sixteen conditions over every flag combination, the
// displacement forms, the loop counter and the byte written by Scc.
#include "core_fixture.h"
#include "core_mock_chip.h"

using namespace vexa;

namespace {

// The 68000's sixteen conditions, written out from their definitions.
bool condition(int cc, uint32_t ccr)
{
    // The low four bits of the ccr are C, V, Z and N. X (0x10) takes part in no condition.
    const bool c = ccr & 1, v = ccr & 2, z = ccr & 4, n = ccr & 8;
    const bool table[16] = {
        true,         false,         // T, F
        !c && !z,     c || z,        // HI, LS
        !c,           c,             // CC, CS
        !z,           z,             // NE, EQ
        !v,           v,             // VC, VS
        !n,           n,             // PL, MI
        n == v,       n != v,        // GE, LT
        !z && n == v, z || n != v,   // GT, LE
    };
    // cc must be 0 to 15. Each odd entry is the negation of the even one before it.
    return table[cc];
}

// Supervisor state with interrupt mask 7, held constant so that only the five flags vary.
constexpr uint32_t SR_HIGH = 0x2700;

struct FlowBranch : cpu_fixture {
    // Like step(), but at a chosen address, which the displacement cases need because their
    // targets and return addresses are absolute.
    static void step_at(uint32_t addr, std::initializer_list<uint16_t> code)
    {
        words(addr, code);
        korva_now().pc = addr;
        KORVA_step();
    }
};

}   // namespace

TEST_F(FlowBranch, bcc_follows_its_condition_and_keeps_the_flags)
{
    for (int cc = 0; cc < 16; ++cc)
        for (uint32_t ccr = 0; ccr < 32; ++ccr) {
            // All 32 flag values are tried, X included, so a condition that wrongly depended on X
            // would fail.
            SCOPED_TRACE("cc " + std::to_string(cc) + " ccr " + std::to_string(ccr));
            korva_now().sr = SR_HIGH | ccr;
            korva_now().a[7] = 0x8000;
            step({uint16_t(0x6000 | cc << 8 | 0x10)});
            const bool bsr = cc == 1;   // condition F's slot is BSR: always taken
            // The displacement counts from the word after the opcode, so a taken branch lands at
            // CODE + 2 + 0x10. For cc 6 the opcode built above is 0x6610, BNE.
            EXPECT_EQ(korva_now().pc, bsr || condition(cc, ccr) ? CODE + 0x12 : CODE + 2);
            EXPECT_EQ(korva_now().sr, SR_HIGH | ccr);
            EXPECT_EQ(korva_now().a[7], bsr ? 0x7FFCu : 0x8000u);
        }
}

TEST_F(FlowBranch, displacement_forms)
{
    // Targets count from the opcode address plus 2, even when a displacement word follows: bra.w
    // +$100 at 0x1000 goes to 0x1102. BSR.W still pushes the address after that word, 0x2004. An
    // $FF byte is an ordinary short displacement of -1, so 0x1002 - 1 = 0x1001.
    struct {
        const char *what;
        uint32_t at;
        std::initializer_list<uint16_t> code;
        uint32_t ccr, want_pc, want_pushed;   // want_pushed 0: nothing pushed
    } cases[] = {
        {"bra.s +$10", 0x1000, {0x6010}, 0, 0x1012, 0},
        {"bra.w +$100", 0x1000, {0x6000, 0x0100}, 0, 0x1102, 0},
        {"bra.s -1", 0x1000, {0x60FF}, 0, 0x1001, 0},
        {"bra.s -128", 0x1000, {0x6080}, 0, 0x0F82, 0},
        {"bra.w -2: itself", 0x1000, {0x6000, 0xFFFE}, 0, 0x1000, 0},
        {"bra.w -$8000", 0x9000, {0x6000, 0x8000}, 0, 0x1002, 0},
        {"bne.w not taken skips its word", 0x1000, {0x6600, 0x0100}, 0x04, 0x1004, 0},
        {"bne.s not taken", 0x1000, {0x6610}, 0x04, 0x1002, 0},
        {"beq.w taken", 0x1000, {0x6700, 0x0020}, 0x04, 0x1022, 0},
        {"bsr.s", 0x2000, {0x6110}, 0, 0x2012, 0x2002},
        {"bsr.w", 0x2000, {0x6100, 0x0100}, 0, 0x2102, 0x2004},
        {"bsr.s -2: itself", 0x2000, {0x61FE}, 0x1F, 0x2000, 0x2002},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        korva_now().a[7] = 0x8000;
        korva_now().sr = SR_HIGH | c.ccr;
        step_at(c.at, c.code);
        EXPECT_EQ(korva_now().pc, c.want_pc);
        EXPECT_EQ(korva_now().sr, SR_HIGH | c.ccr);
        if (c.want_pushed) {
            EXPECT_EQ(korva_now().a[7], 0x7FFCu);
            EXPECT_EQ(peek_long(0x7FFC), c.want_pushed);
        } else {
            EXPECT_EQ(korva_now().a[7], 0x8000u);
        }
    }
}

TEST_F(FlowBranch, dbcc_decrements_only_when_its_condition_fails)
{
    for (int cc = 0; cc < 16; ++cc)
        for (uint32_t ccr = 0; ccr < 32; ++ccr)
            for (uint32_t count : {5u, 0u}) {
                SCOPED_TRACE("cc " + std::to_string(cc) + " ccr " + std::to_string(ccr) + " count " +
                             std::to_string(count));
                // The upper half 0x1234 is a marker, since DBcc counts in the low word only and
                // must leave the rest alone.
                korva_now().d[2] = 0x12340000 | count;
                korva_now().sr = SR_HIGH | ccr;
                step({uint16_t(0x50CA | cc << 8), 0x0010});   // DBcc D2,*+$12
                EXPECT_EQ(korva_now().sr, SR_HIGH | ccr);
                // The sense is the reverse of Bcc: a true condition ends the loop, falling through
                // with the counter untouched. Condition 1 is a real F here, so it always counts.
                if (condition(cc, ccr)) {
                    EXPECT_EQ(korva_now().d[2], 0x12340000 | count);
                    EXPECT_EQ(korva_now().pc, CODE + 4);
                } else if (count == 0) {   // expired: the low word wraps, no branch
                    EXPECT_EQ(korva_now().d[2], 0x1234FFFFu);
                    EXPECT_EQ(korva_now().pc, CODE + 4);
                } else {
                    EXPECT_EQ(korva_now().d[2], 0x12340000 | (count - 1));
                    EXPECT_EQ(korva_now().pc, CODE + 0x12);
                }
            }
}

TEST_F(FlowBranch, dbf_loop_runs_its_body_count_plus_one_times)
{
    // move.w #2,d0 ; loop: lea 1(a1),a1 ; dbf d0,loop ; rts
    words(CODE, {0x303C, 0x0002, 0x43E9, 0x0001, 0x51C8, 0xFFFA, 0x4E75});
    korva_now().a[1] = 0;
    // MOVE.W replaces only the low word, so the 0xABCD above it must survive to the end.
    korva_now().d[0] = 0xABCD0000;
    EXPECT_EQ(call(CODE), 0);
    // The displacement word is at CODE + 0xA, so -6 leads back to the LEA at CODE + 4. D0.w goes
    // 2, 1, 0, $FFFF and the body runs before each decrement, three times in all.
    EXPECT_EQ(korva_now().a[1], 3u);
    EXPECT_EQ(korva_now().d[0], 0xABCDFFFFu);
}

TEST_F(FlowBranch, scc_sets_a_byte_from_its_condition)
{
    for (int cc = 0; cc < 16; ++cc)
        for (uint32_t ccr = 0; ccr < 32; ++ccr) {
            SCOPED_TRACE("cc " + std::to_string(cc) + " ccr " + std::to_string(ccr));
            korva_now().d[3] = 0x12345678;
            korva_now().sr = SR_HIGH | ccr;
            step({uint16_t(0x50C3 | cc << 8)});   // Scc D3
            // Scc writes a whole byte, $FF or $00, and the upper 24 bits of D3 stay as they were.
            EXPECT_EQ(korva_now().d[3], condition(cc, ccr) ? 0x123456FFu : 0x12345600u);
            EXPECT_EQ(korva_now().sr, SR_HIGH | ccr);
            EXPECT_EQ(korva_now().pc, CODE + 2);
        }
}

TEST_F(FlowBranch, scc_writes_memory_without_reading_it)
{
    using chip = mock_chip<3>;
    KORVA_ioplug(&chip::plugin(0xFFFF8800));
    for (uint32_t ccr : {0u, 4u}) {
        chip::log.clear();
        korva_now().a[0] = 0xFFFF8800;
        korva_now().sr = SR_HIGH | ccr;
        step({0x56D0});   // sne (a0)
        const uint32_t want = ccr ? 0x00 : 0xFF;
        // The log must hold this one write and nothing else. A read made before the write would
        // add an "rb" entry, and on a real chip reading a register can have side effects.
        EXPECT_EQ(chip::log, (std::vector<mock_access>{{"wb", 0xFFFF8800, want, 0}}));
    }
    korva_now().a[1] = 0x3000;
    korva_now().sr = SR_HIGH;
    step({0x50E1});   // st -(a1)
    EXPECT_EQ(peek_byte(0x2FFF), 0xFFu);
    // A byte-sized predecrement moves A1 by one, from 0x3000 to 0x2FFF, and the write goes to the
    // new address.
    EXPECT_EQ(korva_now().a[1], 0x2FFFu);
}
