// The words of vexa info: hardware, SNDH feature letters and length sources.
#include "tools/vexa/music_words.h"

#include "tools/vexa/text.h"

#include "files/sndh.h"
#include "include/vexa/vexa.h"

#include <cstring>

using namespace vexa;

namespace {

// Turns a music's flags and letters into words through two lookup tables. Both hardware functions
// ask hardware_used for a mask: the chips named by the feature letters win, and the music's own
// hwflags count only when the letters name no chip. The output follows the table's order, whatever
// the order of the letters. Nothing here keeps state between calls.
struct hardware_word_t {
    int32_t flag;
    uint32_t api_bit;   // the same chip in vexa.h
    const char *text;
};
constexpr hardware_word_t hardware_words[] = {
    {VEXA_HW_YM, VEXA_HARDWARE_YM2149, "YM-2149"},
    {VEXA_HW_STE, VEXA_HARDWARE_STE, "STE DMA sound"},
    {VEXA_HW_PAULA, VEXA_HARDWARE_PAULA, "Paula"},
};

// The letters of an SNDH file's FLAG tag.
struct feature_word_t {
    char letter;
    const char *text;
    int32_t uses;   // the hardware it means, 0 for none of the player's
};
constexpr feature_word_t feature_words[] = {
    {'y', "YM-2149", VEXA_HW_YM},
    {'e', "STE DMA sound", VEXA_HW_STE},
    {'l', "LMC1992 mixer", VEXA_HW_STE},
    {'f', "Falcon DMA sound", 0},
    {'D', "Falcon DSP", 0},
    {'a', "timer A", 0},
    {'b', "timer B", 0},
    {'c', "timer C", 0},
    {'d', "timer D", 0},
    {'h', "HBL interrupt", 0},
};

bool is_sndh(const music_t &m) { return m.replay && std::strcmp(m.replay, sndh_replay_name) == 0; }

// The hardware the feature letters name; 0 when they name none (or there are none).
int32_t hardware_of_features(const music_t &m)
{
    // Case matters: 'd' is timer D and 'D' the Falcon DSP. Letters "yea" give YM | STE | 0, while
    // "a" alone gives 0, which sends hardware_used to hwflags.
    int32_t flags = 0;
    for (const char *c = m.features; c && *c; ++c)
        for (const feature_word_t &f : feature_words)
            if (f.letter == *c)
                flags |= f.uses;
    return flags;
}

int32_t hardware_used(const music_t &m)
{
    int32_t used = hardware_of_features(m);
    return used ? used : m.hwflags;
}

}   // namespace

std::string hardware_text(const music_t &m)
{
    std::string out;
    for (const hardware_word_t &h : hardware_words)
        if (hardware_used(m) & h.flag)
            out.append(out.empty() ? "" : " + ").append(h.text);
    if (is_sndh(m) && !hardware_of_features(m))
        out += " (the machine, an STE: the file does not say what it uses)";
    return out;
}

std::string hardware_json(const music_t &m)
{
    std::string out = "[";
    // The opening bracket is already in the string, so a size above 1 means that an element
    // precedes and a comma is due.
    for (const hardware_word_t &h : hardware_words)
        if (hardware_used(m) & h.flag)
            out.append(out.size() > 1 ? "," : "").append(json_quote(vexa_hardware_name(h.api_bit)));
    return out + "]";
}

std::string features_text(const music_t &m)
{
    std::string out;
    for (const char *c = m.features; c && *c; ++c) {
        // The buffer lives for one pass of the loop, so the word is appended before the pass ends.
        // An unknown 'x' comes out as 'x' in its quotes.
        const char quoted[] = {'\'', *c, '\'', 0};   // a letter of no known meaning
        const char *word = quoted;
        for (const feature_word_t &f : feature_words)
            if (f.letter == *c)
                word = f.text;
        if (!out.empty())
            out += ", ";
        out += word;
    }
    return out;
}

const char *length_source_word(const song_length_t &l)
{
    // A source that is neither "tag" nor "default" counts as found.
    const int source = !std::strcmp(l.source, "tag")       ? VEXA_LENGTH_TAGGED
                       : !std::strcmp(l.source, "default") ? VEXA_LENGTH_DEFAULT
                                                           : VEXA_LENGTH_FOUND;
    return vexa_length_source_name(source);
}
