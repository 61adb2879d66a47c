// Disk description parser: "key = value" lines, a disk part and one [music] section per music.
#include "files/vexafile_desc.h"
#include "files/vexa_msg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace vexa;

namespace {

// Turns the text of a disk description into a disk_desc_t, cutting it into lines in place and
// handing this state from one step to the next. A "[music]" line opens a new record and clears
// `seen`; a "key = value" line is looked up in the disk or music table, depending on whether
// `music` is null, and the setter found there stores the value. Checks that depend on several
// lines wait until a section or the text ends. The first error stops the parse.
struct desc_parse_t {
    disk_desc_t *disk;
    music_desc_t *music;   // the open [music] section, or null in the disk part
    int line;
    uint32_t seen;     // keys already given in the current part
    int first_line;    // line of the first [music]
    int frames_line;   // line of the open music's 'frames', 0 when none
};

int parse_error(const desc_parse_t &p, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// Formats the reason once, cut to VEXA_ERROR_LEN, then reports it twice: to the trace under the
// parser's name and as the sentence for a person. Callers pass its result on as their own failure,
// so `p.line` must already hold the line to blame.
int parse_error(const desc_parse_t &p, const char *fmt, ...)
{
    char what[VEXA_ERROR_LEN];
    va_list list;
    va_start(list, fmt);
    std::vsnprintf(what, sizeof what, fmt, list);
    va_end(list);
    VEXAerror_add("VEXAdesc_parse : line %d : %s", p.line, what);
    return VEXAerror_say("line %d: %s", p.line, what);
}

// Works in place: the start moves past blanks and zeros overwrite those at the end, so the result
// points into the caller's buffer. A trailing '\r' goes too, which lets text with CRLF line ends
// parse like any other.
char *trim(char *s)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    char *end = s + std::strlen(s);
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        *--end = 0;
    return s;
}

// Decimal or 0x-hexadecimal, with an optional '-', from -2^31 to 2^32 - 1.
bool parse_number(const char *s, uint32_t *out)
{
    bool negative = *s == '-';
    if (negative)
        ++s;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    // Catches an empty value, a lone "-" and a bare "0x", which would otherwise pass as 0.
    if (!*s)
        return false;
    uint64_t v = 0;
    for (; *s; ++s) {
        int digit = *s >= '0' && *s <= '9'   ? *s - '0'
                    : *s >= 'a' && *s <= 'f' ? *s - 'a' + 10
                    : *s >= 'A' && *s <= 'F' ? *s - 'A' + 10
                                             : 99;
        // The 99 given to other characters fails in both bases, and a letter fails in base 10:
        // "12a" is refused, not read as 12.
        if (digit >= base)
            return false;
        v = v * uint64_t(base) + uint64_t(digit);
        // Testing after each digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit value cannot wrap however long the text is. A negative number may reach
        // 0x80000000, the magnitude of -2^31; "-1" is stored as 0xFFFFFFFF.
        if (v > (negative ? 0x80000000ull : 0xFFFFFFFFull))
            return false;
    }
    *out = negative ? uint32_t(0 - v) : uint32_t(v);
    return true;
}

int number_value(desc_parse_t &p, const char *value, uint32_t *out)
{
    if (!parse_number(value, out))
        return parse_error(p, "'%s' is not a 32-bit number", value);
    return 0;
}

int set_disk_name(desc_parse_t &p, char *v)
{
    p.disk->name = v;
    return 0;
}
int set_name(desc_parse_t &p, char *v)
{
    p.music->name = v;
    return 0;
}
int set_author(desc_parse_t &p, char *v)
{
    p.music->author = v;
    return 0;
}
int set_composer(desc_parse_t &p, char *v)
{
    p.music->composer = v;
    return 0;
}
int set_replay(desc_parse_t &p, char *v)
{
    p.music->replay = v;
    return 0;
}
int set_data(desc_parse_t &p, char *v)
{
    p.music->data_file = v;
    return 0;
}

// The text counts tracks from 1 and the record from 0, so "default = 1" stores 0. The number of
// musics is not known yet; check_parsed compares the two at the end.
int set_default(desc_parse_t &p, char *v)
{
    uint32_t track;
    if (number_value(p, v, &track) < 0)
        return -1;
    if (track < 1 || track > VEXA_MAX_MUSICS)
        return parse_error(p, "default track %s is not 1 to %d", v, VEXA_MAX_MUSICS);
    p.disk->default_music = int32_t(track - 1);
    return 0;
}

// The field is written through its unsigned twin, so "-1" and "0xFFFFFFFF" leave the same 32 bits
// in D0.
int set_d0(desc_parse_t &p, char *v) { return number_value(p, v, reinterpret_cast<uint32_t *>(&p.music->d0)); }
int set_load(desc_parse_t &p, char *v) { return number_value(p, v, reinterpret_cast<uint32_t *>(&p.music->load_addr)); }
// A length past 24 hours would be played as none: refused where it is written.
int set_seconds(desc_parse_t &p, char *v)
{
    if (number_value(p, v, &p.music->seconds) < 0)
        return -1;
    // The product is taken in 64 bits, since a large 32-bit count of seconds would wrap. 86400
    // seconds is exactly the limit and passes; 86401 is refused.
    if (uint64_t(p.music->seconds) * 1000u > VEXA_MAX_LENGTH_MS)
        return parse_error(p, "a length of %s seconds is longer than 24 hours", v);
    return 0;
}
int set_frames(desc_parse_t &p, char *v)
{
    // The length cannot be judged here because 'rate' may follow; the line is kept so that
    // check_frames can name it later.
    p.frames_line = p.line;
    return number_value(p, v, &p.music->frames);
}
int set_rate(desc_parse_t &p, char *v) { return number_value(p, v, &p.music->replay_hz); }
int set_memory(desc_parse_t &p, char *v)
{
    if (number_value(p, v, &p.music->mem_size) < 0)
        return -1;
    if (!vexa_mem_size_ok(p.music->mem_size))
        return parse_error(p, "memory %s is not a power of two from 512 KB to 8 MB", v);
    return 0;
}

int set_ym_clock(desc_parse_t &p, char *v)
{
    if (number_value(p, v, &p.music->ym_clock) < 0)
        return -1;
    // vexa_ym_clock_ok accepts 0 as "the machine's own", but a written 0 is refused: leaving the
    // key out is how a description asks for that.
    if (p.music->ym_clock == 0 || !vexa_ym_clock_ok(p.music->ym_clock))
        return parse_error(p, "ym_clock %s is not from %u to %u Hz", v, VEXA_YM_CLOCK_MIN, VEXA_YM_CLOCK_MAX);
    return 0;
}

struct hw_name_t {
    const char *name;
    int32_t flag;
};

constexpr hw_name_t hw_names[] = {{"ym", VEXA_HW_YM}, {"ste", VEXA_HW_STE}, {"paula", VEXA_HW_PAULA}};

// Cuts the value at each '+' and ORs the parts together, names in any letter case and numbers
// alike: "ym+ste" gives 1 | 2 = 3, and "ym+4" gives 5. An empty part, as in "ym+", is neither a
// name nor a number and fails. The flags reach the music after the last part is accepted.
int set_hardware(desc_parse_t &p, char *v)
{
    int32_t flags = 0;
    for (char *part = v; part;) {
        char *plus = std::strchr(part, '+');
        if (plus)
            *plus = 0;
        char *word = trim(part);
        const hw_name_t *hw = nullptr;
        for (const hw_name_t &h : hw_names)
            if (strcasecmp(h.name, word) == 0)
                hw = &h;
        uint32_t n;
        if (hw)
            flags |= hw->flag;
        else if (parse_number(word, &n))
            flags |= int32_t(n);
        else
            return parse_error(p, "unknown hardware '%s' (ym, ste, paula or a number)", word);
        part = plus ? plus + 1 : nullptr;
    }
    p.music->hwflags = flags;
    return 0;
}

int set_chunk(desc_parse_t &p, char *v)
{
    music_desc_t &m = *p.music;
    if (m.nb_extra >= VEXA_DESC_EXTRA)
        return parse_error(p, "more than %d extra chunks in one music", VEXA_DESC_EXTRA);
    // Measures the code up to the first blank. For "LP 0xFFFFFFFF" it is 2, and the number is read
    // from what follows; "LPX 1" gives 3 and is refused.
    size_t code = std::strcspn(v, " \t");
    if (code != 2)
        return parse_error(p, "'chunk' needs a two-letter code and a number");
    chunk_number_t &c = m.extra[m.nb_extra];
    c.code[0] = v[0];
    c.code[1] = v[1];
    if (number_value(p, trim(v + 2), &c.value) < 0)
        return -1;
    // Counted after the number has parsed, so a failed chunk leaves its slot outside the count.
    ++m.nb_extra;
    return 0;
}

// Ties a key to its setter. The setter gets the trimmed value and returns a negative number after
// reporting an error.
struct desc_key_t {
    const char *key;
    int (*set)(desc_parse_t &, char *value);
    bool repeats;   // may be given more than once
};

constexpr desc_key_t disk_keys[] = {
    {"name", set_disk_name, false},
    {"default", set_default, false},
};

constexpr desc_key_t music_keys[] = {
    {"name", set_name, false},         {"author", set_author, false}, {"composer", set_composer, false},
    {"replay", set_replay, false},     {"d0", set_d0, false},         {"load", set_load, false},
    {"seconds", set_seconds, false},   {"frames", set_frames, false}, {"rate", set_rate, false},
    {"hardware", set_hardware, false}, {"data", set_data, false},     {"chunk", set_chunk, true},
    {"memory", set_memory, false},     {"ym_clock", set_ym_clock, false},
};

// The position of a key in its table is also its bit in `p.seen`, so a table can hold at most 32
// keys. Both tables use the same bits, which works because open_music clears them when the disk
// part or a section ends.
template <size_t N> int apply_key(desc_parse_t &p, const desc_key_t (&keys)[N], const char *key, char *value)
{
    for (size_t i = 0; i < N; ++i) {
        if (std::strcmp(keys[i].key, key) != 0)
            continue;
        if (!keys[i].repeats && (p.seen & (1u << i)))
            return parse_error(p, "'%s' given twice", key);
        p.seen |= 1u << i;
        return keys[i].set(p, value);
    }
    return parse_error(p, "unknown key '%s' %s", key, p.music ? "in a [music] section" : "before the first [music]");
}

// The frame count of the music just ended at its rate (known once the section is read).
int check_frames(desc_parse_t &p)
{
    const music_desc_t *m = p.music;
    if (!m || !p.frames_line)
        return 0;
    const uint64_t rate = m->replay_hz ? m->replay_hz : 50u;
    if (uint64_t(m->frames) * 1000u / rate <= VEXA_MAX_LENGTH_MS)
        return 0;
    p.line = p.frames_line;
    return parse_error(p, "a length of %u frames at %u Hz is longer than 24 hours", m->frames, unsigned(rate));
}

int open_music(desc_parse_t &p)
{
    // The section before this line is complete now, so its rate is final. This must come before
    // `frames_line` and `p.music` change, as both still describe that music.
    if (check_frames(p) < 0)
        return -1;
    p.frames_line = 0;
    disk_desc_t &d = *p.disk;
    if (d.nb_musics >= VEXA_MAX_MUSICS)
        return parse_error(p, "more than %d musics", VEXA_MAX_MUSICS);
    if (d.nb_musics == 0)
        p.first_line = p.line;
    p.music = &d.musics[d.nb_musics++];
    p.seen = 0;
    return 0;
}

int parse_line(desc_parse_t &p, char *line)
{
    char *s = trim(line);
    if (!*s || *s == '#')
        return 0;
    if (*s == '[') {
        if (std::strcmp(s, "[music]") != 0)
            return parse_error(p, "unknown section '%s' (only [music])", s);
        return open_music(p);
    }
    // The first '=' splits the line, so a value may itself contain '='.
    char *eq = std::strchr(s, '=');
    if (!eq)
        return parse_error(p, "expected 'key = value'");
    *eq = 0;
    char *key = trim(s);
    char *value = trim(eq + 1);
    if (p.music) {
        // Tested before the setter runs, while the other length is still the one stored earlier; a
        // length of 0 does not count as given.
        if (p.music->seconds && !std::strcmp(key, "frames"))
            return parse_error(p, "give either 'seconds' or 'frames'");
        if (p.music->frames && !std::strcmp(key, "seconds"))
            return parse_error(p, "give either 'seconds' or 'frames'");
        return apply_key(p, music_keys, key, value);
    }
    return apply_key(p, disk_keys, key, value);
}

int check_parsed(desc_parse_t &p)
{
    const disk_desc_t &d = *p.disk;
    if (d.nb_musics == 0)
        return parse_error(p, "no [music] section");
    // No further [music] line follows the last section, so its frame count is checked here.
    if (check_frames(p) < 0)
        return -1;
    // Later musics may leave 'data' out and take the previous music's; the first has none to take.
    // The message names its [music] line, not the end of the text.
    if (!d.musics[0].data_file) {
        p.line = p.first_line;
        return parse_error(p, "the first music needs 'data'");
    }
    if (d.default_music >= d.nb_musics)
        return parse_error(p, "default track %d, but only %d musics", int(d.default_music) + 1, int(d.nb_musics));
    return 0;
}

}   // namespace

int VEXAdesc_parse(char *text, disk_desc_t *disk)
{
    // Zero means "not given" throughout the records, and the checks on `seconds`, `frames`,
    // `replay_hz` and `data_file` depend on it.
    std::memset(disk, 0, sizeof *disk);
    desc_parse_t p = {disk, nullptr, 0, 0, 0, 0};
    for (char *line = text; line;) {
        char *next = std::strchr(line, '\n');
        // Ends the line and steps past the '\n'. Without one, `next` stays null and the loop ends
        // after this last line.
        if (next)
            *next++ = 0;
        ++p.line;
        if (parse_line(p, line) < 0)
            return -1;
        line = next;
    }
    return check_parsed(p);
}
