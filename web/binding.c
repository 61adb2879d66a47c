/* The web player's face over vexa.h: what the page's JavaScript calls in the WebAssembly
 * module. Numbers cross as 32-bit integers or doubles (JavaScript has no 64-bit integer in
 * a plain call), the file's texts as one JSON document, and frames through buffers the
 * module allocates. A browser has no configuration folder: the environment is cleared, so
 * the library reads and writes no configuration and plays with its built-in replays. */
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vexa/vexa.h"

/* The JSON text of the last info call, owned here until the next one. */
static char *json_text;
static size_t json_len, json_cap;
static int json_short; /* a reserve failed: the text is cut, so it is not handed out */

static int json_reserve(size_t more)
{
    if (json_len + more + 1 <= json_cap)
        return 1;
    size_t cap = json_cap ? json_cap : 1024;
    while (cap < json_len + more + 1)
        cap *= 2;
    char *grown = realloc(json_text, cap);
    if (!grown)
        return json_short = 1, 0;
    json_text = grown;
    json_cap = cap;
    return 1;
}

static void json_raw(const char *s)
{
    size_t n = strlen(s);
    if (json_reserve(n)) {
        memcpy(json_text + json_len, s, n + 1);
        json_len += n;
    }
}

/* A file's text as a JSON string: its bytes are read as Latin-1, which keeps every byte a
 * character, and control characters are escaped. NULL gives null. */
static void json_string(const char *s)
{
    if (!s) {
        json_raw("null");
        return;
    }
    json_raw("\"");
    for (const unsigned char *c = (const unsigned char *)s; *c; ++c) {
        char esc[8];
        if (*c == '"' || *c == '\\')
            snprintf(esc, sizeof esc, "\\%c", *c);
        else if (*c < 0x20 || *c >= 0x7F)
            snprintf(esc, sizeof esc, "\\u%04x", *c);
        else
            esc[0] = (char)*c, esc[1] = 0;
        json_raw(esc);
    }
    json_raw("\"");
}

static void json_field(const char *name, const char *value)
{
    json_raw("\"");
    json_raw(name);
    json_raw("\":");
    json_string(value);
    json_raw(",");
}

static void json_number(const char *name, double value, const char *after)
{
    char num[64];
    snprintf(num, sizeof num, "\"%s\":%.0f%s", name, value, after);
    json_raw(num);
}

static void json_track(const vexa_track_info *t)
{
    json_raw("{");
    json_field("name", t->name);
    json_field("author", t->author);
    json_field("composer", t->composer);
    json_field("ripper", t->ripper);
    json_field("converter", t->converter);
    json_number("replayHz", t->replay_hz, ",");
    json_number("hardware", t->hardware, ",");
    json_number("lengthMs", t->length_ms, ",");
    json_number("lengthSource", t->length_source, "}");
}

static int json_begin(void)
{
    json_len = 0;
    json_short = 0;
    return json_reserve(0);
}

static const char *json_end(void) { return json_short ? NULL : json_text; }

/* The library's environment for a page: no user or shared folder. */
static void clear_folders(void)
{
    static int done;
    if (!done) {
        unsetenv("VEXA_HOME");
        unsetenv("HOME");
        unsetenv("VEXA_DATA");
        done = 1;
    }
}

EMSCRIPTEN_KEEPALIVE vexa_player *web_open(const void *data, int size, int rate)
{
    clear_folders();
    return size > 0 ? vexa_open_memory(data, (size_t)size, (uint32_t)rate) : vexa_open_memory(NULL, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void web_close(vexa_player *p) { vexa_close(p); }

EMSCRIPTEN_KEEPALIVE const char *web_error(vexa_player *p) { return vexa_last_error(p); }

EMSCRIPTEN_KEEPALIVE const char *web_version(void) { return vexa_version(); }

/* {"name","year","trackCount","defaultTrack","rate","tracks":[...]} , or NULL. */
EMSCRIPTEN_KEEPALIVE const char *web_info(vexa_player *p)
{
    vexa_info info;
    if (vexa_get_info(p, &info) != 0 || !json_begin())
        return NULL;
    json_raw("{");
    json_field("name", info.name);
    json_field("year", info.year);
    json_number("trackCount", info.track_count, ",");
    json_number("defaultTrack", info.default_track, ",");
    json_number("rate", info.rate, ",\"tracks\":[");
    for (int t = 1; t <= info.track_count; ++t) {
        vexa_track_info ti;
        if (vexa_get_track_info(p, t, &ti) != 0)
            return NULL;
        if (t > 1)
            json_raw(",");
        json_track(&ti);
    }
    json_raw("]}");
    return json_end();
}

/* The track's record after the song-end search (its found length when there is one). */
EMSCRIPTEN_KEEPALIVE const char *web_find_length(vexa_player *p, int track)
{
    vexa_track_info ti;
    if (vexa_find_length(p, track, &ti) != 0 || !json_begin())
        return NULL;
    json_track(&ti);
    return json_end();
}

EMSCRIPTEN_KEEPALIVE int web_select(vexa_player *p, int track) { return vexa_select_track(p, track); }

EMSCRIPTEN_KEEPALIVE int web_track(vexa_player *p) { return vexa_current_track(p); }

EMSCRIPTEN_KEEPALIVE int web_render(vexa_player *p, int16_t *out, int frames)
{
    return (int)vexa_render(p, out, frames);
}

/* As web_render, and each stem's samples (mono) into its own run of `frames` samples of
 * `stems`, in stem order. */
EMSCRIPTEN_KEEPALIVE int web_render_stems(vexa_player *p, int16_t *out, int16_t *stems, int frames)
{
    int16_t *each[VEXA_STEMS];
    for (int s = 0; s < VEXA_STEMS; ++s)
        each[s] = frames > 0 ? stems + (size_t)s * (size_t)frames : NULL;
    return (int)vexa_render_stems(p, out, each, frames);
}

EMSCRIPTEN_KEEPALIVE int web_set_stems(vexa_player *p, int on) { return vexa_set_stems(p, on); }

EMSCRIPTEN_KEEPALIVE int web_stems_heard(vexa_player *p) { return vexa_stems_heard(p); }

EMSCRIPTEN_KEEPALIVE int web_track_stems(vexa_player *p, int track, int ms)
{
    return vexa_track_stems(p, track, ms < 0 ? 0 : (uint32_t)ms);
}

EMSCRIPTEN_KEEPALIVE const char *web_stem_name(int stem) { return vexa_stem_name(stem); }

EMSCRIPTEN_KEEPALIVE int web_seek(vexa_player *p, double ms) { return ms < 0 ? -1 : vexa_seek(p, (uint64_t)ms); }

EMSCRIPTEN_KEEPALIVE double web_position(vexa_player *p) { return (double)vexa_position(p); }

EMSCRIPTEN_KEEPALIVE int web_mute(vexa_player *p, int voice, int muted) { return vexa_mute(p, voice, muted); }

EMSCRIPTEN_KEEPALIVE int web_solo(vexa_player *p, int voice) { return vexa_solo(p, voice); }

EMSCRIPTEN_KEEPALIVE int web_muted(vexa_player *p, int voice) { return vexa_muted(p, voice); }

EMSCRIPTEN_KEEPALIVE const char *web_voice_name(int voice) { return vexa_voice_name(voice); }
