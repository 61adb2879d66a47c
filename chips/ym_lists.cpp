// YM-2149 write lists: queueing stamped register writes, reading back the newest value, and
// replaying a list in time order while its generator produces the steps between writes.
#include "chips/ym_state.h"

namespace {

bool in_noise_list(uint32_t reg) { return reg == 6 || reg == 7; }
bool in_env_list(uint32_t reg) { return reg >= 11 && reg <= 13; }
bool in_tone_list(uint32_t reg) { return reg <= 5 || (reg >= 7 && reg <= 10); }

// The list whose records decide the value read back for a register.
ym_write_list_t *owner_list(uint32_t reg) {
    if (in_noise_list(reg)) return &ym.noise_list;
    if (in_env_list(reg)) return &ym.env_list;
    return &ym.tone_list;
}

// A full list keeps the newest write in its last record.
void append(ym_write_list_t *list, const ym_write_t &w) {
    if (list->count < YM_LIST_MAX) {
        list->rec[list->count++] = w;
    } else {
        list->rec[YM_LIST_MAX - 1] = w;
    }
}

// Step index of a cycle, counted from the list's produced-up-to cycle, 64-bit so that
// no stamp can overflow; negative when the cycle lies before it.
int64_t step_of(int32_t cycle, int32_t done) {
    return (int64_t(cycle) - int64_t(done)) >> YM_STEP_SHIFT;
}

int64_t clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void ym_queue_write(uint8_t reg, uint8_t value, int32_t cycle) {
    if (reg > YM_REG_LAST) {
        return;
    }
    const ym_write_t w = {cycle, reg, value};
    if (in_tone_list(reg)) append(&ym.tone_list, w);
    if (in_noise_list(reg)) append(&ym.noise_list, w);
    if (in_env_list(reg)) append(&ym.env_list, w);
}

uint8_t ym_read_register(uint32_t reg) {
    if (reg > YM_REG_LAST) {
        return 0;
    }
    const ym_write_list_t *list = owner_list(reg);
    for (int i = list->count - 1; i >= 0; --i) {
        if (list->rec[i].reg == reg) {
            return list->rec[i].value;
        }
    }
    return ym.reg[reg];
}

// Each write takes effect from the 32-cycle step in which its stamp falls. A stamp before the
// steps already made (a decreasing stamp) takes effect at once and moves no time backward; a
// stamp past the end of the pass takes effect after its last step. The run never makes more
// steps than the step buffers hold.
int ym_run_list(const ym_generator_t *gen, int32_t end) {
    const ym_write_list_t *list = gen->list;
    const int64_t total = clamp(step_of(end, list->done), 0, YM_STEP_MAX);
    int64_t made = 0;
    for (int i = 0; i < list->count; ++i) {
        const ym_write_t &w = list->rec[i];
        const int64_t at = clamp(step_of(w.cycle, list->done), made, total);
        if (at > made) {
            gen->steps(int(made), int(at - made));
            made = at;
        }
        gen->store(w.reg, w.value);
    }
    if (total > made) {
        gen->steps(int(made), int(total - made));
    }
    return int(total);
}
