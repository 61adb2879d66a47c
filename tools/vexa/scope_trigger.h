// The trigger of an oscilloscope trace: where in a voice's samples each video frame's window
// starts, so that a periodic wave stands still. The candidates are the rising crossings of
// the wave's middle (with a little hysteresis, so that noise on a flat part does not count)
// within a search window around the frame's time; the one chosen is the candidate whose
// window looks most like the window shown in the frame before (normalised correlation),
// slightly favouring candidates near the frame's time, so that the trace follows the wave's
// period rather than jumping between its crossings. Without a crossing (silence, a held
// level) the window stays at the frame's time.
#pragma once
#include <cstdint>
#include <vector>

struct scope_trigger_t {
    std::vector<float> last;   // the window shown in the frame before, its middle taken off
};

// The start (an index into x) of the `len`-sample window of the frame whose time is sample
// `centre`, searched within `search` samples either side: x must hold the samples from
// centre - len / 2 - search to centre + len / 2 + search.
int64_t scope_trigger_find(scope_trigger_t &t, const int16_t *x, int64_t centre, int len, int search);
