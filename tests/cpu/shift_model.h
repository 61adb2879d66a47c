// Reference model of the shifts and rotates for the tests: the operand moves one bit
// per step, the way the 68000 documents each kind, so it shares nothing with the
// emulator's whole-count arithmetic.
#pragma once
#include <cstdint>

enum shift_kind { K_AS, K_LS, K_ROX, K_RO };

struct shift_ref {
    uint32_t value;
    uint32_t ccr;   // X N Z V C
};

// Kind, direction and size (8, 16, 32 bits) applied to v with extend bit x, n steps.
inline shift_ref shift_model(shift_kind kind, bool left, int bits, uint32_t v, unsigned n, bool x)
{
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    const uint32_t msb = 1u << (bits - 1);
    v &= mask;
    bool c = kind == K_ROX && x;   // a count of 0: C = X for ROX, else clear
    bool over = false;
    for (unsigned i = 0; i < n; ++i) {
        const bool top = v & msb, low = v & 1;
        if (left) {
            const uint32_t in = kind == K_RO ? top : kind == K_ROX ? x : 0;
            v = ((v << 1) | in) & mask;
            c = top;
            if (kind == K_AS && bool(v & msb) != top)
                over = true;
        } else {
            const bool in = kind == K_AS ? top : kind == K_RO ? low : kind == K_ROX ? x : false;
            v = (v >> 1) | (in ? msb : 0);
            c = low;
        }
        if (kind != K_RO)
            x = c;
    }
    const uint32_t ccr =
        (x ? 0x10 : 0) | (v & msb ? 0x08 : 0) | (v == 0 ? 0x04 : 0) | (over ? 0x02 : 0) | (c ? 0x01 : 0);
    return {v, ccr};
}

inline const char *shift_name(shift_kind kind, bool left)
{
    static const char *names[2][4] = {{"ASR", "LSR", "ROXR", "ROR"}, {"ASL", "LSL", "ROXL", "ROL"}};
    return names[left][kind];
}
