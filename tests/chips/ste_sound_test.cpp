// STE DMA sound and MicroWire/LMC1992 mixer, driven through the plug-in's slots and mw_mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "chips/internal/chip_set.h"
#include "chips/microwire.h"

using namespace vexa;

namespace {

constexpr uint32_t BASE = 0xFFFF8900;
constexpr uint32_t CONTROL = 0x01, START = 0x03, COUNTER = 0x09, END = 0x0F, MODE = 0x21;
constexpr uint32_t MONO = 0x80;

struct Ste : testing::Test {
    std::vector<uint8_t> mem = std::vector<uint8_t>(0x80003);
    std::vector<uint32_t> buf;

    void SetUp() override
    {
        ASSERT_EQ(KORVA_init(mem.data(), 0x80000), 0);   // DMA addresses wrap with its mask
        mw_init();
        mw_sampling_rate(44100);
    }
    static uint32_t rd(uint32_t o) { return mw_io.r_byte(BASE + o, 0); }
    static void wr(uint32_t o, uint32_t v) { mw_io.w_byte(BASE + o, v, 0); }
    static void address(uint32_t o, uint32_t a)
    {
        wr(o, a >> 16);
        wr(o + 2, a >> 8);
        wr(o + 4, a);
    }
    static uint32_t counter() { return rd(COUNTER) << 16 | rd(COUNTER + 2) << 8 | rd(COUNTER + 4); }
    static void play(uint32_t start, uint32_t end, uint32_t mode, uint32_t control = 1)
    {
        address(START, start);
        address(END, end);
        wr(MODE, mode);
        wr(CONTROL, control);
    }
    static void microwire(uint32_t data, uint32_t mask)
    {
        mw_io.w_word(BASE + 0x24, mask, 0);
        mw_io.w_word(BASE + 0x22, data, 0);
    }
    // Mixes `count` frames over mono values y; returns the buffer.
    const std::vector<uint32_t> &mix(int count, int32_t y = 0)
    {
        buf.assign(count, uint32_t(y));
        mw_mix(buf.data(), mem.data(), count);
        return buf;
    }
    static int16_t left(uint32_t f) { return int16_t(f & 0xFFFF); }
    static int16_t right(uint32_t f) { return int16_t(f >> 16); }
};

TEST_F(Ste, ControlWriteLatchesTheFrame)
{
    address(START, 0x010000);
    address(END, 0x010100);
    mw_io.w_word(BASE, 0x0001, 0);
    EXPECT_EQ(rd(COUNTER), 0x01u);
    EXPECT_EQ(rd(COUNTER + 2), 0x00u);
    EXPECT_EQ(rd(COUNTER + 4), 0x00u);
    address(START, 0x020000);   // not latched until the next control write
    wr(COUNTER + 2, 0x55);      // read-only
    EXPECT_EQ(counter(), 0x010000u);
    wr(CONTROL, 0xFE);   // stop: stores 2, latches afresh
    EXPECT_EQ(rd(CONTROL), 2u);
    EXPECT_EQ(counter(), 0x020000u);
    EXPECT_EQ(KORVA_io_read_long(&mw_io, BASE + 0x08, 0), 0x00020000u);
}

TEST_F(Ste, RegisterImage)
{
    struct {
        uint32_t offset, written, read;
    } cases[] = {
        {0x00, 0x12, 0x00}, {0x20, 0x12, 0x00},   // even bytes below the MicroWire: none
        {0x21, 0x83, 0x83}, {0x11, 0x34, 0x34},   // mode, end address
        {0x27, 0x56, 0x56}, {0x3E, 0x78, 0x78},   // above the MicroWire: storage
        {0x64, 0x9A, 0x9A},                       // the 64 bytes repeat in the page
    };
    for (auto c : cases) {
        wr(c.offset, c.written);
        EXPECT_EQ(rd(c.offset), c.read) << std::hex << c.offset;
    }
    wr(0x30, 0x42);
    mw_reset();
    EXPECT_EQ(rd(MODE), 0u);
    EXPECT_EQ(rd(0x30), 0x42u) << "bytes above the mask survive a reset";
}

TEST_F(Ste, StepPerOutputFrame)
{
    struct {
        uint32_t mode, rate, bytes_per_256_frames;
    } cases[] = {
        {MONO | 3, 50066, 256},                          // one byte per frame
        {0, 44100, 72},                                  // stereo 6258 Hz: (6258 x 512) / 44100
        {MONO | 0, 44100, 36},  {MONO | 1, 44100, 72},   // 12516 Hz
        {3, 44100, 581},                                 // stereo 50066 Hz: (50066 x 512) / 44100
    };
    for (auto c : cases) {
        mw_reset();
        mw_sampling_rate(c.rate);
        play(0x1000, 0x70000, c.mode);
        mix(256);
        EXPECT_EQ(counter(), 0x1000u + c.bytes_per_256_frames) << "mode " << c.mode;
    }
}

// Over a second of output the DMA moves through exactly its rate's worth of bytes (one per
// sample in mono, two in stereo), whatever the output rate: samples play at their pitch.
TEST_F(Ste, PitchAtAllFourRates)
{
    const double base = 50066;
    for (uint32_t out_rate : {44100u, 48000u, 22050u}) {
        for (uint32_t mode = 0; mode < 4; mode++) {
            for (uint32_t mono : {MONO, 0u}) {
                mw_reset();
                mw_sampling_rate(out_rate);
                play(0x1000, 0x70000, mono | mode);
                for (int left = int(out_rate); left > 0; left -= 5000)
                    mix(left < 5000 ? left : 5000);
                const double bytes = base / (1 << (3 - mode)) * (mono ? 1 : 2);
                EXPECT_NEAR(double(counter() - 0x1000), bytes, std::max(2.0, bytes * 1e-4))
                    << out_rate << " Hz, mode " << mode << (mono ? " mono" : " stereo");
            }
        }
    }
}

TEST_F(Ste, SamplesThroughTheInputMixer)
{
    const int8_t samples[] = {64, -128, 1, 127};
    for (int i = 0; i < 4; i++)
        mem[0x2000 + i] = uint8_t(samples[i]);
    mw_sampling_rate(50066);
    play(0x2000, 0x2004, MONO | 3, 3);
    auto &mono = mix(4, 1000);
    const int16_t expect_mono[] = {4096 + 750, -8192 + 750, 64 + 750, 8128 + 750};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(left(mono[i]), expect_mono[i]) << i;
        EXPECT_EQ(right(mono[i]), expect_mono[i]) << i;
    }
    play(0x2000, 0x2004, 3, 3);
    auto &stereo = mix(2, -1000);   // one byte pair per frame
    EXPECT_EQ(left(stereo[0]), 4096 - 750);
    EXPECT_EQ(right(stereo[0]), -8192 - 750);
    EXPECT_EQ(left(stereo[1]), 64 - 750);
    EXPECT_EQ(right(stereo[1]), 8128 - 750);
}

TEST_F(Ste, FrameEndWithAndWithoutLoop)
{
    for (int i = 0; i < 256; i++)
        mem[0x3000 + i] = 2;
    mem[0x3000] = 1;
    mw_sampling_rate(50066);
    play(0x3000, 0x3100, MONO | 3, 1);
    auto &once = mix(300, 1000);
    EXPECT_EQ(left(once[0]), 64 + 750);
    EXPECT_EQ(left(once[255]), 128 + 750);
    EXPECT_EQ(left(once[256]), 750) << "the rest of the block is YM only";
    EXPECT_EQ(once[299], 750u * 0x10001);
    EXPECT_EQ(rd(CONTROL), 0u);
    EXPECT_EQ(counter(), 0x3000u);

    play(0x3000, 0x3100, MONO | 3, 3);
    auto &looped = mix(300, 1000);
    EXPECT_EQ(left(looped[256]), 64 + 750) << "wraps to the frame start";
    EXPECT_EQ(left(looped[257]), 128 + 750);
    EXPECT_EQ(rd(CONTROL), 3u);
    EXPECT_EQ(counter(), 0x3000u + 300 - 256) << "kept for the next pass";

    wr(CONTROL, 0);                      // a rewrite with play set would not restart
    play(0x3000, 0x3000, MONO | 3, 1);   // empty frame: ends at once
    EXPECT_EQ(mix(2, 1000)[0], 750u * 0x10001);
    EXPECT_EQ(rd(CONTROL), 0u);
}

TEST_F(Ste, YmOnlyWhenNotPlaying)
{
    struct {
        int32_t y, out;
    } cases[] = {{1000, 750}, {-1000, -750}, {0, 0}, {1, 0}, {-1, -1}};
    for (auto c : cases) {
        uint32_t f = mix(1, c.y)[0];
        EXPECT_EQ(left(f), c.out) << c.y;
        EXPECT_EQ(right(f), c.out) << c.y;
    }
    mix(0, 1000);   // nothing to do
}

TEST_F(Ste, MicroWireCommands)
{
    mem[0x4000] = 64;
    mw_sampling_rate(50066);
    // DMA sample 64 and y 1000: the result tells the input mixer setting.
    constexpr int16_t SET0 = 1008, SET1 = 4846, SET2 = 16384;
    struct {
        uint32_t data, mask;
        int16_t out;
    } cases[] = {
        {0x0402, 0x07FF, SET2}, {0x0400, 0x07FF, SET0},
        {0x0401, 0x07FF, SET1}, {0x0403, 0x07FF, SET1},   // setting 3: no change
        {0x0602, 0x07FF, SET1},                           // device 11: not the LMC1992
        {0x0402, 0x0000, SET1},                           // no mask: no transfer
        {0x0402, 0x07F7, SET1},                           // a gap in the mask: no command
        {0x8040, 0xFFE0, SET2},                           // same command, mask already aligned
        {0x0582, 0x07FF, SET1},                           // function 6: ignored
    };
    for (auto c : cases) {
        mw_reset();
        microwire(c.data, c.mask);
        play(0x4000, 0x4001, MONO | 3, 3);
        EXPECT_EQ(left(mix(1, 1000)[0]), c.out) << std::hex << c.data << " / " << c.mask;
    }
}

TEST_F(Ste, MaskAsItStoodBeforeTheDataWrite)
{
    KORVA_io_write_long(&mw_io, BASE + 0x22, 0x040207FF, 0);   // transfers with the reset mask 0
    // Read back during the transfer: data one shift step on, the mask two.
    EXPECT_EQ(KORVA_io_read_long(&mw_io, BASE + 0x22, 0), 0x08041FFCu);
    EXPECT_EQ(mix(1, 1000)[0], 750u * 0x10001);
    mw_io.w_word(BASE + 0x22, 0x0402, 0);   // now with mask 0x07FF
    EXPECT_EQ(mix(1, 1000)[0], 0u);
}

// The master and channel volumes scale the output sides in 2 dB steps.
TEST_F(Ste, LmcVolumes)
{
    struct {
        uint32_t command;
        double left_db, right_db;
    } cases[] = {
        {0x4C0 | 40, 0, 0},      // master at 0 dB: the default
        {0x4C0 | 37, -6, -6},    // master
        {0x4C0 | 63, 0, 0},      // beyond 40 counts as 0 dB
        {0x540 | 10, -20, 0},    // left channel
        {0x500 | 19, 0, -2},     // right channel
        {0x4C0 | 0, -80, -80},   // master fully down
    };
    for (auto c : cases) {
        mw_reset();
        microwire(c.command, 0x07FF);
        uint32_t f = mix(1, 20000)[0];
        EXPECT_NEAR(left(f), 15000 * std::pow(10.0, c.left_db / 20), 1.0) << std::hex << c.command;
        EXPECT_NEAR(right(f), 15000 * std::pow(10.0, c.right_db / 20), 1.0) << std::hex << c.command;
    }
    mw_reset();
    EXPECT_EQ(left(mix(1, 20000)[0]), 15000) << "reset restores 0 dB";
}

TEST_F(Ste, SamplingRate)
{
    EXPECT_EQ(mw_sampling_rate(0), 44100u);
    EXPECT_EQ(mw_sampling_rate(96000), 50000u) << "clamped like every chip's rate";
    EXPECT_EQ(mw_sampling_rate(0), 50000u);
    EXPECT_EQ(mw_sampling_rate(1000), 6000u);
}

TEST_F(Ste, SampleAddressesWrapAt512K)
{
    mem[0x00010] = 100;
    mw_sampling_rate(50066);
    play(0xF80010, 0xF80011, MONO | 3, 3);
    EXPECT_EQ(left(mix(1)[0]), 6400);
}

// The mix worked in 32-bit parts (and in vectors) against the 64-bit products it stands
// for, on every input mixer setting, equal and unequal sides, full-scale YM-2149 values and
// sample bytes, over a count that leaves a tail after whole vectors.
// Both copies of the mix loops (the AVX2 one where the processor has it, and the plain one
// every other build takes) against the 64-bit products, and against each other.
TEST_F(Ste, MixAsTheWideProducts)
{
    constexpr int COUNT = 1003;
    std::mt19937 rng(7);
    for (int i = 0; i < 2 * COUNT; i++)
        mem[0x6000 + i] = uint8_t(i < 8 ? (i & 1 ? 0x80 : 0x7F) : rng());
    std::vector<int32_t> ys(COUNT);
    for (int i = 0; i < COUNT; i++)
        ys[i] = i < 2 ? (i ? 32767 : -32768) : int32_t(rng() % 65536) - 32768;
    struct {
        uint32_t input, master, left, right;
    } cases[] = {{0, 40, 20, 20}, {1, 40, 20, 20}, {2, 40, 20, 20}, {1, 37, 20, 20},
                 {1, 40, 10, 20}, {0, 21, 19, 3},  {2, 0, 20, 0},   {1, 39, 0, 20}};
    for (auto c : cases) {
        for (bool dma : {false, true}) {
            std::vector<uint32_t> wide;
            for (bool plain : {false, true}) {
                mw_reset();
                mw_now().plain_mix = plain;
                for (uint32_t command : {0x400 | c.input, 0x4C0 | c.master, 0x540 | c.left, 0x500 | c.right})
                    microwire(command, 0x07FF);
                mw_sampling_rate(50000);
                if (dma)
                    play(0x6000, 0x6000 + 2 * COUNT, 3, 1);   // a byte pair per frame
                // The pairs the DMA renders for the pass, which the mix then finds made.
                mw_mix_prepare(mem.data(), COUNT);
                const mw_t &mw = mw_now();
                const std::vector<mw_pair_t> pairs(mw.dma.pairs, mw.dma.pairs + COUNT);
                EXPECT_TRUE(!dma || (pairs[1].left == 127 && pairs[1].right == -128));
                buf.assign(ys.begin(), ys.end());
                mw_mix(buf.data(), mem.data(), COUNT);
                for (int i = 0; i < COUNT; i++) {
                    const int64_t l = dma ? pairs[i].left : 0, r = dma ? pairs[i].right : 0;
                    const int64_t yv = int64_t(ys[i]) * mw.ym_gain;
                    const int64_t vl = (l * mw.dma_gain + yv) >> 10, vr = (r * mw.dma_gain + yv) >> 10;
                    ASSERT_EQ(left(buf[i]), int16_t((vl * mw.gain_left) >> 24))
                        << c.input << " " << dma << " " << plain << " " << i;
                    ASSERT_EQ(right(buf[i]), int16_t((vr * mw.gain_right) >> 24))
                        << c.input << " " << dma << " " << plain << " " << i;
                }
                if (plain) {
                    EXPECT_EQ(buf, wide) << c.input << " " << dma;
                }
                wide = buf;
            }
            mw_now().plain_mix = false;
        }
    }
}

}   // namespace
