// Container writer: builds a container file from a disk description held in memory.
// Every value left at 0 or null is not written, so the loader supplies its default or, for
// names and data, inherits it from the music before.
#pragma once
#include "files/vexafile.h"

#include <cstdint>

namespace vexa {
struct istream_t;
}

constexpr int VEXA_DESC_EXTRA = 8;

// A number chunk written as it is, for codes the loader passes over ("VX" + code).
struct chunk_number_t {
    char code[2];
    uint32_t value;
};

struct music_desc_t {
    const char *name;       // VXMN
    const char *author;     // VXAN
    const char *composer;   // VXCN
    const char *replay;     // VXRE: external replay resource
    int32_t d0;             // VXD0
    int32_t load_addr;      // VXAT
    uint32_t seconds;       // VXTI
    uint32_t frames;        // VXFR
    uint32_t replay_hz;     // VXFQ
    int32_t hwflags;        // VXTY
    const uint8_t *data;    // VXDA; null: the previous music's data
    int32_t data_size;
    const char *data_file;   // where the data comes from (not written)
    int nb_extra;
    chunk_number_t extra[VEXA_DESC_EXTRA];   // written before the data
    uint32_t mem_size;                       // VXME: 68000 memory in bytes (0: the default 512 KB)
    uint32_t ym_clock;                       // VXCK: YM-2149 clock in Hz (0: the machine's)
};

struct disk_desc_t {
    const char *name;        // VXFN
    int32_t default_music;   // VXDF, 0-based
    int32_t nb_musics;       // 1 to 99
    music_desc_t musics[VEXA_MAX_MUSICS];
};

// Size in bytes of the container for the disk, or -1 after a message when it cannot be written.
int32_t VEXAfile_write_size(const disk_desc_t *disk);
// Writes the container to a stream open for writing: its size, or -1 after a message.
int32_t VEXAfile_write(const disk_desc_t *disk, vexa::istream_t *os);
// The container in a new VEXAalloc buffer (*size receives its size), or null after a message.
void *VEXAfile_save_memory(const disk_desc_t *disk, int32_t *size);
