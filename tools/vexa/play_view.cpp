// The screen's contents from the player's state: called with the audio device locked, so
// the playing deck and the scope ring hold still while they are read.
#include "tools/vexa/play_state.h"

#include "tools/vexa/duration.h"
#include "tools/vexa/play_input.h"
#include "tools/vexa/play_keys.h"
#include "tools/vexa/play_screen.h"
#include "tools/vexa/song_length.h"
#include "tools/vexa/text.h"

#include "player/plyr_song.h"
#include "player/plyr_stems.h"

#include <algorithm>

namespace {

constexpr size_t SCOPE_WINDOW = 882;   // 20 ms at 44.1 kHz: a few periods of a bass note

const char *repeat_text(repeat_t r) { return r == repeat_t::all ? "all" : r == repeat_t::one ? "one" : "none"; }

struct voice_name_t {
    int voice;   // bit of the voice mask, index of the levels
    const char *name;
    uint32_t stems;   // its stems (1 << PLYR_STEM_...)
};
constexpr voice_name_t atari_voices[] = {{0, "A", 1u << PLYR_STEM_YM_A},
                                         {1, "B", 1u << PLYR_STEM_YM_B},
                                         {2, "C", 1u << PLYR_STEM_YM_C},
                                         {3, "DMA", 1u << PLYR_STEM_DMA_L | 1u << PLYR_STEM_DMA_R}};
constexpr voice_name_t paula_voices[] = {{4, "1", 1u << PLYR_STEM_PAULA_0},
                                         {5, "2", 1u << PLYR_STEM_PAULA_1},
                                         {6, "3", 1u << PLYR_STEM_PAULA_2},
                                         {7, "4", 1u << PLYR_STEM_PAULA_3}};

// The window of the ring's recent samples of a voice that its trigger picks: the one that
// follows the wave's period best, near the newest samples.
std::vector<int16_t> wave_of(scope_ring_t &ring, int slot)
{
    const std::vector<int16_t> &r = ring.samples[slot];
    if (r.size() < 2 * SCOPE_WINDOW + 1)
        return {};
    std::vector<int16_t> recent(r.size());
    for (size_t i = 0; i < r.size(); ++i)
        recent[i] = r[(ring.at + i) % r.size()];
    const int len = int(SCOPE_WINDOW), search = int(SCOPE_WINDOW / 2);
    const int64_t centre = int64_t(recent.size()) - len / 2 - search - 1;
    const int64_t start = scope_trigger_find(ring.triggers[slot], recent.data(), centre, len, search);
    return std::vector<int16_t>(recent.begin() + start, recent.begin() + start + len);
}

// The voices the track uses (all of its chips' voices when none was heard in its first
// seconds, or without stems), each with its level, mute and scope.
void add_voices(play_state_t &s, const deck_t &cur, screen_view_t &v)
{
    const plyr_t *p = cur.session.plyr;
    if (!p || !p->cur_music)
        return;
    const int32_t hw = p->cur_music->hwflags;
    const bool paula = hw & VEXA_HW_PAULA;
    uint8_t levels[PLYR_VOICES];
    plyr_voice_levels(levels);
    const int32_t mask = plyr_voice_mask(-1);
    const voice_name_t *names = paula ? paula_voices : atari_voices;
    for (int k = 0; k < 4; ++k) {
        if (!paula && k == 3 && !(hw & VEXA_HW_STE))
            continue;   // no DMA sound on an ST
        if (cur.used && !(cur.used & names[k].stems))
            continue;   // a voice the track leaves silent
        screen_voice_t voice;
        voice.name = names[k].name;
        voice.level = levels[names[k].voice];
        voice.heard = mask >> names[k].voice & 1;
        for (int st = 0; st < PLYR_STEMS; ++st)
            if (names[k].stems >> st & 1)
                voice.scale = std::max(voice.scale, cur.loudness[st]);
        if (s.scopes && s.ring.voices > k)
            voice.wave = wave_of(s.ring, k);
        v.voices.push_back(std::move(voice));
    }
}

screen_row_t row_of(play_state_t &s, size_t file)
{
    const file_tags_t t = tags_get(s.tags, file);
    screen_row_t r;
    r.name = s.shown[file];
    if (t.state == tag_state_t::bad || s.list.bad[file]) {
        r.bad = true;
        r.title = "cannot play: " + (t.reason.empty() ? std::string("failed") : t.reason);
        return r;
    }
    r.title = t.title;
    r.composer = t.composer;
    if (t.state == tag_state_t::read)
        r.length = t.length_ms ? format_mss(t.length_ms) : "-";
    if (t.tracks > 1)
        r.title += " [" + std::to_string(t.tracks) + "]";
    return r;
}

void add_playing(play_state_t &s, const deck_t &cur, screen_view_t &v)
{
    const plyr_t *p = cur.session.plyr;
    if (cur.over || !p || !p->cur_music) {
        v.now = "  (waiting for the next track)";
        return;
    }
    const music_t *m = p->cur_music;
    const std::string title = text_for_terminal(m->name);
    const std::string composer = text_for_terminal(m->composer && *m->composer ? m->composer : m->author);
    v.now = (s.paused ? "|| " : "> ") + title + (composer.empty() ? "" : "  -  " + composer);
    const uint64_t elapsed = cur.frames * 1000 / PLAY_RATE;
    // The times first: on a narrow terminal the file's name is what is cut.
    v.detail = "   track " + std::to_string(cur.at.track) + "/" + std::to_string(cur.tracks) + "   " +
               format_mss(elapsed) + " / " + format_mss(cur.length.ms) + " (" +
               song_length_source_text(cur.length.source) + ")   vol " + std::to_string(s.decks.volume.load()) +
               "%   " + s.shown[cur.at.file];
}

std::string bottom_line(play_state_t &s)
{
    if (!s.searching)
        return "? keys   / search   space pause   n next   p previous   q quit";
    std::string line = "/";
    line += text_for_terminal(s.query.c_str());
    return line + "_   " + std::to_string(s.view.size()) + " found; enter plays, esc returns";
}

}   // namespace

std::vector<std::string> play_view(play_state_t &s, int columns, int rows)
{
    screen_view_t v;
    v.columns = columns;
    v.rows = rows;
    const size_t read = tags_read_count(s.tags);
    v.heading =
        " vexa play   " + std::to_string(s.files.size()) + (s.files.size() == 1 ? " file" : " files") + "   repeat " +
        repeat_text(s.list.repeat) + "   shuffle " + (s.list.shuffled ? "on" : "off") +
        (read < s.files.size() ? "   reading tags " + std::to_string(read) + "/" + std::to_string(s.files.size()) : "");
    v.scopes = s.scopes;
    decks_on_playing(s.decks, [&](deck_t &cur) {
        add_playing(s, cur, v);
        if (!cur.over)
            add_voices(s, cur, v);
    });
    v.count = s.view.size();
    v.row = [&](size_t i) { return row_of(s, s.view[i]); };
    v.selected = s.selected;
    const deck_t &cur = decks_playing(s.decks);
    for (size_t i = 0; i < s.view.size() && !cur.over; ++i)
        if (s.view[i] == cur.at.file)
            v.playing = i;
    v.top = s.top;
    v.keys_shown = s.keys_shown;
    v.keys = keys_lines();
    // Messages name files as given: what a name holds must not reach the terminal as codes.
    v.message =
        s.jumping && s.awaiting ? "loading " + s.shown[s.target.file] + " ..." : text_for_terminal(s.message.c_str());
    v.bottom = bottom_line(s);
    std::vector<std::string> lines = screen_lines(v, s.list_rows);
    s.top = v.top;
    s.selected = v.selected;
    tags_want(s.tags, s.top, s.list_rows);   // the rows on screen are read first
    return lines;
}
