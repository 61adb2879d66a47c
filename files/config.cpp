// Configuration table, range rule, and the reader and writer of the configuration file.
#include "files/config.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "files/istream.h"
#include "files/rsc.h"
#include "files/small_file.h"
#include "files/vexa_msg.h"

using namespace vexa;

const config_entry_t VEXAconfig_table[VEXA_CONFIG_COUNT] = {
    {"version", "version of the library that wrote the file, major*100+minor", 0, 10000, 221},
    {"sampling_rate", "output rate in Hz", 6000, 50000, 44100},
    {"amiga_blend", "Amiga stereo: 0 apart, 32768 mono, 65536 swapped", 0, 65536, 20480},
    {"force_track", "track to start a file with; 0 for the file's own default", 0, 99, 1},
    {"skip_time", "seconds under which a music is not played through (unused)", 0, 86400, 4},
    {"default_time", "length in seconds of a music that gives none", 0, 86400, 180},
    {"total_time", "total playing time in seconds (kept, not counted)", 0, 0, 0},
};

namespace {

const char config_name[] = "config";
constexpr int LINE_SIZE = 1024;   // a written setting line, terminator included
// A written file is under a kilobyte. Anything larger than this, like anything that is not a
// regular file (a FIFO, /dev/zero), is no configuration: the defaults stay.
constexpr int32_t CONFIG_MAX_BYTES = 65536;
constexpr int KEY_SIZE = 64;   // longer keys are cut for the look-up: no name is that long

const char header[] = "# -*- vexa configuration file -*-\n"
                      "#\n"
                      "# Written by the vexa music library.\n"
                      "#\n"
                      "# You may edit this file. A setting left out takes its default value;\n"
                      "# without the file every setting has its default. Numbers are written\n"
                      "# as in C: decimal, or hexadecimal after 0x (for example 0xFE0120).\n"
                      "# Each line: name = value [lowest..highest] (default) meaning.\n"
                      "#\n";

// 0..0 is no range, 0..1 a yes/no value, anything else a clamp.
int32_t in_range(const config_entry_t *e, int32_t v)
{
    if (e->min == 0 && e->max == 0)
        return v;
    if (e->min == 0 && e->max == 1)
        return v != 0;
    return v < e->min ? e->min : v > e->max ? e->max : v;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_key_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_key(const char *a, const char *b)
{
    for (; *a && lower(*a) == lower(*b); ++a, ++b) {}
    return lower(*a) == lower(*b);
}

// The value of a letter or digit in bases up to 36; 36 for anything else.
int digit_of(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 36;
}

// A C-style integer (decimal, 0x hexadecimal, 0 octal, optional sign), computed in 32 bits
// with wrap-around; 0 without digits.
int32_t parse_number(const char *p)
{
    while (is_blank(*p) || *p == '\n')
        ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    uint32_t base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_of(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    uint32_t v = 0;
    for (int d; (d = digit_of(*p)) < int(base); ++p)
        v = v * base + uint32_t(d);
    if (negative)
        v = 0u - v;
    return static_cast<int32_t>(v);
}

// Reads one "key = value" line (ended by a 0 byte) into the values; other lines are passed
// over.
void load_line(int32_t *values, const char *line)
{
    while (is_blank(*line))
        ++line;
    if (!is_key_char(*line))
        return;
    char key[KEY_SIZE];
    size_t len = 0;
    while (is_key_char(line[len]))
        ++len;
    const size_t kept = len < sizeof key ? len : sizeof key - 1;
    std::memcpy(key, line, kept);
    key[kept] = 0;
    const char *eq = std::strchr(line + len, '=');
    if (!eq)
        return;
    int id = VEXAconfig_get_id(key);
    if (id < 0) {
        debugmsg("VEXAconfig_load() : unknown (%s)\n", key);
        return;
    }
    const char *p = eq + 1;
    while (is_blank(*p))
        ++p;
    values[id] = parse_number(p);
    debugmsg("VEXAconfig_load() : %s=%d\n", key, values[id]);
}

int format_entry(char *out, size_t size, const config_entry_t *e, int32_t v)
{
    int n = e->max >= 0x1000000 ? std::snprintf(out, size, "%-14s=0x%06x [%8x..%8x]    (%x) %s\n", e->name, uint32_t(v),
                                                uint32_t(e->min), uint32_t(e->max), uint32_t(e->def), e->comment)
                                : std::snprintf(out, size, "%-14s=%8d   [%8d..%8d] (%5d) %s\n", e->name, v, e->min,
                                                e->max, e->def, e->comment);
    return n < 0 ? 0 : n >= int(size) ? int(size) - 1 : n;
}

// Every line of the text, whatever its length; each one's line feed becomes its end.
void load_text(int32_t *values, char *text, int32_t size)
{
    char *end = text + size;
    for (char *line = text; line < end;) {
        char *feed = static_cast<char *>(std::memchr(line, '\n', size_t(end - line)));
        char *next = feed ? feed + 1 : end;
        if (feed)
            *feed = 0;
        load_line(values, line);
        line = next;
    }
}

// The file's text from the user folder, else the shared one: VEXA_SMALL_READ,
// VEXA_SMALL_ABSENT when neither folder holds one, or -1.
int read_config(char **text, int32_t *size)
{
    const char *share = nullptr, *user = nullptr;
    VEXArsc_get_paths(&share, &user);
    for (const char *folder : {user, share}) {
        if (!folder)
            continue;
        char *path = VEXArsc_build_path(folder, VEXA_RSC_CONFIG, config_name);
        if (!path)
            return -1;
        int r = VEXAsmall_file_read(path, CONFIG_MAX_BYTES, text, size);
        VEXAfree(path);
        if (r != VEXA_SMALL_ABSENT)
            return r;
    }
    VEXAerror_add("VEXArsc_open(%d,%s,%d) : not found", VEXA_RSC_CONFIG, config_name, ISTREAM_READ);
    return VEXA_SMALL_ABSENT;
}

// The whole file as the writer makes it; its length, or -1 when it does not fit.
int32_t format_config(char *out, size_t size, const int32_t *values)
{
    size_t len = sizeof header - 1;
    if (len >= size)
        return -1;
    std::memcpy(out, header, len);
    for (int i = 0; i < VEXA_CONFIG_COUNT; ++i) {
        if (size - len < LINE_SIZE)
            return -1;
        len += size_t(format_entry(out + len, LINE_SIZE, &VEXAconfig_table[i], values[i]));
    }
    return int32_t(len);
}

}   // namespace

int VEXAconfig_check(const int32_t *values) { return values ? 0 : VEXAerror_add("VEXAconfig_check() : NULL pointer"); }

int VEXAconfig_valid(int32_t *values)
{
    if (VEXAconfig_check(values))
        return -1;
    for (int i = 0; i < VEXA_CONFIG_COUNT; ++i)
        values[i] = in_range(&VEXAconfig_table[i], values[i]);
    return 0;
}

int VEXAconfig_default(int32_t *values)
{
    if (VEXAconfig_check(values))
        return -1;
    for (int i = 0; i < VEXA_CONFIG_COUNT; ++i)
        values[i] = VEXAconfig_table[i].def;
    return VEXAconfig_valid(values);
}

int VEXAconfig_get_id(const char *key)
{
    if (!key)
        return VEXAerror_add("VEXAconfig_get_id() : NULL pointer");
    for (int i = 0; i < VEXA_CONFIG_COUNT; ++i)
        if (same_key(key, VEXAconfig_table[i].name))
            return i;
    return VEXAerror_add("VEXAconfig_get_id(%s) : Not found", key);
}

// The file is read whole, so lines may be of any length. A file that is not a regular file or
// is larger than CONFIG_MAX_BYTES returns at once with the defaults and a message.
int VEXAconfig_load(int32_t *values)
{
    debugmsg("VEXAconfig_load() : enter\n");
    if (VEXAconfig_default(values))
        return -1;
    char *text = nullptr;
    int32_t size = 0;
    int r = read_config(&text, &size);
    if (r == VEXA_SMALL_ABSENT)
        return -1;
    if (r == VEXA_SMALL_READ) {
        load_text(values, text, size);
        VEXAfree(text);
        r = VEXAconfig_valid(values);
    }
    debugmsg("VEXAconfig_load() : %s\n", r ? "Failed" : "Success");
    return r;
}

// The new file replaces the old one only once it is whole on the disk: a failed save leaves
// the old file as it was, with the reason on the error stack.
int VEXAconfig_save(int32_t *values)
{
    debugmsg("VEXAconfig_save() : enter\n");
    if (VEXAconfig_valid(values))
        return -1;
    const char *user = nullptr;
    VEXArsc_get_paths(nullptr, &user);
    char *path = user ? VEXArsc_build_path(user, VEXA_RSC_CONFIG, config_name) : nullptr;
    if (!path) {
        if (!user)
            VEXAerror_add("VEXArsc_open(%d,%s,%d) : not found", VEXA_RSC_CONFIG, config_name, ISTREAM_WRITE);
        return -1;
    }
    char text[sizeof header + VEXA_CONFIG_COUNT * LINE_SIZE];
    int32_t len = format_config(text, sizeof text, values);
    bool ok = len >= 0 && VEXAsmall_file_replace(path, text, len) == 0;
    VEXAfree(path);
    debugmsg("VEXAconfig_save() : %s\n", ok ? "Success" : "Failed");
    return ok ? 0 : -1;
}
