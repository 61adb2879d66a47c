// Chunk scan: a flat sequence of "VX" + two-letter code + little-endian size + data chunks.
#include "files/internal/vexafile_scan.h"

#include <cstddef>
#include <cstring>

namespace vexa {

namespace {

// Walks the chunks after a disk record and fills the record from them. An "MU" chunk opens a
// music, and later music chunks apply to it until the next "MU"; the table below maps the other
// codes to the functions that store them. Texts and data are kept as pointers into the disk's own
// block, so they live as long as it does. The header is 'V', 'X', two code letters and a four-byte
// size that does not count the header.
constexpr int CHUNK_HEADER = 8;

struct chunk_t {
    const uint8_t *data;
    uint32_t size;
};

// A number is the first four data bytes, little-endian; a shorter chunk is read up to its
// own end, the missing high bytes being 0, so no byte outside the chunk is taken.
uint32_t chunk_number(const chunk_t &c)
{
    uint32_t v = 0;
    // A two-byte chunk holding 34 12 in hexadecimal gives 0x1234, and an empty one gives 0.
    for (uint32_t i = 0; i < 4 && i < c.size; ++i)
        v |= uint32_t(c.data[i]) << (8 * i);
    return v;
}

const char *chunk_text(const chunk_t &c) { return reinterpret_cast<const char *>(c.data); }

void disk_name(disk_t *d, music_t *, const chunk_t &c) { d->name = chunk_text(c); }
void disk_default(disk_t *d, music_t *, const chunk_t &c) { d->default_music = int32_t(chunk_number(c)); }
void music_name(disk_t *, music_t *m, const chunk_t &c) { m->name = chunk_text(c); }
void music_author(disk_t *, music_t *m, const chunk_t &c) { m->author = chunk_text(c); }
void music_composer(disk_t *, music_t *m, const chunk_t &c) { m->composer = chunk_text(c); }
void music_replay(disk_t *, music_t *m, const chunk_t &c) { m->replay = chunk_text(c); }
void music_d0(disk_t *, music_t *m, const chunk_t &c) { m->d0 = int32_t(chunk_number(c)); }
void music_addr(disk_t *, music_t *m, const chunk_t &c) { m->load_addr = int32_t(chunk_number(c)); }
void music_seconds(disk_t *, music_t *m, const chunk_t &c)
{
    // Multiplied in 64 bits so that a "for ever" mark of 0xFFFFFFFF seconds exceeds the limit and
    // becomes 0, instead of wrapping to a plausible length.
    m->time_ms = vexa_length_ms(uint64_t(chunk_number(c)) * 1000u);
}
void music_frames(disk_t *, music_t *m, const chunk_t &c) { m->frames = chunk_number(c); }
void music_rate(disk_t *, music_t *m, const chunk_t &c) { m->replay_hz = chunk_number(c); }
void music_hw(disk_t *, music_t *m, const chunk_t &c) { m->hwflags = int32_t(chunk_number(c)); }
void music_memory(disk_t *, music_t *m, const chunk_t &c) { m->mem_size = chunk_number(c); }
void music_clock(disk_t *, music_t *m, const chunk_t &c) { m->ym_clock = chunk_number(c); }

void music_data(disk_t *, music_t *m, const chunk_t &c)
{
    m->data = c.data;
    // The cast cannot turn negative: the scan has checked the size against the bytes left, which
    // start from an int32_t.
    m->data_size = int32_t(c.size);
}

enum chunk_level { LEVEL_DISK, LEVEL_MUSIC };

struct chunk_rule_t {
    char code[3];
    chunk_level level;
    // The music is null for a disk chunk met before the first "MU", so a LEVEL_DISK function must
    // not use it.
    void (*apply)(disk_t *, music_t *, const chunk_t &);
};

// "MU" and "EF" are absent because they steer the scan itself; vexafile_known_chunk names them
// separately and must stay in step with it.
constexpr chunk_rule_t chunk_rules[] = {
    {"FN", LEVEL_DISK, disk_name},     {"DF", LEVEL_DISK, disk_default},    {"MN", LEVEL_MUSIC, music_name},
    {"AN", LEVEL_MUSIC, music_author}, {"CN", LEVEL_MUSIC, music_composer}, {"RE", LEVEL_MUSIC, music_replay},
    {"D0", LEVEL_MUSIC, music_d0},     {"AT", LEVEL_MUSIC, music_addr},     {"TI", LEVEL_MUSIC, music_seconds},
    {"FR", LEVEL_MUSIC, music_frames}, {"FQ", LEVEL_MUSIC, music_rate},     {"TY", LEVEL_MUSIC, music_hw},
    {"ME", LEVEL_MUSIC, music_memory}, {"CK", LEVEL_MUSIC, music_clock},    {"DA", LEVEL_MUSIC, music_data},
};

const chunk_rule_t *find_rule(const uint8_t *code)
{
    for (const chunk_rule_t &r : chunk_rules)
        if (std::memcmp(r.code, code, 2) == 0)
            return &r;
    return nullptr;
}

// Copies the reason, cut to fit, and returns -1 so that a caller can fail in one statement.
// strncpy may leave a full buffer unterminated, hence the zero set by hand.
int fail(char *reason, const char *text)
{
    std::strncpy(reason, text, VEXA_REASON_LEN - 1);
    reason[VEXA_REASON_LEN - 1] = 0;
    return -1;
}

}   // namespace

bool vexafile_known_chunk(const char code[2])
{
    const auto *c = reinterpret_cast<const uint8_t *>(code);
    return std::memcmp(c, "MU", 2) == 0 || std::memcmp(c, "EF", 2) == 0 || find_rule(c);
}

// Expects a zeroed record with `size` bytes of chunks behind it. Returns 0 at "EF" or when the
// bytes run out exactly at a chunk boundary, else -1 with the reason filled in.
int vexafile_scan(disk_t *disk, int32_t size, char reason[VEXA_REASON_LEN])
{
    const uint8_t *p = disk_area(disk);
    uint32_t left = uint32_t(size);
    music_t *cur = nullptr;
    for (;;) {
        if (left < CHUNK_HEADER)
            return left == 0 ? 0 : fail(reason, "prematured end of file");
        if (p[0] != 'V' || p[1] != 'X')
            return fail(reason, "prematured end of file");
        const uint8_t *code = p + 2;
        chunk_t c = {p + CHUNK_HEADER, vexa_le32(p + 4)};
        left -= CHUNK_HEADER;
        // Tested before the size check, so the end mark's size field has no effect and bytes after
        // it are ignored.
        if (std::memcmp(code, "EF", 2) == 0)
            return 0;
        // Comparing with the bytes left, before any pointer moves, keeps a huge size from carrying
        // `p` out of the area.
        if (c.size > left)
            return fail(reason, "prematured end of file");
        if (std::memcmp(code, "MU", 2) == 0) {
            // One music too many ends the scan successfully, keeping the 99 already read.
            if (disk->nb_musics >= VEXA_MAX_MUSICS)
                return 0;
            cur = &disk->musics[disk->nb_musics++];
        } else if (const chunk_rule_t *rule = find_rule(code)) {
            if (rule->level == LEVEL_MUSIC && !cur) {
                // The bare two-letter code is the reason: say_failure in the loader recognises it
                // by its length of 2.
                char two[3] = {char(code[0]), char(code[1]), 0};
                return fail(reason, two);
            }
            rule->apply(disk, cur, c);
        }
        // Reached for unknown codes too, which are passed over by their size. There is no padding:
        // a chunk with 5 data bytes takes 13 in all.
        p = c.data + c.size;
        left -= c.size;
    }
}

}   // namespace vexa
