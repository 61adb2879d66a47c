// A timer far faster than its handler (timer A at 614.4 kHz) on the timed 68000: the
// handler has the processor to itself from one event to the next, through the ends of the
// passes and the cut of the play routine that never gets to run, so the YM-2149 tone it
// keys sounds at one steady level, with no gap or burst at the 50 Hz of the passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "m68k_blob.h"
#include "tests/player/player_fixture.h"

M68K_BLOB(timer_flood);

namespace {

struct TimerFlood : pfx::PlayerTest {};

// RMS of the left channel over windows of `n` frames.
std::vector<double> window_levels(const std::vector<uint32_t> &f, size_t n)
{
    std::vector<double> out;
    for (size_t i = 0; i + n <= f.size(); i += n) {
        double sum = 0;
        for (size_t j = i; j < i + n; ++j) {
            const double v = int16_t(uint16_t(f[j]));
            sum += v * v;
        }
        out.push_back(std::sqrt(sum / double(n)));
    }
    return out;
}

TEST_F(TimerFlood, A614kHzTimerGivesASteadyLevel)
{
    start_program(m68k_timer_flood, m68k_timer_flood_size, VEXA_HW_YM);
    frames(int(p->sampling_rate / 10));   // the first tenth of a second: the start settles
    const std::vector<uint32_t> second = frames(int(p->sampling_rate));
    // Windows of 5 ms: a 50 Hz pattern (a gap or burst once a pass) would make some of
    // them stand out.
    const std::vector<double> level = window_levels(second, p->sampling_rate / 200);
    const auto [lo, hi] = std::minmax_element(level.begin(), level.end());
    EXPECT_GT(*lo, 500.0) << "the tone sounds throughout";
    EXPECT_LT(*hi / *lo, 1.15) << "steady: loudest window " << *hi << ", quietest " << *lo;
    const std::vector<std::string> e = pfx::take_errors();
    ASSERT_EQ(e.size(), 1u) << "the play routine that never runs is reported once";
    EXPECT_NE(e[0].find("no return within 1 s of emulated time"), std::string::npos) << e[0];
}

}   // namespace
