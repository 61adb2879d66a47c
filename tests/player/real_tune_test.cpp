// Real SNDH tunes on the emulated machine: each fixture is unpacked, its init routine run
// with D0 = 1 and its play routine run for a few seconds of passes with the ST's chips
// attached. Real replay code exercises a broad mix of instructions; a tune must run
// without illegal instructions, without hitting the run bounds, and make sound.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "chips/mixer.h"
#include "chips/ym2149.h"
#include "cpu/korva.h"
#include "cpu/machine.h"
#include "tests/support/files.h"
#include "tests/support/tune.h"

using namespace vexa;

namespace {

constexpr uint32_t PASS = PASS_CYCLES_50HZ;

// The YM-2149's tone, noise, mixer and level registers as the 68000 reads them back.
using ym_state = std::array<uint8_t, 11>;

ym_state ym_registers()
{
    ym_state r{};
    for (uint32_t i = 0; i < r.size(); ++i) {
        bus_write_byte(0xFFFF8800, i);
        r[i] = uint8_t(bus_read_byte(0xFFFF8800));
    }
    return r;
}

// Everything left on the emulator's error stack, newest first.
std::vector<std::string> cpu_errors()
{
    std::vector<std::string> out;
    while (const char *m = KORVA_error_get())
        out.push_back(m);
    return out;
}

struct RealTune : ::testing::TestWithParam<const char *> {
    std::vector<uint8_t> memory = std::vector<uint8_t>(MEM68_SIZE + MEM68_GUARD);
    bool started = false;

    void TearDown() override
    {
        if (started)
            support_tune_stop();
    }
};

TEST_P(RealTune, RunsAndMakesSound)
{
    std::string path = support_fixture(std::string("sndh/") + GetParam());
    if (!support_file_exists(path))
        GTEST_SKIP() << "no fixture " << path;
    support_tune_t t;
    ASSERT_TRUE(support_tune_load(GetParam(), &t));
    support_chips_init(44100);
    cpu_errors();
    started = true;
    ASSERT_EQ(support_tune_start(t, memory.data()), 0);

    uint32_t *mix = mix_buffer_get();
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    std::set<ym_state> states;
    for (int pass = 0; pass < 150; ++pass) {
        ASSERT_EQ(KORVA_run_frame(PASS), 0) << "pass " << pass;
        states.insert(ym_registers());
        int n = ym_mix(PASS);
        for (int i = 0; i < n; ++i) {
            int32_t v = int16_t(mix[i] & 0xFFFF);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    EXPECT_EQ(cpu_errors(), std::vector<std::string>{});
    EXPECT_GT(hi - lo, 1000) << "the tune stays silent";
    EXPECT_GT(states.size(), 10u) << "the registers hardly change: the play routine does not play";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealTune, ::testing::Values("Lap_27.sndh", "Bla.sndh", "Forever_Ardcore.sndh"),
                         [](const ::testing::TestParamInfo<const char *> &tune) {
                             std::string s = tune.param;
                             return s.substr(0, s.find('.'));
                         });

}   // namespace
