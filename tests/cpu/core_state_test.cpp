// Emulator state: initialisation, reset, register image, memory blocks, error stack.
#include <cstring>
#include <vector>

#include "core_fixture.h"
#include "core_mock_chip.h"

using namespace vexa;

namespace {

// Each row is one KORVA_init call: the size passed and the exact error text it must leave, where a
// null message means the call must succeed.
struct init_case {
    uint32_t size;
    const char *message;   // nullptr: success
};

// The rows sit on both sides of the limits. 0x80000 is the smallest accepted size and 0x7FFFF is
// one byte short. 0x300000 is in range but not a power of two. 0x7FFFF and 0x1000001 are not
// powers of two either, yet they expect the range messages, so a range error takes precedence over
// the power-of-two error.
const init_case init_cases[] = {
    {0x80000, nullptr},
    {0x100000, nullptr},
    {0x400000, nullptr},
    {0x1000000, nullptr},
    {0x7FFFF, "KORVA_init : memory amount must be >= 512Kb"},
    {0x40000, "KORVA_init : memory amount must be >= 512Kb"},
    {0x20000, "KORVA_init : memory amount must be >= 512Kb"},
    {0x300000, "KORVA_init : memory amount must be a power of 2"},
    {0x1000001, "KORVA_init : memory amount must be <= 16mb"},
    {0x2000000, "KORVA_init : memory amount must be <= 16mb"},
};

}   // namespace

using CoreState = cpu_fixture;

TEST_F(CoreState, init_checks_the_size)
{
    // Room for the largest accepted size, 0x1000000, plus three guard bytes.
    static std::vector<uint8_t> big(0x1000003);
    for (const init_case &c : init_cases) {
        SCOPED_TRACE(c.size);
        // The 0xAA fill is redone for each case, so a byte cleared by KORVA_init can be told from
        // one it never wrote.
        std::memset(big.data(), 0xAA, big.size());
        const int rc = KORVA_init(big.data(), c.size);
        // errors() also empties the stack, so a message from one case cannot show up in the next.
        const std::vector<std::string> errs = errors();
        if (!c.message) {
            EXPECT_EQ(rc, 0);
            EXPECT_TRUE(errs.empty());
            EXPECT_EQ(big[0], 0);
            EXPECT_EQ(big[c.size + 2], 0);   // the guard bytes are cleared too
            // For 0x1000000 the byte after the guard would be big[0x1000003], one past the end of
            // the vector, so that case skips the check.
            if (c.size + 3 < big.size()) {
                EXPECT_EQ(big[c.size + 3], 0xAA);
            }
            // With 0x80000 the mask is 0x7FFFF and A7 starts at 0x7FFFC, the last long inside
            // memory. The mask form works only because sizes are powers of two.
            EXPECT_EQ(korva_now().memmsk, c.size - 1);
            EXPECT_EQ(korva_now().a[7], c.size - 4);
            continue;
        }
        EXPECT_LT(rc, 0);
        // Error codes carry 0xDEAD in their upper half. That sets the top bit, which is why every
        // such code is also negative as an int.
        EXPECT_EQ((uint32_t)rc >> 16, 0xDEADu);
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0], c.message);
        EXPECT_EQ(big[0], 0xAA);   // memory is not touched on failure
        EXPECT_EQ(korva_now().mem, nullptr);
    }
    KORVA_init(buffer.data(), MEMSIZE);   // before the fixture's buffer is released
}

TEST_F(CoreState, init_without_buffer_fails_and_clears_the_state)
{
    // A nonzero register is planted first, since a failed init must still wipe the old state.
    korva_now().d[3] = 7;
    EXPECT_LT(KORVA_init(nullptr, 0x80000), 0);
    EXPECT_EQ(errors(), std::vector<std::string>{"KORVA_init : NULL pointer"});
    EXPECT_EQ(korva_now().d[3], 0u);
    EXPECT_EQ(korva_now().mem, nullptr);
}

// RAM repeats every memory size below bit 23; above it, I/O.
TEST_F(CoreState, ram_wraps_at_the_memory_size)
{
    static std::vector<uint8_t> mem4(0x400003);
    ASSERT_EQ(KORVA_init(mem4.data(), 0x400000), 0);
    const struct {
        uint32_t addr;
        uint32_t reaches;
    } cases[] = {{0x080010, 0x080010}, {0x3FFFF0, 0x3FFFF0}, {0x400010, 0x000010}, {0x7C0020, 0x3C0020}};
    // An address reaches itself modulo the size: 0x400010 & 0x3FFFFF is 0x10, and 0x7C0020 &
    // 0x3FFFFF is 0x3C0020.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.addr);
        bus_write_byte(c.addr, 0x5A);
        EXPECT_EQ(mem4[c.reaches], 0x5A);
        EXPECT_EQ(bus_read_byte(c.reaches), 0x5Au);
        mem4[c.reaches] = 0;
    }
    // A long at the last word runs into the guard bytes, not to address 0.
    bus_write_long(0x3FFFFE, 0x11223344);
    // The long is stored high byte first: 0x11 at 0x3FFFFE, 0x22 at 0x3FFFFF, then 0x33 and 0x44
    // at 0x400000 and 0x400001, which are guard bytes. Only the start address wraps, so mem4[0]
    // must stay 0.
    EXPECT_EQ(mem4[0x400001], 0x44);
    EXPECT_EQ(mem4[0], 0);
    // Instruction fetches wrap alike.
    mem4[0x20] = 0x70;   // moveq #5,d0
    mem4[0x21] = 0x05;
    korva_now().pc = 0x400020;
    KORVA_step();
    EXPECT_EQ(korva_now().d[0], 5u);
    KORVA_init(buffer.data(), MEMSIZE);
}

TEST_F(CoreState, init_leaves_the_reset_state)
{
    // Nothing is called beforehand: these are the values the fixture's set-up leaves, with A7 at
    // 0x80000 - 4 and sr in supervisor state with interrupt mask 7.
    EXPECT_EQ(korva_now().a[7], 0x7FFFCu);
    EXPECT_EQ(korva_now().pc, 0u);
    EXPECT_EQ(korva_now().sr, 0x2700u);
    EXPECT_EQ(korva_now().memsize, 0x80000u);
    EXPECT_EQ(korva_now().memmsk, 0x7FFFFu);
    EXPECT_EQ(korva_now().nio, 0u);
    EXPECT_EQ(korva_now().plug[0], nullptr);
}

TEST_F(CoreState, reset_resets_chips_and_registers_but_not_usp)
{
    io_plugin_t &chip = mock_chip<0>::plugin(0xFFFF8800);
    KORVA_ioplug(&chip);
    // The + 1 keeps D0 and A0 nonzero when i is 0, so every register has something for the reset
    // to clear.
    for (int i = 0; i < 8; ++i)
        korva_now().d[i] = korva_now().a[i] = 0x11111111u * i + 1;
    korva_now().usp = 0x1234;
    korva_now().pc = 0x4000;
    korva_now().sr = 0x0010;
    korva_now().cycle = 99;
    KORVA_reset();
    EXPECT_EQ(mock_chip<0>::resets, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(korva_now().d[i], 0u);
    // A7 is left out of this loop because the reset points it at the top of memory instead of
    // clearing it.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(korva_now().a[i], 0u);
    EXPECT_EQ(korva_now().a[7], 0x7FFFCu);
    EXPECT_EQ(korva_now().pc, 0u);
    EXPECT_EQ(korva_now().sr, 0x2700u);
    EXPECT_EQ(korva_now().cycle, 0u);
    EXPECT_EQ(korva_now().usp, 0x1234u);
}

TEST_F(CoreState, register_image_round_trips_and_ignores_null)
{
    reg68_t in{};
    for (int i = 0; i < 8; ++i) {
        in.d[i] = 0x100u + i;
        in.a[i] = 0x200u + i;
    }
    in.usp = 0x300;
    in.pc = 0x400;
    in.sr = 0x2311;
    korva_now().cycle = 55;
    KORVA_set_registers(&in);
    // The null call comes between the load and the read back, so any change it made to the
    // registers would show in the comparison.
    KORVA_set_registers(nullptr);
    reg68_t out{};
    KORVA_get_registers(&out);
    KORVA_get_registers(nullptr);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    EXPECT_EQ(korva_now().cycle, 55u);                         // nothing but the registers is loaded
    EXPECT_EQ(std::memcmp(&korva_now(), &in, sizeof in), 0);   // reg68_t is the head of korva_t
}

TEST_F(CoreState, shutdown_clears_everything_but_the_buffer)
{
    // Both plugin() calls return the same static record, so one chip is plugged on the bus and is
    // also the interrupt source.
    KORVA_ioplug(&mock_chip<0>::plugin(0xFFFF8800));
    KORVA_set_interrupt_io(&mock_chip<0>::plugin(0xFFFF8800));
    buffer[10] = 5;
    EXPECT_EQ(KORVA_shutdown(), 0);
    EXPECT_EQ(korva_now().mem, nullptr);
    EXPECT_EQ(korva_now().nio, 0u);
    EXPECT_EQ(korva_now().plug[0], nullptr);
    EXPECT_EQ(korva_now().a[7], 0u);
    EXPECT_EQ(KORVA_set_interrupt_io(nullptr), nullptr);
    // The buffer belongs to the fixture. Shutdown drops the pointer to it but must not write to
    // the bytes.
    EXPECT_EQ(buffer[10], 5);
}

namespace {

struct memvalid_case {
    uint32_t dest, size;
    const char *message;
};

// The second number in an overflow message is the end address wrapped by the memory mask: $90000 +
// $10 = $90010, which gives $10010, and $FFFFFFF0 + $20 wraps in 32 bits to $10. A size above the
// whole memory gets its own message, whatever the address. $7FF00 accepts $FF bytes but not $100,
// whose end wraps to $0.
const memvalid_case memvalid_cases[] = {
    {0, 0x80000, nullptr},
    {0x7FF00, 0xFF, nullptr},
    {0x1000, 0, nullptr},
    {0x7FF00, 0x100, "68K memory overflow :($7FF00-$0)"},
    {0x8000, 0x80001, "Not enought 68K memory ($80001>$80000)"},
    {0x80000, 1, "68K memory overflow :($80000-$1)"},
    {0x90000, 0x10, "68K memory overflow :($90000-$10010)"},
    {0xFFFFFFF0, 0x20, "68K memory overflow :($FFFFFFF0-$10)"},
    // A whole-memory block must start at 0: elsewhere it would run past the buffer.
    {0x10, 0x80000, "68K memory overflow :($10-$10)"},
};

}   // namespace

TEST_F(CoreState, memvalid_accepts_only_blocks_inside_memory)
{
    for (const memvalid_case &c : memvalid_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.dest << "+" << c.size);
        const int rc = KORVA_memvalid(c.dest, c.size);
        const std::vector<std::string> errs = errors();
        if (!c.message) {
            EXPECT_EQ(rc, 0);
            EXPECT_TRUE(errs.empty());
        } else {
            EXPECT_LT(rc, 0);
            EXPECT_EQ(errs, std::vector<std::string>{c.message});
        }
    }
}

TEST_F(CoreState, memput_copies_only_a_valid_block)
{
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(KORVA_memput(0x7FFF0, data, 4), 0);
    EXPECT_EQ(peek_long(0x7FFF0), 0x01020304u);
    // 0x7FFFE + 4 passes the end by two bytes. The block is refused whole: nothing wraps round to
    // address 0 and nothing spills into the guard bytes.
    EXPECT_LT(KORVA_memput(0x7FFFE, data, 4), 0);
    EXPECT_EQ(peek_word(0), 0u);
    EXPECT_EQ(buffer[0x80000], 0);
    EXPECT_LT(KORVA_memput(0x100, nullptr, 4), 0);
    // A null source is an error only when there is something to copy. The two errors counted below
    // are thus the overflow and the null source with length 4.
    EXPECT_EQ(KORVA_memput(0x100, nullptr, 0), 0);
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(CoreState, memput_copies_overlapping_blocks)
{
    for (int i = 0; i < 8; ++i)
        korva_now().mem[0x100 + i] = uint8_t(i);
    // Source 0x100-0x105 overlaps destination 0x102-0x107. A plain forward byte copy would reread
    // bytes it had just written and repeat 0, 1 to the end. The right result is 0 1 0 1 2 3 4 5.
    EXPECT_EQ(KORVA_memput(0x102, korva_now().mem + 0x100, 6), 0);
    EXPECT_EQ(peek_long(0x100), 0x00010001u);
    EXPECT_EQ(peek_long(0x104), 0x02030405u);
}

TEST_F(CoreState, error_stack_keeps_the_newest_four)
{
    for (int i = 1; i <= 5; ++i) {
        const int rc = KORVA_error_add("message %d", i);
        EXPECT_EQ((uint32_t)rc & 0xFFFFF000u, 0xDEAD0000u);
    }
    // Messages come out newest first, and the fifth push has dropped "message 1".
    EXPECT_EQ(errors(), (std::vector<std::string>{"message 5", "message 4", "message 3", "message 2"}));
    EXPECT_EQ(KORVA_error_get(), nullptr);
}

TEST_F(CoreState, error_messages_are_truncated_to_127_characters)
{
    const std::string longtext(300, 'x');
    KORVA_error_add("%s", longtext.c_str());
    EXPECT_EQ(errors(), std::vector<std::string>{std::string(127, 'x')});
}

TEST_F(CoreState, error_add_may_repush_a_popped_message)
{
    KORVA_error_add("first");
    const char *popped = KORVA_error_get();
    // The popped text is an argument of the new message, so KORVA_error_add must finish reading it
    // before it overwrites the storage that holds it.
    KORVA_error_add("again: %s", popped);
    EXPECT_EQ(errors(), std::vector<std::string>{"again: first"});
}
