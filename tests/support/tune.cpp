// A fixture tune on the bare machine.
#include "tests/support/tune.h"

#include <string>

#include "chips/mfp.h"
#include "chips/microwire.h"
#include "chips/mixer.h"
#include "chips/shifter.h"
#include "chips/ym2149.h"
#include "cpu/korva.h"
#include "files/istream.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "tests/support/files.h"

using namespace vexa;

namespace {

constexpr uint32_t DEFAULT_SECONDS = 180;   // for tunes without a length
constexpr uint32_t REPLAY_SR = 0x2300;

// Reads the registers back and changes only SR and PC, so D0 and A7 set before the init call
// survive. The cycle count restarts at 0 for the code about to run.
void set_entry(uint32_t pc)
{
    reg68_t regs;
    KORVA_get_registers(&regs);
    regs.sr = REPLAY_SR;
    regs.pc = pc;
    KORVA_set_registers(&regs);
    korva_now().cycle = 0;
}

}   // namespace

bool support_tune_load(const char *name, support_tune_t *t)
{
    // The hooks are set before the load, as the disk is allocated and freed through the library.
    VEXAset_alloc(support_alloc);
    VEXAset_free(support_free);
    const std::string path = support_fixture(std::string("sndh/") + name);
    if (!support_file_exists(path))
        return false;
    istream_t *is = istream_file_create(path.c_str(), ISTREAM_READ);
    disk_t *disk = is ? VEXAfile_load(is) : nullptr;
    istream_destroy(is);
    if (!disk)
        return false;
    const music_t &m = disk->musics[0];
    // `m` refers into the disk, so the data is copied and the other fields are read before
    // VEXAfree. Without a rate or length a tune gets 50 Hz and 180 x 50 = 9000 passes.
    t->data.assign(m.data, m.data + m.data_size);
    t->hz = m.replay_hz ? m.replay_hz : 50;
    t->passes = m.frames ? m.frames : DEFAULT_SECONDS * t->hz;
    t->hwflags = m.hwflags;
    VEXAfree(disk);
    return true;
}

uint32_t support_pass_cycles(uint32_t hz)
{
    const uint32_t c = hz == 50 ? PASS_CYCLES_50HZ : CPU_HZ / hz;
    // Rounds up to a multiple of 32: 133333 becomes 133344, and 160256 stays as it is.
    return (c + 31) & ~31u;
}

void support_chips_init(uint32_t rate)
{
    ym_init();
    mfp_init();
    mw_init();
    ym_sampling_rate(rate);
    mw_sampling_rate(rate);
}

// The machine runs on the caller's `memory`, which must hold MEM68_SIZE bytes and stay valid until
// support_tune_stop. The chips must have been set up by support_chips_init.
int support_tune_start(const support_tune_t &t, uint8_t *memory)
{
    KORVA_init(memory, MEM68_SIZE);
    KORVA_ioplug(&shifter_io);
    KORVA_ioplug(&ym_io);
    KORVA_ioplug(&mfp_io);
    if (t.hwflags & VEXA_HW_STE)
        KORVA_ioplug(&mw_io);
    KORVA_set_interrupt_io(&mfp_io);
    KORVA_reset();
    KORVA_memput(SUPPORT_TUNE_LOAD, t.data.data(), uint32_t(t.data.size()));
    korva_now().mem[0] = 0x4E;   // RTE: unexpected exceptions return at once
    korva_now().mem[1] = 0x73;
    reg68_t regs{};
    regs.d[0] = 1;   // the first subtune
    regs.a[7] = MEM68_SIZE - 16;
    KORVA_set_registers(&regs);
    set_entry(SUPPORT_TUNE_LOAD);
    // Init runs at the load address. Its result is kept while the PC moves on to the play entry, 8
    // bytes further, ready for the first support_tune_pass.
    const int r = KORVA_run_frame(0);
    set_entry(SUPPORT_TUNE_LOAD + 8);
    return r;
}

int support_tune_pass(uint32_t cycles)
{
    // The processor runs first, so the mix covers the chip writes of this same pass.
    KORVA_run_frame(cycles);
    return ym_mix(cycles);
}

void support_tune_stereo(const support_tune_t &t, int n)
{
    uint32_t *mix = mix_buffer_get();
    // mw_mix also gets the 68000's memory, where the STE's DMA samples lie. Without the STE flag
    // the mono output is spread to stereo in place, in the same buffer.
    if (t.hwflags & VEXA_HW_STE)
        mw_mix(mix, korva_now().mem, n);
    else
        mixer_mono_to_stereo(mix, mix, n, 0);
}

void support_tune_stop(void)
{
    // The chips are unplugged before the processor they are attached to is shut down.
    KORVA_ioplug_unplug_all();
    KORVA_set_interrupt_io(nullptr);
    KORVA_shutdown();
}
