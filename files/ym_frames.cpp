// YM frames decoded into the replay's form: registers masked to the chip's bits, the
// versions' own rules for R11-R13 applied, and the effect bits turned into two slots the
// replay hands to the MFP's timers as they are.
#include <array>
#include <cstring>

#include "files/internal/ym_parse.h"

namespace vexa {

namespace {

constexpr uint8_t chip_bits[14] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF, 0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F};
constexpr uint8_t FLAG_R13 = 1;      // the frame writes R13 (which restarts the envelope)
constexpr uint8_t FLAG_NO_ENV = 2;   // the frame leaves R11 and R12 alone
constexpr uint8_t NO_WRITE = 0xFF;   // R13 of a frame that did not write it
// The YM2 replay this format came from set its envelope itself.
constexpr uint8_t YM2_ENV_SHAPE = 10;

// A slot's effect types in YM6 order (code bits 3-2).
constexpr ym_kind_t ym6_kinds[4] = {YM_KIND_SID, YM_KIND_DRUM, YM_KIND_SINUS, YM_KIND_BUZZER};
constexpr uint32_t kind_fx[5] = {0, YM_FX_SID, YM_FX_DRUM, YM_FX_SINUS, YM_FX_BUZZER};

struct slot_t {
    ym_kind_t kind;
    int voice;   // 1-3 (A-C), 0: none
    uint8_t prescale, count;
};

// Index 0 (timer stopped) or count 0 starts nothing, and a drum needs a sample the file has.
uint32_t put_slot(const ym_parse_t &p, const slot_t &s, uint8_t *frame, uint8_t *out)
{
    if (s.voice == 0 || s.prescale == 0 || s.count == 0)
        return 0;
    if (s.kind == YM_KIND_DRUM && frame[7 + s.voice] >= p.info.drums)
        return 0;
    out[0] = s.kind;
    out[1] = uint8_t(s.voice - 1);
    out[2] = s.prescale;
    out[3] = s.count;
    return kind_fx[s.kind];
}

uint32_t ym5_slots(const ym_parse_t &p, const uint8_t *r, uint8_t *frame, uint8_t *out)
{
    const slot_t sid = {YM_KIND_SID, (r[1] >> 4) & 3, uint8_t(r[6] >> 5), r[14]};
    const slot_t drum = {YM_KIND_DRUM, (r[3] >> 4) & 3, uint8_t(r[8] >> 5), r[15]};
    return put_slot(p, sid, frame, out) | put_slot(p, drum, frame, out + 4);
}

uint32_t ym6_slots(const ym_parse_t &p, const uint8_t *r, uint8_t *frame, uint8_t *out)
{
    const uint8_t code1 = r[1] >> 4, code3 = r[3] >> 4;
    const slot_t one = {ym6_kinds[code1 >> 2], code1 & 3, uint8_t(r[6] >> 5), r[14]};
    const slot_t two = {ym6_kinds[code3 >> 2], code3 & 3, uint8_t(r[8] >> 5), r[15]};
    return put_slot(p, one, frame, out) | put_slot(p, two, frame, out + 4);
}

// Mad Max's drums on voice C come from a bank the file does not carry: the voice the drum
// would have taken stays silent in its frame instead.
uint32_t ym2_rules(const uint8_t *r, uint8_t *out)
{
    if (r[13] != NO_WRITE) {
        out[12] = 0;
        out[13] = YM2_ENV_SHAPE;
        out[14] = FLAG_R13;
    } else {
        out[14] = FLAG_NO_ENV;
    }
    if (!(r[10] & 0x80))
        return 0;
    out[10] = 0;
    return YM_FX_BANK_DRUM;
}

}   // namespace

uint8_t ym_reg(const ym_parse_t &p, uint32_t f, int r)
{
    const uint64_t at = p.interleaved ? uint64_t(r) * p.info.frames + f : uint64_t(f) * uint32_t(p.regs) + uint32_t(r);
    return at < p.frames_have ? p.frames[at] : 0;
}

uint32_t ym_decode_frame(const ym_parse_t &p, uint32_t f, uint8_t *out)
{
    uint8_t r[16] = {};
    for (int i = 0; i < p.regs; ++i)
        r[i] = ym_reg(p, f, i);
    std::memset(out, 0, YM_FRAME_BYTES);
    for (int i = 0; i < 14; ++i)
        out[i] = r[i] & chip_bits[i];
    out[14] = r[13] != NO_WRITE ? FLAG_R13 : 0;
    switch (p.layout) {
    case YM_LAYOUT_2: return ym2_rules(r, out);
    case YM_LAYOUT_3: return 0;
    case YM_LAYOUT_5: return ym5_slots(p, r, out, out + YM_SLOT_AT);
    case YM_LAYOUT_6: return ym6_slots(p, r, out, out + YM_SLOT_AT);
    }
    return 0;
}

namespace {

// One channel's output at levels 0-15 on the emulated chip (its 4-bit output table's first
// row), the curve an 8-bit sample value is matched against.
constexpr uint32_t chip_curve[16] = {0,    110,  230,  355,  582,   801,   1227,  1701,
                                     2471, 3403, 5071, 6940, 10426, 14762, 23799, 36754};

constexpr std::array<uint8_t, 256> nearest_levels()
{
    std::array<uint8_t, 256> t{};
    for (uint32_t v = 0; v < 256; ++v) {
        const uint32_t want = v * chip_curve[15];   // in 255ths
        uint32_t best = 0;
        for (uint32_t l = 1; l < 16; ++l) {
            const uint32_t d = want > chip_curve[l] * 255 ? want - chip_curve[l] * 255 : chip_curve[l] * 255 - want;
            const uint32_t b =
                want > chip_curve[best] * 255 ? want - chip_curve[best] * 255 : chip_curve[best] * 255 - want;
            if (d < b)
                best = l;
        }
        t[v] = uint8_t(best);
    }
    return t;
}
constexpr std::array<uint8_t, 256> level_of_byte = nearest_levels();

}   // namespace

uint8_t ym_drum_level(uint8_t byte, uint32_t attributes)
{
    constexpr uint32_t SIGNED = 2, FOUR_BIT = 4;
    if (attributes & FOUR_BIT)
        return byte & 15;
    if (attributes & SIGNED)
        byte ^= 0x80;
    return level_of_byte[byte];
}

}   // namespace vexa
