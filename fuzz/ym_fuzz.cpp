// The YM loader from memory: any bytes, as LHA archives and YM data (the file layer tells
// them by content), and the library's own LHA decoder on the same bytes (the native loader
// uses liblhasa, the web build that one). A load either gives a disk whose every pointer
// stays inside its block and whose replay data holds together (frames, slots, drum table
// inside the data; every drum a slot starts in the table), or fails with the loader's own
// message on top of the error stack.
#include "files/lha.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "files/ym.h"
#include "fuzz/fuzz_common.h"

#include <cstring>

using namespace vexa;

namespace {

uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void check_replay_data(const music_t &m)
{
    const uint8_t *d = m.data;
    const uint32_t size = uint32_t(m.data_size), frames = be32(d), table = be32(d + 12);
    const uint32_t drums = uint32_t(d[16]) << 8 | d[17];
    FUZZ_CHECK(size >= uint32_t(YM_HEAD_BYTES), "data head");
    FUZZ_CHECK(frames == m.frames && frames > 0, "frame count");
    FUZZ_CHECK(be32(d + 4) < frames, "loop frame inside the frames");
    FUZZ_CHECK(be32(d + 8) == uint32_t(YM_HEAD_BYTES), "frames after the head");
    FUZZ_CHECK(uint64_t(table) == YM_HEAD_BYTES + uint64_t(frames) * YM_FRAME_BYTES, "table after the frames");
    FUZZ_CHECK(uint64_t(table) + uint64_t(drums) * 8 <= size, "table inside the data");
    for (uint32_t i = 0; i < drums; ++i) {
        const uint64_t at = be32(d + table + i * 8), len = be32(d + table + i * 8 + 4);
        FUZZ_CHECK(at + len <= size, "drum inside the data");
        for (uint64_t k = 0; k < len; ++k)
            FUZZ_CHECK(d[at + k] < 16, "drum levels are the chip's");
    }
    for (uint32_t f = 0; f < frames; ++f) {
        const uint8_t *fr = d + YM_HEAD_BYTES + size_t(f) * YM_FRAME_BYTES;
        for (int s = 0; s < 2; ++s) {
            const uint8_t *slot = fr + YM_SLOT_AT + 4 * s;
            FUZZ_CHECK(slot[0] <= YM_KIND_BUZZER, "slot kind");
            if (slot[0] == YM_KIND_NONE)
                continue;
            FUZZ_CHECK(slot[1] < 3 && slot[2] >= 1 && slot[2] <= 7 && slot[3] != 0, "slot voice and timer");
            FUZZ_CHECK(slot[0] != YM_KIND_DRUM || fr[8 + slot[1]] < drums, "a drum of the table");
        }
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    fuzz_begin_input();
    int32_t own_size = 0;
    VEXAfree(lha_unpack_own(data, int32_t(size), &own_size));
    disk_t *disk = VEXAfile_load_memory(data, int32_t(size));
    if (!disk) {
        FUZZ_CHECK(fuzz_newest_error_starts("VEXAfile_load("), "a failed load says why");
        return 0;
    }
    fuzz_touch_disk(disk);
    const music_t &m = disk->musics[0];
    if (m.ym) {
        FUZZ_CHECK(disk->nb_musics == 1 && vexa_mem_size_ok(m.mem_size), "one music on a valid memory");
        FUZZ_CHECK(vexa_ym_clock_ok(m.ym_clock) && m.ym_clock != 0, "clock");
        FUZZ_CHECK(std::strlen(m.ym->version) == 4, "version");
        FUZZ_CHECK(!m.ym->comment || std::strlen(m.ym->comment) <= size, "comment from the input");
        check_replay_data(m);
    }
    VEXAfree(disk);
    return 0;
}
