// Paula: control registers, voice starts and restarts, the beam counter, block rendering.
//
// Most cases run at 357961 Hz, where the chip clock (3579610 Hz) makes period 10 advance
// exactly one sample byte per frame and period 20 half a byte, so frames can be predicted
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <vector>

#include "chips/mixer.h"
#include "chips/paula.h"
#include "cpu/machine.h"

using namespace vexa;

namespace {

// The one output rate in 6000..50000 Hz that divides the chip clock (3,579,610 Hz) exactly:
// period 311 moves a voice one byte per frame, period 1 (and 0) 311 bytes.
constexpr uint32_t EXACT_RATE = 11510;
constexpr uint32_t ONE_BYTE = 311;
constexpr uint32_t HALF_BYTE = 2 * ONE_BYTE;
constexpr uint32_t MEM_SIZE = MEM68_SIZE;

constexpr uint32_t DMACON = 0x96, INTENA = 0x9A, INTREQ = 0x9C, ADKCON = 0x9E;

class Paula : public testing::Test {
protected:
    std::vector<uint8_t> mem = std::vector<uint8_t>(MEM_SIZE + MEM68_GUARD);
    std::vector<uint32_t> out = std::vector<uint32_t>(MIX_BUFFER_FRAMES);

    void SetUp() override
    {
        paula_reset();
        paula_sampling_rate(EXACT_RATE);
    }
    void TearDown() override { paula_sampling_rate(44100); }

    static void w(uint32_t off, uint32_t v) { paula_io.w_word(0xDFF000 + off, v, 0); }
    static uint32_t rw(uint32_t off) { return paula_io.r_word(0xDFF000 + off, 0); }
    static uint32_t rb(uint32_t off) { return paula_io.r_byte(0xDFF000 + off, 0); }

    static void voice(int k, uint32_t lc, uint32_t len, uint32_t per, uint32_t vol = 64)
    {
        const uint32_t b = 0xA0 + 16 * k;
        KORVA_io_write_long(&paula_io, 0xDFF000 + b, lc, 0);
        w(b + 4, len);
        w(b + 6, per);
        w(b + 8, vol);
    }
    static void location(int k, uint32_t lc, uint32_t len)
    {
        KORVA_io_write_long(&paula_io, 0xDFF000 + 0xA0 + 16 * k, lc, 0);
        w(0xA0 + 16 * k + 4, len);
    }
    void put(uint32_t addr, std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            mem[addr++] = static_cast<uint8_t>(b);
    }
    void fill(uint32_t addr, uint32_t n, int b) { std::fill_n(mem.begin() + addr, n, uint8_t(b)); }
    void mix(int n) { paula_mix(out.data(), mem.data(), n); }
    int16_t left(int n) const { return static_cast<int16_t>(out[n] & 0xFFFF); }
    int16_t right(int n) const { return static_cast<int16_t>(out[n] >> 16); }
    // Left samples of the first n frames, scaled back to sample bytes (full volume is x128).
    std::vector<int> left_bytes(int n) const
    {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            v.push_back(left(i) / 128);
        return v;
    }
};

using Bytes = std::vector<int>;

}   // namespace

TEST_F(Paula, ControlRegistersFollowTheSetClearRule)
{
    struct Reg {
        uint32_t write_at, read_at, reset;
    } regs[] = {
        {DMACON, 0x02, 0x0200},
        {ADKCON, 0x10, 0x0000},
        {INTENA, 0x1C, 0x4000},
        {INTREQ, 0x1E, 0x0000},
    };
    struct Step {
        uint32_t value;
        uint32_t (*next)(uint32_t before);
    } steps[] = {
        {0x8123, [](uint32_t r) { return r | 0x0123; }}, {0x0101, [](uint32_t r) { return r & ~0x0101u; }},
        {0x8400, [](uint32_t r) { return r | 0x0400; }}, {0xFFFF, [](uint32_t) { return 0x7FFFu; }},
        {0x7FFF, [](uint32_t) { return 0u; }},
    };
    for (const Reg &r : regs) {
        SCOPED_TRACE(testing::Message() << "register at 0x" << std::hex << r.write_at);
        paula_reset();
        EXPECT_EQ(rw(r.read_at), r.reset);
        uint32_t want = r.reset;
        for (const Step &s : steps) {
            w(r.write_at, s.value);
            want = s.next(want);
            EXPECT_EQ(rw(r.read_at), want) << "after writing " << std::hex << s.value;
            EXPECT_EQ(rb(r.read_at), (want >> 8) & 0x7F);
            EXPECT_EQ(rb(r.read_at + 1), want & 0xFF);
        }
        w(r.write_at, 0xFFFF);
        paula_io.w_byte(0xDFF000 + r.write_at, 0x00, 0);   // a byte write changes only the image
        EXPECT_EQ(rw(r.read_at), 0x7FFFu);
        EXPECT_EQ(rb(r.write_at), 0x00u);
    }
}

TEST_F(Paula, LongAccessesAreTwoWordAccesses)
{
    KORVA_io_write_long(&paula_io, 0xDFF000 + INTENA, 0xC0808085, 0);   // INTENA set 0x4080, INTREQ set 0x0085
    EXPECT_EQ(KORVA_io_read_long(&paula_io, 0xDFF01C, 0), 0x40800085u);
    EXPECT_EQ(paula_io.r_word(0xDFF0FF, 0), 0x0000u);   // the low byte wraps within the page
}

TEST_F(Paula, ByteWriteToDmaconStartsNothing)
{
    fill(0x1000, 16, 50);
    voice(0, 0x1000, 8, ONE_BYTE);
    paula_io.w_byte(0xDFF096, 0x81, 0);
    mix(4);
    EXPECT_EQ(left_bytes(4), Bytes({0, 0, 0, 0}));
    EXPECT_EQ(rw(0x02), 0x0200u);
}

TEST_F(Paula, DmaconStartsAVoiceOnlyWhenItBecomesActive)
{
    put(0x1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    voice(0, 0x1000, 5, ONE_BYTE);
    w(DMACON, 0x8001);
    mix(3);
    EXPECT_EQ(left_bytes(3), Bytes({1, 2, 3}));
    w(DMACON, 0x8001);   // already playing: not restarted
    mix(2);
    EXPECT_EQ(left_bytes(2), Bytes({4, 5}));
    w(DMACON, 0x0200);   // master off: silent, voice bit kept
    mix(2);
    EXPECT_EQ(left_bytes(2), Bytes({0, 0}));
    w(DMACON, 0x8200);   // master on again: the voice starts afresh
    mix(2);
    EXPECT_EQ(left_bytes(2), Bytes({1, 2}));
}

TEST_F(Paula, IntreqSetRestartsUnlessTheAudioInterruptIsEnabledAndNotPending)
{
    struct Case {
        const char *name;
        uint32_t intena_clear, intena_set;
        bool pending;
        bool restarts;
    } cases[] = {
        {"no audio interrupt enabled", 0, 0, false, true},
        {"enabled, not pending", 0, 0x8080, false, false},
        {"enabled and pending", 0, 0x8080, true, true},
        {"master enable off", 0x4000, 0x8080, false, true},
        {"only another voice's interrupt enabled", 0, 0x8100, false, true},
    };
    fill(0x1000, 64, 10);
    fill(0x2000, 64, 20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        paula_reset();
        w(INTENA, c.intena_clear);
        w(INTENA, c.intena_set);
        voice(0, 0x1000, 32, ONE_BYTE);
        w(DMACON, 0x8001);
        if (c.pending)
            w(INTREQ, 0x8080);
        mix(2);
        location(0, 0x2000, 32);
        w(INTREQ, 0x8080);
        mix(1);
        EXPECT_EQ(left_bytes(1), Bytes({c.restarts ? 20 : 10}));
        EXPECT_EQ(rw(0x1E) & 0x0080, 0x0080u);
    }
}

TEST_F(Paula, OneShotSampleThenLoopWindowWrittenAfterTheStart)
{
    put(0x1000, {1, 2, 3, 4});
    put(0x2000, {50, 60});
    const Bytes want = {1, 2, 3, 4, 50, 60, 50, 60, 50, 60};
    // The same stream whatever the block boundaries, also when a block ends on the reload.
    for (std::vector<int> blocks : {std::vector<int>{10}, {4, 6}, {3, 7}, {1, 1, 5, 3}}) {
        paula_reset();
        voice(0, 0x1000, 2, ONE_BYTE);
        w(DMACON, 0x8001);
        location(0, 0x2000, 1);
        Bytes got;
        for (int n : blocks) {
            mix(n);
            for (int b : left_bytes(n))
                got.push_back(b);
        }
        EXPECT_EQ(got, want) << "first block " << blocks[0];
    }
}

TEST_F(Paula, ZeroLengthPlays65536Words)
{
    fill(0x10000, 0x20000, 1);
    fill(0x30000, 16, 99);
    fill(0x40000, 16, 50);
    voice(0, 0x10000, 0, 1);   // period 1: 311 bytes per frame
    w(DMACON, 0x8001);
    location(0, 0x40000, 1);
    int first_loop_frame = -1;
    for (int block = 0; block < 2 && first_loop_frame < 0; ++block) {
        mix(300);
        for (int i = 0; i < 300 && first_loop_frame < 0; ++i)
            if (left(i) != 128)
                first_loop_frame = block * 300 + i;
    }
    EXPECT_EQ(first_loop_frame, 422);   // the first frame at or past byte 131072
    EXPECT_EQ(left(first_loop_frame - 300), 50 * 128);
}

TEST_F(Paula, PeriodSetsTheStepAndZeroActsAsOne)
{
    for (uint32_t i = 0; i < 2048; ++i)
        mem[0x1000 + i] = static_cast<uint8_t>(i % 100);
    struct Case {
        uint32_t per;
        int bytes_per_frame;
    } cases[] = {{0, 311}, {1, 311}, {ONE_BYTE, 1}};
    for (const Case &c : cases) {
        paula_reset();
        voice(0, 0x1000, 1024, c.per);
        w(DMACON, 0x8001);
        mix(5);
        Bytes want;
        for (int k = 0; k < 5; ++k)
            want.push_back(k * c.bytes_per_frame % 100);
        EXPECT_EQ(left_bytes(5), want) << "period " << c.per;
    }
}

TEST_F(Paula, VolumeUsesSevenBitsAndActsAs64From64To127)
{
    put(0x1000, {127, -128});
    struct Case {
        uint32_t vol;
        int32_t mult;
    } cases[] = {
        {0, 0},      {1, 1772},     {16, 19739}, {33, 36693},  {51, 53656},   {63, 64883},
        {64, 65536}, {0x7F, 65536}, {0x80, 0},   {0x81, 1772}, {0xC0, 65536}, {0x3F40, 65536},
    };
    for (const Case &c : cases) {
        paula_reset();
        voice(0, 0x1000, 1, ONE_BYTE, c.vol);
        w(DMACON, 0x8001);
        mix(2);
        EXPECT_EQ(left(0), (127 * c.mult) >> 9) << "volume 0x" << std::hex << c.vol;
        EXPECT_EQ(left(1), (-128 * c.mult) >> 9) << "volume 0x" << std::hex << c.vol;
    }
}

TEST_F(Paula, WindowReachingTheTopOfMemoryStaysSilent)
{
    fill(0x40000, MEM_SIZE - 0x40000, 100);
    struct Case {
        uint32_t lc, len;
        bool silent;
    } cases[] = {
        {0x7FFF0, 8, true},                            // ends exactly at the top
        {0x7FFF0, 7, false}, {0xFFF7FFF1, 7, false},   // only bits 1-18 of the location count
        {0x60000, 0, true},                            // 65536 words end exactly at the top
        {0x40000, 0, false}, {0x7FFFE, 0, true},
    };
    for (const Case &c : cases) {
        paula_reset();
        voice(0, c.lc, c.len, ONE_BYTE);
        w(DMACON, 0x8001);
        mix(3);
        EXPECT_EQ(left_bytes(3), c.silent ? Bytes({0, 0, 0}) : Bytes({100, 100, 100}))
            << std::hex << c.lc << " len " << c.len;
    }
    // A voice started on such a window stays silent when the registers are moved back.
    paula_reset();
    voice(0, 0x7FFF0, 8, ONE_BYTE);
    w(DMACON, 0x8001);
    location(0, 0x40000, 8);
    mix(3);
    EXPECT_EQ(left_bytes(3), Bytes({0, 0, 0}));
    // Registers moved past the top while the voice plays a good window: silent too.
    paula_reset();
    voice(0, 0x40000, 8, ONE_BYTE);
    w(DMACON, 0x8001);
    location(0, 0x7FFF0, 8);
    mix(3);
    EXPECT_EQ(left_bytes(3), Bytes({0, 0, 0}));
}

TEST_F(Paula, InterpolatesLinearlyAndTowardTheLoopPoint)
{
    put(0x1000, {0, 64, -64, -63, 100});   // 100 lies past the window
    voice(0, 0x1000, 2, HALF_BYTE);
    w(DMACON, 0x8001);
    mix(10);
    // Midpoints are floored; after the last byte comes the loop start (the same window).
    const int want[] = {0, 32 * 128, 64 * 128, 0, -64 * 128, -64 * 128, -63 * 128, -32 * 128, 0, 32 * 128};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(left(i), want[i]) << "frame " << i;
}

TEST_F(Paula, VoicesZeroAndThreePlayLeftOneAndTwoRight)
{
    struct Case {
        unsigned voices;
        int sample;
        int16_t want_l, want_r;
    } cases[] = {
        {0x1, 127, 16256, 0},     {0x2, 127, 0, 16256},   {0x4, 127, 0, 16256},   {0x8, 127, 16256, 0},
        {0x3, 127, 16256, 16256}, {0x9, -128, -32768, 0}, {0x6, -128, 0, -32768}, {0xF, -128, -32768, -32768},
    };
    for (const Case &c : cases) {
        paula_reset();
        fill(0x1000, 8, c.sample);
        for (int k = 0; k < 4; ++k)
            voice(k, 0x1000, 4, ONE_BYTE);
        w(DMACON, 0x8000 | c.voices);
        std::fill(out.begin(), out.end(), 0x5A5A5A5Au);
        mix(4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(left(i), c.want_l) << "voices 0x" << std::hex << c.voices;
            EXPECT_EQ(right(i), c.want_r) << "voices 0x" << std::hex << c.voices;
        }
        EXPECT_EQ(out[4], 0x5A5A5A5Au);   // nothing past the block
    }
}

TEST_F(Paula, SilentUnlessMasterAndVoiceBitsAreSet)
{
    fill(0x1000, 8, 40);
    for (uint32_t dmacon : {0x0000u, 0x0001u, 0x0200u}) {
        paula_reset();
        voice(0, 0x1000, 4, ONE_BYTE);
        w(DMACON, 0x7FFF);
        w(DMACON, 0x8000 | dmacon);
        std::fill(out.begin(), out.end(), 0xDEADBEEFu);
        mix(3);
        EXPECT_EQ(out[0] | out[1] | out[2], 0u) << std::hex << dmacon;
    }
}

TEST_F(Paula, AudDatHoldsTheLastFetchedByte)
{
    put(0x1000, {11, 12, 13, 14, 15, 16});
    put(0x2000, {-21, -22, -23, -24});
    voice(0, 0x1000, 3, ONE_BYTE);
    voice(3, 0x2000, 2, ONE_BYTE);
    voice(1, 0x3000, 2, ONE_BYTE);
    paula_io.w_word(0xDFF0BA, 0x7777, 0);   // voice 1's AUDxDAT; voice 1 stays off
    w(DMACON, 0x8009);
    mix(3);
    EXPECT_EQ(rb(0xAA), 13u);
    EXPECT_EQ(rb(0xDA), uint8_t(-23));
    EXPECT_EQ(rw(0xBA), 0x7777u);
}

TEST_F(Paula, BeamCounterCountsByteReadsUntilTheNextBlock)
{
    EXPECT_EQ(rb(0x06), 0u);
    EXPECT_EQ(rb(0x06), 1u);
    EXPECT_EQ(rb(0x06), 2u);
    EXPECT_EQ(rw(0x06), 0x0300u);   // a word read shows the counter without counting
    EXPECT_EQ(rb(0x06), 3u);
    mix(1);
    EXPECT_EQ(rb(0x06), 0u);
}

TEST_F(Paula, StepAt44100Hz)
{
    EXPECT_EQ(paula_sampling_rate(44100), 44100u);
    EXPECT_EQ(paula_sampling_rate(0), 44100u);
    for (uint32_t i = 0; i < 0x20000; ++i)
        mem[i] = static_cast<uint8_t>(i);
    // After 8192 frames a voice has moved exactly `step` bytes (modulo its window), so the
    // byte fetched by frame 8192 names the step: 664947 for period 1 (step_base), 1553 for 428.
    struct Case {
        uint32_t per, bytes;
    } cases[] = {{428, 1553}, {1, 664947 % 0x20000}};
    for (const Case &c : cases) {
        paula_reset();
        voice(0, 0, 0, c.per);
        w(DMACON, 0x8001);
        mix(8193);
        EXPECT_EQ(rb(0xAA), c.bytes & 0xFF) << "period " << c.per;
    }
}

TEST_F(Paula, LargeStepNearTheTopOfMemoryStaysInItsWindow)
{
    paula_sampling_rate(44100);
    fill(0, MEM_SIZE, 99);
    fill(0x7E000, 0x1FFC, 10);
    voice(0, 0x7E000, 0xFFE, 1);   // window ends 4 bytes below the top; ~81 bytes per frame
    w(DMACON, 0x8001);
    for (int block = 0; block < 3; ++block) {
        mix(1000);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(left(i), 10 * 128) << "block " << block << " frame " << i;
    }
}

// Voice 0 at full volume against a model that takes every frame on its own (reload at the
// window's end, the next sample from the loop point past it): short and long windows,
// slow and fast periods, blocks of every size, and a loop window moved while playing.
TEST_F(Paula, BlocksRenderAsFrameByFrame)
{
    struct model_t {
        uint64_t pos;
        uint32_t end;
    };
    constexpr int FRAC = 13;
    std::mt19937 rng(11);
    for (uint32_t a = 0x2000; a < 0x2000 + 0x4000; ++a)
        mem[a] = uint8_t(rng());
    const uint32_t rates[] = {44100, EXACT_RATE, 6000, 50000};
    const uint32_t periods[] = {1, 2, 3, 37, 124, ONE_BYTE, 428, 1000, 65535};
    const uint32_t lens[] = {1, 2, 3, 5, 64, 300};
    for (uint32_t rate : rates)
        for (uint32_t per : periods)
            for (uint32_t len : lens) {
                paula_reset();
                paula_sampling_rate(rate);
                const uint64_t step = ((3579610ull << FRAC) / rate) / per;
                uint32_t lc = 0x2000 + (rng() % 0x100) * 2;
                voice(0, lc, len, per);
                w(DMACON, 0x8001);
                model_t m = {uint64_t(lc) << FRAC, (lc + 2 * len) << FRAC};
                for (int block = 0; block < 12; ++block) {
                    if (block == 5) {   // a new loop window, taken at the next reload
                        lc = 0x2000 + (rng() % 0x1000) * 2;
                        len = 1 + rng() % 9;
                        location(0, lc, len);
                    }
                    const uint32_t start = lc << FRAC, end = (lc + 2 * len) << FRAC;
                    const int n = block % 3 ? int(1 + rng() % 40) : int(1 + rng() % MIX_BUFFER_FRAMES);
                    mix(n);
                    for (int i = 0; i < n; ++i) {
                        if (m.pos >= m.end) {
                            m.pos = start + (m.pos - m.end) % (end - start);
                            m.end = end;
                        }
                        const uint32_t f = uint32_t(m.pos) & ((1u << FRAC) - 1), at = uint32_t(m.pos >> FRAC);
                        uint32_t next = at + 1;
                        if ((next << FRAC) >= m.end)
                            next = start >> FRAC;
                        const int32_t s0 = int8_t(mem[at]), s1 = int8_t(mem[next]);
                        const int32_t s = (s0 * int32_t((1u << FRAC) - f) + s1 * int32_t(f)) >> FRAC;
                        ASSERT_EQ(left(i), s * 128) << rate << " " << per << " " << len << " " << block << " " << i;
                        m.pos += step;
                    }
                    if (m.pos >= m.end) {
                        m.pos = start + (m.pos - m.end) % (end - start);
                        m.end = end;
                    }
                    m.pos = uint32_t(m.pos);
                }
            }
}

TEST(PaulaBus, CustomChipPageReachesThePlugIn)
{
    std::vector<uint8_t> ram(MEM68_SIZE + MEM68_GUARD);
    ASSERT_EQ(KORVA_init(ram.data(), MEM68_SIZE), 0);
    KORVA_ioplug(&paula_io);
    KORVA_reset();
    bus_write_long(0xDFF0A0, 0x00001000);   // AUD0LC
    bus_write_word(0xDFF0A4, 4);            // AUD0LEN
    bus_write_word(0xDFF0A6, 428);          // AUD0PER
    bus_write_word(0xDFF0A8, 64);           // AUD0VOL
    bus_write_word(0xDFF096, 0x8001);
    EXPECT_EQ(bus_read_word(0xDFF002), 0x0201u);
    EXPECT_EQ(bus_read_word(0xFFDFF002), 0x0201u);
    bus_write_byte(0x1000, 100);
    uint32_t frame = 0;
    paula_mix(&frame, korva_now().mem, 1);
    EXPECT_EQ(frame, 100u * 128);
    KORVA_reset();   // resets the attached chip
    EXPECT_EQ(bus_read_word(0xDFF002), 0x0200u);
    KORVA_ioplug_unplug_all();
    KORVA_shutdown();
}
