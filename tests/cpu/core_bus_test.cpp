// The bus: RAM routing, mirrors and guard bytes, I/O pages and the plug-in chain.
#include "core_fixture.h"
#include "core_mock_chip.h"
#include "cpu/internal/core.h"

using namespace vexa;

using CoreBus = cpu_fixture;
using chip_a = mock_chip<0>;
using chip_b = mock_chip<1>;

// Drives the bus functions on the fixture's fresh 512 KB machine and checks where an access ends
// up: in RAM, in a plugged chip's log, or nowhere. Bit 23 of the address chooses between RAM and
// I/O, and within I/O bits 8-15 choose the page. The mock chips log the slot called, the address,
// the value and the cycle stamp, so one comparison covers routing, order and timing. The later
// tests turn to the chain, plug[] with its count nio, which is state apart from both the page
// table and the interrupt source.
TEST_F(CoreBus, ram_is_big_endian_and_repeats_below_bit_23)
{
    bus_write_long(0x100, 0x12345678);
    EXPECT_EQ(peek_long(0x100), 0x12345678u);
    EXPECT_EQ(bus_read_word(0x101), 0x3456u);   // odd addresses are fine
    EXPECT_EQ(bus_read_byte(0x103), 0x78u);
    // Under the 0x7FFFF mask both 0x080010 and 0x780010 become 0x10; they lie in the first and the
    // last repeat of RAM below bit 23.
    korva_now().mem[0x10] = 0x5A;
    EXPECT_EQ(bus_read_byte(0x080010), 0x5Au);
    EXPECT_EQ(bus_read_byte(0x780010), 0x5Au);
    bus_write_byte(0xFF000020, 0x1234);   // bits 24-31 play no part; low 8 bits stored
    EXPECT_EQ(peek_byte(0x20), 0x34u);
}

TEST_F(CoreBus, long_at_the_top_runs_into_the_guard_bytes)
{
    bus_write_long(0x7FFFE, 0xA1B2C3D4);
    EXPECT_EQ(peek_word(0x7FFFE), 0xA1B2u);
    EXPECT_EQ(buffer[0x80000], 0xC3);
    EXPECT_EQ(buffer[0x80001], 0xD4);
    // The low half must not wrap round: 0xC3D4 belongs in the two bytes past RAM, which the
    // fixture's buffer provides through MEM68_GUARD, and address 0 stays untouched.
    EXPECT_EQ(peek_word(0), 0u);
    EXPECT_EQ(bus_read_long(0x7FFFE), 0xA1B2C3D4u);
}

TEST_F(CoreBus, io_accesses_reach_the_page_with_the_full_address)
{
    KORVA_ioplug(&chip_a::plugin(0xFFFF8800));
    // Wider than a word on purpose: the same answer comes back as 0xBABE, 0xBE or whole, depending
    // on the access width.
    chip_a::answer = 0xCAFEBABE;
    korva_now().cycle = 77;
    struct {
        uint32_t addr;
    } reads[] = {{0xFFFF8800}, {0x00FF8800}, {0x00808800}, {0xFFFF88FF}};
    for (auto r : reads)
        EXPECT_EQ(bus_read_word(r.addr), 0xBABEu);
    EXPECT_EQ(bus_read_byte(0xFFFF8802), 0xBEu);
    EXPECT_EQ(bus_read_long(0xFFFF8804), 0xCAFEBABEu);
    // Written values reach the chip uncut, 0x1FF for a byte and 0x12345 for a word, unlike a RAM
    // write, which stores only the low bits. Odd addresses are passed on unchanged too.
    bus_write_byte(0xFFFF8800, 0x1FF);
    bus_write_word(0xFFFF8801, 0x12345);
    bus_write_long(0xFFFF8803, 0xDEADBEEF);
    const std::vector<mock_access> want = {
        {"rw", 0xFFFF8800, 0, 77},     {"rw", 0x00FF8800, 0, 77},       {"rw", 0x00808800, 0, 77},
        {"rw", 0xFFFF88FF, 0, 77},     {"rb", 0xFFFF8802, 0, 77},       {"rl", 0xFFFF8804, 0, 77},
        {"wb", 0xFFFF8800, 0x1FF, 77}, {"ww", 0xFFFF8801, 0x12345, 77}, {"wl", 0xFFFF8803, 0xDEADBEEF, 77},
    };
    EXPECT_EQ(chip_a::log, want);
}

TEST_F(CoreBus, unattached_pages_read_zero_and_drop_writes)
{
    KORVA_ioplug(&chip_a::plugin(0xFFFF8800));
    bus_write_word(0xFFFF8A00, 0x1234);
    EXPECT_EQ(bus_read_word(0xFFFF8A00), 0u);
    EXPECT_EQ(bus_read_long(0x800010), 0u);   // bit 23 set: I/O page 0x00, not RAM
    EXPECT_TRUE(chip_a::log.empty());
    EXPECT_EQ(peek_word(0x8A00), 0u);
}

TEST_F(CoreBus, empty_slots_take_the_default)
{
    io_plugin_t &io = chip_a::plugin(0xFFFFFA00);
    io.r_word = nullptr;
    io.r_long = nullptr;   // no word slot either: a long read gets the default too
    io.w_word = nullptr;
    io.w_long = nullptr;
    KORVA_ioplug(&io);
    // Nonzero, so that a 0 from the word and long reads can only be the default and not the chip's
    // answer.
    chip_a::answer = 0x55;
    EXPECT_EQ(bus_read_word(0xFFFFFA00), 0u);
    EXPECT_EQ(bus_read_long(0xFFFFFA00), 0u);
    bus_write_word(0xFFFFFA00, 1);
    bus_write_long(0xFFFFFA00, 1);
    EXPECT_EQ(bus_read_byte(0xFFFFFA01), 0x55u);
    // The byte slots are still filled, yet only the byte read is logged: word and long accesses
    // are not broken down into bytes.
    EXPECT_EQ(chip_a::log, (std::vector<mock_access>{{"rb", 0xFFFFFA01, 0, 0}}));
}

// A chip with word slots only sees a long access as two word accesses at the same cycle
// stamp, the high word first; the bus and a direct caller split it alike.
TEST_F(CoreBus, long_access_without_a_long_slot_is_two_words_at_one_stamp)
{
    io_plugin_t &io = chip_a::plugin(0xFFFF8800);
    io.r_long = nullptr;
    io.w_long = nullptr;
    KORVA_ioplug(&io);
    chip_a::answer = 0xABCD1234;   // a word read keeps the low 16 bits of each half
    korva_now().cycle = 1000;
    // The second half, at 0xFFFF8900, is already on the next page but still goes to the chip found
    // for the first address.
    EXPECT_EQ(bus_read_long(0xFFFF88FE), 0x12341234u);
    bus_write_long(0xFFFF8800, 0xCAFEBABE);
    // A direct caller supplies its own stamp, so the log shows 7 here and not the emulator's 1000.
    EXPECT_EQ(KORVA_io_read_long(&io, 0xFFFF8804, 7), 0x12341234u);
    KORVA_io_write_long(&io, 0xFFFF8808, 0x01020304, 7);
    const std::vector<mock_access> want = {
        {"rw", 0xFFFF88FE, 0, 1000},      {"rw", 0xFFFF8900, 0, 1000},   // the same chip's page
        {"ww", 0xFFFF8800, 0xCAFE, 1000}, {"ww", 0xFFFF8802, 0xBABE, 1000}, {"rw", 0xFFFF8804, 0, 7},
        {"rw", 0xFFFF8806, 0, 7},         {"ww", 0xFFFF8808, 0x0102, 7},    {"ww", 0xFFFF880A, 0x0304, 7},
    };
    EXPECT_EQ(chip_a::log, want);

    io.r_long = chip_a::rl;   // a chip's own long slot takes the access whole
    EXPECT_EQ(KORVA_io_read_long(&io, 0xFFFF8804, 7), 0xABCD1234u);
    EXPECT_EQ(chip_a::log.back(), (mock_access{"rl", 0xFFFF8804, 0, 7}));
}

TEST_F(CoreBus, instruction_fetch_bypasses_io)
{
    KORVA_ioplug(&chip_a::plugin(0xFFFF8800));
    korva_now().pc = 0xFFFF8800;   // fetched from RAM at pc & 0x7FFFF
    words(0x78800, {0x8001, 0x1234, 0x5678});
    EXPECT_EQ(fetch_word(korva_now()), 0xFFFF8001u);   // sign-extended
    EXPECT_EQ(fetch_long(korva_now()), 0x12345678u);
    // One word and one long advance pc by 2 + 4; the mask applies to the fetch only, so pc keeps
    // its high bits.
    EXPECT_EQ(korva_now().pc, 0xFFFF8806u);
    EXPECT_TRUE(chip_a::log.empty());
}

TEST_F(CoreBus, stack_operations_use_a7)
{
    korva_now().a[7] = 0x2000;
    push_long(korva_now(), 0x11223344);
    push_word(korva_now(), 0xABCD);
    // 0x2000 - 4 - 2 = 0x1FFA; the pops below must run in the reverse order of the pushes.
    EXPECT_EQ(korva_now().a[7], 0x1FFAu);
    EXPECT_EQ(peek_word(0x1FFA), 0xABCDu);
    EXPECT_EQ(pop_word(korva_now()), 0xABCDu);
    EXPECT_EQ(pop_long(korva_now()), 0x11223344u);
    EXPECT_EQ(korva_now().a[7], 0x2000u);
}

TEST_F(CoreBus, attaching_twice_keeps_one_chain_entry)
{
    io_plugin_t &a = chip_a::plugin(0xFFFF8800);
    KORVA_ioplug(&a);
    KORVA_ioplug(&a);
    EXPECT_EQ(korva_now().nio, 1u);
    EXPECT_EQ(korva_now().plug[0], &a);
    EXPECT_EQ(korva_now().plug[1], nullptr);
}

TEST_F(CoreBus, chain_keeps_the_plug_order_and_unplug_reports_strangers)
{
    io_plugin_t &a = chip_a::plugin(0xFFFF8800);
    io_plugin_t &b = chip_b::plugin(0xFFFFFA00);
    KORVA_ioplug(&a);
    KORVA_ioplug(&b);
    EXPECT_EQ(korva_now().plug[0], &a);
    EXPECT_EQ(korva_now().plug[1], &b);
    // Unplugging null counts as success; -1 is kept for a record that is not in the chain.
    EXPECT_EQ(KORVA_ioplug_unplug(nullptr), 0);
    EXPECT_EQ(KORVA_ioplug_unplug(&a), 0);
    EXPECT_EQ(KORVA_ioplug_unplug(&a), -1);
    EXPECT_EQ(korva_now().nio, 1u);
    // The entry behind the removed one moves up and the freed last slot becomes null.
    EXPECT_EQ(korva_now().plug[0], &b);
    EXPECT_EQ(korva_now().plug[1], nullptr);
    bus_read_byte(0xFFFF8800);
    EXPECT_TRUE(chip_a::log.empty());   // its page is back to the default
    bus_read_byte(0xFFFFFA00);
    EXPECT_EQ(chip_b::log.size(), 1u);
}

TEST_F(CoreBus, a_full_chain_refuses_one_more_with_a_message)
{
    // Sized once and never grown, because the chain holds the addresses of these records and a
    // reallocation would leave it with stale pointers.
    std::vector<io_plugin_t> chips(KORVA_IO_SLOTS + 1, chip_a::plugin(0xFFFF8800));
    for (uint32_t i = 0; i < chips.size(); ++i) {
        chips[i].addr_lo = 0xFFFF0000 + 0x100 * i;   // a page each
        KORVA_ioplug(&chips[i]);
    }
    EXPECT_EQ(korva_now().nio, KORVA_IO_SLOTS);
    // Reading the errors also empties the stack, so the check after the second attempt sees only
    // what that attempt adds.
    EXPECT_EQ(errors(), std::vector<std::string>{"KORVA_ioplug(mock) : no room for more than 16 chips"});
    bus_read_byte(0xFFFF0000 + 0x100 * KORVA_IO_SLOTS);
    EXPECT_TRUE(chip_a::log.empty()) << "the refused chip has no page";
    bus_read_byte(0xFFFF0000 + 0x100 * (KORVA_IO_SLOTS - 1));
    EXPECT_EQ(chip_a::log.size(), 1u);

    // Frees one of the 16 places: chips[4] and those after it move down one index, and the chip
    // refused before now fits at index 15.
    EXPECT_EQ(KORVA_ioplug_unplug(&chips[3]), 0);
    KORVA_ioplug(&chips[KORVA_IO_SLOTS]);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(korva_now().plug[KORVA_IO_SLOTS - 1], &chips[KORVA_IO_SLOTS]);
    EXPECT_EQ(korva_now().plug[3], &chips[4]) << "the others moved up in order";
    // Locals are destroyed before TearDown runs, so its own unplug would come too late for these
    // records.
    KORVA_ioplug_unplug_all();   // before the records go
}

TEST_F(CoreBus, second_plugin_on_a_page_replaces_the_first_and_detach_clears_it)
{
    io_plugin_t &a = chip_a::plugin(0xFFFF8800);
    // Same page 0x88 as the first chip despite the other high bits. The page is taken as a whole:
    // the read at offset 0x10 reaches this chip although its addr_lo starts at 0xF0.
    io_plugin_t &b = chip_b::plugin(0x00FF88F0);
    KORVA_ioplug(&a);
    KORVA_ioplug(&b);
    bus_read_byte(0xFFFF8810);
    EXPECT_TRUE(chip_a::log.empty());
    EXPECT_EQ(chip_b::log.size(), 1u);
    // The first chip lost its page but not its place in the chain, so it can still be unplugged.
    EXPECT_EQ(KORVA_ioplug_unplug(&a), 0);
    bus_read_byte(0xFFFF8810);
    EXPECT_EQ(chip_b::log.size(), 1u);   // detaching either one resets the page
}

TEST_F(CoreBus, unplug_all_and_pages_reset)
{
    io_plugin_t &a = chip_a::plugin(0xFFFF8800);
    io_plugin_t &b = chip_b::plugin(0xFFDFF000);
    KORVA_ioplug(&a);
    KORVA_ioplug(&b);
    KORVA_io_pages_reset();
    EXPECT_EQ(korva_now().nio, 2u);   // the chain is kept
    bus_read_byte(0xFFDFF000);
    EXPECT_TRUE(chip_b::log.empty());
    KORVA_ioplug_unplug_all();
    EXPECT_EQ(korva_now().nio, 0u);
    EXPECT_EQ(korva_now().plug[0], nullptr);
}

TEST_F(CoreBus, reset_calls_chips_from_the_head)
{
    // Static so that the lambdas can use it without a capture, which they need to convert to plain
    // function pointers; it outlives the test, hence the clear.
    static std::string order;
    order.clear();
    io_plugin_t &a = chip_a::plugin(0xFFFF8800);
    io_plugin_t &b = chip_b::plugin(0xFFFFFA00);
    a.reset = [] { order += "a"; };
    b.reset = [] { order += "b"; };
    KORVA_ioplug(&a);
    KORVA_ioplug(&b);
    KORVA_reset();
    // The chip plugged last is reset first.
    EXPECT_EQ(order, "ba");
}

TEST_F(CoreBus, incomplete_plugins_are_refused_with_a_message)
{
    io_plugin_t &a = chip_a::plugin(0xFFFF8800);
    a.next_int = nullptr;
    KORVA_ioplug(&a);
    KORVA_ioplug(nullptr);
    EXPECT_EQ(korva_now().nio, 0u);
    EXPECT_EQ(KORVA_set_interrupt_io(&a), nullptr);
    // Newest first, so the list runs against the order of the calls.
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"KORVA_set_interrupt_io(mock) : missing operation",
                                        "KORVA_ioplug : NULL pointer", "KORVA_ioplug(mock) : missing operation"}));
    // Null is a valid argument here, meaning no source; the null returned shows that the refused
    // chip was never installed.
    EXPECT_EQ(KORVA_set_interrupt_io(nullptr), nullptr);
}

TEST_F(CoreBus, interrupt_source_is_independent_of_the_chain)
{
    io_plugin_t &a = chip_a::plugin(0xFFFFFA00);
    EXPECT_EQ(KORVA_set_interrupt_io(&a), nullptr);
    EXPECT_EQ(korva_now().nio, 0u);
    // The call hands back the source it replaces.
    EXPECT_EQ(KORVA_set_interrupt_io(nullptr), &a);
}
