// The YM loader's inside: the file as parsed (where its parts are, nothing copied yet), the
// frame decoding into the replay's form and the digidrum conversion.
#pragma once
#include <cstdint>

#include "files/ym.h"

namespace vexa {

enum ym_layout_t : uint8_t {
    YM_LAYOUT_2,   // YM2!: 14 registers, R12/R13 and a drum bit of its own
    YM_LAYOUT_3,   // YM3!, YM3b: 14 registers
    YM_LAYOUT_5,   // YM5!: 16 registers, SID in slot 1, drums in slot 2
    YM_LAYOUT_6,   // YM6!: 16 registers, two slots of any effect
};

struct ym_text_t {
    const char *at;
    uint32_t len;   // without its zero
};

struct ym_parse_t {
    ym_info_t info;
    ym_layout_t layout;
    int regs;           // registers per frame in the file: 14 or 16
    bool interleaved;   // all N values of R0, then of R1, ...
    const uint8_t *frames;
    uint32_t frames_have;   // bytes of frame data the file holds (at most regs x N)
    const uint8_t *drums;   // the first drum entry (4-byte length, then its bytes)
    ym_text_t title, author, comment;
};

// What ym_decode_frame reports of a YM2 frame that starts a drum of the bank the file
// does not carry.
constexpr uint32_t YM_FX_BANK_DRUM = 0x100;

// Register r of frame f as the file holds it; 0 past the data the file holds.
uint8_t ym_reg(const ym_parse_t &p, uint32_t f, int r);
// Writes frame f in the replay's form (YM_FRAME_BYTES) to `out` and returns the YM_FX_ bits
// it starts.
uint32_t ym_decode_frame(const ym_parse_t &p, uint32_t f, uint8_t *out);
// The level 0-15 that a drum sample byte gives (attributes as in the file).
uint8_t ym_drum_level(uint8_t byte, uint32_t attributes);

}   // namespace vexa
