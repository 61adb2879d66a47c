// The container writer's disk description parser. A description it accepts either is
// refused by the writer with a message, or gives a container that loads back with the
// described musics, names and numbers.
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "files/vexafile_desc.h"
#include "fuzz/fuzz_common.h"

#include <cstring>
#include <vector>

using namespace vexa;

namespace {

disk_desc_t desc;   // large: kept out of the stack

bool same_text(const char *given, const char *loaded) { return !given || (loaded && std::strcmp(given, loaded) == 0); }

// The data file's name stands in for its bytes.
void supply_data(disk_desc_t &d)
{
    for (int i = 0; i < d.nb_musics; ++i) {
        music_desc_t &m = d.musics[i];
        if (m.data_file) {
            m.data = reinterpret_cast<const uint8_t *>(m.data_file);
            m.data_size = int32_t(std::strlen(m.data_file));
        }
    }
}

void check_loaded(const disk_desc_t &d, const disk_t *disk)
{
    fuzz_touch_disk(disk);
    FUZZ_CHECK(disk->nb_musics == d.nb_musics, "music count");
    FUZZ_CHECK(disk->default_music == d.default_music, "default music");
    FUZZ_CHECK(same_text(d.name, disk->name), "disk name");
    for (int i = 0; i < d.nb_musics; ++i) {
        const music_desc_t &m = d.musics[i];
        const music_t &l = disk->musics[i];
        FUZZ_CHECK(same_text(m.name, l.name) && same_text(m.author, l.author), "music names");
        FUZZ_CHECK(same_text(m.composer, l.composer) && same_text(m.replay, l.replay), "music names");
        FUZZ_CHECK(l.d0 == m.d0, "d0");
        FUZZ_CHECK(l.load_addr == (m.load_addr ? m.load_addr : 0x8000), "load address");
        FUZZ_CHECK(l.replay_hz == (m.replay_hz ? m.replay_hz : 50u), "rate");
        FUZZ_CHECK(l.hwflags == (m.hwflags ? m.hwflags : VEXA_HW_YM), "hardware");
        FUZZ_CHECK(!m.data || (l.data_size == m.data_size && !std::memcmp(l.data, m.data, size_t(m.data_size))),
                   "data");
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_begin_input();
    std::vector<char> text(data, data + size);
    text.push_back(0);
    if (VEXAdesc_parse(text.data(), &desc) != 0) {
        FUZZ_CHECK(fuzz_newest_error_starts("VEXAdesc_parse : line "), "a refused description says where");
        return 0;
    }
    supply_data(desc);
    int32_t n = 0;
    void *file = VEXAfile_save_memory(&desc, &n);
    if (!file) {
        FUZZ_CHECK(fuzz_newest_error_starts("VEXAfile_"), "a refused disk says why");
        return 0;
    }
    disk_t *disk = VEXAfile_load_memory(file, n);
    FUZZ_CHECK(disk, "a written container loads");
    check_loaded(desc, disk);
    VEXAfree(disk);
    VEXAfree(file);
    return 0;
}
