// LMC1992 bass and treble: the shelves' response against the analog shelving curves, the
// flat tone that leaves the output as it was, clipping, and the commands through the
// MicroWire reaching the STE's output.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chips/microwire.h"
#include "chips/microwire/lmc_tone.h"

using namespace vexa;

namespace {

constexpr uint32_t RATE = 44100;

// The shelving curves, in dB: a bass shelf of g dB with turnover fc is g dB at 0 Hz, 0 dB
// far above, g / 2 dB at fc (|H|^2 = (f^2 + G fc^2) / (f^2 + fc^2 / G), G = 10^(g/20));
// the treble shelf is its mirror about fc.
double shelf_db(bool treble, double g, double hz)
{
    const double G = std::pow(10.0, g / 20), fc = treble ? 8400.0 : 118.0;
    const double x = treble ? fc * fc / (hz * hz) : hz * hz / (fc * fc);   // (f / fc)^2, mirrored
    return 10 * std::log10((x + G) / (x + 1 / G));
}

uint32_t frame(int16_t left, int16_t right) { return uint32_t(uint16_t(left)) | uint32_t(uint16_t(right)) << 16; }
int16_t left(uint32_t f) { return int16_t(f & 0xFFFF); }
int16_t right(uint32_t f) { return int16_t(f >> 16); }

std::vector<uint32_t> sine(double hz, double amplitude, int n)
{
    std::vector<uint32_t> v(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const int16_t s = int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / RATE)));
        v[size_t(i)] = frame(s, int16_t(-s));
    }
    return v;
}

// Amplitude at `hz` of one side from frame `from` on, by a Hann-windowed DFT.
double amplitude(const std::vector<uint32_t> &v, size_t from, double hz, bool right_side)
{
    double re = 0, im = 0, weight = 0;
    const size_t n = v.size() - from;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        const double s = right_side ? right(v[from + i]) : left(v[from + i]);
        re += w * s * std::cos(2 * M_PI * hz * double(i) / RATE);
        im += w * s * std::sin(2 * M_PI * hz * double(i) / RATE);
        weight += w;
    }
    return 2 * std::hypot(re, im) / weight;
}

// Runs v through the tone in blocks of a pass's size, as mw_mix does.
void run(std::vector<uint32_t> &v, uint32_t bass, uint32_t treble)
{
    for (size_t i = 0; i < v.size(); i += 882) {
        const int n = int(std::min<size_t>(882, v.size() - i));
        lmc_tone_run(v.data() + i, n, bass, treble, RATE);
    }
}

TEST(LmcTone, ShelvesFollowTheShelvingCurves)
{
    constexpr double AMPLITUDE = 4000;
    for (bool treble : {false, true}) {
        for (uint32_t setting : {0u, 6u, 12u}) {
            const double g = 2.0 * (double(setting) - 6);
            for (double hz : {50.0, 1000.0, 15000.0}) {
                std::vector<uint32_t> v = sine(hz, AMPLITUDE, int(RATE / 2));
                run(v, treble ? 6 : setting, treble ? setting : 6);
                for (bool side : {false, true}) {
                    const double db = 20 * std::log10(amplitude(v, RATE / 4, hz, side) / AMPLITUDE);
                    EXPECT_NEAR(db, shelf_db(treble, g, hz), 1.0) << (treble ? "treble " : "bass ") << g << " dB at "
                                                                  << hz << " Hz, " << (side ? "right" : "left");
                }
            }
        }
    }
    // The curves themselves: a bass shelf of +12 dB lifts 50 Hz by almost 10 dB.
    EXPECT_NEAR(shelf_db(false, 12, 50), 9.85, 0.01);
    EXPECT_NEAR(shelf_db(true, -12, 15000), -8.81, 0.01);
    EXPECT_NEAR(lmc_tone_shelf(false, 12, 50), std::pow(10.0, shelf_db(false, 12, 50) / 20), 1e-9);
    EXPECT_NEAR(lmc_tone_shelf(true, -12, 15000), std::pow(10.0, shelf_db(true, -12, 15000) / 20), 1e-9);
}

// Flat (both at 6) changes no bit, also after a stretch with the tone on; the filters
// start afresh after a flat stretch; above 12 counts as 12.
TEST(LmcTone, FlatLeavesTheFramesExactlyAsTheyAre)
{
    std::vector<uint32_t> v(4000);
    uint32_t x = 12345;
    for (uint32_t &f : v)
        f = x = x * 1103515245u + 12345u;
    const std::vector<uint32_t> before = v;
    run(v, 6, 6);
    EXPECT_EQ(v, before);
    std::vector<uint32_t> on = sine(1000, 3000, 2000), on15 = on;
    run(on, 12, 0);
    lmc_tone_run(nullptr, 0, 6, 6, RATE);
    run(on15, 15, 0);
    EXPECT_EQ(on15, on);
    EXPECT_NE(on, sine(1000, 3000, 2000));
    run(v, 6, 6);
    EXPECT_EQ(v, before);
}

// A boost that takes the output past 16 bits clips it rather than wrapping it.
TEST(LmcTone, BoostClipsAtSixteenBits)
{
    std::vector<uint32_t> v(size_t(RATE / 10), frame(30000, -30000));
    run(v, 12, 6);
    EXPECT_EQ(left(v.back()), 32767);
    EXPECT_EQ(right(v.back()), -32768);
    for (uint32_t f : v)
        ASSERT_GT(left(f), 0);
}

// A pass at power-on, and the same pass after tone commands and a reset, come out alike:
// the tone is flat again and the filters are skipped.
TEST(LmcTone, PowerOnOutputIsLeftAsMixed)
{
    std::vector<uint8_t> memory(0x80000);
    std::vector<uint32_t> pass(882);
    uint32_t x = 99;
    for (uint32_t &v : pass)
        v = uint32_t(int32_t((x = x * 1664525u + 1013904223u) >> 17) - 16384);
    mw_init();
    mw_sampling_rate(RATE);
    std::vector<uint32_t> first = pass;
    mw_mix(first.data(), memory.data(), int(first.size()));
    std::vector<uint32_t> plain = pass;
    for (uint32_t &v : plain) {
        const int32_t side = int32_t((int64_t(int32_t(v)) * 768) >> 10);
        v = uint32_t(uint16_t(side)) * 0x10001u;
    }
    EXPECT_EQ(first, plain);
    for (uint32_t command : {0x440u | 12, 0x480u | 0}) {
        mw_io.w_word(0xFFFF8924, 0x07FF, 0);
        mw_io.w_word(0xFFFF8922, command, 0);
        std::vector<uint32_t> toned = pass;
        mw_mix(toned.data(), memory.data(), int(toned.size()));
        EXPECT_NE(toned, first) << std::hex << command;
    }
    mw_reset();
    std::vector<uint32_t> again = pass;
    mw_mix(again.data(), memory.data(), int(again.size()));
    EXPECT_EQ(again, first);
}

// The commands through the MicroWire act on what mw_mix gives out: the YM-2149 alone here
// (three quarters of its value), both sides.
TEST(LmcTone, MicroWireToneCommandsReachTheOutput)
{
    const struct {
        uint32_t command;
        double hz, db;
    } cases[] = {
        {0x440 | 12, 50, shelf_db(false, 12, 50)},
        {0x440 | 0, 50, shelf_db(false, -12, 50)},
        {0x480 | 12, 15000, shelf_db(true, 12, 15000)},
        {0x480 | 6, 15000, 0},
    };
    std::vector<uint8_t> memory(0x80000);
    for (const auto &c : cases) {
        mw_init();
        mw_sampling_rate(RATE);
        mw_io.w_word(0xFFFF8924, 0x07FF, 0);
        mw_io.w_word(0xFFFF8922, c.command, 0);
        std::vector<uint32_t> out;
        for (int pass = 0; pass < 25; ++pass) {
            std::vector<uint32_t> buf(882);
            for (size_t i = 0; i < buf.size(); ++i) {
                const double t = double(pass * 882 + int(i)) / RATE;
                buf[i] = uint32_t(int32_t(std::lround(4000 * std::sin(2 * M_PI * c.hz * t))));
            }
            mw_mix(buf.data(), memory.data(), int(buf.size()));
            out.insert(out.end(), buf.begin(), buf.end());
        }
        for (bool side : {false, true}) {
            const double db = 20 * std::log10(amplitude(out, RATE / 4, c.hz, side) / 3000);
            EXPECT_NEAR(db, c.db, 1.0) << std::hex << c.command;
        }
    }
    mw_reset();
}

}   // namespace
