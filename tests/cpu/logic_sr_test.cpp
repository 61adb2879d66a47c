// ORI, ANDI and EORI to CCR and to SR: the bits they change, no privilege check, and
// the interrupt mask they leave for the frame's interrupt test.
#include "arith_case.h"
#include "core_mock_chip.h"

using namespace vexa;

namespace {

using LogicSr = cpu_fixture;
using chip = mock_chip<0>;

TEST_F(LogicSr, condition_codes_and_status_register)
{
    // The whole SR is compared, so a row also shows that the other byte is left alone: ANDI
    // #FE,CCR turns 271F into 271E, with 27 untouched. The arrays behind the code lists live as
    // long as this braced array does; rows copied elsewhere to outlive it would point at dead
    // storage.
    const struct {
        const char *what;
        std::initializer_list<uint16_t> code;
        uint32_t sr, want;
    } cases[] = {
        {"ANDI #FE,CCR clears C only", {0x023C, 0x00FE}, 0x271F, 0x271E},
        {"ANDI #00,CCR keeps the system byte", {0x023C, 0x0000}, 0x271F, 0x2700},
        {"EORI #10,CCR sets X", {0x0A3C, 0x0010}, 0x2700, 0x2710},
        {"EORI #10,CCR clears X", {0x0A3C, 0x0010}, 0x2713, 0x2703},
        {"ORI #1F,CCR", {0x003C, 0x001F}, 0x2700, 0x271F},
        {"ORI to CCR ignores the high byte of its word", {0x003C, 0xFF01}, 0x0000, 0x0001},
        {"ORI #0700,SR raises the mask", {0x007C, 0x0700}, 0x2004, 0x2704},
        {"ANDI #F8FF,SR lowers the mask", {0x027C, 0xF8FF}, 0x2715, 0x2015},
        {"EORI #2000,SR leaves supervisor state", {0x0A7C, 0x2000}, 0x2700, 0x0700},
        {"ORI to SR in user state (no privilege check)", {0x007C, 0x2700}, 0x0000, 0x2700},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        korva_now().sr = c.sr;
        step(c.code);
        EXPECT_EQ(korva_now().sr, c.want);
        // Opcode and immediate are one word each, so execution resumes 4 bytes on.
        EXPECT_EQ(korva_now().pc, CODE + 4);
    }
}

// The mask the routine leaves is undone before the frame's interrupts: the caller's decides.
TEST_F(LogicSr, mask_set_by_the_routine_is_undone_before_the_interrupts)
{
    constexpr uint32_t HANDLER = 0x3000;
    // Each row's instruction sets a mask that would give the opposite outcome. ORI raises mask 0
    // to 7, yet the interrupt arrives because the caller had 0; ANDI lowers 7 to 0, yet it is held
    // back because the caller had 7.
    const struct {
        const char *what;
        uint16_t op, imm;
        uint32_t sr;
        bool delivered;
    } cases[] = {
        {"ORI #0700,SR", 0x007C, 0x0700, 0x2000, true},
        {"ANDI #F8FF,SR", 0x027C, 0xF8FF, 0x2700, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        io_plugin_t &io = chip::plugin(0xFFFFFA00);
        // One interrupt at distance 100, well inside the frame of 1000 run below.
        chip::distances = {100};
        KORVA_ioplug(&io);
        KORVA_set_interrupt_io(&io);
        poke_long(chip::request.vector, HANDLER);
        words(HANDLER, {0x4E73});             // RTE
        words(CODE, {c.op, c.imm, 0x4E75});   // the form, RTS
        korva_now().sr = c.sr;
        korva_now().pc = CODE;
        EXPECT_EQ(KORVA_run_frame(1000), 0);
        EXPECT_EQ(chip::interrupt_at, c.delivered ? std::vector<uint32_t>{100} : std::vector<uint32_t>{});
        // The interrupt source is detached before the plugins are removed, so the next row starts
        // by plugging the chip in afresh.
        KORVA_set_interrupt_io(nullptr);
        KORVA_ioplug_unplug_all();
    }
}

}   // namespace
