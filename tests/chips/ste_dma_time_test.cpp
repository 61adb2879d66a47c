// The STE DMA sound in time: the MicroWire shift read back, the frame counter kept inside
// its frame, double-buffered frame registers, writes heard at their cycle stamps, and the
// frame ends that drive MFP timer A in event count mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chips/mfp.h"
#include "chips/microwire.h"
#include "cpu/korva.h"
#include "cpu/machine.h"
#include "m68k_blob.h"

using namespace vexa;

M68K_BLOB(mw_wait_shift);
M68K_BLOB(dma_timer_square);
M68K_BLOB(dma_frame_count);
M68K_BLOB(dma_gpip7_chain);

namespace {

constexpr uint32_t BASE = 0xFFFF8900;
constexpr uint32_t CONTROL = 0x01, START = 0x03, COUNTER = 0x09, END = 0x0F, MODE = 0x21;
constexpr uint32_t MONO = 0x80;
constexpr uint32_t LOAD = 0x8000, PLAY = LOAD + 0x40;

uint32_t rotl16(uint32_t v, uint32_t k)
{
    k %= 16;
    return (v << k | v >> (16 - k)) & 0xFFFF;
}

// The DMA and the MFP on the bus of a 512 KB machine, the MFP as interrupt source.
struct DmaTime : testing::Test {
    std::vector<uint8_t> mem = std::vector<uint8_t>(0x80003);
    std::vector<uint32_t> buf;

    void SetUp() override
    {
        ASSERT_EQ(KORVA_init(mem.data(), 0x80000), 0);
        mw_init();
        mfp_init();
        KORVA_ioplug(&mw_io);
        KORVA_ioplug(&mfp_io);
        KORVA_set_interrupt_io(&mfp_io);
        mw_sampling_rate(44100);
        KORVA_reset();
        mem[0] = 0x4E;   // RTE for stray exceptions
        mem[1] = 0x73;
    }
    void TearDown() override { KORVA_ioplug_unplug_all(); }

    static uint32_t rd(uint32_t o, uint32_t cycle = 0) { return mw_io.r_byte(BASE + o, cycle); }
    static void wr(uint32_t o, uint32_t v, uint32_t cycle = 0) { mw_io.w_byte(BASE + o, v, cycle); }
    static void address(uint32_t o, uint32_t a, uint32_t cycle = 0)
    {
        wr(o, a >> 16, cycle);
        wr(o + 2, a >> 8, cycle);
        wr(o + 4, a, cycle);
    }
    static uint32_t counter(uint32_t cycle = 0)
    {
        return rd(COUNTER, cycle) << 16 | rd(COUNTER + 2, cycle) << 8 | rd(COUNTER + 4, cycle);
    }
    static void play(uint32_t start, uint32_t end, uint32_t mode, uint32_t control = 3)
    {
        address(START, start);
        address(END, end);
        wr(MODE, mode);
        wr(CONTROL, control);
    }
    const std::vector<uint32_t> &mix(int count)
    {
        buf.assign(size_t(count), 0);
        mw_mix(buf.data(), mem.data(), count);
        return buf;
    }
    static int16_t left(uint32_t f) { return int16_t(f & 0xFFFF); }
    static int16_t right(uint32_t f) { return int16_t(f >> 16); }
    // DMA sample s at the reset mixer: s x 64 on its side.
    static int8_t sample_of(int16_t side) { return int8_t(side / 64); }

    // Loads a replay at LOAD, runs its init with d0 and points the next runs at its play.
    void start_replay(const uint8_t *code, uint32_t size, uint32_t d0)
    {
        ASSERT_EQ(KORVA_memput(LOAD, code, size), 0);
        reg68_t regs{};
        regs.d[0] = d0;
        regs.a[7] = 0x7FFF0;
        regs.pc = LOAD;
        regs.sr = 0x2300;
        KORVA_set_registers(&regs);
        korva_now().cycle = 0;
        ASSERT_EQ(KORVA_run_frame(0), 0);
        KORVA_get_registers(&regs);
        regs.pc = PLAY;
        regs.sr = 0x2300;
        KORVA_set_registers(&regs);
        korva_now().cycle = 0;
    }
};

// During the 16 reads after a data write both registers show the transfer's rotation, one
// step per read of either (a word or byte read is one read); then the written values.
TEST_F(DmaTime, MicroWireShiftReadBack)
{
    mw_io.w_word(BASE + 0x24, 0x07FF, 0);
    EXPECT_EQ(mw_io.r_word(BASE + 0x24, 0), 0x07FFu) << "a mask write starts nothing";
    mw_io.w_word(BASE + 0x22, 0x0402, 0);
    struct {
        uint32_t offset;
        int size;
        uint32_t step;
    } reads[] = {
        {0x24, 2, 1},  {0x22, 2, 2},  {0x24, 1, 3},  {0x25, 1, 4},  {0x22, 1, 5},  {0x23, 1, 6},
        {0x24, 2, 7},  {0x24, 2, 8},  {0x22, 2, 9},  {0x24, 2, 10}, {0x24, 2, 11}, {0x24, 2, 12},
        {0x24, 2, 13}, {0x22, 2, 14}, {0x24, 2, 15}, {0x24, 2, 16}, {0x24, 2, 16}, {0x22, 2, 16},
    };
    for (auto r : reads) {
        const uint32_t written = r.offset < 0x24 ? 0x0402 : 0x07FF;
        uint32_t expect = rotl16(written, r.step);
        uint32_t got;
        if (r.size == 2) {
            got = mw_io.r_word(BASE + r.offset, 0);
        } else {
            got = mw_io.r_byte(BASE + r.offset, 0);
            expect = (r.offset & 1) ? expect & 0xFF : expect >> 8;
        }
        EXPECT_EQ(got, expect) << std::hex << "offset " << r.offset << " read " << std::dec << r.step;
    }
    EXPECT_EQ(KORVA_io_read_long(&mw_io, BASE + 0x22, 0), 0x040207FFu) << "the transfer is over";
}

// A driver that waits for the transfer to show and then to end returns, and its command
// reached the LMC1992 (setting 2 silences the YM-2149 side).
TEST_F(DmaTime, MicroWireWaitLoopReturns)
{
    ASSERT_EQ(KORVA_memput(LOAD, m68k_mw_wait_shift, m68k_mw_wait_shift_size), 0);
    reg68_t regs{};
    regs.a[7] = 0x7FFF0;
    regs.pc = LOAD;
    regs.sr = 0x2300;
    KORVA_set_registers(&regs);
    korva_now().cycle = 0;
    ASSERT_EQ(KORVA_run_frame(0), 0);
    buf.assign(1, 1000);
    mw_mix(buf.data(), mem.data(), 1);
    EXPECT_EQ(buf[0], 0u);
}

// A looping frame, however short against one output step, keeps the counter inside it,
// and every sample played comes from inside it.
TEST_F(DmaTime, CounterStaysInsideItsFrame)
{
    constexpr uint32_t START_AT = 0x2000;
    for (uint32_t length : {2u, 4u, 1000u}) {
        for (uint32_t out_rate : {44100u, 48000u, 22050u, 8000u}) {
            for (uint32_t mode = 0; mode < 4; mode++) {
                for (uint32_t mono : {MONO, 0u}) {
                    std::fill(mem.begin() + 0x1000, mem.begin() + 0x4000, uint8_t(100));
                    std::fill(mem.begin() + START_AT, mem.begin() + START_AT + length, uint8_t(10));
                    mw_reset();
                    mw_sampling_rate(out_rate);
                    play(START_AT, START_AT + length, mono | mode);
                    for (int block = 0; block < 8; block++) {
                        for (uint32_t f : mix(700)) {
                            ASSERT_EQ(left(f), 640) << length << " bytes, " << out_rate << " Hz, mode " << mode;
                            ASSERT_EQ(right(f), 640);
                        }
                        const uint32_t c = counter();
                        ASSERT_GE(c, START_AT);
                        ASSERT_LT(c, START_AT + length)
                            << length << " bytes, " << out_rate << " Hz, mode " << mode << (mono ? " mono" : " stereo");
                    }
                }
            }
        }
    }
}

// The DMA's highest rate, from the sound oscillator: 50,066.33 Hz.
constexpr double DMA_HZ = double(STE_SOUND_HZ) / STE_DMA_DIVIDER;

// Passes of 1000 output frames at 50000 Hz, 160.42 cycles each: frame k at frame_cycle(k).
constexpr uint32_t FRAMES = 1000, PASS = CPU_HZ / 50;
constexpr uint32_t frame_cycle(uint32_t k) { return uint32_t((uint64_t(k) * CPU_HZ + 49999) / 50000); }

// Start and end written while the frame plays take effect at its end; a control write
// with play already set does not restart the frame; one that sets play latches it.
TEST_F(DmaTime, DoubleBufferedFrameRegisters)
{
    mw_sampling_rate(50000);
    std::fill(mem.begin() + 0x1000, mem.begin() + 0x1100, uint8_t(1));
    std::fill(mem.begin() + 0x3000, mem.begin() + 0x3010, uint8_t(2));
    play(0x1000, 0x1100, MONO | 3);   // 256 bytes at 50066 Hz: 255.7 frames
    address(START, 0x3000, frame_cycle(50));
    address(END, 0x3010, frame_cycle(50));
    wr(CONTROL, 3, frame_cycle(100));   // rewritten with play set: goes on
    EXPECT_EQ(counter(frame_cycle(100)), 0x1000u + 100) << "not restarted";
    const auto &out = mix(int(FRAMES));
    for (int i = 0; i < 255; i++)
        ASSERT_EQ(sample_of(left(out[size_t(i)])), 1) << "frame " << i << " plays the old frame to its end";
    for (int i = 256; i < int(FRAMES); i++)
        ASSERT_EQ(sample_of(left(out[size_t(i)])), 2) << "frame " << i << " loops in the new frame";
    mw_io.adjust_cycle(PASS);

    wr(CONTROL, 0, 0);
    EXPECT_EQ(counter(0), 0x3000u) << "stopped: the counter rests at the start";
    address(START, 0x1000, 0);
    address(END, 0x1100, 0);
    wr(CONTROL, 1, frame_cycle(500));   // 0 to 1: starts at the new registers
    const auto &again = mix(int(FRAMES));
    EXPECT_EQ(again[499], 0u) << "silent before the start";
    EXPECT_EQ(sample_of(left(again[500])), 1);
    EXPECT_EQ(again[500 + 256], 0u) << "without the loop bit playback ends at the frame end";
    EXPECT_EQ(rd(CONTROL), 0u);
}

// The frame counter read back is the position at the read's cycle.
TEST_F(DmaTime, CounterReadAtItsCycle)
{
    mw_sampling_rate(50000);
    play(0x1000, 0x60000, MONO | 3, 1);
    for (uint32_t cycle : {0u, 1600u, 16000u, 80000u, 159999u}) {
        const double expect = 0x1000 + double(cycle) * DMA_HZ / CPU_HZ;
        EXPECT_NEAR(double(counter(cycle)), expect, 1.0) << "cycle " << cycle;
    }
    mix(int(FRAMES));
    mw_io.adjust_cycle(PASS);
    EXPECT_NEAR(double(counter(8000)), 0x1000 + (PASS + 8000.0) * DMA_HZ / CPU_HZ, 1.0) << "next pass";
}

// The four rates follow the 8,010,613 Hz sound oscillator, divided by 160, 320, 640 and
// 1280: after a second of the CPU's clock the counter has moved that many samples.
TEST_F(DmaTime, RatesFollowTheSoundOscillator)
{
    mw_sampling_rate(50000);
    for (uint32_t mode = 0; mode < 4; mode++) {
        mw_reset();
        play(0x1000, 0x70000, MONO | mode, 1);
        const double rate = double(STE_SOUND_HZ) / (STE_DMA_DIVIDER << (3 - mode));
        for (int pass = 0; pass < 50; pass++) {
            mix(int(FRAMES));
            mw_io.adjust_cycle(PASS);
        }
        EXPECT_NEAR(double(counter(0)) - 0x1000, 50.0 * PASS * rate / CPU_HZ, 1.0) << "mode " << mode;
    }
}

// Timer A in event count mode counts DMA frame ends and interrupts when its count runs
// out: with a 10-byte mono frame at 50,066.33 Hz, frame ends fall every 1602.1 cycles.
TEST_F(DmaTime, EventCountOfFrameEnds)
{
    mw_sampling_rate(50066);   // about one byte per output frame
    for (uint32_t count : {1u, 2u, 255u}) {
        mw_reset();
        mfp_reset();
        play(0x1000, 0x100A, MONO | 3);
        mfp_io.w_byte(0xFFFFFA1F, count, 0);   // TADR
        mfp_io.w_byte(0xFFFFFA07, 0x20, 0);    // IERA, IMRA: timer A
        mfp_io.w_byte(0xFFFFFA13, 0x20, 0);
        mfp_io.w_byte(0xFFFFFA19, 8, 0);   // TACR: event count
        uint32_t at = 0;
        for (uint32_t k = 1; k <= 3; k++) {
            const uint32_t expect = uint32_t(std::ceil(10.0 * count * k * CPU_HZ / DMA_HZ));
            const int32_t t = mfp_io.next_int(at);
            ASSERT_EQ(at + uint32_t(t), expect) << "count " << count << ", interrupt " << k;
            at = expect;
            if (count > 1) {
                EXPECT_EQ(mfp_io.interrupt(at - 1), nullptr) << "not before its frame end";
            }
            const int_request_t *req = mfp_io.interrupt(at);
            ASSERT_NE(req, nullptr) << "count " << count << ", interrupt " << k;
            EXPECT_EQ(req->vector, 0x134u);
            EXPECT_EQ(mfp_io.r_byte(0xFFFFFA1F, at), count) << "reloaded";
        }
    }
}

// GPIP bit 7 shows the DMA sound playing (XOR the monitor line, 1 at reset).
TEST_F(DmaTime, GpipBit7WhileDmaPlays)
{
    EXPECT_EQ(mfp_io.r_byte(0xFFFFFA01, 0) & 0x80, 0x80u);
    play(0x1000, 0x2000, MONO | 3, 1);
    EXPECT_EQ(mfp_io.r_byte(0xFFFFFA01, 0) & 0x80, 0u);
}

// The run loop delivers the frame-end interrupts at their positions: a handler counting
// them sees every frame end of the passes, 100.0 a pass for a 100-byte frame at 50,066 Hz.
TEST_F(DmaTime, FrameEndInterruptsEachPass)
{
    start_replay(m68k_dma_frame_count, m68k_dma_frame_count_size, 1);
    constexpr uint32_t PASS50 = PASS_CYCLES_50HZ;
    for (int pass = 1; pass <= 10; pass++) {
        ASSERT_EQ(KORVA_run_frame(PASS50), 0);
        mix(int(uint64_t(PASS50) * 44100 / CPU_HZ));
        const uint32_t calls = uint32_t(mem[0x6000]) << 8 | mem[0x6001];
        const double ends = double(pass) * PASS50 * DMA_HZ / CPU_HZ / 100;
        EXPECT_NEAR(double(calls), ends, 1.0) << "pass " << pass;
    }
}

// GPIP 7 hears the DMA's "active" line XOR the monitor bit, and interrupts (channel 15,
// vector base + 0x3C) on the edge AER bit 7 chooses, at the frame end's cycle: a one-shot
// frame's end lowers "active", a looping frame's end drops it for a moment (both edges),
// a start raises it. Disabled or masked, the edge is lost.
TEST_F(DmaTime, Gpip7InterruptsOnItsEdge)
{
    constexpr uint32_t GPIP = 0xFFFFFA01, AER = 0xFFFFFA03, IERA = 0xFFFFFA07, IMRA = 0xFFFFFA13;
    const uint32_t end_at = uint32_t(std::ceil(10.0 * CPU_HZ / DMA_HZ));   // 10 bytes in
    const struct {
        const char *what;
        uint32_t aer, monitor, ier, imr, control;
        int64_t due;   // cycle of the interrupt, -1 for none
    } cases[] = {
        {"one-shot end, rising edge", 0x80, 0x80, 0x80, 0x80, 1, end_at},
        {"one-shot end, falling edge: none", 0x00, 0x80, 0x80, 0x80, 1, -1},
        {"one-shot end, monitor bit 0, falling edge", 0x00, 0x00, 0x80, 0x80, 1, end_at},
        {"looping end, rising edge", 0x80, 0x80, 0x80, 0x80, 3, end_at},
        {"looping end, falling edge", 0x00, 0x80, 0x80, 0x80, 3, end_at},
        {"disabled", 0x80, 0x80, 0x00, 0x80, 1, -1},
        {"masked", 0x80, 0x80, 0x80, 0x00, 1, -1},
        {"the start, falling edge", 0x00, 0x80, 0x80, 0x80, 0, 100},
    };
    mw_sampling_rate(50066);
    for (const auto &c : cases) {
        mw_reset();
        mfp_reset();
        play(0x1000, 0x100A, MONO | 3, c.control);   // started before GPIP 7 is armed
        mfp_io.w_byte(GPIP, c.monitor, 0);
        mfp_io.w_byte(AER, c.aer, 0);
        mfp_io.w_byte(IERA, c.ier, 0);
        mfp_io.w_byte(IMRA, c.imr, 0);
        if (c.control == 0)
            wr(CONTROL, 1, 100);   // the start itself, at cycle 100, heard
        const int32_t t = mfp_io.next_int(0);
        if (c.due < 0) {
            EXPECT_EQ(t, int32_t(KORVA_NO_INT)) << c.what;
            EXPECT_EQ(mfp_io.interrupt(end_at), nullptr) << c.what;
            continue;
        }
        ASSERT_EQ(int64_t(t), c.due) << c.what;
        EXPECT_EQ(mfp_io.interrupt(uint32_t(c.due) - 1), nullptr) << c.what << ": not before its edge";
        const int_request_t *req = mfp_io.interrupt(uint32_t(c.due));
        ASSERT_NE(req, nullptr) << c.what;
        EXPECT_EQ(req->vector, 0x13Cu) << c.what;
        EXPECT_EQ(req->level, 6u) << c.what;
    }
}

// A driver that chains one-shot frames from GPIP 7's handler plays on: one interrupt per
// 100-byte frame (2 ms), each frame following the last, and the sound is the frames'.
TEST_F(DmaTime, Gpip7ChainsOneShotFrames)
{
    std::fill(mem.begin() + 0x7000, mem.begin() + 0x7064, uint8_t(20));
    std::fill(mem.begin() + 0x7100, mem.begin() + 0x7164, uint8_t(40));
    start_replay(m68k_dma_gpip7_chain, m68k_dma_gpip7_chain_size, 0);
    std::vector<int8_t> heard;
    for (int pass = 1; pass <= 10; pass++) {
        ASSERT_EQ(KORVA_run_frame(PASS_CYCLES_50HZ), 0);
        for (uint32_t f : mix(int(uint64_t(PASS_CYCLES_50HZ) * 44100 / CPU_HZ)))
            heard.push_back(sample_of(left(f)));
        const uint32_t calls = uint32_t(mem[0x6000]) << 8 | mem[0x6001];
        const double frames = double(pass) * PASS_CYCLES_50HZ * DMA_HZ / CPU_HZ / 100;
        EXPECT_NEAR(double(calls), frames, 1.0) << "pass " << pass;
    }
    const auto twenties = std::count(heard.begin(), heard.end(), 20),
               forties = std::count(heard.begin(), heard.end(), 40);
    EXPECT_GT(twenties, int64_t(heard.size()) * 4 / 10) << "the first frame and every other";
    EXPECT_GT(forties, int64_t(heard.size()) * 4 / 10) << "the second frame and every other";
}

// Goertzel power of one frequency against the whole signal's power, 0 to 1.
double tone_share(const std::vector<int16_t> &s, double freq, double rate)
{
    const double w = 2 * M_PI * freq / rate;
    double s1 = 0, s2 = 0, total = 0;
    for (int16_t v : s) {
        const double s0 = v + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += double(v) * v;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return total > 0 ? 2 * power / (double(s.size()) * total) : 0;
}

// A timer handler that writes each sample into a 2-byte frame is heard at its own rate:
// the square wave it writes at 3990 Hz, not the pass's 200 Hz steps.
TEST_F(DmaTime, HandlerSamplesHeardAtTheirTime)
{
    constexpr uint32_t PASS200 = CPU_HZ / 200, OUT = 50000, PASS_FRAMES = 250;
    mw_sampling_rate(OUT);
    start_replay(m68k_dma_timer_square, m68k_dma_timer_square_size, 77);
    std::vector<int16_t> heard;
    for (int pass = 0; pass < 20; pass++) {
        ASSERT_EQ(KORVA_run_frame(PASS200), 0);
        for (uint32_t f : mix(int(PASS_FRAMES)))
            heard.push_back(left(f));
    }
    const double tone = 2457600.0 / 4 / 77 / 2;
    EXPECT_GT(tone_share(heard, tone, OUT), 0.6) << "the square's fundamental carries the sound";
    EXPECT_LT(tone_share(heard, 200, OUT), 0.05) << "no pass-rate steps";
}

// A run longer than any pass (a long init routine on the timed machine) plays on without
// leaving the DMA's frame buffer: the chip's other settings are untouched after it, whether
// the frames come in long steady stretches or from a frame that loops within each of them.
TEST_F(DmaTime, ARunLongerThanAnyPassStaysInItsBuffer)
{
    const struct {
        const char *what;
        uint32_t start, end;
    } frames[] = {{"a long frame", 0x10000, 0x70000}, {"a frame of two bytes", 0x10000, 0x10002}};
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        SetUp();
        play(f.start, f.end, MONO);
        // Three buffers' worth of output frames in one run, read back at its end.
        const uint32_t cycle = uint32_t(3ull * MIX_BUFFER_FRAMES * CPU_HZ / 44100);
        counter(cycle);
        EXPECT_EQ(mw_sampling_rate(0), 44100u);
        KORVA_ioplug_unplug_all();
    }
}

// A short looping frame (a few bytes, passed within every output frame or two) made in
// runs while the MFP does not listen, and frame by frame, each frame end worked out, while
// timer A counts them: the same sound, brought up to a timer's interrupts or to the pass's
// end, also after a start register moved above the position mid-pass.
TEST_F(DmaTime, ShortLoopsInRunsAsFrameByFrame)
{
    for (uint32_t i = 0; i < 64; i++)
        mem[0x2000 + i] = uint8_t(3 * i + 1);
    auto render = [&](uint32_t start, uint32_t length, uint32_t mode, uint32_t rate, bool counted) {
        mw_reset();
        mfp_reset();
        mw_sampling_rate(rate);
        if (counted)
            mfp_io.w_byte(0xFFFFFA19, 8, 0);   // TACR: event count, no interrupt
        play(start, start + length, mode);
        std::vector<uint32_t> out;
        for (int pass = 0; pass < 3; pass++) {
            if (pass == 1 && length > 2)
                address(START, start + 2, 7000);   // the next reload starts two bytes on
            for (uint32_t c = 397; c < PASS; c += 397 * (pass + 1))
                mw_dma_sync(c);   // as at a timer's interrupts: a few frames each, ending inside one
            mw_dma_sync(PASS - 3);
            const auto &m = mix(int(uint64_t(PASS) * rate / CPU_HZ));
            out.insert(out.end(), m.begin(), m.end());
            mw_io.adjust_cycle(PASS);
        }
        return out;
    };
    for (uint32_t length : {1u, 2u, 3u, 5u, 8u}) {
        for (uint32_t start : {0x2000u, 0x2001u}) {
            for (uint32_t mode : {MONO | 3, MONO | 0, 3u, 1u}) {
                for (uint32_t rate : {44100u, 50000u, 6000u}) {
                    SCOPED_TRACE(testing::Message() << length << " bytes at " << std::hex << start << " mode " << mode
                                                    << std::dec << ", " << rate << " Hz");
                    const auto runs = render(start, length, mode, rate, false);
                    const auto one_by_one = render(start, length, mode, rate, true);
                    ASSERT_EQ(runs, one_by_one);
                }
            }
        }
    }
}

}   // namespace
