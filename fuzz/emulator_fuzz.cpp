// The emulator and the chips without the player. The input is a replay (68000 code and data)
// placed at 0x8000 with every chip attached: its init routine at offset 0 runs first, then
// its play routine at offset 8 once per pass, each as a subroutine until it returns, but by
// single steps under a small budget, so code that never returns costs little here (the
// player target meets the emulator's own run bound instead). The MFP's interrupts are
// entered at their positions in each pass, and every chip renders every pass.
#include "chips/mfp.h"
#include "chips/microwire.h"
#include "chips/mixer.h"
#include "chips/paula.h"
#include "chips/shifter.h"
#include "chips/ym2149.h"
#include "cpu/korva.h"
#include "cpu/machine.h"
#include "fuzz/fuzz_common.h"

#include <cstring>

using namespace vexa;

namespace {

constexpr uint32_t MEMORY = MEM68_SIZE;
constexpr uint32_t LOAD = 0x8000;
constexpr uint32_t STACK = MEMORY - 16;
constexpr int PASSES = 3;
constexpr int STEPS = 10000;          // per pass, and again for the interrupts of a pass
constexpr int HANDLER_STEPS = 2000;   // per interrupt
constexpr int INTERRUPTS = 16;        // entered per pass at most
constexpr uint32_t PASS_CYCLES = PASS_CYCLES_50HZ;
constexpr int PASS_FRAMES = 883;

uint8_t memory[MEMORY + MEM68_GUARD];   // the guard bytes the bus relies on

void machine_once()
{
    static bool ready = false;
    if (ready)
        return;
    FUZZ_CHECK(KORVA_init(memory, MEMORY) == 0, "emulator set-up");
    ym_init();
    mw_init();
    mfp_init();
    paula_init();
    ready = true;
}

void machine_reset(const uint8_t *data, size_t size)
{
    KORVA_io_pages_reset();
    KORVA_ioplug_unplug_all();
    for (const io_plugin_t *chip : {&paula_io, &shifter_io, &ym_io, &mfp_io, &mw_io})
        KORVA_ioplug(chip);
    KORVA_set_interrupt_io(&mfp_io);
    KORVA_reset();
    std::memset(memory, 0, sizeof memory);
    memory[0] = 0x4E, memory[1] = 0x73;   // RTE: exceptions through unset vectors return
    size_t n = size < MEMORY - LOAD ? size : MEMORY - LOAD;
    std::memcpy(memory + LOAD, data, n);
    reg68_t r = {};
    r.a[7] = STACK;
    r.sr = 0x2300;
    KORVA_set_registers(&r);
    korva_now().cycle = 0;
}

// Runs the routine at pc as if called, until its return brings A7 back or the steps run out.
void run_routine(uint32_t pc, int steps)
{
    korva_now().pc = pc;
    korva_now().a[7] = STACK - 4;
    for (int i = 0; i < steps && korva_now().a[7] < STACK; ++i)
        KORVA_step();
    korva_now().a[7] = STACK;
}

// Enters the interrupts that the MFP announces inside the pass, each handler for a few steps.
void deliver_interrupts(int &budget)
{
    uint64_t pos = 0;
    int32_t t = mfp_io.next_int(0);
    for (int n = 0; n < INTERRUPTS && t != int32_t(KORVA_NO_INT) && budget > 0; ++n) {
        pos += t < 0 ? 0 : uint32_t(t);
        if (pos >= PASS_CYCLES)
            return;
        if (const int_request_t *req = mfp_io.interrupt(uint32_t(pos))) {
            korva_now().cycle = uint32_t(pos);
            korva_now().a[7] = STACK;
            enter_exception(req->vector);
            for (int i = 0; i < HANDLER_STEPS && budget > 0 && korva_now().a[7] < STACK; ++i, --budget)
                KORVA_step();
            korva_now().a[7] = STACK;
        }
        t = mfp_io.next_int(uint32_t(pos));
    }
}

void render_pass()
{
    uint32_t *q = mix_buffer_get();
    int n = ym_mix(PASS_CYCLES);
    FUZZ_CHECK(n >= 0 && n <= MIX_BUFFER_FRAMES, "YM-2149 pass length");
    mw_mix(q, memory, n);
    paula_mix(q, memory, PASS_FRAMES);
    mixer_blend_lr(q, q, PASS_FRAMES, 20480, 0, 0);
    mixer_mono_to_stereo(q, q, PASS_FRAMES, 0);
}

void run_pass(uint32_t pc)
{
    for (uint32_t i = korva_now().nio; i-- > 0;)
        korva_now().plug[i]->adjust_cycle(korva_now().cycle);
    korva_now().cycle = 0;
    run_routine(pc, STEPS);
    int budget = STEPS;
    deliver_interrupts(budget);
    korva_now().cycle = PASS_CYCLES;
    render_pass();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_begin_input();
    machine_once();
    machine_reset(data, size);
    run_routine(LOAD, STEPS);   // init
    for (int i = 0; i < PASSES; ++i)
        run_pass(LOAD + 8);
    while (KORVA_error_get()) {}
    return 0;
}
