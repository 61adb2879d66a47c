// Internal state of the YM-2149 emulation, shared by its units (registers and write lists,
// generators, output stage, reduction). One process-wide instance, `ym`.
#pragma once
#include <cstdint>

#include "chips/mixer.h"

constexpr int YM_LIST_MAX = 2048;                // records per write list and pass
constexpr int YM_STEP_MAX = MIX_BUFFER_FRAMES;   // steps per pass (one per 32 cycles)
constexpr int YM_STEP_SHIFT = 5;                 // a step is 32 cycles
constexpr int YM_STEP_CYCLES = 1 << YM_STEP_SHIFT;
constexpr int YM_REG_LAST = 13;                  // R14, R15 and above: dropped, read as 0
constexpr uint32_t YM_RATE_MIN = 6000;
constexpr uint32_t YM_RATE_MAX = 50000;

// Channel words: A in bits 8-11, B in 4-7, C in 0-3.
constexpr uint32_t YM_CHAN_A = 0xF00, YM_CHAN_B = 0x0F0, YM_CHAN_C = 0x00F;

struct ym_write_t {
    int32_t cycle;   // CPU cycles from the start of the pass
    uint8_t reg;
    uint8_t value;
};

struct ym_write_list_t {
    int32_t done;    // cycle up to which this list's generator has produced output
    int32_t count;
    ym_write_t rec[YM_LIST_MAX];   // in the order of arrival
};

struct ym_noise_t {
    uint32_t counter;
    uint32_t lfsr;   // 17 bits
};

struct ym_env_t {
    uint32_t counter;
    uint32_t pos;      // envelope steps since the restart, 32 per ramp
    uint32_t inc;      // 1, or 0 once held
    uint32_t mask;     // 31, or 0 once a single-shot shape has ended
    uint32_t invert;   // 31 or 0: falling or rising ramp
};

struct ym_tone_t {
    uint32_t counter[3];   // A, B, C
    uint32_t gates;        // channel word of gates, 0x0 or 0xF per nibble
};

struct ym_t {
    uint8_t reg[16];
    uint8_t select;
    ym_write_list_t noise_list;   // R6, R7
    ym_write_list_t env_list;     // R11, R12, R13
    ym_write_list_t tone_list;    // R0-R5, R7, R8-R10
    ym_noise_t noise;
    ym_env_t env;
    ym_tone_t tone;
    uint32_t noise_buf[YM_STEP_MAX];   // noise word per step of the pass
    uint32_t env_buf[YM_STEP_MAX];     // envelope word per step of the pass
    int32_t carry_count;   // step values (0-3) left over from the previous pass
    int32_t carry_sum;
    uint32_t remainder;    // cycles (0-31) left over from the previous pass
    int32_t centre;        // DC level taken out of the current pass
    uint32_t rate;
    uint16_t volume[4096];   // the volume table scaled to the chip's output range
};

extern ym_t ym;

// A generator as the list runner drives it: produce `count` steps into its buffer from
// index `first` (reading the registers afresh), and apply one queued write.
struct ym_generator_t {
    ym_write_list_t *list;
    void (*steps)(int first, int count);
    void (*store)(uint8_t reg, uint8_t value);
};

// Replays a list over the pass up to cycle `end` with its generator; returns the steps made.
int ym_run_list(const ym_generator_t *gen, int32_t end);

void ym_noise_steps(int first, int count);
void ym_noise_store(uint8_t reg, uint8_t value);
void ym_env_steps(int first, int count);
void ym_env_store(uint8_t reg, uint8_t value);
void ym_env_restart(uint8_t shape);
void ym_tone_steps(int first, int count);
void ym_tone_store(uint8_t reg, uint8_t value);

// Output stage: the pass's centre from the levels at its start and the tone list's writes.
int32_t ym_centre(void);

// Renders the steps of a pass of that many cycles into the mix buffer (one signed value per
// step) and empties the lists; returns the number of steps.
int ym_render(uint32_t cycles);

// Reduction of `count` step values in the mix buffer to output values in place.
int ym_reduce(int32_t *buf, int count);

// Queued register access.
void ym_queue_write(uint8_t reg, uint8_t value, int32_t cycle);
uint8_t ym_read_register(uint32_t reg);
