// Exception entry: vectors, the 6-byte frame, sr after entry, illegal opcodes.
#include "core_fixture.h"

using namespace vexa;

namespace {

constexpr uint32_t HANDLER = 0x4000;
constexpr uint32_t STACK = 0x8000;

struct CoreException : cpu_fixture {
    // Executes one opcode at CODE with every vector pointing at HANDLER + vector.
    void take(uint16_t opcode, uint32_t sr = 0x0300)
    {
        for (uint32_t v = 0; v < 0x100; v += 4)
            poke_long(v, HANDLER + v);
        korva_now().a[7] = STACK;
        korva_now().sr = sr;
        step({opcode});
    }
    void expect_frame(uint32_t vector, uint32_t old_sr, uint32_t return_pc)
    {
        EXPECT_EQ(korva_now().pc, HANDLER + vector);
        EXPECT_EQ(korva_now().a[7], STACK - 6);
        EXPECT_EQ(peek_word(STACK - 6), old_sr);
        EXPECT_EQ(peek_long(STACK - 4), return_pc);
    }
};

}   // namespace

TEST_F(CoreException, trap_vectors)
{
    struct {
        uint16_t opcode;
        uint32_t vector;
    } cases[] = {{0x4E40, 0x80}, {0x4E41, 0x84}, {0x4E48, 0xA0}, {0x4E4E, 0xB8}, {0x4E4F, 0xBC}};
    for (auto c : cases) {
        SCOPED_TRACE(c.opcode);
        take(c.opcode);
        expect_frame(c.vector, 0x0300, CODE + 2);
    }
    EXPECT_TRUE(errors().empty());
}

// Line A goes through vector 10 (0x28), line F through vector 11 (0x2C); both push
// the address of the word after the opcode.
TEST_F(CoreException, line_a_and_line_f_take_their_own_vectors)
{
    struct {
        uint16_t opcode;
        uint32_t vector;
    } cases[] = {{0xA000, 0x28}, {0xA123, 0x28}, {0xAFFF, 0x28}, {0xF000, 0x2C}, {0xF800, 0x2C}, {0xFFFF, 0x2C}};
    for (auto c : cases) {
        SCOPED_TRACE(c.opcode);
        take(c.opcode);
        expect_frame(c.vector, 0x0300, CODE + 2);
    }
    EXPECT_TRUE(errors().empty());
}

// With the vectors unset (0) and an RTE at address 0, a line A or line F opcode is
// stepped over and the routine goes on with the next instruction.
TEST_F(CoreException, unset_line_vectors_step_over_the_opcode)
{
    words(0, {0x4E73});   // rte
    // line F ; moveq #1,d0 ; line A ; addq.l #2,d0 ; line F (last) ; addq.l #4,d0 ; rts
    words(CODE, {0xF000, 0x7001, 0xA000, 0x5480, 0xFFFF, 0x5880, 0x4E75});
    korva_now().a[7] = STACK;
    EXPECT_EQ(call(CODE), 0);
    EXPECT_EQ(korva_now().d[0], 7u);
    EXPECT_EQ(korva_now().a[7], STACK);
    EXPECT_TRUE(errors().empty());
}

// Entry sets the supervisor bit and clears the trace bit and bit 11; the interrupt
// mask, bits 12 and 14 and the condition codes stay.
TEST_F(CoreException, sr_after_entry_is_supervisor_with_the_mask_kept)
{
    struct {
        uint32_t before, after;
    } cases[] = {
        {0x0000, 0x2000}, {0x0300, 0x2300}, {0x2700, 0x2700},
        {0x0400, 0x2400}, {0x831F, 0x231F},   // trace cleared, mask and condition codes kept
        {0xFFFF, 0x77FF},                     // bits 12 and 14 kept, bit 11 cleared
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.before);
        take(0x4E40, c.before);
        EXPECT_EQ(korva_now().sr, c.after);
        EXPECT_EQ(peek_word(STACK - 6), c.before);
    }
}

// Traps and errors leave the interrupt mask as it was; only the supervisor bit is set
// (and CHK's N for a negative value, with Z, V and C cleared). D0.w = -1 and D1 = 0 make
// CHK D1,D0 and DIVU D1,D0 trap; V set makes TRAPV trap.
TEST_F(CoreException, traps_and_errors_keep_the_interrupt_mask)
{
    struct {
        const char *what;
        uint16_t opcode;
        uint32_t vector;
        uint32_t ccr_set, ccr_clear;   // condition codes the instruction sets and clears on entry
    } cases[] = {
        {"TRAP #0", 0x4E40, 0x80, 0, 0},         {"TRAPV", 0x4E76, 0x1C, 0, 0},
        {"CHK D1,D0", 0x4181, 0x18, 0x08, 0x07}, {"DIVU D1,D0 by zero", 0x80C1, 0x14, 0, 0},
        {"ILLEGAL", 0x4AFC, 0x10, 0, 0},         {"line A", 0xA000, 0x28, 0, 0},
        {"line F", 0xF000, 0x2C, 0, 0},
    };
    for (auto c : cases)
        for (uint32_t mask : {0u, 3u, 7u}) {
            SCOPED_TRACE(testing::Message() << c.what << " at mask " << mask);
            korva_now().d[0] = 0xFFFF;
            korva_now().d[1] = 0;
            const uint32_t before = mask << 8 | 0x02;   // V set
            take(c.opcode, before);
            const uint32_t entered = (before & ~c.ccr_clear) | c.ccr_set;
            EXPECT_EQ(korva_now().sr, 0x2000 | entered);
            expect_frame(c.vector, entered, CODE + 2);
        }
    errors();
}

// Entries of the decode map that are illegal instructions, whatever the families do.
TEST_F(CoreException, illegal_opcodes_report_their_pc_and_take_vector_0x10)
{
    const uint16_t illegal[] = {
        0x4AFA, 0x4AFB, 0x4AFC, 0x4AFD, 0x4AFE, 0x4AFF,   // TAS mode 7 registers 2-7, ILLEGAL
        0x4E74,                                           // between RTE and RTS
        0x4E78, 0x4E7F,                                   // 0x4E40 group, mode 7
        0x0E00, 0x0E7C,                                   // immediate table, rx 7
        0x00C0, 0x02FC,                                   // immediate table, op 3
        0x0048, 0x0448, 0x0C48,                           // immediate operations, mode 1
        0x4100, 0x4140,                                   // line 4, op 4 and 5
        0x4188,                                           // CHK with An
        0x41C0, 0x41C8, 0x41D8, 0x41E0,                   // LEA Dn, An, (An)+, -(An)
        0x42C0,                                           // MOVE from CCR
        0x4C00, 0x4C40,                                   // line 4 rx 6, op 0 and 1
        0x4E00,                                           // line 4 rx 7, op 0
        0x5008, 0x5108,                                   // ADDQ.B / SUBQ.B to An
        0x8008, 0x8148, 0x8188,                           // OR.B An source, OR.W/.L mode 1
        0xC008,                                           // AND.B An source
    };
    for (uint16_t opcode : illegal) {
        SCOPED_TRACE(testing::Message() << std::hex << opcode);
        take(opcode);
        expect_frame(0x10, 0x0300, CODE + 2);
        EXPECT_EQ(errors(), std::vector<std::string>{"Illegal pc:001002"});
    }
}

TEST_F(CoreException, illegal_message_has_at_least_six_hex_digits)
{
    words(0x7FF00, {0x4AFC});
    korva_now().pc = 0x7FF00;
    KORVA_step();
    korva_now().pc = 0xFFFFF00;   // fetched at pc & 0x7FFFF, reported unmasked
    KORVA_step();
    EXPECT_EQ(errors(), (std::vector<std::string>{"Illegal pc:fffff02", "Illegal pc:07ff02"}));
}
