// MOVE from a chip's register: its own path in the handlers (the chip's read and the rest of
// the instruction in one call), held to the RAM path: the same value at its size, flags,
// destination and address registers as a MOVE of the same value from RAM.
#include "core_fixture.h"
#include "core_mock_chip.h"

using namespace vexa;

namespace {

using chip = mock_chip<0>;

constexpr uint32_t IO = 0xFFFF8800;
constexpr uint32_t RAM = 0x2000;
constexpr uint32_t DEST = 0x3000;

struct move_io_case {
    const char *what;
    uint16_t opcode;
    int size;
    uint16_t ext;   // the extension word after it (a d16), if any
};

// MOVE.<size> (A0),D1 / (A2) / (A2)+ / -(A2) / 4(A2), and d16(A0),D1.
const move_io_case CASES[] = {
    {"byte to D1", 0x1210, 1, 0},    {"word to D1", 0x3210, 2, 0},       {"long to D1", 0x2210, 4, 0},
    {"byte to (A2)", 0x1490, 1, 0},  {"word to (A2)+", 0x34D0, 2, 0},    {"long to -(A2)", 0x2510, 4, 0},
    {"byte to 4(A2)", 0x1550, 1, 4}, {"word 0(A0) to D1", 0x3228, 2, 0},
};

}   // namespace

struct MoveIo : cpu_fixture {
    // One MOVE with A0 at src; the registers and the destination's bytes after it.
    struct outcome {
        reg68_t r;
        uint32_t dest;
    };
    outcome run(const move_io_case &c, uint32_t src)
    {
        reg68_t r{};
        r.d[1] = 0x11223344;
        r.a[0] = src;
        r.a[2] = DEST + 8;
        r.a[7] = 0x7FFF0;
        r.sr = 0x2713;   // X and C set, V clear: MOVE keeps X and clears V and C
        r.pc = CODE;
        KORVA_set_registers(&r);
        words(CODE, {c.opcode, c.ext});
        poke_long(DEST, 0x55555555);
        poke_long(DEST + 4, 0x55555555);
        poke_long(DEST + 8, 0x55555555);
        poke_long(DEST + 12, 0x55555555);
        KORVA_step();
        outcome o{};
        KORVA_get_registers(&o.r);
        o.dest = peek_long(DEST) ^ peek_long(DEST + 4) * 3 ^ peek_long(DEST + 8) * 5 ^ peek_long(DEST + 12) * 7;
        return o;
    }
};

TEST_F(MoveIo, a_chip_source_moves_as_the_same_value_from_ram)
{
    KORVA_ioplug(&chip::plugin(IO));
    for (uint32_t answer : {0x80C3A5F0u, 0u, 0x12345678u, 0x00008000u}) {
        for (const move_io_case &c : CASES) {
            SCOPED_TRACE(c.what);
            chip::answer = answer;
            chip::log.clear();
            const outcome io = run(c, IO);
            ASSERT_EQ(chip::log.size(), 1u);
            EXPECT_EQ(chip::log[0].op, c.size == 1 ? "rb" : c.size == 2 ? "rw" : "rl");
            // The same value in RAM, big-endian at the source address.
            const uint32_t v = c.size == 1 ? answer & 0xFF : c.size == 2 ? answer & 0xFFFF : answer;
            if (c.size == 1)
                korva_now().mem[RAM] = uint8_t(v);
            else if (c.size == 2)
                words(RAM, {uint16_t(v)});
            else
                poke_long(RAM, v);
            const outcome ram = run(c, RAM);
            EXPECT_EQ(io.r.sr, ram.r.sr) << std::hex << answer;
            EXPECT_EQ(io.r.pc, ram.r.pc);
            EXPECT_EQ(io.dest, ram.dest);
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(io.r.d[i], ram.r.d[i]) << "D" << i;
            for (int i = 1; i < 8; ++i)   // A0 is the source address
                EXPECT_EQ(io.r.a[i], ram.r.a[i]) << "A" << i;
        }
    }
    EXPECT_TRUE(errors().empty());
}
