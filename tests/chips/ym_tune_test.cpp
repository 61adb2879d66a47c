// The YM-2149's output stage on real tunes: over a long render of a fixture the output has
// no DC, and once the tune falls silent the output settles to exactly 0.
#include <gtest/gtest.h>

#include <cmath>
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

struct YmTune : ::testing::TestWithParam<const char *> {
    std::vector<uint8_t> memory = std::vector<uint8_t>(MEM68_SIZE + MEM68_GUARD);
    bool started = false;

    // Loads the fixture and runs its init routine; false when the fixture is absent.
    bool start(const char *name)
    {
        if (!support_file_exists(support_fixture(std::string("sndh/") + name)))
            return false;
        support_tune_t t;
        EXPECT_TRUE(support_tune_load(name, &t)) << "the fixture does not load";
        support_chips_init(44100);
        support_tune_start(t, memory.data());
        started = true;
        return true;
    }
    // One pass of the play routine; its output values are added to `out`.
    static void play(std::vector<int32_t> *out)
    {
        const int n = support_tune_pass(PASS);
        const int32_t *v = reinterpret_cast<const int32_t *>(mix_buffer_get());
        out->insert(out->end(), v, v + n);
    }
    void TearDown() override
    {
        if (started)
            support_tune_stop();
    }
};

// Over a minute of the tune the mean output is 0 to within a thousandth of full scale.
TEST_P(YmTune, HasNoDc)
{
    if (!start(GetParam()))
        GTEST_SKIP() << "no fixture " << GetParam();
    std::vector<int32_t> out;
    for (int pass = 0; pass < 50 * 60; ++pass)
        play(&out);
    double sum = 0, sq = 0;
    for (int32_t v : out) {
        sum += v;
        sq += double(v) * v;
    }
    const double mean = sum / double(out.size());
    ASSERT_GT(std::sqrt(sq / double(out.size())), 500) << "the tune makes sound";
    EXPECT_LT(std::abs(mean), 32768 * 1e-3);
}

// The tune plays for ten seconds, then its levels are set to 0 as a replay's stop routine
// does, and the chip runs on: within half a second every value is exactly 0.
TEST_P(YmTune, SettlesToZeroWhenSilenced)
{
    if (!start(GetParam()))
        GTEST_SKIP() << "no fixture " << GetParam();
    std::vector<int32_t> out;
    for (int pass = 0; pass < 500; ++pass)
        play(&out);
    for (uint32_t r = 8; r <= 10; ++r) {
        bus_write_byte(0xFFFF8800, r);
        bus_write_byte(0xFFFF8802, 0);
    }
    std::vector<int32_t> after;
    for (int pass = 0; pass < 50; ++pass) {
        const int n = ym_mix(PASS);
        ym_io.adjust_cycle(PASS);
        const int32_t *v = reinterpret_cast<const int32_t *>(mix_buffer_get());
        after.insert(after.end(), v, v + n);
    }
    for (size_t i = 22050; i < after.size(); ++i)
        ASSERT_EQ(after[i], 0) << "value " << i;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, YmTune, ::testing::Values("Lap_27.sndh", "Bla.sndh", "Forever_Ardcore.sndh"),
                         [](const ::testing::TestParamInfo<const char *> &tune) {
                             std::string s = tune.param;
                             return s.substr(0, s.find('.'));
                         });

}   // namespace
