// Bars of 8 cells, a cell for each two steps of a level of 0 to 15.
#include "tools/vexa/play_meter.h"

#include "files/vexafile.h"

using namespace vexa;

namespace {

constexpr int CELLS = 8;

struct voice_name_t {
    int voice;   // bit in the voice mask and index in the levels
    const char *name;
};
constexpr voice_name_t atari_voices[] = {{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}};
constexpr voice_name_t paula_voices[] = {{4, "1"}, {5, "2"}, {6, "3"}, {7, "4"}};

std::string bar(uint8_t level, bool heard)
{
    if (!heard)
        return "[ muted  ]";
    const int cells = (level + 1) / 2;
    std::string b = "[";
    for (int i = 0; i < CELLS; ++i)
        b += i < cells ? '#' : ' ';
    return b + "]";
}

}   // namespace

std::string meter_line(int32_t hwflags, const uint8_t *levels, int32_t mask)
{
    const voice_name_t *voices = hwflags & VEXA_HW_PAULA ? paula_voices : atari_voices;
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const voice_name_t &v = voices[i];
        if (!(hwflags & VEXA_HW_STE) && !(hwflags & VEXA_HW_PAULA) && v.voice == 3)
            continue;   // no DMA sound on an ST
        if (!out.empty())
            out += ' ';
        out.append(v.name).append(" ").append(bar(levels[v.voice], mask >> v.voice & 1));
    }
    return out;
}
