// Register-form ADD, SUB, CMP, ADDX, SUBX, NEG and NEGX at every size against a model
// that computes in wide signed and unsigned integers: result, upper bits kept, and
// all five condition codes.
#include <cstdint>

#include "arith_case.h"

using namespace vexa;

namespace {

using ArithModel = cpu_fixture;

enum kind_t { ADD, SUB, CMP, ADDX, SUBX, NEG, NEGX };

struct op_t {
    const char *name;
    kind_t kind;
    uint16_t opcode;   // byte form on D1,D0 (or D0); the size goes in bits 6-7
};

const op_t ops[] = {
    {"ADD", ADD, 0xD001},   {"SUB", SUB, 0x9001}, {"CMP", CMP, 0xB001},   {"ADDX", ADDX, 0xD101},
    {"SUBX", SUBX, 0x9101}, {"NEG", NEG, 0x4400}, {"NEGX", NEGX, 0x4000},
};

struct model_out {
    uint32_t d0;
    uint32_t ccr;
};

// Reduces the operations to d + src + x or d - src - x, with NEG and NEGX as subtraction from
// zero, in 64 bits so that carry and overflow can be read off the untruncated values.
model_out model(kind_t k, int bits, uint32_t d0, uint32_t s, bool x_in, bool z_in)
{
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    // Sign-extends the low bits of v: the operand's sign bit moves up to bit 63 and the signed
    // right shift copies it down.
    const auto sgn = [bits](uint64_t v) { return int64_t(v << (64 - bits)) >> (64 - bits); };
    const uint64_t d = k == NEG || k == NEGX ? 0 : d0 & mask;
    const uint64_t src = k == NEG || k == NEGX ? d0 & mask : s & mask;
    const uint64_t x = (k == ADDX || k == SUBX || k == NEGX) && x_in ? 1 : 0;
    const bool adds = k == ADD || k == ADDX;
    const uint64_t wide = adds ? d + src + x : d - src - x;
    const int64_t exact = adds ? sgn(d) + sgn(src) + int64_t(x) : sgn(d) - sgn(src) - int64_t(x);
    const uint64_t r = wide & mask;
    // src + x can't wrap in 64 bits, so a 32-bit src of 0xFFFFFFFF with X set still counts as a
    // borrow.
    const bool c = adds ? wide > mask : d < src + x;
    // Overflow means the truncated result differs from the exact signed one: for bytes, 0x7F +
    // 0x01 is 128, but 0x80 reads back as -128.
    const bool v = exact != sgn(r);
    const bool extended = k == ADDX || k == SUBX || k == NEGX;
    // The extended forms can clear Z but not set it, which lets Z cover a whole multi-step number.
    const bool z = extended ? z_in && r == 0 : r == 0;
    const bool xo = k == CMP ? x_in : c;
    const uint32_t kept = k == CMP ? d0 : uint32_t((d0 & ~mask) | r);
    return {kept,
            (xo ? 0x10u : 0) | (r >> (bits - 1) & 1 ? 0x08u : 0) | (z ? 0x04u : 0) | (v ? 0x02u : 0) | (c ? 0x01u : 0)};
}

TEST_F(ArithModel, register_forms_at_every_size)
{
    const uint32_t seeds[] = {0x5A3C96E1, 0x0F1E2D3C, 0xDEADBEEF, 0x13579BDF};
    for (int size = 0; size < 3; ++size) {
        const int bits = 8 << size;
        const uint32_t mask = uint32_t((uint64_t(1) << bits) - 1), msb = uint32_t(1) << (bits - 1);
        std::vector<uint32_t> values = {0, 1, 2, msb - 1, msb, msb + 1, mask - 1, mask};
        for (uint32_t s : seeds)
            values.push_back(s & mask);
        for (const op_t &o : ops) {
            SCOPED_TRACE(testing::Message() << o.name << " size " << bits);
            // The shift binds tighter than |, so size 1 turns ADD's 0xD001 into 0xD041.
            const uint16_t opcode = uint16_t(o.opcode | size << 6);
            for (uint32_t a : values) {
                for (uint32_t b : values) {
                    for (int flags = 0; flags < 4; ++flags) {
                        const bool x = flags & 1, z = flags & 2;
                        // Bits above the operand size hold fixed patterns, so a byte or word form
                        // that disturbs the upper part of D0 or D1 shows up.
                        const uint32_t d0 = (0xA5A5A5A5u & ~mask) | a, d1 = (0x3C3C3C3Cu & ~mask) | b;
                        korva_now().d[0] = d0;
                        korva_now().d[1] = d1;
                        korva_now().sr = 0x2700 | (x ? 0x10u : 0) | (z ? 0x04u : 0);
                        step({opcode});
                        const model_out want = model(o.kind, bits, d0, d1, x, z);
                        if (korva_now().d[0] != want.d0 || (korva_now().sr & 0xFF) != want.ccr ||
                            korva_now().d[1] != d1) {
                            ADD_FAILURE() << std::hex << "D0 " << d0 << " D1 " << d1 << " X " << x << " Z " << z
                                          << ": got " << korva_now().d[0] << " " << letters_of(korva_now().sr & 0xFF)
                                          << ", want " << want.d0 << " " << letters_of(want.ccr);
                            // Ends the test at the first mismatch, so one broken flag doesn't
                            // print a report for each remaining combination.
                            return;
                        }
                    }
                }
            }
        }
    }
}

}   // namespace
