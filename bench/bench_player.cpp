/*
 * Builds a one-track Paula disk in memory, and opens a player on a given disk in a fresh temporary
 * folder that serves as both its user and shared path.
 */
#include "bench/bench_player.h"

#include <cstdlib>

#include "files/vexa_msg.h"
#include "files/vexafile_write.h"
#include "m68k_blob.h"
#include "tests/support/files.h"

using namespace vexa;

M68K_BLOB(paula_replay);

bench_player_t::bench_player_t(const std::vector<uint8_t> &disk, uint32_t rate)
{
    char tmpl[] = "/tmp/talvik_bench_XXXXXX";
    if (!mkdtemp(tmpl))
        return;
    // mkdtemp has filled in the X's of tmpl in place. When it fails, folder stays empty and p
    // null, so the destructor has no folder to remove.
    folder = tmpl;
    plyr_init_t init{};
    init.sampling_rate = rate;
    init.alloc_hook = support_alloc;
    init.free_hook = support_free;
    init.user_path = tmpl;
    init.shared_path = tmpl;
    p = plyr_init(&init);
    if (p && plyr_load_mem(p, disk.data(), int32_t(disk.size())) != 0) {
        plyr_shutdown(p);
        p = nullptr;
    }
}

bench_player_t::~bench_player_t()
{
    // The player goes first, as its paths point into the folder removed next.
    plyr_shutdown(p);
    if (!folder.empty())
        std::filesystem::remove_all(folder);
}

// Written before any player is opened when a Paula benchmark runs alone, so it sets the
// file layer's memory hooks itself.
std::vector<uint8_t> bench_paula_disk()
{
    VEXAset_alloc(support_alloc);
    VEXAset_free(support_free);
    disk_desc_t d{};
    d.nb_musics = 1;
    music_desc_t &m = d.musics[0];
    m.name = "bench";
    m.data = m68k_paula_replay;
    m.data_size = int32_t(m68k_paula_replay_size);
    m.hwflags = VEXA_HW_PAULA;
    m.replay_hz = 50;
    m.seconds = 180;
    int32_t size = 0;
    void *file = VEXAfile_save_memory(&d, &size);
    // Copies the bytes out, so the library's block can be freed before returning.
    std::vector<uint8_t> out(static_cast<uint8_t *>(file), static_cast<uint8_t *>(file) + size);
    VEXAfree(file);
    return out;
}
