// LMC1992 tone controls. Each shelf is a first-order section y = b0 x + b1 x' - a1 y',
// matched to the analog shelf's magnitude at 0 Hz, at half the output rate and at the
// turnover (at a quarter of the rate when the turnover lies above half of it): within
// 0.4 dB of the analog curve at 44100 Hz, where a plain bilinear design is 1.4 dB off at
// 15 kHz. The coefficients of every setting are worked out in floating point once per
// output rate, per machine; the samples go through in integer arithmetic. A flat tone is
// skipped, so a tune that never sends a tone command sounds exactly as without the filters.
#include "chips/microwire/lmc_tone.h"

#include "chips/internal/chip_set.h"

#include <cmath>

namespace vexa {

namespace {

constexpr int COEF_BITS = 28;    // coefficients x 2^28 (|b0| stays below 4)
constexpr int SIGNAL_BITS = 8;   // fraction bits the signal carries through the sections
constexpr uint32_t DEFAULT_RATE = 44100;

double db_of(uint32_t setting) { return 2.0 * (double(setting) - double(LMC_TONE_FLAT)); }

// |H(e^jw)|^2 = (b0^2 + b1^2 + 2 b0 b1 cos w) / (1 + a1^2 + 2 a1 cos w) is matched to the
// analog power at w = 0, pi and w_m: the two ends fix b0 + b1 and b0 - b1 for a given a1,
// the third point leaves p a1^2 + q a1 + p = 0, whose roots are reciprocal; the one inside
// the unit circle is taken.
lmc_section_t design(bool treble, double db, uint32_t rate)
{
    const double turnover = treble ? LMC_TREBLE_HZ : LMC_BASS_HZ;
    const double nyquist = rate / 2.0, match = turnover < 0.9 * nyquist ? turnover : rate / 4.0;
    const double t0 = std::pow(lmc_tone_shelf(treble, db, 0), 2);
    const double tn = std::pow(lmc_tone_shelf(treble, db, nyquist), 2);
    const double tm = std::pow(lmc_tone_shelf(treble, db, match), 2);
    const double c = std::cos(2 * M_PI * match / rate);
    const double lo = t0 * (1 + c) / 2, hi = tn * (1 - c) / 2;
    const double p = lo + hi - tm, q = 2 * (lo - hi - tm * c);
    double a1 = 0;
    if (std::fabs(p) > 1e-12) {
        const double root = std::sqrt(std::fmax(q * q - 4 * p * p, 0.0));
        a1 = (-q + root) / (2 * p);
        if (std::fabs(a1) > 1)
            a1 = (-q - root) / (2 * p);
    }
    const double sum = std::sqrt(t0) * (1 + a1), diff = std::sqrt(tn) * (1 - a1);
    const double one = double(1 << COEF_BITS);
    return {int32_t(std::lround((sum + diff) / 2 * one)), int32_t(std::lround((sum - diff) / 2 * one)),
            int32_t(std::lround(a1 * one))};
}

void build_sections(lmc_tone_t &tone, uint32_t rate)
{
    for (uint32_t s = 0; s < LMC_TONE_STEPS; ++s) {
        tone.section[LMC_BASS][s] = design(false, db_of(s), rate);
        tone.section[LMC_TREBLE][s] = design(true, db_of(s), rate);
    }
    tone.rate = rate;
}

int32_t run_section(const lmc_section_t &s, lmc_memory_t &m, int32_t x)
{
    const int64_t acc = int64_t(s.b0) * x + int64_t(s.b1) * m.x1 - int64_t(s.a1) * m.y1;
    const int32_t y = int32_t((acc + (int64_t(1) << (COEF_BITS - 1))) >> COEF_BITS);
    m.x1 = x;
    m.y1 = y;
    return y;
}

int32_t to_16_bits(int32_t v)
{
    v = (v + (1 << (SIGNAL_BITS - 1))) >> SIGNAL_BITS;
    return v > 32767 ? 32767 : v < -32768 ? -32768 : v;
}

}   // namespace

double lmc_tone_shelf(bool treble, double db, double hz)
{
    const double r = std::pow(10.0, db / 40);   // the square root of the shelf's gain
    const double w = hz / (treble ? LMC_TREBLE_HZ : LMC_BASS_HZ);
    // Bass (s + r) / (s + 1/r), treble (r s + 1) / (s / r + 1), s = j w.
    const double num = treble ? std::hypot(r * w, 1.0) : std::hypot(w, r);
    const double den = treble ? std::hypot(w / r, 1.0) : std::hypot(w, 1 / r);
    return num / den;
}

void lmc_tone_run(uint32_t *frames, int count, uint32_t bass, uint32_t treble, uint32_t rate)
{
    lmc_tone_t &tone = lmc_tone_now();
    bass = bass < LMC_TONE_STEPS ? bass : LMC_TONE_STEPS - 1;
    treble = treble < LMC_TONE_STEPS ? treble : LMC_TONE_STEPS - 1;
    if (bass == LMC_TONE_FLAT && treble == LMC_TONE_FLAT) {
        tone.running = false;
        return;
    }
    if (!rate)
        rate = DEFAULT_RATE;
    if (rate != tone.rate)
        build_sections(tone, rate);
    if (!tone.running) {
        tone.memory[0][LMC_BASS] = tone.memory[0][LMC_TREBLE] = tone.memory[1][LMC_BASS] =
            tone.memory[1][LMC_TREBLE] = {0, 0};
        tone.running = true;
    }
    const lmc_section_t &b = tone.section[LMC_BASS][bass], &t = tone.section[LMC_TREBLE][treble];
    for (int i = 0; i < count; ++i) {
        uint32_t out = 0;
        for (int side = 0; side < 2; ++side) {
            int32_t x = int32_t(int16_t(frames[i] >> (16 * side))) * (1 << SIGNAL_BITS);
            if (bass != LMC_TONE_FLAT)
                x = run_section(b, tone.memory[side][LMC_BASS], x);
            if (treble != LMC_TONE_FLAT)
                x = run_section(t, tone.memory[side][LMC_TREBLE], x);
            out |= uint32_t(uint16_t(to_16_bits(x))) << (16 * side);
        }
        frames[i] = out;
    }
}

}   // namespace vexa
