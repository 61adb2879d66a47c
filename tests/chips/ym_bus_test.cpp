// YM-2149 register access through the 68000 bus: select and data ports in byte, word and
// long form, the dropped I/O ports, and reading back queued writes before any rendering.
#include <vector>

#include "cpu/korva.h"
#include "cpu/machine.h"
#include "ym_fixture.h"

using namespace vexa;

namespace {

enum Kind { B, W, L };

struct Access {
    Kind kind;
    uint32_t addr;
    uint32_t value;
};

void put(const Access &a)
{
    if (a.kind == B)
        bus_write_byte(a.addr, a.value);
    if (a.kind == W)
        bus_write_word(a.addr, a.value);
    if (a.kind == L)
        bus_write_long(a.addr, a.value);
}

uint32_t get(const Access &a)
{
    return a.kind == B ? bus_read_byte(a.addr) : a.kind == W ? bus_read_word(a.addr) : bus_read_long(a.addr);
}

class YmBus : public Ym {
protected:
    void SetUp() override
    {
        Ym::SetUp();
        ASSERT_EQ(KORVA_init(memory_.data(), MEM68_SIZE), 0);
        KORVA_ioplug(&ym_io);
        KORVA_reset();   // resets the attached chip too
    }
    void TearDown() override { KORVA_shutdown(); }

    std::vector<uint8_t> memory_ = std::vector<uint8_t>(MEM68_SIZE + MEM68_GUARD);
};

TEST_F(YmBus, SelectWriteAndReadBack)
{
    const struct {
        const char *what;
        std::vector<Access> writes;
        Access read;
        uint32_t want;
    } cases[] = {
        {"byte select and write", {{B, 0xFFFF8800, 8}, {B, 0xFFFF8802, 15}}, {B, 0xFFFF8800, 0}, 15},
        {"data port reads 0", {{B, 0xFFFF8800, 8}, {B, 0xFFFF8802, 15}}, {B, 0xFFFF8802, 0}, 0},
        {"odd address reads 0", {{B, 0xFFFF8800, 8}, {B, 0xFFFF8802, 15}}, {B, 0xFFFF8801, 0}, 0},
        {"word read", {{B, 0xFFFF8800, 8}, {B, 0xFFFF8802, 15}}, {W, 0xFFFF8800, 0}, 0x0F00},
        {"long read", {{B, 0xFFFF8800, 8}, {B, 0xFFFF8802, 15}}, {L, 0xFFFF8800, 0}, 0x0F000000},
        {"word select", {{W, 0xFFFF8800, 0x0700}}, {B, 0xFFFF8800, 0}, 0x3F},
        {"word write keeps the high byte", {{B, 0xFFFF8800, 9}, {W, 0xFFFF8802, 0x0C34}}, {B, 0xFFFF8800, 0}, 0x0C},
        {"long selects and writes", {{L, 0xFFFF8800, 0x08000F00}}, {B, 0xFFFF8800, 0}, 15},
        {"newest write wins", {{B, 0xFFFF8800, 1}, {B, 0xFFFF8802, 1}, {B, 0xFFFF8802, 2}}, {B, 0xFFFF8800, 0}, 2},
        {"R7 reads back from its lists", {{B, 0xFFFF8800, 7}, {B, 0xFFFF8802, 0x38}}, {B, 0xFFFF8800, 0}, 0x38},
        {"ports repeat over the page", {{B, 0xFFFF88FC, 12}, {B, 0xFFFF88FE, 0x99}}, {B, 0xFFFF8800, 0}, 0x99},
        {"register 14 is dropped", {{B, 0xFFFF8800, 14}, {B, 0xFFFF8802, 0x55}}, {B, 0xFFFF8800, 0}, 0},
        {"register 15 is dropped", {{B, 0xFFFF8800, 15}, {B, 0xFFFF8802, 0x55}}, {B, 0xFFFF8800, 0}, 0},
        {"a select of 24 is kept whole",
         {{B, 0xFFFF8800, 24}, {B, 0xFFFF8802, 5}, {B, 0xFFFF8800, 8}},
         {B, 0xFFFF8800, 0},
         0},
    };
    for (const auto &c : cases) {
        reset();
        for (const Access &a : c.writes)
            put(a);
        EXPECT_EQ(get(c.read), c.want) << c.what;
    }
}

// A write is heard from the cycle at which the bus made it, counted from the start of the
// CPU's pass; the pass boundaries come from the CPU's rebase.
TEST_F(YmBus, WritesTakeEffectAtTheBusCycle)
{
    ym_changes_seen.clear();
    korva_now().cycle = 100;
    bus_write_long(0xFFFF8800, 0x08000F00);   // R8 = 15: channel A open at full level
    korva_now().cycle = 200;
    bus_write_byte(0xFFFF8800, 9);
    bus_write_byte(0xFFFF8802, 12);
    EXPECT_EQ(bus_read_byte(0xFFFF8800), 12u);
    ym_io.adjust_cycle(3000);   // the next pass starts 3000 cycles later
    korva_now().cycle = 50;
    bus_write_byte(0xFFFF8802, 0);
    const std::vector<ym_change_t> want = {{100, ym_level(0xF00)}, {200, ym_level(0xFC0)}, {3050, ym_level(0xF00)}};
    EXPECT_EQ(ym_changes_seen, want);
}

// However many writes a pass holds, each is heard at its own cycle and none is lost.
TEST_F(Ym, EveryWriteOfAPassIsHeard)
{
    constexpr int WRITES = 10000;
    for (int i = 0; i < WRITES; ++i)
        write(8, (i & 1) ? 0 : 15, uint32_t(16 * i));
    write(6, 9, 16 * WRITES);   // another register, after them all
    const std::vector<ym_change_t> seen = changes(PASS_CYCLES_50HZ);
    ASSERT_EQ(seen.size(), size_t(WRITES));
    for (int i = 0; i < WRITES; ++i) {
        ASSERT_EQ(seen[i], (ym_change_t{16 * i, (i & 1) ? 0 : ym_level(0xF00)})) << i;
    }
    EXPECT_EQ(read(8), 0);
    EXPECT_EQ(read(6), 9);
}

}   // namespace
