// SNDH tag scan: known tags are applied, unknown bytes are stepped over one at a time until
// eight come in a row.
#include "files/sndh.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"

#include <cstring>

const char sndh_replay_name[] = "sndh_ice";

namespace {

constexpr int MAX_UNKNOWN = 8;
constexpr uint32_t NUMBER_MAX = 0x7FFFFFFF;

struct sndh_scan_t {
    disk_t *disk;
    const uint8_t *file;   // n bytes, then four zero bytes
    int32_t size;          // n
    int32_t pos;
    int32_t limit;         // n - 4
    uint32_t time;         // seconds
    uint32_t rate;         // Hz
};

// Decimal digits from pos on, within the scan limit; pos ends after them. The value
// saturates instead of overflowing.
uint32_t read_number(sndh_scan_t &s)
{
    uint32_t v = 0;
    while (s.pos < s.limit && s.file[s.pos] >= '0' && s.file[s.pos] <= '9') {
        uint32_t digit = uint32_t(s.file[s.pos++] - '0');
        v = v > (NUMBER_MAX - digit) / 10 ? NUMBER_MAX : v * 10 + digit;
    }
    return v;
}

// The zero-terminated text after a four-letter tag; pos ends after its zero.
const char *read_text(sndh_scan_t &s)
{
    const char *text = reinterpret_cast<const char *>(s.file + s.pos + 4);
    size_t len = strnlen(text, size_t(s.size + 4 - (s.pos + 4)));
    s.pos += int32_t(4 + len + 1);
    return text;
}

void tag_comm(sndh_scan_t &s)
{
    const char *text = read_text(s);
    s.disk->musics[0].author = text;
    debugmsg("FOUND COMM [%s]\n", text);
}

void tag_titl(sndh_scan_t &s)
{
    const char *text = read_text(s);
    s.disk->name = text;
    debugmsg("FOUND TITL [%s]\n", text);
}

void tag_ripp(sndh_scan_t &s)
{
    debugmsg("FOUND RIPP or CONV [%s]\n", read_text(s));
}

void tag_year(sndh_scan_t &s)
{
    debugmsg("FOUND YEAR [%s]\n", read_text(s));
}

// The official end of the tag area: what follows is code.
void tag_end(sndh_scan_t &s)
{
    debugmsg("FOUND HDNS\n");
    s.pos = s.limit;
}

void tag_mumo(sndh_scan_t &s)
{
    debugmsg("FOUND MuMo (don't know what to do ith that)\n");
    s.pos += 4;
}

void tag_time(sndh_scan_t &s)
{
    s.pos += 4;
    s.time = read_number(s);
    debugmsg("FOUND TIME [%d]\n", int(s.time));
}

void tag_count(sndh_scan_t &s)
{
    s.pos += 2;
    s.disk->nb_musics = int32_t(read_number(s));
    debugmsg("FOUND ## [%d]\n", int(s.disk->nb_musics));
}

void tag_timer_c(sndh_scan_t &s)
{
    s.pos += 2;
    s.rate = read_number(s);
    debugmsg("FOUND Timer-C [%d]\n", int(s.rate));
}

// A VBL rate counts only when no rate is set yet; its digits are stepped over in any case.
void tag_vbl(sndh_scan_t &s)
{
    s.pos += 2;
    uint32_t rate = read_number(s);
    if (s.rate == 0) {
        s.rate = rate;
        debugmsg("FOUND VBL [%d]\n", int(rate));
    }
}

void tag_stars(sndh_scan_t &s)
{
    s.pos += 4;
}

struct sndh_tag_t {
    const char *tag;
    void (*apply)(sndh_scan_t &);
};

// Four-letter tags first, then the two-letter ones. "YEAR" is a text tag like "RIPP": left
// unknown, its nine or more bytes would end the scan before the tags that follow it.
constexpr sndh_tag_t sndh_tags[] = {
    {"COMM", tag_comm}, {"TITL", tag_titl},  {"RIPP", tag_ripp}, {"CONV", tag_ripp},
    {"YEAR", tag_year}, {"MuMo", tag_mumo},  {"TIME", tag_time}, {"HDNS", tag_end},
    {"##", tag_count},  {"TC", tag_timer_c}, {"!V", tag_vbl},    {"**", tag_stars},
};

const sndh_tag_t *find_tag(const uint8_t *p)
{
    for (const sndh_tag_t &t : sndh_tags)
        if (std::memcmp(p, t.tag, std::strlen(t.tag)) == 0)
            return &t;
    return nullptr;
}

void scan_tags(sndh_scan_t &s)
{
    int unknown = 0;
    while (s.pos < s.limit) {
        const uint8_t *p = s.file + s.pos;
        if (const sndh_tag_t *t = find_tag(p)) {
            t->apply(s);
            unknown = 0;
            continue;
        }
        ++unknown;
        debugmsg("UNKNOWN TAG #%02d [%c%c%c%c] at %d\n", unknown, p[0], p[1], p[2], p[3], int(s.pos));
        ++s.pos;
        if (unknown >= MAX_UNKNOWN)
            return;
    }
}

}   // namespace

int sndh_import(disk_t *disk, int32_t n)
{
    debugmsg("SNDH_INFO\n");
    uint8_t *file = disk_area(disk);
    music_t &first = disk->musics[0];
    first.data = file;
    first.data_size = n;
    first.replay = sndh_replay_name;
    disk->nb_musics = 0;
    int32_t tag = find_sndh_tag(file, n);
    if (!tag) {
        debugmsg("NO MAGIC ! What the heck\n");
        return -1;
    }
    sndh_scan_t s = {disk, file, n, tag + 4, n - 4, 0, 0};
    debugmsg("SNDH FIRST TAG at %d\n", int(s.pos));
    scan_tags(s);
    if (disk->nb_musics > VEXA_MAX_MUSICS)
        disk->nb_musics = VEXA_MAX_MUSICS;
    // Each subtune starts with its own number in D0, as an SNDH init routine expects.
    for (int i = 0; i < disk->nb_musics; ++i) {
        disk->musics[i].time_ms = s.time * 1000u;
        disk->musics[i].replay_hz = s.rate;
        disk->musics[i].d0 = i + 1;
    }
    return 0;
}
