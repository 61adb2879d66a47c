// What every chip that renders sound shares: its sampling rate setter.
#include <gtest/gtest.h>

#include "chips/chip.h"
#include "chips/microwire.h"
#include "chips/paula.h"
#include "chips/ym2149.h"

using namespace vexa;

namespace {

// Puts the same requests to the rate setters of three chips through a table of function pointers,
// so that all three must clamp and answer alike.
struct Setter {
    const char *chip;
    uint32_t (*sampling_rate)(uint32_t);
};

const Setter setters[] = {
    {"YM-2149", ym_sampling_rate}, {"Paula", paula_sampling_rate}, {"MicroWire", mw_sampling_rate}};

}   // namespace

TEST(ChipContract, EveryRateSetterClampsToOneRangeAndReturnsTheRateSet)
{
    const struct {
        uint32_t ask, set;
    } cases[] = {
        {1, CHIP_RATE_MIN},          {5999, 6000}, {6000, 6000}, {22050, 22050}, {50000, 50000}, {50001, 50000},
        {0xFFFFFFFF, CHIP_RATE_MAX},
    };
    for (const Setter &s : setters) {
        // The rate outlives this test in the chips' state, so it is read here and put back at the
        // end.
        const uint32_t before = s.sampling_rate(0);
        for (const auto &c : cases) {
            EXPECT_EQ(s.sampling_rate(c.ask), c.set) << s.chip << " asked " << c.ask;
            EXPECT_EQ(s.sampling_rate(0), c.set) << s.chip << ": 0 queries the rate set";
        }
        // A rate of 0 means none was set yet. Passing 0 back would only query and leave the last
        // case's maximum in place, so the default is set instead.
        s.sampling_rate(before ? before : CHIP_RATE_DEFAULT);
    }
}
