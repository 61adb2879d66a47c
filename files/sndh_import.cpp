// SNDH tag scan: known tags are applied, unknown bytes are stepped over one at a time until
// eight come in a row. Every read of a tag's value stays within the file.
#include "files/sndh.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"

#include <cstring>

namespace vexa {

const char sndh_replay_name[] = "sndh_ice";

namespace {

constexpr int MAX_UNKNOWN = 8;
// The OS of a real STE loads a program above its own memory, never in the first 64 KB, and
// drivers rely on it: some test the upper byte of their relocated pointers. 0x10000 is the
// lowest such address, which leaves the most memory above the file.
constexpr int32_t SNDH_LOAD_ADDR = 0x10000;
constexpr uint32_t NUMBER_MAX = 0x7FFFFFFF;

// One value per subtune (lengths, frame counts, feature texts), or one value for all.
struct subtune_values_t {
    uint32_t value[VEXA_MAX_MUSICS];
    const char *text[VEXA_MAX_MUSICS];
    int count;     // entries read
    bool shared;   // entry 0 holds for every music
};

struct sndh_scan_t {
    disk_t *disk;
    const uint8_t *file;   // n bytes, then four zero bytes
    int32_t size;          // n
    int32_t pos;
    int32_t limit;   // n - 4
    uint32_t rate;   // Hz
    subtune_values_t seconds;
    subtune_values_t frames;
    subtune_values_t features;
    bool count_seen;   // a "##" tag was read
};

// The entry of a per-subtune table that holds for music i: its own, the shared one, or -1
// for none.
int entry_for(const subtune_values_t &t, int i)
{
    int k = t.shared ? 0 : i;
    return k < t.count ? k : -1;
}

uint32_t value_of(const subtune_values_t &t, int i)
{
    int k = entry_for(t, i);
    return k < 0 ? 0 : t.value[k];
}

const char *text_of(const subtune_values_t &t, int i)
{
    int k = entry_for(t, i);
    return k < 0 ? nullptr : t.text[k];
}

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

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

uint32_t read_be(const uint8_t *p, int width)
{
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v = v << 8 | p[i];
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

// Tables per subtune hold one entry per music that "##" has announced so far, or a single
// entry for all of them when no count has been seen yet. The entries of `width` bytes from
// pos on that the file holds of them: their number; `t` keeps as many as it has room for.
int32_t table_start(const sndh_scan_t &s, int width, subtune_values_t &t)
{
    int32_t want = s.disk->nb_musics > 0 ? s.disk->nb_musics : 1;
    int32_t fit = (s.size - s.pos) / width;
    int32_t count = want < fit ? want : fit;
    t.shared = s.disk->nb_musics <= 0;
    t.count = count < VEXA_MAX_MUSICS ? count : VEXA_MAX_MUSICS;
    return count;
}

// Big-endian numbers of `width` bytes, one per subtune, from pos on; as many as the file
// holds. pos ends after the last one read.
void read_value_table(sndh_scan_t &s, int width, subtune_values_t &t, const char *tag)
{
    int32_t count = table_start(s, width, t);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t v = read_be(s.file + s.pos + i * width, width);
        if (i < VEXA_MAX_MUSICS)
            t.value[i] = v;
        debugmsg("FOUND %s #%d [%u]\n", tag, int(i + 1), v);
    }
    s.pos += count * width;
}

// The zero-ended text at `at`, or null when it starts outside the file or has no zero
// inside it.
const char *text_in_file(const sndh_scan_t &s, int32_t at)
{
    if (at < 0 || at >= s.size)
        return nullptr;
    const char *text = reinterpret_cast<const char *>(s.file + at);
    size_t len = strnlen(text, size_t(s.size - at));
    return int32_t(len) < s.size - at ? text : nullptr;
}

// A table of big-endian word offsets, one per subtune, counted from the tag's first byte, to
// zero-ended texts after the table. An entry that points into the tag or its table, past the
// file, or at a text without its zero is left out (null). pos ends after the table or, when
// the texts follow it, after the last of them, so the scan goes on with the next tag.
void read_text_table(sndh_scan_t &s, subtune_values_t &t, const char *tag)
{
    int32_t at = s.pos;
    s.pos += 4;
    int32_t count = table_start(s, 2, t);
    int32_t table_end = s.pos + count * 2;
    int32_t next = table_end;
    for (int32_t i = 0; i < count; ++i) {
        int32_t offset = int32_t(read_be(s.file + s.pos + i * 2, 2));
        const char *text = at + offset >= table_end ? text_in_file(s, at + offset) : nullptr;
        if (i < VEXA_MAX_MUSICS)
            t.text[i] = text;
        if (!text) {
            debugmsg("SKIP %s #%d (offset %d out of bounds)\n", tag, int(i + 1), offset);
            continue;
        }
        debugmsg("FOUND %s #%d [%s]\n", tag, int(i + 1), text);
        int32_t end = at + offset + int32_t(std::strlen(text)) + 1;
        if (end > next)
            next = end;
    }
    s.pos = next;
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
    const char *text = read_text(s);
    s.disk->ripper = text;
    debugmsg("FOUND RIPP or CONV [%s]\n", text);
}

void tag_conv(sndh_scan_t &s)
{
    const char *text = read_text(s);
    s.disk->converter = text;
    debugmsg("FOUND RIPP or CONV [%s]\n", text);
}

void tag_year(sndh_scan_t &s)
{
    const char *text = read_text(s);
    s.disk->year = text;
    debugmsg("FOUND YEAR [%s]\n", text);
}

// The official end of the tag area: what follows is code.
void tag_end(sndh_scan_t &s)
{
    debugmsg("FOUND HDNS\n");
    s.pos = s.limit;
}

void tag_mumo(sndh_scan_t &s)
{
    debugmsg("FOUND MuMo (a multi-mode tag: passed over)\n");
    s.pos += 4;
}

// Seconds: decimal digits for every music in older files, otherwise one big-endian word per
// subtune (0: length unknown).
void tag_time(sndh_scan_t &s)
{
    s.pos += 4;
    if (s.pos < s.limit && is_digit(s.file[s.pos])) {
        s.seconds.value[0] = read_number(s);
        s.seconds.count = 1;
        s.seconds.shared = true;
        debugmsg("FOUND TIME [%d]\n", int(s.seconds.value[0]));
        return;
    }
    read_value_table(s, 2, s.seconds, "TIME");
}

// Replay calls per subtune, one big-endian long each (0: unknown).
void tag_frms(sndh_scan_t &s)
{
    s.pos += 4;
    read_value_table(s, 4, s.frames, "FRMS");
}

void tag_names(sndh_scan_t &s)
{
    subtune_values_t names = {};
    read_text_table(s, names, "#!SN");
    for (int i = 0; i < names.count; ++i)
        if (names.text[i])
            s.disk->musics[i].name = names.text[i];
}

// Feature letters: "FLAG~" and one zero-ended list for every subtune, or "FLAG" and a table
// of word offsets to one list per subtune.
void tag_flag(sndh_scan_t &s)
{
    if (s.file[s.pos + 4] != '~') {
        read_text_table(s, s.features, "FLAG");
        return;
    }
    s.pos += 1;   // read_text takes the text four bytes on: after the '~'
    const char *text = read_text(s);
    s.features.text[0] = text;
    s.features.count = 1;
    s.features.shared = true;
    debugmsg("FOUND FLAG [%s]\n", text);
}

void tag_count(sndh_scan_t &s)
{
    s.pos += 2;
    s.disk->nb_musics = int32_t(read_number(s));
    s.count_seen = true;
    debugmsg("FOUND ## [%d]\n", int(s.disk->nb_musics));
}

// The default subtune, 1-based in the file; 0 names none.
void read_default(sndh_scan_t &s, const char *tag)
{
    s.pos += 2;
    uint32_t track = read_number(s);
    if (track > 0)
        s.disk->default_music = int32_t(track - 1);
    debugmsg("FOUND %s [%d]\n", tag, int(track));
}

void tag_default_bang(sndh_scan_t &s) { read_default(s, "!#"); }
void tag_default_hash(sndh_scan_t &s) { read_default(s, "#!"); }

// A replay rate through one of the MFP timers; the player treats them all alike.
void read_timer(sndh_scan_t &s, char timer)
{
    s.pos += 2;
    s.rate = read_number(s);
    debugmsg("FOUND Timer-%c [%d]\n", timer, int(s.rate));
}

void tag_timer_a(sndh_scan_t &s) { read_timer(s, 'A'); }
void tag_timer_b(sndh_scan_t &s) { read_timer(s, 'B'); }
void tag_timer_c(sndh_scan_t &s) { read_timer(s, 'C'); }
void tag_timer_d(sndh_scan_t &s) { read_timer(s, 'D'); }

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

void tag_stars(sndh_scan_t &s) { s.pos += 4; }

struct sndh_tag_t {
    const char *tag;
    void (*apply)(sndh_scan_t &);
};

// Four-letter tags first, then the two-letter ones, so "#!SN" is not taken for "#!" and
// "TITL" or "TIME" not for a timer. "YEAR" is a text tag like "RIPP": left unknown, its nine
// or more bytes would end the scan before the tags that follow it.
constexpr sndh_tag_t sndh_tags[] = {
    {"COMM", tag_comm},  {"TITL", tag_titl},  {"RIPP", tag_ripp},       {"CONV", tag_conv},       {"YEAR", tag_year},
    {"MuMo", tag_mumo},  {"TIME", tag_time},  {"FRMS", tag_frms},       {"#!SN", tag_names},      {"FLAG", tag_flag},
    {"HDNS", tag_end},   {"##", tag_count},   {"!#", tag_default_bang}, {"#!", tag_default_hash}, {"TA", tag_timer_a},
    {"TB", tag_timer_b}, {"TC", tag_timer_c}, {"TD", tag_timer_d},      {"!V", tag_vbl},          {"**", tag_stars},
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

// Every SNDH music runs on an STE: its YM-2149 as on the ST, plus DMA sound and the mixer,
// which plain ST tunes never touch.
void fill_musics(const sndh_scan_t &s)
{
    disk_t *disk = s.disk;
    for (int i = 0; i < disk->nb_musics; ++i) {
        music_t &m = disk->musics[i];
        m.time_ms = vexa_length_ms(uint64_t(value_of(s.seconds, i)) * 1000u);
        // A pass count under one second is a damaged tag (archive files carry counts of 1
        // for tunes that play on), and so is one past 24 hours: the TIME tag or the default
        // length applies instead. (No rate tag: the loader's 50 Hz.)
        const uint32_t frames = value_of(s.frames, i), hz = s.rate ? s.rate : 50u;
        const bool plausible = frames >= hz && vexa_length_ms(uint64_t(frames) * 1000u / hz) != 0;
        m.frames = plausible ? frames : 0;
        m.replay_hz = s.rate;
        m.hwflags = VEXA_HW_YM | VEXA_HW_STE;
        m.mem_size = VEXA_MEM_STE;
        m.load_addr = SNDH_LOAD_ADDR;
        m.features = text_of(s.features, i);
        // Each subtune starts with its own number in D0, as an SNDH init routine expects.
        m.d0 = i + 1;
    }
}

}   // namespace

int sndh_import(disk_t *disk, int32_t n)
{
    debugmsg("reading the SNDH tags\n");
    uint8_t *file = disk_area(disk);
    music_t &first = disk->musics[0];
    first.data = file;
    first.data_size = n;
    first.replay = sndh_replay_name;
    disk->nb_musics = 0;
    int32_t tag = find_sndh_tag(file, n);
    if (!tag) {
        debugmsg("no SNDH mark in the header\n");
        return -1;
    }
    sndh_scan_t s{};
    s.disk = disk;
    s.file = file;
    s.size = n;
    s.pos = tag + 4;
    s.limit = n - 4;
    debugmsg("first SNDH tag at offset %d\n", int(s.pos));
    scan_tags(s);
    // Most files hold one tune and say nothing about it: no count is one music, and the
    // tables read before any count already hold for all musics.
    if (!s.count_seen)
        disk->nb_musics = 1;
    if (disk->nb_musics > VEXA_MAX_MUSICS)
        disk->nb_musics = VEXA_MAX_MUSICS;
    fill_musics(s);
    return 0;
}

}   // namespace vexa
