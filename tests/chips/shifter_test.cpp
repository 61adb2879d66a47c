// Shifter: the sync mode and resolution bytes, word and long splitting, the rest of the page.
#include <gtest/gtest.h>

#include <vector>

#include "chips/shifter.h"
#include "cpu/machine.h"

using namespace vexa;

namespace {

class Shifter : public testing::Test {
protected:
    void SetUp() override { shifter_io.reset(); }
};

uint32_t rb(uint32_t a) { return shifter_io.r_byte(a, 0); }
uint32_t rw(uint32_t a) { return shifter_io.r_word(a, 0); }
uint32_t rl(uint32_t a) { return KORVA_io_read_long(&shifter_io, a, 0); }

}   // namespace

TEST_F(Shifter, ResetPresentsFiftyHertzLowResolution)
{
    shifter_io.w_byte(0xFFFF820A, 0x00, 0);
    shifter_io.w_byte(0xFFFF8260, 0x02, 0);
    shifter_io.reset();
    struct Case {
        uint32_t addr, (*read)(uint32_t), want;
    } cases[] = {
        {0xFFFF820A, rb, 0xFE},       {0xFFFF8260, rb, 0x00},
        {0xFFFF820A, rw, 0xFE00},     {0xFFFF8209, rw, 0x00FE},   // odd word: the register is the low byte
        {0xFFFF8208, rl, 0x0000FE00}, {0xFFFF8240, rb, 0x00},     // palette and every other offset read 0
        {0x00FF820A, rb, 0xFE},                                   // only the low 8 bits select the register
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.read(c.addr), c.want) << std::hex << c.addr;
}

TEST_F(Shifter, WritesSplitIntoBytesAndOnlyRegistersKeepThem)
{
    shifter_io.w_word(0xFFFF8260, 0x0102, 0);   // 0x02 lands on 0x61, not a register
    EXPECT_EQ(rb(0xFFFF8260), 0x01u);
    EXPECT_EQ(rb(0xFFFF8261), 0x00u);

    KORVA_io_write_long(&shifter_io, 0xFFFF8208, 0x1234ABCD, 0);   // sync mode takes 0xAB
    EXPECT_EQ(rb(0xFFFF820A), 0xABu);
    EXPECT_EQ(rl(0xFFFF8208), 0x0000AB00u);

    shifter_io.w_word(0xFFFF825F, 0x5A03, 0);   // odd word: low byte reaches 0x60
    EXPECT_EQ(rb(0xFFFF8260), 0x03u);

    shifter_io.w_byte(0xFFFF8240, 0x77, 0);
    EXPECT_EQ(rb(0xFFFF8240), 0x00u);
}

TEST_F(Shifter, AnswersOnTheBusAndResetsWithTheProcessor)
{
    std::vector<uint8_t> ram(MEM68_SIZE + MEM68_GUARD);
    ASSERT_EQ(KORVA_init(ram.data(), MEM68_SIZE), 0);
    KORVA_ioplug(&shifter_io);
    bus_write_word(0xFF8260, 0x0100);
    EXPECT_EQ(bus_read_byte(0xFFFF8260), 0x01u);
    EXPECT_EQ(bus_read_word(0xFFFF820A), 0xFE00u);
    KORVA_reset();
    EXPECT_EQ(bus_read_byte(0xFF8260), 0x00u);
    KORVA_ioplug_unplug_all();
    KORVA_shutdown();
}
