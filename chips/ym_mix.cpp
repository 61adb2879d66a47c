// YM-2149 pass rendering: the three write lists replayed in the order noise, envelope, tone at
// one step per 32 cycles, then the steps reduced in place to the output sampling rate.
#include "chips/ym2149.h"
#include "chips/ym_state.h"

namespace {

const ym_generator_t NOISE = {&ym.noise_list, ym_noise_steps, ym_noise_store};
const ym_generator_t ENVELOPE = {&ym.env_list, ym_env_steps, ym_env_store};
const ym_generator_t TONE = {&ym.tone_list, ym_tone_steps, ym_tone_store};

void close_list(ym_write_list_t *list, int32_t end) {
    list->done = end;
    list->count = 0;
}

int32_t group_sum(const int32_t *v) { return v[0] + v[1] + v[2] + v[3]; }

}  // namespace

// Step values are averaged by groups of four (62,500 Hz), then the groups are point-sampled
// at the output rate with a 16.16 phase that restarts every pass. Values left over from the
// previous pass open the first group; a pass too short to complete it adds to the carry.
int ym_reduce(int32_t *buf, int count) {
    int in = 0, out = 0;
    if (ym.carry_count > 0) {
        for (; ym.carry_count < 4 && in < count; ++in, ++ym.carry_count) ym.carry_sum += buf[in];
        if (ym.carry_count < 4) {
            return 0;
        }
        buf[out++] = ym.carry_sum >> 2;
        ym.carry_count = 0;
        ym.carry_sum = 0;
    }
    const int groups = (count - in) / 4;
    const int tail = (count - in) & 3;
    const int32_t *group = buf + in;
    for (int k = 0; k < tail; ++k) ym.carry_sum += group[4 * groups + k];
    ym.carry_count = tail;
    const uint32_t rate = ym.rate ? ym.rate : 44100;
    const uint64_t step = 0xF4240000u / rate;
    for (uint64_t d = 0; d < uint64_t(groups) << 16; d += step) {
        buf[out++] = group_sum(group + 4 * (d >> 16)) >> 2;
    }
    return out;
}

// A pass ends with the lists at its last whole step, cycles minus the new remainder; the CPU's
// rebase then leaves them at minus that remainder, so the next pass's first step starts with
// the cycles left over and no cycle is rendered twice or lost.
int ym_render(uint32_t cycles) {
    const uint64_t whole = uint64_t(cycles) + ym.remainder;
    const uint32_t rest = uint32_t(whole & (YM_STEP_CYCLES - 1));
    const int32_t end = int32_t(uint32_t(cycles - rest));
    // One register file serves the three runs: R7 writes sit in the noise and the tone list,
    // so the tone run starts from the R7 that the noise run has left.
    ym_run_list(&NOISE, end);
    ym_run_list(&ENVELOPE, end);
    ym.centre = ym_centre();
    const int steps = ym_run_list(&TONE, end);
    close_list(&ym.noise_list, end);
    close_list(&ym.env_list, end);
    close_list(&ym.tone_list, end);
    ym.remainder = rest;
    return steps;
}

int ym_mix(uint32_t cycles) {
    const int steps = ym_render(cycles);
    return ym_reduce(reinterpret_cast<int32_t *>(mix_buffer_get()), steps);
}
