// Trigger search: rising crossings, then correlation with the last frame's window.
#include "tools/vexa/scope_trigger.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MAX_CANDIDATES = 48;
constexpr int STRIDE = 2;                 // correlation over every other sample: plenty for a trigger
constexpr double DISTANCE_WEIGHT = 0.2;   // score lost by a candidate at the edge of the search
constexpr int MIN_HYSTERESIS = 48;

struct span_t {
    float mean;
    float hysteresis;
};

// The middle and the hysteresis of the searched samples.
span_t span_of(const int16_t *x, int64_t from, int64_t to)
{
    int lo = 32767, hi = -32768;
    int64_t sum = 0, n = 0;
    for (int64_t i = from; i < to; i += 4, ++n) {
        sum += x[i];
        lo = std::min<int>(lo, x[i]);
        hi = std::max<int>(hi, x[i]);
    }
    const float mean = n ? float(sum) / float(n) : 0.f;
    return {mean, std::max(float(MIN_HYSTERESIS), 0.05f * float(hi - lo))};
}

// Rising crossings of the middle in [from, to): armed below mean - h, taken at the first
// sample at or above the mean after that.
int crossings(const int16_t *x, int64_t from, int64_t to, span_t s, int64_t *out)
{
    int n = 0;
    bool armed = false;
    for (int64_t i = from; i < to && n < MAX_CANDIDATES; ++i) {
        const float v = float(x[i]) - s.mean;
        if (v < -s.hysteresis)
            armed = true;
        else if (armed && v >= 0) {
            out[n++] = i;
            armed = false;
        }
    }
    return n;
}

double correlation(const int16_t *x, int64_t start, const std::vector<float> &last, float mean)
{
    double xy = 0, xx = 0, yy = 0;
    for (size_t j = 0; j < last.size(); j += STRIDE) {
        const double a = double(x[start + int64_t(j)]) - mean, b = last[j];
        xy += a * b;
        xx += a * a;
        yy += b * b;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
}

}   // namespace

int64_t scope_trigger_find(scope_trigger_t &t, const int16_t *x, int64_t centre, int len, int search)
{
    const int64_t half = len / 2;
    const span_t s = span_of(x, centre - half - search, centre + half + search);
    int64_t cand[MAX_CANDIDATES];
    const int n = crossings(x, centre - search, centre + search, s, cand);
    int64_t best = centre;
    if (n > 0) {
        const bool with_last = t.last.size() == size_t(len);
        double best_score = -1e9;
        for (int i = 0; i < n; ++i) {
            const double distance = double(std::llabs(cand[i] - centre)) / double(search);
            const double score =
                (with_last ? correlation(x, cand[i] - half, t.last, s.mean) : 0.0) - DISTANCE_WEIGHT * distance;
            if (score > best_score) {
                best_score = score;
                best = cand[i];
            }
        }
    }
    const int64_t start = best - half;
    t.last.resize(size_t(len));
    for (int j = 0; j < len; ++j)
        t.last[size_t(j)] = float(x[start + j]) - s.mean;
    return start;
}
