// The player instance: creation with the emulator and the chips, the output rate, shutdown.
#include <cstring>

#include "files/rsc.h"
#include "files/vexa_msg.h"
#include "player/internal/chips.h"
#include "player/internal/plyr_internal.h"

using namespace vexa;

namespace {

constexpr uint32_t DEFAULT_RATE = 44100;

// The one instance; it exists only to refuse a second initialisation.
plyr_t *current = nullptr;
// The 68000 memory this unit allocated and handed to the emulator, released by shutdown,
// and the largest memory it holds room for (it only grows).
uint8_t *mem68_block = nullptr;
// The host's PLYR_INIT_KEEP_CONFIG: shutdown leaves the configuration file alone.
bool keep_config = false;
uint32_t mem68_room = 0;

plyr_t *init_failed(plyr_t *plyr)
{
    plyr_shutdown(plyr);
    debugmsg("plyr_init(): Failed\n");
    return nullptr;
}

}   // namespace

plyr_t *plyr_init(plyr_init_t *init)
{
    if (init) {
        debugmsg_set_handler(init->debug_hook);
        debugmsg_set_cookie(init->debug_cookie);
    }
    debugmsg("plyr_init(): enter\n");
    if (current) {
        debugmsg("plyr_init(): already initialized\n");
        return nullptr;
    }
    if (!init) {
        VEXAerror_add("plyr_init() : missing init struct");
        return nullptr;
    }
    if (!init->alloc_hook || !init->free_hook) {
        VEXAerror_add("plyr_init() : missing dynamic memory handler(s)");
        return nullptr;
    }
    VEXAset_alloc(init->alloc_hook);
    VEXAset_free(init->free_hook);
    keep_config = (init->flags & PLYR_INIT_KEEP_CONFIG) != 0;
    if (init->user_path) {
        debugmsg("plyr_init(): user resource [%s]\n", init->user_path);
        VEXArsc_set_user(init->user_path);
    }
    if (init->shared_path) {
        debugmsg("plyr_init(): shared resource [%s]\n", init->shared_path);
        VEXArsc_set_share(init->shared_path);
    }
    VEXArsc_get_paths(&init->shared_path, &init->user_path);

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
    current = plyr;
    debugmsg("plyr_init(): Success\n");
    return plyr;
}

namespace vexa {
int init_68k(plyr_t *plyr, uint32_t size)
{
    debugmsg("init_68k() : enter\n");
    if (!plyr)
        return -1;
    uint32_t alloc_size = size + MEM68_GUARD;
    debugmsg("init_68k() : alloc 68 memory (%dkb)\n", int(alloc_size >> 10));
    auto *mem = alloc_size <= INT32_MAX ? static_cast<uint8_t *>(VEXAalloc(int32_t(alloc_size))) : nullptr;
    int r = mem ? 0 : -1;
    if (r == 0) {
        debugmsg("init_68k() : 68K emulator init\n");
        mem68_block = mem;
        mem68_room = size;
        if (KORVA_init(mem, size) != 0)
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
        mem68_block = nullptr;
        mem68_room = 0;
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
    if (current && plyr != current)
        return;
    uint8_t *mem = mem68_block;
    mem68_block = nullptr;
    mem68_room = 0;
    debugmsg("plyr_shutdown(): enter\n");
    if (plyr && !keep_config)
        plyr_config_save(plyr);
    keep_config = false;
    VEXArsc_set_user(nullptr);
    VEXArsc_set_share(nullptr);
    KORVA_shutdown();
    VEXAfree(mem);
    if (plyr)
        VEXAfree(plyr->disk);   // the instance owns its disk
    VEXAfree(plyr);
    current = nullptr;
    debugmsg("plyr_shutdown(): leave\n");
}

int plyr_machine_memory(plyr_t *plyr, uint32_t size)
{
    if (size == korva_now().memsize)
        return 0;
    // Checked here, so that KORVA_init cannot fail once the machine is being changed.
    if (size < KORVA_MEM_MIN || size > KORVA_MEM_MAX || (size & (size - 1)))
        return VEXAerror_add("68000 memory of $%X bytes refused", size);
    uint8_t *old = nullptr;
    uint8_t *mem = mem68_block;
    if (size > mem68_room) {
        uint32_t alloc_size = size + MEM68_GUARD;
        mem = alloc_size <= INT32_MAX ? static_cast<uint8_t *>(VEXAalloc(int32_t(alloc_size))) : nullptr;
        if (!mem)
            return VEXAerror_add("no host memory for a 68000 memory of %u KB", size >> 10);
        old = mem68_block;
    }
    // The bus and the chips are rebuilt by the track change that follows.
    KORVA_init(mem, size);
    if (old) {
        VEXAfree(old);
        mem68_block = mem;
        mem68_room = size;
    }
    plyr->mem68 = korva_now().mem;
    debugmsg(" -> 68000 memory : %u KB\n", size >> 10);
    return 0;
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
