// fuzz_seeds DIR: writes the crafted seed inputs of every fuzz target into DIR/<target>/.
// Containers come from the library's own writer, packed inputs from a small ICE packer
// below (over the tests' ICE bit writer), SNDH files from their tags; the real files are named in fuzz/seeds/*.list
// instead.
#include "files/config.h"
#include "files/ice.h"
#include "files/rsc.h"
#include "files/vexa_msg.h"
#include "files/vexafile_write.h"
#include "fuzz/fuzz_common.h"
#include "m68k_blob.h"
#include "tests/support/ice_bits.h"
#include "tests/support/ym_data.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace vexa;

M68K_BLOB(seed_ym);
M68K_BLOB(seed_paula);
M68K_BLOB(seed_ste);
M68K_BLOB(seed_sndh_gemdos);
M68K_BLOB(seed_sndh_dma);

namespace {

using bytes = std::vector<uint8_t>;

std::string out_dir;

void emit_one(const char *target, const char *name, const void *data, size_t size)
{
    std::filesystem::create_directories(out_dir + "/" + target);
    std::string path = out_dir + "/" + target + "/" + name;
    if (!fuzz_write_file(path, data, size)) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// The C interface's target plays what the player's does.
void emit(const char *target, const char *name, const void *data, size_t size)
{
    emit_one(target, name, data, size);
    if (std::strcmp(target, "player") == 0)
        emit_one("api", name, data, size);
}

void emit(const char *target, const char *name, const bytes &b) { emit(target, name, b.data(), b.size()); }
void emit(const char *target, const char *name, const std::string &s) { emit(target, name, s.data(), s.size()); }

// ---- ICE packer: greedy strings and literal runs, written in the depacker's reading order.

ice_bits_t &length_code(ice_bits_t &w, int len)
{
    if (len == 2)
        return w.bit(0);
    if (len == 3)
        return w.bits(0b10, 2);
    if (len < 6)
        return w.bits(0b110, 3).bits(uint32_t(len - 4), 1);
    if (len < 10)
        return w.bits(0b1110, 4).bits(uint32_t(len - 6), 2);
    return w.bits(0b1111, 4).bits(uint32_t(len - 10), 10);
}

// Whether a string of `len` bytes with distance `dist` has an offset code.
bool encodable(int len, int dist)
{
    int d = dist - len;
    if (len == 2)
        return d >= -1 && d <= 574;
    return dist == 1 || (d >= 0 && d <= 4382);
}

ice_bits_t &offset_code(ice_bits_t &w, int len, int dist)
{
    int d = dist - len;
    if (len == 2) {
        if (d <= 62)
            return w.bit(0).bits(uint32_t(d + 1), 6);
        return w.bit(1).bits(uint32_t(d - 63), 9);
    }
    if (dist == 1)
        return w.bits(0b10, 2).bits(0, 5);
    if (d <= 30)
        return w.bits(0b10, 2).bits(uint32_t(d + 1), 5);
    if (d <= 286)
        return w.bit(0).bits(uint32_t(d - 31), 8);
    return w.bits(0b11, 2).bits(uint32_t(d - 287), 12);
}

// The longest string that ends just below `top` (bytes [top, n) are written), or 0.
int best_string(const bytes &data, size_t top, int *dist)
{
    int best = 0;
    size_t n = data.size();
    for (size_t D = 1; top + D <= n && D <= 4382 + 1033; ++D) {
        int len = 0;
        while (len < 1033 && size_t(len) < top && data[top - 1 - size_t(len)] == data[top - 1 - size_t(len) + D])
            ++len;
        while (len >= 2 && !encodable(len, int(D)))
            --len;
        if (len >= 2 && len > best) {
            best = len;
            *dist = int(D);
        }
    }
    return best;
}

// An ICE block of the data; `plane` sets the final bit of the plane pass (its group count
// then comes from two bytes that follow it).
bytes ice_pack(const bytes &data, bool plane = false)
{
    ice_bits_t w;
    size_t top = data.size();
    for (;;) {
        size_t lit = 0;
        int dist = 0;
        while (lit < top && lit < 33037 && best_string(data, top - lit, &dist) < 2)
            ++lit;
        ice_literal_code(w, lit);
        for (size_t i = 0; i < lit; ++i)
            w.lit(data[top - 1 - i]);
        top -= lit;
        if (top == 0)
            break;
        // After a literal run the depacker always reads a string.
        int len = best_string(data, top, &dist);
        if (len < 2) {
            std::fprintf(stderr, "fuzz_seeds: no string after a full literal run\n");
            std::exit(1);
        }
        length_code(w, len);
        offset_code(w, len, dist);
        top -= size_t(len);
    }
    w.bit(plane);
    if (plane)
        w.lit(0x5A).lit(0xC3);
    bytes b = w.block(uint32_t(data.size()));
    // The depacker must give the data back (the plane pass regroups it, so only its result).
    bytes back(data.size());
    if (ice_depack(back.data(), b.data()) != 0 || (!plane && back != data)) {
        std::fprintf(stderr, "fuzz_seeds: packed block does not depack to its data\n");
        std::exit(1);
    }
    return b;
}

// ---- Containers, through the library's writer.

bytes container(const disk_desc_t &d)
{
    int32_t n = 0;
    void *buf = VEXAfile_save_memory(&d, &n);
    if (!buf) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", VEXAerror_get());
        std::exit(1);
    }
    bytes b(static_cast<uint8_t *>(buf), static_cast<uint8_t *>(buf) + n);
    VEXAfree(buf);
    return b;
}

disk_desc_t desc;   // large: kept out of the stack

const disk_desc_t &one_music(const bytes &data, int32_t hw, uint32_t addr, uint32_t hz)
{
    std::memset(&desc, 0, sizeof desc);
    desc.name = "seed";
    desc.nb_musics = 1;
    music_desc_t &m = desc.musics[0];
    m.data = data.data();
    m.data_size = int32_t(data.size());
    m.hwflags = hw;
    m.load_addr = int32_t(addr);
    m.replay_hz = hz;
    return desc;
}

const uint8_t some_data[] = {0x4E, 0x75, 0x4E, 0x71, 0x4E, 0x75, 0x4E, 0x71, 0x4E, 0x75};

const disk_desc_t &every_chunk()
{
    std::memset(&desc, 0, sizeof desc);
    desc.name = "every chunk";
    desc.default_music = 1;
    desc.nb_musics = 3;
    music_desc_t &a = desc.musics[0];
    a = {"first",
         "author",
         "composer",
         nullptr,
         7,
         0x10000,
         180,
         0,
         200,
         VEXA_HW_YM | VEXA_HW_STE,
         some_data,
         int32_t(sizeof some_data),
         nullptr,
         1,
         {{{'L', 'P'}, 0xFFFFFFFF}},
         0x100000,
         0};
    music_desc_t &b = desc.musics[1];
    b.name = "second";
    b.frames = 9000;
    b.hwflags = VEXA_HW_PAULA;
    b.replay = "sndh_ice";
    desc.musics[2].replay_hz = 60;
    return desc;
}

void container_seeds()
{
    bytes code(some_data, some_data + sizeof some_data);
    bytes minimal = container(one_music(code, 0, 0, 0));
    bytes every = container(every_chunk());
    emit("container", "minimal.vexa", minimal);
    emit("container", "every_chunk.vexa", every);
    emit("container", "packed.vexa.ice", ice_pack(every));
    emit("container", "packed_twice.vexa.ice", ice_pack(ice_pack(minimal)));
    emit("container", "packed_plane.vexa.ice", ice_pack(minimal, true));
    emit("container", "gzip.gz", bytes{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0});
}

// ---- SNDH files: three branches, the mark at offset 12, tags, then code.

bytes sndh_file(const std::string &tags)
{
    bytes f = {0x60, 0x00, 0x00, 0x0A, 0x60, 0x00, 0x00, 0x10, 0x60, 0x00, 0x00, 0x20};
    const char mark[] = "SNDH";
    f.insert(f.end(), mark, mark + 4);
    f.insert(f.end(), tags.begin(), tags.end());
    for (int i = 0; i < 24; ++i)
        f.insert(f.end(), {0x4E, 0x75});
    return f;
}

void sndh_seeds()
{
    using namespace std::string_literals;
    bytes all = sndh_file("COMMAuthor\0TITLTitle\0RIPPRipper\0CONVConv\0YEAR1990\0MuMo"
                          "TIME180##04TC200!V50**abHDNS"s);
    emit("container", "tags.sndh", all);
    emit("container", "vbl.sndh", sndh_file("TITLx\0!V60##02"s));
    // Per-subtune tables: word lengths, long frame counts, name and feature offsets from
    // their tag's first byte to texts after the table.
    emit("container", "tables.sndh",
         sndh_file("##02!#2TIME\x00\xB4\x00\x3C"
                   "FRMS\x00\x00\x23\x28\x00\x00\x0B\xB8"
                   "#!SN\x00\x08\x00\x0Cone\0two\0FLAG\x00\x08\x00\x0Bye\0y\0TB120HDNS"s));
    emit("container", "tags.sndh.ice", ice_pack(all));
}

// ---- ICE blocks alone.

void ice_seeds()
{
    bytes text;
    const char words[] = "chip music, chip music, for the emulated machine; ";
    for (int i = 0; i < 20; ++i)
        text.insert(text.end(), words, words + sizeof words - 1);
    bytes runs(3000, 0);
    for (size_t i = 0; i < runs.size(); i += 97)
        runs[i] = uint8_t(i);
    bytes noise(700);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 13);
    emit("ice", "text.ice", ice_pack(text));
    emit("ice", "runs.ice", ice_pack(runs));
    emit("ice", "noise.ice", ice_pack(noise));
    emit("ice", "plane.ice", ice_pack(text, true));
    emit("ice", "empty.ice", ice_pack(bytes{}));
}

// ---- Configuration files: the one the library writes, and hand-written forms.

void config_seeds()
{
    std::string dir = out_dir + "/config-written";
    std::filesystem::create_directories(dir);
    VEXArsc_set_user(dir.c_str());
    int32_t values[VEXA_CONFIG_COUNT];
    VEXAconfig_default(values);
    VEXAconfig_save(values);
    VEXArsc_set_user(nullptr);
    std::filesystem::create_directories(out_dir + "/config");
    std::filesystem::rename(dir + "/config.txt", out_dir + "/config/written.txt");
    std::filesystem::remove(dir);
    emit("config", "forms.txt",
         std::string("  sampling_rate = 0x5622\nForce_Track=3\nskip_time = 010\n"
                     "amiga_blend= -100000\ntotal_time = +123456789\n\t# comment\n(x)\ncolour = 5\n"
                     "default_time\n"));
}

// ---- Disk descriptions.

void desc_seeds()
{
    emit("desc", "every_key.txt",
         std::string("# a comment\n  name =  Two tunes  \ndefault = 2\n\n[music]\nname = One\n"
                     "author = A\ncomposer = C\nreplay = sndh_ice\nd0 = -1\nload = 0x33760\n"
                     "seconds = 0xFFFFFFFF\nrate = 200\nhardware = YM + ste\ndata = one.bin\n"
                     "chunk = LP 0xFFFFFFFF\nchunk = ZZ 7\n  [music]  \nframes = 4294967295\n"
                     "hardware = 4\nname =\n"));
    emit("desc", "minimal.txt", std::string("[music]\ndata = tune.bin\n"));
}

// ---- Tunes for the player: small replays of our own for each sound chip.

bytes blob(const uint8_t *b, uint32_t n) { return bytes(b, b + n); }

void player_seeds()
{
    bytes ym = blob(m68k_seed_ym, m68k_seed_ym_size);
    bytes paula = blob(m68k_seed_paula, m68k_seed_paula_size);
    bytes ste = blob(m68k_seed_ste, m68k_seed_ste_size);
    emit("emulator", "ym.bin", ym);
    emit("emulator", "paula.bin", paula);
    emit("emulator", "ste.bin", ste);
    emit("player", "ym.vexa", container(one_music(ym, VEXA_HW_YM, 0, 0)));
    emit("player", "paula.vexa", container(one_music(paula, VEXA_HW_PAULA, 0x33760, 50)));
    emit("player", "ste.vexa", container(one_music(ste, VEXA_HW_YM | VEXA_HW_STE, 0x10000, 200)));
    bytes ym_packed = container(one_music(ym, VEXA_HW_YM, 0x20000, 60));
    emit("player", "ym.vexa.ice", ice_pack(ym_packed));

    // Three tracks on three chips: the track changes rebuild the machine in turn.
    std::memset(&desc, 0, sizeof desc);
    desc.name = "three chips";
    desc.nb_musics = 3;
    const bytes *code[] = {&ym, &paula, &ste};
    const int32_t hw[] = {VEXA_HW_YM, VEXA_HW_PAULA, VEXA_HW_STE | VEXA_HW_YM};
    for (int i = 0; i < 3; ++i) {
        music_desc_t &m = desc.musics[i];
        m.data = code[i]->data();
        m.data_size = int32_t(code[i]->size());
        m.hwflags = hw[i];
        m.frames = 3;
    }
    emit("player", "three_chips.vexa", container(desc));

    // SNDH files of our own for the STE's system and DMA behaviours: the GEMDOS memory
    // calls, and timer A counting the DMA frame ends. As replays they seed the emulator too.
    bytes gemdos = blob(m68k_seed_sndh_gemdos, m68k_seed_sndh_gemdos_size);
    bytes dma = blob(m68k_seed_sndh_dma, m68k_seed_sndh_dma_size);
    emit("player", "gemdos.sndh", gemdos);
    emit("player", "dma_events.sndh", dma);
    emit("player", "dma_events.sndh.ice", ice_pack(dma));
    emit("emulator", "gemdos.bin", gemdos);
    emit("emulator", "dma_events.bin", dma);
}

}   // namespace

// ---- YM files: each version and effect, drums of both kinds, stored and damaged archives.

ym_regs_t ym_frame(int i)
{
    ym_regs_t r{};
    r[0] = uint8_t(i * 7);
    r[1] = 1;
    r[7] = 0x38;
    r[8] = 0x10;
    r[9] = 12;
    r[11] = 0x40;
    r[13] = i % 4 ? 0xFF : 0x0E;
    return r;
}

void ym_seeds()
{
    support_ym_t y;
    y.drums = {bytes{0x80, 0xFF, 0x00, 0x40}, bytes{1, 2, 3}};
    for (int i = 0; i < 12; ++i) {
        ym_regs_t r = ym_frame(i);
        const uint8_t codes[] = {0x10, 0x60, 0xB0, 0xD0};   // SID A, drum B, Sinus C, buzzer A
        r[i % 2 ? 3 : 1] |= codes[i % 4];
        r[i % 2 ? 8 : 6] |= 0x20;
        r[i % 2 ? 15 : 14] = uint8_t(40 + i);
        y.frames.push_back(r);
    }
    y.loop = 4;
    emit("ym", "effects.ym6", support_ym_bytes(y));
    y.attributes = 1 | 4;
    emit("ym", "drums4.ym6", support_ym_bytes(y));
    y.tag = "YM5!";
    y.attributes = 0;
    y.end_mark = false;
    emit("ym", "flat.ym5", support_ym_bytes(y));
    std::vector<ym_regs_t> plain;
    for (int i = 0; i < 6; ++i)
        plain.push_back(ym_frame(i));
    plain[2][10] = 0x83;   // a bank drum
    emit("ym", "plain.ym2", support_ym3_bytes(plain, "YM2!"));
    emit("ym", "plain.ym3", support_ym3_bytes(plain));
    emit("ym", "loop.ym3b", support_ym3_bytes(plain, "YM3b", 3));
    bytes lha = support_lha_stored(support_ym_bytes(y));
    emit("ym", "stored.lha", lha);
    lha[0] = lha[1] = lha[7] = lha[8] = 'x';
    emit("ym", "damaged.lha", lha);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    out_dir = argv[1];
    fuzz_begin_input();
    container_seeds();
    sndh_seeds();
    ice_seeds();
    config_seeds();
    desc_seeds();
    player_seeds();
    ym_seeds();
    return 0;
}
