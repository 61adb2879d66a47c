// Drawing the progress line with a carriage return and an erase-to-end-of-line.
#include "tools/vexa/progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int BAR_WIDTH = 24;

}   // namespace

void progress_draw(double fraction, double seconds, double speed, int finished, int jobs)
{
    // Outside 0 to 1, one of the cell counts below would go negative and become huge as a size_t.
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Rounds down: 0.99 gives 23 of 24 cells.
    int filled = int(fraction * BAR_WIDTH);
    std::string bar = std::string(size_t(filled), '#') + std::string(size_t(BAR_WIDTH - filled), '.');
    std::fprintf(stderr, "\r%3d%% [%s] %8.1f s %7.1fx real time", int(fraction * 100), bar.c_str(), seconds, speed);
    if (jobs > 1)
        std::fprintf(stderr, "  %d/%d files", finished, jobs);
    // Wipes what a longer earlier line left to the right.
    std::fprintf(stderr, "\033[K");
    std::fflush(stderr);
}

void progress_clear()
{
    // The return comes first, as the erase starts at the cursor.
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}
