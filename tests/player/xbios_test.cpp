// The TRAP #14 routine of the system area, each function driven by a small 68000 program
// run as a music's init routine on the YM-2149 machine (the MFP attached).
#include <gtest/gtest.h>

#include "m68k_blob.h"
#include "tests/player/player_fixture.h"

using namespace vexa;

M68K_BLOB(xb_supexec);
M68K_BLOB(xb_xbtimer);
M68K_BLOB(xb_kbdvbase);
M68K_BLOB(xb_iorec);
M68K_BLOB(xb_other);

namespace {

struct Xbios : pfx::PlayerTest {
    // Runs the program's init as a track start.
    void run(const uint8_t *code, uint32_t size)
    {
        start_program(code, size, VEXA_HW_YM);
        EXPECT_EQ(korva_now().a[7], 0x7FFF0u) << "the stack is balanced";
    }
};

TEST_F(Xbios, SupexecCallsTheRoutineAndKeepsRegisters)
{
    run(m68k_xb_supexec, m68k_xb_supexec_size);
    EXPECT_EQ(mem_long(0x500), 0xCAFEu);
    EXPECT_EQ(mem_long(0x504), 0x11111111u);
    EXPECT_EQ(mem_long(0x508), 0x22222222u);
}

TEST_F(Xbios, XbtimerProgramsEachTimer)
{
    run(m68k_xb_xbtimer, m68k_xb_xbtimer_size);
    // A data register reads the running count: the value written, counted down by the
    // time the program reads it (the timers run meanwhile, as on the machine).
    struct {
        uint32_t addr;
        uint32_t value;
        bool counting;
        const char *what;
    } bytes[] = {
        {0x500, 0x01, false, "timer A control"},
        {0x501, 0x02, false, "timer B control"},
        {0x502, 0x37, false, "timers C and D control: C's nibble set again, D's kept"},
        {0x503, 0x20, true, "timer A data"},
        {0x504, 0x30, true, "timer B data"},
        {0x505, 0x41, true, "timer C data"},
        {0x506, 0x50, true, "timer D data"},
        {0x507, 0x03, false, "timer \"4\" is timer A"},
        {0x508, 0x60, true, "timer A data again"},
    };
    for (auto b : bytes) {
        if (!b.counting) {
            EXPECT_EQ(korva_now().mem[b.addr], b.value) << b.what;
            continue;
        }
        EXPECT_LE(korva_now().mem[b.addr], b.value) << b.what;
        EXPECT_GT(korva_now().mem[b.addr], 0) << b.what;
    }
    // Vectors: (vector register AND 0xF0) x 4 plus the timer's offset; 0x40 after reset.
    struct {
        uint32_t addr, vector;
    } vectors[] = {{0x134, 0x1000}, {0x120, 0x1100}, {0x114, 0x1210}, {0x110, 0x1300}, {0x174, 0x1400}};
    for (auto v : vectors)
        EXPECT_EQ(mem_long(v.addr), v.vector) << std::hex << v.addr;
}

TEST_F(Xbios, KbdvbaseGivesNineHandlersThatReturn)
{
    run(m68k_xb_kbdvbase, m68k_xb_kbdvbase_size);
    EXPECT_EQ(mem_long(0x500), 0x6C8u);
    EXPECT_EQ(mem_long(0x504), 0x33333333u);
    EXPECT_EQ(mem_long(0x508), 0x44444444u);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(mem_long(0x6C8 + 4 * i), 0x710u) << i;
    EXPECT_EQ(mem_word(0x710), 0x4E75u);
}

TEST_F(Xbios, IorecGivesTheBufferRecord)
{
    run(m68k_xb_iorec, m68k_xb_iorec_size);
    EXPECT_EQ(mem_long(0x500), 0x726u);
    EXPECT_EQ(mem_long(0x504), 0x55555555u);
    EXPECT_EQ(mem_long(0x726), 0x722u);
    const uint32_t words[] = {4, 0, 0, 0, 3};   // size, head, tail, low and high marks
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(mem_word(0x72A + 2 * i), words[i]) << i;
}

TEST_F(Xbios, OtherFunctionsReturnAtOnce)
{
    run(m68k_xb_other, m68k_xb_other_size);
    const uint32_t want[15] = {0, 2, 3, 4, 5, 6, 7, 8, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_EQ(mem_long(0x500 + 4 * i), want[i]) << "register " << i;
}

}   // namespace
