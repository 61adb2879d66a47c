// Instructions that read a chip's register: their own path in the handlers (the chip's read and
// the rest of the instruction in one call), held to the RAM path: the same value at its size,
// flags, destination and registers as the same instruction on the same value in RAM.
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
    // What a chip answering `answer` gives at that size, big-endian at RAM.
    static void put_at_size(int size, uint32_t answer)
    {
        if (size == 1)
            korva_now().mem[RAM] = uint8_t(answer);
        else if (size == 2)
            words(RAM, {uint16_t(answer)});
        else
            poke_long(RAM, answer);
    }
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
            put_at_size(c.size, answer);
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

namespace {

// The other families that read a chip's register: into a data register or the flags
// (ADD, AND, CMP, SUB <ea>,Dn) and read-modify-write (ADDQ, OR Dn,<ea>, NEG), through (A0)
// or an absolute long address. abs: the source's address follows the opcode; to_dest: then
// DEST's (MOVE abs.L,abs.L).
struct rmw_case {
    const char *what;
    uint16_t opcode;
    int size;
    bool abs, to_dest, writes;
};
const rmw_case RMW_CASES[] = {
    {"ADD.W (A0),D1", 0xD250, 2, false, false, false},    {"AND.B (A0),D1", 0xC210, 1, false, false, false},
    {"CMP.L (A0),D1", 0xB290, 4, false, false, false},    {"SUB.W abs.L,D1", 0x9279, 2, true, false, false},
    {"ADDQ.B #3,(A0)", 0x5610, 1, false, false, true},    {"ADDQ.B #1,abs.L", 0x5239, 1, true, false, true},
    {"OR.W D1,(A0)", 0x8350, 2, false, false, true},      {"NEG.L (A0)", 0x4490, 4, false, false, true},
    {"MOVE.B abs.L,abs.L", 0x13F9, 1, true, true, false},
};

}   // namespace

TEST_F(MoveIo, other_families_read_a_chip_as_the_same_value_in_ram)
{
    KORVA_ioplug(&chip::plugin(IO));
    for (uint32_t answer : {0x80C3A5F0u, 0u, 0x12345678u, 0xFFFFFFFFu}) {
        for (const rmw_case &c : RMW_CASES) {
            SCOPED_TRACE(c.what);
            struct {
                reg68_t r;
                uint32_t dest, written;
            } out[2];
            for (int from_ram = 0; from_ram < 2; ++from_ram) {
                const uint32_t src = from_ram ? RAM : IO;
                chip::answer = answer;
                chip::log.clear();
                put_at_size(c.size, answer);
                poke_long(DEST, 0x55555555);
                std::vector<uint16_t> code = {c.opcode};
                if (c.abs)
                    code.insert(code.end(), {uint16_t(src >> 16), uint16_t(src)});
                if (c.to_dest)
                    code.insert(code.end(), {uint16_t(DEST >> 16), uint16_t(DEST)});
                words(CODE, code);
                reg68_t r{};
                r.d[1] = 0x8001F00F;
                r.a[0] = src;
                r.a[7] = 0x7FFF0;
                r.sr = 0x2715;
                r.pc = CODE;
                KORVA_set_registers(&r);
                KORVA_step();
                auto &o = out[from_ram];
                KORVA_get_registers(&o.r);
                o.dest = peek_long(DEST);
                if (!c.writes)
                    o.written = 0;
                else if (!from_ram)
                    o.written = chip::log.empty() ? ~0u : chip::log.back().value;
                else
                    o.written = c.size == 1 ? peek_byte(RAM) : c.size == 2 ? peek_word(RAM) : peek_long(RAM);
                if (!from_ram) {
                    ASSERT_EQ(chip::log.size(), c.writes ? 2u : 1u);
                }
            }
            EXPECT_EQ(out[0].r.sr, out[1].r.sr) << std::hex << answer;
            EXPECT_EQ(out[0].r.pc, out[1].r.pc);
            EXPECT_EQ(out[0].dest, out[1].dest);
            EXPECT_EQ(out[0].written & (c.size == 1 ? 0xFF : c.size == 2 ? 0xFFFF : ~0u), out[1].written);
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(out[0].r.d[i], out[1].r.d[i]) << "D" << i;
        }
    }
    EXPECT_TRUE(errors().empty());
}
