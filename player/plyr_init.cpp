// The player instance of the bound machine: creation with its emulator and chips, the output
// rate, shutdown.
#include <cstring>
#include <mutex>

#include "files/rsc.h"
#include "files/vexa_msg.h"
#include "player/internal/chips.h"
#include "player/internal/machine_state.h"
#include "player/internal/plyr_internal.h"
#include "player/internal/stems.h"

using namespace vexa;

namespace {

constexpr uint32_t DEFAULT_RATE = 44100;

// The process's settings that instances share (hooks, resource folders) and the count of
// live instances across all machines. Instances start and stop under the lock; the folders
// go back to their defaults only when the last one stops, so that no other machine is
// reading them then.
std::mutex settings_lock;
int live_instances = 0;

// The host's settings, before the instance is made; false when this machine has one already.
bool take_settings(plyr_init_t *init, plyr_state_t &st)
{
    std::lock_guard<std::mutex> hold(settings_lock);
    if (init) {
        debugmsg_set_handler(init->debug_hook);
        debugmsg_set_cookie(init->debug_cookie);
    }
    debugmsg("plyr_init(): enter\n");
    if (st.current) {
        debugmsg("plyr_init(): already initialized\n");
        VEXAerror_add("plyr_init() : this machine has a player already");
        return false;
    }
    if (!init) {
        VEXAerror_add("plyr_init() : missing init struct");
        return false;
    }
    if (!init->alloc_hook || !init->free_hook) {
        VEXAerror_add("plyr_init() : missing dynamic memory handler(s)");
        return false;
    }
    VEXAset_alloc(init->alloc_hook);
    VEXAset_free(init->free_hook);
    st.zeroed_alloc = init->zeroed_alloc_hook;
    st.save_config = (init->flags & (PLYR_INIT_SAVE_CONFIG | PLYR_INIT_KEEP_CONFIG)) == PLYR_INIT_SAVE_CONFIG;
    if (init->user_path) {
        debugmsg("plyr_init(): user resource [%s]\n", init->user_path);
        VEXArsc_set_user(init->user_path);
    }
    if (init->shared_path) {
        debugmsg("plyr_init(): shared resource [%s]\n", init->shared_path);
        VEXArsc_set_share(init->shared_path);
    }
    VEXArsc_get_paths(&init->shared_path, &init->user_path);
    ++live_instances;
    st.counted = true;
    return true;
}

// The instance of this machine is gone: with no other left, the folders go back to their
// defaults (the next instance takes them from the environment again).
void give_settings(plyr_state_t &st)
{
    std::lock_guard<std::mutex> hold(settings_lock);
    if (st.counted)
        --live_instances;
    st.counted = false;
    if (live_instances == 0) {
        VEXArsc_set_user(nullptr);
        VEXArsc_set_share(nullptr);
    }
}

plyr_t *init_failed(plyr_t *plyr)
{
    plyr_shutdown(plyr);
    debugmsg("plyr_init(): Failed\n");
    return nullptr;
}

}   // namespace

plyr_t *plyr_init(plyr_init_t *init)
{
    plyr_state_t &st = plyr_now();
    if (!take_settings(init, st))
        return nullptr;

    auto *plyr = static_cast<plyr_t *>(VEXAalloc(sizeof(plyr_t)));
    if (!plyr)
        return init_failed(nullptr);
    std::memset(plyr, 0, sizeof *plyr);
    // Without a usable file the values are the table defaults; that is no failure.
    int errors = VEXAerror_count();
    if (plyr_config_load(plyr) != 0)
        plyr_drop_errors(errors);
    if (init->sampling_rate)
        plyr->sampling_rate = init->sampling_rate;
    if (!plyr->sampling_rate)
        plyr->sampling_rate = DEFAULT_RATE;
    init->sampling_rate = plyr_sampling_rate(plyr, plyr->sampling_rate);
    if (init_68k(plyr, MEM68_SIZE) != 0)
        return init_failed(plyr);
    st.current = plyr;
    debugmsg("plyr_init(): Success\n");
    return plyr;
}

namespace {

// The 68000 memory: `size` bytes and the guard, from the host's zeroed hook when it has one
// (`zeroed` is then set), else from its plain one.
uint8_t *machine_alloc(uint32_t size, bool &zeroed)
{
    const uint32_t alloc_size = size + MEM68_GUARD;
    const vexa_alloc_hook zeroed_alloc = plyr_now().zeroed_alloc;
    zeroed = false;
    if (alloc_size > INT32_MAX)
        return nullptr;
    if (!zeroed_alloc)
        return static_cast<uint8_t *>(VEXAalloc(int32_t(alloc_size)));
    auto *mem = static_cast<uint8_t *>(zeroed_alloc(int32_t(alloc_size)));
    if (!mem)
        VEXAerror_add("dynamic memory allocation error.");
    zeroed = mem != nullptr;
    return mem;
}

// KORVA_init, which skips reading a buffer known to be zero.
int machine_init(uint8_t *mem, uint32_t size, bool zeroed)
{
    return zeroed ? korva_init_zeroed(mem, size) : KORVA_init(mem, size);
}

}   // namespace

namespace vexa {
int init_68k(plyr_t *plyr, uint32_t size)
{
    debugmsg("init_68k() : enter\n");
    if (!plyr)
        return -1;
    debugmsg("init_68k() : alloc 68 memory (%dkb)\n", int((size + MEM68_GUARD) >> 10));
    bool zeroed = false;
    uint8_t *mem = machine_alloc(size, zeroed);
    int r = mem ? 0 : -1;
    plyr_state_t &st = plyr_now();
    if (r == 0) {
        debugmsg("init_68k() : 68K emulator init\n");
        st.mem68_block = mem;
        st.mem68_room = size;
        if (machine_init(mem, size, zeroed) != 0)
            r = plyr_move_cpu_error("68000 emulator init failed");
    }
    if (r == 0) {
        KORVA_get_registers(&plyr->regs);
        plyr->mem68 = korva_now().mem;
        plyr->regs.a[7] = size - 4;
        plyr->regs.sr = 0x2000;
        debugmsg("init_68k() : chipset init\n");
        r = plyr_chips_init();
    }
    if (r != 0) {
        debugmsg("init_68k() : Failed\n");
        KORVA_shutdown();   // detaches the memory, so that it is released here only
        VEXAfree(mem);
        st.mem68_block = nullptr;
        st.mem68_room = 0;
        plyr->mem68 = nullptr;
        return -1;
    }
    debugmsg("init_68k() : Success\n");
    return 0;
}
}   // namespace vexa

void plyr_shutdown(plyr_t *plyr)
{
    // Another instance's machine stays as it is.
    plyr_state_t &st = plyr_now();
    if (st.current && plyr != st.current)
        return;
    uint8_t *mem = st.mem68_block;
    st.mem68_block = nullptr;
    st.mem68_room = 0;
    debugmsg("plyr_shutdown(): enter\n");
    if (plyr && st.save_config)
        plyr_config_save(plyr);
    st.save_config = false;
    KORVA_shutdown();
    VEXAfree(mem);
    st.zeroed_alloc = nullptr;
    if (plyr)
        VEXAfree(plyr->disk);   // the instance owns its disk
    VEXAfree(plyr);
    st.current = nullptr;
    stems_free();
    give_settings(st);
    debugmsg("plyr_shutdown(): leave\n");
}

int plyr_machine_memory(plyr_t *plyr, uint32_t size)
{
    if (size == korva_now().memsize)
        return 0;
    // Checked here, so that KORVA_init cannot fail once the machine is being changed.
    if (size < KORVA_MEM_MIN || size > KORVA_MEM_MAX || (size & (size - 1)))
        return VEXAerror_add("68000 memory of $%X bytes refused", size);
    plyr_state_t &st = plyr_now();
    uint8_t *old = nullptr;
    uint8_t *mem = st.mem68_block;
    bool zeroed = false;   // a block the machine used is cleared, a fresh zeroed one is not read
    if (size > st.mem68_room) {
        mem = machine_alloc(size, zeroed);
        if (!mem)
            return VEXAerror_add("no host memory for a 68000 memory of %u KB", size >> 10);
        old = st.mem68_block;
    }
    // The bus and the chips are rebuilt by the track change that follows.
    machine_init(mem, size, zeroed);
    if (old) {
        VEXAfree(old);
        st.mem68_block = mem;
        st.mem68_room = size;
    }
    plyr->mem68 = korva_now().mem;
    debugmsg(" -> 68000 memory : %u KB\n", size >> 10);
    return 1;
}

uint32_t plyr_sampling_rate(plyr_t *plyr, uint32_t rate)
{
    uint32_t r;
    if (rate) {
        r = plyr_chips_set_rate(rate);
        if (plyr) {
            plyr->sampling_rate = r;
            // The playing music's passes follow the new rate when they still fit.
            pass_geometry_t g;
            if (plyr->cur_music &&
                pass_geometry(plyr->cur_music, plyr_chip_rate(plyr->cur_music->hwflags), &g) == PASS_FITS)
                plyr->pass_frames = g.frames;
        }
    } else {
        r = plyr ? plyr->sampling_rate : plyr_chip_rate(0);
    }
    debugmsg("plyr_sampling_rate() : %u hz\n", r);
    return r;
}
