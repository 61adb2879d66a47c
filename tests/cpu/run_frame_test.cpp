// KORVA_run_frame: the routine as a subroutine, then the interrupt source's requests;
// and the bounds that keep a broken routine from hanging the caller.
#include "core_fixture.h"
#include "core_mock_chip.h"
#include "cpu/internal/core.h"
#include "cpu/machine.h"
#include "m68k_blob.h"

using namespace vexa;

// Runs short 68000 routines through KORVA_run_frame and compares what is left behind: registers,
// cycle, run status, error messages and the mock chip's records. The fixture loads two handler
// programs into memory and plugs in the mock; frame_with then writes a routine, selects the
// interrupt source and runs one frame. The mock's static members both script the run, through the
// announced distances and the request, and record it, so a test fills them before the run and
// reads them after. Tests that run several cases clear those members between runs.
M68K_BLOB(run_handler);
M68K_BLOB(run_forever);

namespace {

using chip = mock_chip<0>;
constexpr uint32_t HANDLER = 0x2000;
constexpr uint32_t FOREVER = 0x3000;
// A7 before each routine. The stack grows down from here, so the programs at 0x2000 and 0x3000 lie
// below it.
constexpr uint32_t LEVEL = 0x8000;

struct RunFrame : cpu_fixture {
    io_plugin_t *src = nullptr;

    void SetUp() override
    {
        cpu_fixture::SetUp();
        src = &chip::plugin(0xFFFF8800);
        KORVA_ioplug(src);
        bytes(HANDLER, m68k_run_handler, m68k_run_handler_size);
        bytes(FOREVER, m68k_run_forever, m68k_run_forever_size);
        poke_long(0x100, HANDLER);   // the mock's request vector
        // The mask of 3 in 0x2300 lets interrupts through; tests about masking set their own sr.
        korva_now().a[7] = LEVEL;
        korva_now().sr = 0x2300;
    }
    // Runs `code` at CODE in a frame of `frame` cycles with the mock as interrupt source.
    int frame_with(std::initializer_list<uint16_t> code, uint32_t frame)
    {
        words(CODE, code);
        KORVA_set_interrupt_io(src);
        korva_now().pc = CODE;
        return KORVA_run_frame(frame);
    }
    // The caller gets its own pc and A7 back, and cycle ends at the frame length however little
    // ran: a lone RTS in a frame of 1000 still leaves 1000.
    void expect_restored(uint32_t frame)
    {
        EXPECT_EQ(korva_now().pc, CODE);
        EXPECT_EQ(korva_now().a[7], LEVEL);
        EXPECT_EQ(korva_now().cycle, frame);
    }
};

constexpr uint16_t RTS = 0x4E75;
constexpr uint16_t MOVEQ_1_D0 = 0x7001;

}   // namespace

TEST_F(RunFrame, rts_alone_executes_one_instruction)
{
    EXPECT_EQ(frame_with({RTS, MOVEQ_1_D0}, 1000), 0);
    expect_restored(1000);
    // The MOVEQ behind the RTS would have made this 1.
    EXPECT_EQ(korva_now().d[0], 0u);
    EXPECT_EQ(KORVA_run_status(), 0);
}

TEST_F(RunFrame, any_instruction_that_restores_a7_ends_the_routine)
{
    // ADDQ drops the return address without jumping to it. A7 is then back at its level, which
    // ends the run before moveq #2, so D0 stays 1.
    EXPECT_EQ(frame_with({MOVEQ_1_D0, 0x588F /* addq.l #4,a7 */, 0x7002 /* moveq #2,d0 */}, 0), 0);
    expect_restored(0);
    EXPECT_EQ(korva_now().d[0], 1u);
}

TEST_F(RunFrame, chips_rebase_on_the_previous_frame_and_see_cycle_zero)
{
    // Stands for the end of the previous frame: the chips are adjusted by this count, then cycle
    // restarts at 0, the stamp the write must carry.
    korva_now().cycle = PASS_CYCLES_50HZ;
    // move.w #$1234,$ffff8800.w ; rts
    EXPECT_EQ(frame_with({0x31FC, 0x1234, 0x8800, RTS}, 500), 0);
    EXPECT_EQ(chip::adjusted, std::vector<uint32_t>{PASS_CYCLES_50HZ});
    EXPECT_EQ(chip::log, (std::vector<mock_access>{{"ww", 0xFFFF8800, 0x1234, 0}}));
    EXPECT_EQ(korva_now().cycle, 500u);
}

TEST_F(RunFrame, interrupts_run_in_order_at_their_positions_with_the_marker_frame)
{
    // Static because the lambda below captures nothing and can still reach it; cleared in case the
    // test is repeated in one process.
    static std::vector<uint32_t> sr_in_handler;
    sr_in_handler.clear();
    src->w_word = [](uint32_t a, uint32_t v, uint32_t c) {
        sr_in_handler.push_back(korva_now().sr);
        chip::log.push_back({"ww", a, v, c});
    };
    KORVA_ioplug_unplug(src);
    KORVA_ioplug(src);
    // Distances count from the position reached so far: 0 + 100 = 100, then 100 + 50 = 150.
    chip::distances = {100, 50};
    chip::request = {0x100, 5};
    korva_now().sr = 0x0311 | 0x8000;   // trace set, mask 3, X and C
    EXPECT_EQ(frame_with({RTS}, 1000), 0);
    const std::vector<mock_access> want = {
        {"ww", 0xFFFF8800, 0x8311, 100},
        {"wl", 0xFFFF8804, 0x12345678, 100},
        {"ww", 0xFFFF8800, 0x8311, 150},
        {"wl", 0xFFFF8804, 0x12345678, 150},
    };
    EXPECT_EQ(chip::log, want);
    EXPECT_EQ(sr_in_handler, (std::vector<uint32_t>{0x2511, 0x2511}));   // S, mask = level, no T
    EXPECT_EQ(chip::interrupt_at, (std::vector<uint32_t>{100, 150}));
    // Asked once at the start and again after each interrupt; the third answer announces nothing
    // and ends delivery.
    EXPECT_EQ(chip::next_int_at, (std::vector<uint32_t>{0, 100, 150}));
    EXPECT_EQ(korva_now().sr, 0x8311u);   // RTE brought the routine's sr back
    expect_restored(1000);
}

TEST_F(RunFrame, mask_six_or_seven_blocks_delivery)
{
    // The mask is bits 8-10 of sr. 0x0E00 has a mask of 6 as well, with the supervisor bit clear
    // and bit 11 set, so neither of those may affect the outcome.
    struct {
        uint32_t sr;
        bool delivered;
    } cases[] = {{0x2000, true}, {0x2500, true}, {0x2600, false}, {0x2700, false}, {0x0E00, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.sr);
        chip::interrupt_at.clear();
        chip::next_int_at.clear();
        chip::distances = {10};
        chip::next_distance = 0;
        korva_now().sr = c.sr;
        frame_with({RTS}, 1000);
        EXPECT_EQ(chip::interrupt_at.size(), c.delivered ? 1u : 0u);
        // A blocked frame does not even ask the source for its next position.
        if (!c.delivered) {
            EXPECT_TRUE(chip::next_int_at.empty());
        }
    }
}

TEST_F(RunFrame, announced_positions_decide_the_interrupt_calls)
{
    // A position is delivered only while it is below the frame length. In the last case 0x7FFFFFFF
    // twice gives 0xFFFFFFFE, still inside; a third step in 32 bits would wrap to 0x7FFFFFFD and
    // be delivered wrongly.
    struct {
        const char *what;
        std::vector<int32_t> distances;
        uint32_t frame;
        std::vector<uint32_t> asked_at;
    } cases[] = {
        {"nothing pending", {(int32_t)KORVA_NO_INT}, 1000, {}},
        {"negative counts as zero", {-5, 10}, 1000, {0, 10}},
        {"zero again: same position", {20, 0}, 1000, {20, 20}},
        {"at the frame length: next frame", {1000}, 1000, {}},
        {"just inside", {999}, 1000, {999}},
        {"frame of zero: none", {0}, 0, {}},
        {"long distances do not wrap", {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, 0xFFFFFFFFu, {0x7FFFFFFF, 0xFFFFFFFE}},
    };
    chip::silent = true;
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        chip::interrupt_at.clear();
        chip::distances = c.distances;
        chip::next_distance = 0;
        EXPECT_EQ(frame_with({RTS}, c.frame), 0);
        EXPECT_EQ(chip::interrupt_at, c.asked_at);
    }
}

TEST_F(RunFrame, no_source_no_delivery)
{
    chip::distances = {10};
    words(CODE, {RTS});
    // The mock stays plugged in with a distance waiting, yet without being the interrupt source it
    // is never asked.
    KORVA_set_interrupt_io(nullptr);
    korva_now().pc = CODE;
    EXPECT_EQ(KORVA_run_frame(1000), 0);
    EXPECT_TRUE(chip::next_int_at.empty());
}

TEST_F(RunFrame, exception_in_the_routine_returns_through_the_rte_at_zero)
{
    words(0, {0x4E73});   // rte, as the player places it
    EXPECT_EQ(frame_with({0x4AFC /* illegal */, MOVEQ_1_D0, RTS}, 0), 0);
    // Execution resumes after the illegal word, so the MOVEQ runs.
    EXPECT_EQ(korva_now().d[0], 1u);
    EXPECT_EQ(errors(), std::vector<std::string>{"Illegal pc:001002"});
    expect_restored(0);
}

TEST_F(RunFrame, run_until_steps_at_least_once)
{
    words(CODE, {MOVEQ_1_D0, 0x7002});
    korva_now().pc = CODE;
    // The level is compared after a step, not before, so exactly one instruction runs: D0 is 1,
    // not 2.
    KORVA_run_until(0);   // A7 is already at or above the level
    EXPECT_EQ(korva_now().d[0], 1u);
    EXPECT_EQ(korva_now().pc, CODE + 2);
    EXPECT_EQ(KORVA_run_status(), 0);
}

// ---- bounds ----

TEST_F(RunFrame, routine_that_never_returns_is_cut_short)
{
    // Would be due inside the frame, but a routine that is cut short gets no interrupts delivered.
    chip::distances = {10};
    KORVA_set_interrupt_io(src);
    korva_now().pc = FOREVER;
    const int rc = KORVA_run_frame(800);
    EXPECT_LT(rc, 0);
    // The upper half 0xDEAD sets the sign bit, which makes the code negative as an int.
    EXPECT_EQ((uint32_t)rc >> 16, 0xDEADu);
    EXPECT_EQ(KORVA_run_status(), rc);
    EXPECT_EQ(korva_now().pc, FOREVER);
    EXPECT_EQ(korva_now().a[7], LEVEL);
    EXPECT_EQ(korva_now().cycle, 800u);
    EXPECT_TRUE(chip::interrupt_at.empty());
    const std::vector<std::string> errs = errors();
    // ASSERT, since errs[0] is read next.
    ASSERT_EQ(errs.size(), 1u);
    // A frame of 800 cycles may execute 800 instructions (a real 68000 runs at most 200).
    EXPECT_EQ(errs[0].rfind("KORVA_run_frame : no return within 800 instructions (pc:003", 0), 0u) << errs[0];

    EXPECT_EQ(frame_with({RTS}, 800), 0);   // the next frame runs normally
    EXPECT_EQ(KORVA_run_status(), 0);
}

TEST_F(RunFrame, a_frame_may_execute_as_many_instructions_as_it_has_cycles)
{
    // Zero is a special case: taken literally it would allow no instruction at all. Other lengths
    // are their own limit, capped at KORVA_RUN_LIMIT.
    EXPECT_EQ(korva_frame_limit(0), KORVA_RUN_LIMIT);   // an init routine, run once
    EXPECT_EQ(korva_frame_limit(1), 1u);
    EXPECT_EQ(korva_frame_limit(PASS_CYCLES_50HZ), PASS_CYCLES_50HZ);
    EXPECT_EQ(korva_frame_limit(KORVA_RUN_LIMIT + 1), KORVA_RUN_LIMIT);
}

TEST_F(RunFrame, handler_that_never_returns_is_cut_short)
{
    poke_long(0x100, FOREVER);
    // Announced for 10 and 20; the handler cut at 10 keeps the second from being requested.
    chip::distances = {10, 10};
    const int rc = frame_with({RTS}, 800);
    EXPECT_LT(rc, 0);
    EXPECT_EQ(chip::interrupt_at, std::vector<uint32_t>{10});   // delivery stops
    expect_restored(800);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(RunFrame, endless_announcements_are_cut_short)
{
    // With a distance of 0 the position never advances towards 800, so only the count of
    // interrupts can end the frame.
    src->next_int = [](uint32_t) { return int32_t(0); };
    chip::silent = true;
    const int rc = frame_with({RTS}, 800);
    EXPECT_LT(rc, 0);
    EXPECT_EQ(chip::interrupt_at.size(), KORVA_INT_LIMIT);
    expect_restored(800);
    EXPECT_EQ(errors(), std::vector<std::string>{"KORVA_run_frame : more than 1048576 interrupts in one frame"});
}

// A write to a chip declared quiet does not stop the timed steps to ask the interrupt
// source again; it reaches its chip at the same cycle either way.
TEST_F(RunFrame, writes_to_a_quiet_chip_leave_the_interrupt_source_unasked)
{
    using sound = mock_chip<1>;
    // Four askings are one for the frame and one more for each of the three writes; with the chip
    // quiet only the first remains.
    struct {
        bool quiet;
        size_t asked;
    } cases[] = {{false, 4}, {true, 1}};
    std::vector<mock_access> logs[2];
    KORVA_set_timed(1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].quiet);
        io_plugin_t *chip1 = &sound::plugin(0xFFFF8A00);
        KORVA_ioplug(chip1);
        if (cases[i].quiet)
            KORVA_set_io_quiet(chip1);
        chip::next_int_at.clear();
        chip::distances.clear();
        // move.w #$1234,$ffff8a00.w (three times) ; rts
        EXPECT_EQ(frame_with({0x31FC, 0x1234, 0x8A00, 0x31FC, 0x1234, 0x8A00, 0x31FC, 0x1234, 0x8A00, RTS}, 1000), 0);
        EXPECT_EQ(chip::next_int_at.size(), cases[i].asked);
        logs[i] = sound::log;
        KORVA_ioplug_unplug(chip1);
    }
    KORVA_set_timed(0);
    ASSERT_EQ(logs[0].size(), 3u);
    EXPECT_EQ(logs[0][1].cycle - logs[0][0].cycle, 16u);   // MOVE.W #imm,abs.W
    // Compares address, value and cycle of all three writes, so being quiet may not shift a stamp.
    EXPECT_EQ(logs[1], logs[0]);
}
