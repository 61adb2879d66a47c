// The decode map: which opcodes are illegal, and where the second-level decodes lead.
#include <gtest/gtest.h>

#include "cpu/internal/core.h"
#include "cpu/internal/ops_arith.h"
#include "cpu/internal/ops_flow.h"
#include "cpu/internal/ops_logic.h"
#include "cpu/internal/ops_move.h"
#include "cpu/internal/ops_shift.h"

using namespace vexa;

namespace {

// The illegal entries of the decode map, written out line by line.
bool is_illegal(uint16_t w)
{
    const int line = w >> 12, rx = w >> 9 & 7, op = w >> 6 & 7, mode = w >> 3 & 7, ry = w & 7;
    switch (line) {
    // Ops 4 to 7 and rx 4, the bit instructions and MOVEP, have no illegal entries here. Among the
    // rest, 0x00C0 is illegal because its op is 3.
    case 0x0: return op < 4 && rx != 4 && (rx == 7 || op == 3 || mode == 1);
    case 0x4:
        if (op == 4 || op == 5)
            return true;
        if (op == 6)
            return mode == 1;
        // LEA needs an addressing mode that yields an address without changing a register, which
        // rules out Dn, An, (An)+ and -(An).
        if (op == 7)
            return mode == 0 || mode == 1 || mode == 3 || mode == 4;
        // Only ops 0 to 3 get this far, and rx now selects the instruction group.
        switch (rx) {
        case 1: return op == 3;
        // TAS must write its operand, so the PC-relative and immediate forms are illegal: 0x4AF9
        // (ry 1) is still TAS, 0x4AFA (ry 2) is not.
        case 5: return op == 3 && mode == 7 && ry >= 2;
        case 6: return op < 2;
        // In the op 1 group, mode 6 has a single hole at ry 4, opcode 0x4E74, between RTE and RTS.
        case 7: return op == 0 || (op == 1 && (mode == 7 || (mode == 6 && ry == 4)));
        default: return false;
        }
    // A byte-sized ADDQ or SUBQ cannot target an address register: 0x5008 and 0x5108.
    case 0x5: return mode == 1 && (op == 0 || op == 4);
    // Op 4 is missing from the list because mode 1 there is SBCD on memory, as in 0x8108.
    case 0x8: return mode == 1 && (op < 3 || op == 5 || op == 6);
    // Ops 1 and 2 in mode 1 are not illegal: the map sends them to the EXG handlers, as with
    // 0xC048 and 0xC088.
    case 0xC: return op == 0 && mode == 1;
    default: return false;
    }
}

}   // namespace

TEST(DecodeMap, illegal_entries_are_exactly_those_of_the_map)
{
    // The counter is 32 bits wide because a 16-bit one would wrap at 0xFFFF and the loop would
    // never end.
    for (uint32_t w = 0; w < 0x10000; ++w) {
        const korva_op_t h = korva_decode_resolve(uint16_t(w));
        ASSERT_NE(h, nullptr) << std::hex << w;
        // Comparing the two truth values catches both errors, a legal opcode sent to korva_illegal
        // and an illegal one given a real handler.
        ASSERT_EQ(h == korva_illegal, is_illegal(uint16_t(w))) << std::hex << w;
        const int line = w >> 12;
        ASSERT_EQ(h == korva_line_a, line == 0xA) << std::hex << w;
        ASSERT_EQ(h == korva_line_f, line == 0xF) << std::hex << w;
    }
}

TEST(DecodeMap, second_level_routes)
{
    // Handlers are compared by address, so template arguments count too. The number in op_bcc and
    // op_moveq is bits 3 to 7 of the opcode: 0x7001 gives 0 and 0x71FF gives 31. The bool in
    // op_bcc, op_dbcc and op_scc is bit 8, the low bit of the condition.
    struct {
        uint16_t opcode;
        korva_op_t want;
    } cases[] = {
        {0x4E75, op_rts},   // line 4 op 1 rx 7, group by mode 6, entry 5
        {0x4E73, op_rte},
        {0x4E70, op_reset},
        {0x4E72, op_stop},
        {0x4E77, op_rtr},
        {0x4E43, op_trap<0>},
        {0x4E4B, op_trap<8>},
        {0x4E56, op_link},
        {0x4E5E, op_unlk},
        {0x4E61, op_move_to_usp},
        {0x4E69, op_move_from_usp},
        {0x4840, op_swap},
        {0x4848, op_pea<1>},
        {0x4880, op_ext<2>},
        {0x48C0, op_ext<4>},
        {0x48A7, op_movem_rm<2, 4>},
        {0x4CD8, op_movem_mr<4, 3>},
        {0x4248, op_clr<2, 0>},   // mode 1 clears the data register
        {0x4AC9, op_tas<0>},
        {0x4AF9, op_tas<7>},   // abs.L is still TAS
        {0x4808, op_nbcd<0>},
        {0x003C, op_ori_ccr},
        {0x007C, op_ori_sr},
        {0x023C, op_andi_ccr},
        {0x0A7C, op_eori_sr},
        {0x0038, op_ori<1, 7>},   // abs.W, not CCR
        {0x00BC, op_ori<4, 7>},   // long: an immediate address
        {0x0C7C, op_cmpi<2, 7>},
        {0x0850, op_bit_imm<1, 2>},   // BCHG #n,(A0)
        {0x0188, op_movep<6>},
        {0x0190, op_bit_reg<2, 2>},                   // BCLR D0,(A0)
        {0xE2D0, op_shift_mem<1, false, 2>},          // LSR (A0)
        {0xEAD0, op_shift_mem<1, false, 2>},          // rx AND 3
        {0xE1D0, op_shift_mem<0, true, 2>},           // ASL (A0)
        {0xE100, op_shift_reg<0, true, 1, false>},    // ASL.B
        {0xE108, op_shift_reg<1, true, 1, false>},    // LSL.B
        {0xE000, op_shift_reg<0, false, 1, false>},   // ASR.B
        {0xE1B8, op_shift_reg<3, true, 4, true>},     // ROL.L D0,D0
        {0x6100, op_bcc<true, 0>},                    // BSR
        {0x60FF, op_bcc<false, 31>},
        {0x51C8, op_dbcc<true>},    // DBF: condition 1 (F) is odd
        {0x50C8, op_dbcc<false>},   // DBT
        {0x57C0, op_scc<true, 0>},
        {0x7001, op_moveq<0>},
        {0x71FF, op_moveq<31>},
        {0xC140, op_exg_dd},
        {0xC148, op_exg_aa},
        {0xC188, op_exg_da},
        {0xC048, op_exg_aa},   // op 1 mode 1
        {0xC088, op_exg_da},   // op 2 mode 1
        {0xC180, op_and_dn_ea<4, 0>},
        {0x8100, op_sbcd_reg},
        {0x8108, op_sbcd_mem},
        {0x8140, op_or_dn_ea<2, 0>},
        {0xB308, op_cmpm<1>},
        {0xB300, op_eor_dn_ea<1, 0>},
        {0x1040, op_movea<1, 0>},
        {0x2E80, op_move<4, 2, 0>},
        {0x41F9, op_lea<7>},
        {0x4198, op_chk<3>},
    };
    for (auto c : cases)
        EXPECT_EQ(korva_decode_resolve(c.opcode), c.want) << std::hex << c.opcode;
}

// The run loops' table sends every opcode straight to the handler the decode map leads it to.
TEST(DecodeMap, run_table_matches_the_map)
{
    ASSERT_TRUE(korva_dispatch_ready());   // filled by the first KORVA_init, which this test has none of
    int wrong = 0;
    for (uint32_t w = 0; w < 0x10000; ++w)
        if (korva_dispatch[korva_dispatch_index(w)] != korva_decode_resolve(uint16_t(w)) && ++wrong <= 5)
            ADD_FAILURE() << "opcode " << std::hex << w;
    EXPECT_EQ(wrong, 0);
}
