// Braille scope drawing: the dot columns take evenly spaced samples of the window; each
// column's dots run from the point before it to its own, so steep edges stay unbroken.
#include "tools/vexa/play_scope.h"

#include "tools/vexa/text.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The bit of the dot at column x (0-1) and row y (0-3) of a braille cell.
constexpr uint8_t dot_bits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}   // namespace

std::vector<std::string> scope_braille(const int16_t *samples, size_t window, int cells, int rows, int scale)
{
    std::vector<std::string> out(size_t(std::max(rows, 0)));
    if (cells <= 0 || rows <= 0)
        return out;
    const int dots_x = cells * 2, dots_y = rows * 4;
    std::vector<uint8_t> grid(size_t(cells) * size_t(rows), 0);
    int peak = std::max(scale, 4096);
    for (size_t i = 0; i < window && scale <= 0; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    auto y_of = [&](int x) {
        if (window == 0)
            return dots_y / 2;
        const size_t i = std::min(window - 1, size_t(x) * window / size_t(dots_x));
        const int v = samples[i];
        return std::clamp((peak - v) * dots_y / (2 * peak + 1), 0, dots_y - 1);
    };
    int prev = y_of(0);
    for (int x = 0; x < dots_x; ++x) {
        const int y = y_of(x);
        const int lo = std::min(y, prev), hi = std::max(y, prev);
        for (int yy = lo; yy <= hi; ++yy)
            grid[size_t(yy / 4) * size_t(cells) + size_t(x / 2)] |= dot_bits[yy % 4][x % 2];
        prev = y;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cells; ++c)
            text_append_utf8(out[size_t(r)], 0x2800u + grid[size_t(r) * size_t(cells) + size_t(c)]);
    return out;
}
