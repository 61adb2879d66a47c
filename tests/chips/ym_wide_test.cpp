// YM-2149 output stage on hosts with AVX2: the wide steps and samples must give the very
// integers of the four-lane path, on dense steps (noise, envelope buzz, a sample replay's
// level writes), tones above the Nyquist frequency, arbitrary register writes, passes that
// cut blocks anywhere and passes longer than the mix buffer.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "chips/internal/chip_set.h"
#include "cpu/machine.h"
#include "ym_fixture.h"

using namespace vexa;

namespace {

struct ym_write_t {
    uint32_t cycle;
    uint8_t reg, value;
};

// A pass: its length and the writes made in it (cycles in order, within the pass).
struct ym_pass_t {
    uint32_t cycles;
    std::vector<ym_write_t> writes;
};

struct wide_case_t {
    const char *name;
    uint32_t rate;
    std::vector<ym_pass_t> (*passes)(std::mt19937 &rng);
};

std::vector<ym_write_t> sorted_writes(std::mt19937 &rng, int count, uint32_t cycles, uint8_t first_reg, uint8_t regs,
                                      uint8_t max_value)
{
    std::vector<uint32_t> at(static_cast<size_t>(count));
    for (uint32_t &c : at)
        c = uint32_t(rng() % cycles);
    std::sort(at.begin(), at.end());
    std::vector<ym_write_t> w;
    for (uint32_t c : at)
        w.push_back({c, uint8_t(first_reg + rng() % regs), uint8_t(rng() % (max_value + 1u))});
    return w;
}

// Fast noise on every channel and an envelope buzz, with the periods moved now and then.
std::vector<ym_pass_t> noise_and_buzz(std::mt19937 &rng)
{
    std::vector<ym_pass_t> p;
    p.push_back({PASS_CYCLES_50HZ,
                 {{0, 7, 0x00},
                  {0, 6, 0},
                  {0, 8, 0x10},
                  {0, 9, 15},
                  {0, 10, 0x10},
                  {0, 11, 3},
                  {0, 12, 0},
                  {0, 13, 0x0A},
                  {0, 0, 40},
                  {0, 2, 90}}});
    for (int i = 0; i < 40; ++i)
        p.push_back(
            {PASS_CYCLES_50HZ + uint32_t(rng() % 997), {{100, 6, uint8_t(rng() % 4)}, {5000, 11, uint8_t(rng() % 8)}}});
    return p;
}

// Tones from the lowest to above half the output rate, some heard as their average.
std::vector<ym_pass_t> tones(std::mt19937 &rng)
{
    std::vector<ym_pass_t> p;
    p.push_back({PASS_CYCLES_50HZ, {{0, 7, 0x38}, {0, 8, 15}, {0, 9, 12}, {0, 10, 0x10}, {0, 13, 0x0E}}});
    for (int i = 0; i < 40; ++i)
        p.push_back({PASS_CYCLES_50HZ, sorted_writes(rng, 6, PASS_CYCLES_50HZ, 0, 6, 255)});
    return p;
}

// A sample replay: the three volumes written thousands of times a second.
std::vector<ym_pass_t> sample_replay(std::mt19937 &rng)
{
    std::vector<ym_pass_t> p;
    p.push_back({PASS_CYCLES_50HZ, {{0, 7, 0x3F}}});
    for (int i = 0; i < 30; ++i)
        p.push_back({PASS_CYCLES_50HZ, sorted_writes(rng, 400, PASS_CYCLES_50HZ, 8, 3, 15)});
    return p;
}

// Any register, any value, passes of any length (a few longer than the mix buffer).
std::vector<ym_pass_t> anything(std::mt19937 &rng)
{
    std::vector<ym_pass_t> p;
    for (int i = 0; i < 60; ++i) {
        const uint32_t cycles = i % 20 == 19 ? 2000000 : 1 + uint32_t(rng() % 300000);
        p.push_back({cycles, sorted_writes(rng, int(rng() % 200), cycles, 0, 14, 255)});
    }
    return p;
}

const wide_case_t wide_cases[] = {
    {"NoiseAndBuzz", 44100, noise_and_buzz}, {"Tones", 48000, tones},
    {"SampleReplay", 44100, sample_replay},  {"Anything", 44100, anything},
    {"AnythingAt22050", 22050, anything},
};

std::vector<int32_t> render(const std::vector<ym_pass_t> &passes, uint32_t rate, bool wide)
{
    ym_sampling_rate(rate);
    ym_reset();
    ym_now().out.wide = wide;
    std::vector<int32_t> all;
    for (const ym_pass_t &pass : passes) {
        for (const ym_write_t &w : pass.writes) {
            ym_io.w_byte(YM_SELECT, w.reg, w.cycle);
            ym_io.w_byte(YM_DATA, w.value, w.cycle);
        }
        const int n = ym_mix(pass.cycles);
        ym_io.adjust_cycle(pass.cycles);
        const int32_t *v = reinterpret_cast<const int32_t *>(mix_buffer_get());
        all.insert(all.end(), v, v + n);
    }
    return all;
}

struct YmWide : Ym, ::testing::WithParamInterface<wide_case_t> {};

TEST_P(YmWide, SameIntegersAsFourLanes)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2 on this host";
#else
    GTEST_SKIP() << "no AVX2 path on this host";
#endif
    const wide_case_t &c = GetParam();
    std::mt19937 rng(12345);
    const std::vector<ym_pass_t> passes = c.passes(rng);
    const std::vector<int32_t> narrow = render(passes, c.rate, false), wide = render(passes, c.rate, true);
    ASSERT_EQ(narrow.size(), wide.size());
    size_t loud = 0;
    for (size_t i = 0; i < narrow.size(); ++i) {
        ASSERT_EQ(narrow[i], wide[i]) << "sample " << i;
        loud += narrow[i] > 256 || narrow[i] < -256;
    }
    EXPECT_GT(loud, narrow.size() / 10) << "the case makes sound";
}

INSTANTIATE_TEST_SUITE_P(Cases, YmWide, ::testing::ValuesIn(wide_cases),
                         [](const ::testing::TestParamInfo<wide_case_t> &i) { return std::string(i.param.name); });

}   // namespace
