// YM-2149 band limiting: nothing above half the output rate comes back as an alias, the
// band up to 15 kHz is flat, and an audible square keeps its level. Measured against a
// full-level 440 Hz square on channel A.
#include <cmath>
#include <vector>

#include "ym_fixture.h"

using namespace vexa;

namespace {

constexpr int PASSES = 75;          // 1.5 s at 50 Hz
constexpr size_t SETTLED = 22050;   // the first half second lets the high-pass settle

// Fundamental of a square of channel A at level 15 (swing TOP) after the output gain.
double square_fundamental(void) { return 4 / M_PI * ym_level(0xF00) / 2 * YM_OUTPUT_GAIN / 32768.0; }

class YmBand : public Ym {
protected:
    // Channel A at level 15 with its tone at `period`.
    static void tone(uint16_t period)
    {
        reset();
        write(7, 0x3E);
        write(0, uint8_t(period));
        write(1, uint8_t(period >> 8));
        write(8, 15);
    }

    // Channel A's level written 15 and 0 in turn, the k-th write at cycle ceil(k x half)
    // as a timer would make them; the tones are off.
    static std::vector<int32_t> toggled(double half, int passes)
    {
        reset();
        std::vector<int32_t> out;
        double t = 0;
        int k = 0;
        for (int p = 0; p < passes; ++p) {
            for (; t < PASS_CYCLES_50HZ; t += half, ++k)
                write(8, (k & 1) ? 0 : 15, uint32_t(std::ceil(t)));
            t -= PASS_CYCLES_50HZ;
            const std::vector<int32_t> v = mix(PASS_CYCLES_50HZ);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }
};

double db(double ratio) { return 20 * std::log10(ratio); }

// What is left of a signal above the Nyquist frequency, against the 440 Hz square's
// fundamental, both as root mean square.
double left_db(const std::vector<int32_t> &v)
{
    return db(ym_ac_rms(v, SETTLED) / (square_fundamental() / std::sqrt(2.0)) + 1e-12);
}

// Tones whose square wave lies above half the output rate are heard as a steady average.
TEST_F(YmBand, TonesAboveNyquistLeaveNothing)
{
    const struct {
        uint32_t rate;
        uint16_t period;
    } cases[] = {
        {44100, 3}, {44100, 4}, {44100, 5}, {48000, 5}, {22050, 11}, {6000, 41},
    };
    for (const auto &c : cases) {
        ym_sampling_rate(c.rate);
        tone(c.period);
        EXPECT_LT(left_db(mix_passes(PASSES)), -60) << c.rate << " Hz, period " << c.period;
    }
}

// A level toggled by writes faster than half the output rate leaves its average only. The
// writes land on whole cycles: where the toggle's period is not a whole number of cycles
// (the last case, a 307 kHz timer) their placement shows, still far below the tone.
TEST_F(YmBand, LevelTogglesAboveNyquistLeaveNothing)
{
    const struct {
        double half;
        double limit_db;
    } cases[] = {
        {180, -60}, {160, -60}, {128, -60}, {100, -60}, {40, -60}, {8e6 / 307200, -48},
    };
    for (const auto &c : cases) {
        EXPECT_LT(left_db(toggled(c.half, PASSES)), c.limit_db) << 4e6 / c.half << " Hz";
    }
}

// Up to 15 kHz a square's fundamental keeps its level: the 440 Hz square's level is the
// chip's, and the band is flat to within 0.5 dB.
TEST_F(YmBand, FlatBandAndSquareLevel)
{
    for (uint16_t period : {284, 100, 25, 12, 9}) {
        tone(period);
        const std::vector<int32_t> v = mix_passes(PASSES);
        const double hz = 125000.0 / period;
        EXPECT_NEAR(db(ym_amplitude(v, SETTLED, hz, 44100) / square_fundamental()), 0, 0.5) << hz << " Hz";
    }
    const std::vector<int32_t> v = toggled(8e6 / 30000, PASSES);   // 15 kHz by writes
    EXPECT_NEAR(db(ym_amplitude(v, SETTLED, 15000, 44100) / square_fundamental()), 0, 0.5);
}

}   // namespace
