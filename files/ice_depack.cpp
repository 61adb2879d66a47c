// ICE depacker: a main pass of literal runs and back-references, then an optional plane pass
// that regroups the output in 8-byte groups of four interleaved 16-bit words.
#include "files/ice.h"

#include <cstring>

namespace vexa {

namespace {

// Working state of the depacking in progress on this thread.
struct ice_state_t {
    const uint8_t *block;   // start of the block: reads never go below it
    const uint8_t *src;     // shared position of the bit refills and the literal bytes
    uint8_t *out;           // output start
    uint8_t *out_end;       // output end
    uint8_t *dst;           // write position, moving down from out_end
    uint32_t bits;          // bit buffer in its low 8 bits; also holds the plane group count
    bool damaged;           // the data asked to read or write outside its buffers
};

thread_local ice_state_t ice;

uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

uint8_t take_byte()
{
    if (ice.src <= ice.block) {
        ice.damaged = true;
        return 0;
    }
    return *--ice.src;
}

// Doubles the 8-bit buffer; the bit falling out is the result. When the buffer becomes
// empty the lowest set bit was the end marker: refill with the next byte, shift its top bit
// out and the old marker bit in, so every refilled byte yields 8 bits, most significant first.
uint32_t get_bit()
{
    uint32_t v = (ice.bits & 0xFF) << 1;
    uint32_t bit = v >> 8;
    v &= 0xFF;
    if (v == 0) {
        uint32_t b = take_byte();
        v = (2 * b + bit) & 0xFF;
        bit = b >> 7;
    }
    ice.bits = (ice.bits & ~0xFFu) | v;
    return bit;
}

uint32_t get_bits(int n)
{
    uint32_t value = 0;
    while (n-- > 0)
        value = value << 1 | get_bit();
    return value;
}

// Counts 1 bits up to max, stopping after the first 0 bit.
int count_ones(int max)
{
    int n = 0;
    while (n < max && get_bit())
        ++n;
    return n;
}

struct field_t {
    int bits;
    int base;
};

// Literal run lengths after the prefix 1,1: a field of all ones moves on to the next row.
constexpr field_t literal_rows[] = {{2, 2}, {2, 5}, {3, 8}, {8, 15}, {15, 270}};
// String lengths by the number of leading 1 bits (0 to 4).
constexpr field_t length_rows[] = {{0, 2}, {0, 3}, {1, 4}, {2, 6}, {10, 10}};
// Offsets of strings longer than 2 by the number of leading 1 bits (0 to 2).
constexpr field_t offset_rows[] = {{8, 31}, {5, -1}, {12, 287}};

int literal_length()
{
    if (!get_bit())
        return 0;
    if (!get_bit())
        return 1;
    constexpr int last = sizeof literal_rows / sizeof literal_rows[0] - 1;
    for (int i = 0;; ++i) {
        const field_t &row = literal_rows[i];
        uint32_t v = get_bits(row.bits);
        if (i == last || v != (1u << row.bits) - 1)
            return int(v) + row.base;
    }
}

void copy_literals(int n)
{
    while (n-- > 0 && !ice.damaged) {
        if (ice.dst <= ice.out) {
            ice.damaged = true;
            return;
        }
        uint8_t b = take_byte();
        *--ice.dst = b;
    }
}

int string_length()
{
    const field_t &row = length_rows[count_ones(4)];
    return int(get_bits(row.bits)) + row.base;
}

// Distance from a written byte up to its source: offset + length, at least 1.
int string_distance(int length)
{
    int d;
    if (length == 2) {
        d = get_bit() ? int(get_bits(9)) + 63 : int(get_bits(6)) - 1;
    } else {
        const field_t &row = offset_rows[count_ones(2)];
        d = int(get_bits(row.bits)) + row.base;
        if (d == -1)
            d = -1 - (length - 2);
    }
    return d + length;
}

// Copies downwards; each source byte lies above its target inside the written part.
void copy_string(int length, int distance)
{
    while (length-- > 0) {
        if (ice.dst <= ice.out || ice.out_end - ice.dst < distance) {
            ice.damaged = true;
            return;
        }
        --ice.dst;
        *ice.dst = ice.dst[distance];
    }
}

void main_pass()
{
    for (;;) {
        copy_literals(literal_length());
        if (ice.damaged || ice.dst <= ice.out)
            return;
        int length = string_length();
        int distance = string_distance(length);
        if (ice.damaged)
            return;
        copy_string(length, distance);
        if (ice.damaged)
            return;
    }
}

// Spreads the 64 bits of words w3, w2, w1, w0 (each from bit 15 down) over the accumulators
// p0, p1, p2, p3 in turn, then stores p0 to p3 as the group's words.
void regroup(uint8_t *g)
{
    uint32_t w[4], p[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        w[i] = uint32_t(g[2 * i]) << 8 | g[2 * i + 1];
    int k = 0;
    for (int i = 3; i >= 0; --i) {
        for (int b = 15; b >= 0; --b) {
            p[k] = (p[k] << 1 | (w[i] >> b & 1)) & 0xFFFF;
            k = (k + 1) & 3;
        }
    }
    for (int i = 0; i < 4; ++i) {
        g[2 * i] = uint8_t(p[i] >> 8);
        g[2 * i + 1] = uint8_t(p[i]);
    }
}

// Number of groups of the plane pass. The group count lives in the same variable as the bit
// buffer: it is loaded with 3999 and the flag bit is then taken from that buffer (low byte
// 0x9F), so the flag is always 1 and the 16-bit count read next starts with the six bits
// 001111 left in the buffer, followed by ten bits of the packed data. We follow this reading
// because it is what the 68000 depacker that these files were packed for executes, so every
// packed file decodes exactly as it did on the Atari: 15361 to 16384 groups, which covers the
// whole output of any file up to 120 KB; larger outputs get the groups that the ten packed
// bits select. The ten bits can always be read: the 12 header bytes lie below the data.
uint32_t plane_groups()
{
    uint32_t count = 3999;
    ice.bits = count;
    if (get_bit())
        count = get_bits(16);
    return count + 1;
}

void plane_pass()
{
    if (!get_bit())
        return;
    uint32_t groups = plane_groups();
    if (ice.damaged)
        return;
    uint8_t *g = ice.out_end;
    while (groups-- > 0 && g - ice.out >= 8) {
        g -= 8;
        regroup(g);
    }
}

}   // namespace

int32_t ice_depacked_size(const void *block, int32_t *packed_rest)
{
    const uint8_t *b = static_cast<const uint8_t *>(block);
    if (std::memcmp(b, "ICE!", 4) != 0)
        return ICE_NOT_ICE;
    int32_t packed = int32_t(be32(b + 4));
    if (packed < ICE_HEADER_SIZE)
        return ICE_BAD_BLOCK;
    if (packed_rest)
        *packed_rest = packed - ICE_HEADER_SIZE;
    return int32_t(be32(b + 8));
}

int64_t ice_max_depacked(int32_t packed_rest)
{
    constexpr int64_t STRING_MAX = 1033, STRING_MIN_BITS = 22;
    return (int64_t{packed_rest} * 8 / STRING_MIN_BITS + 1) * STRING_MAX;
}

int ice_depack(void *dest, const void *block)
{
    int32_t rest = 0;
    int32_t size = ice_depacked_size(block, &rest);
    if (size == ICE_NOT_ICE)
        return ICE_NOT_ICE;
    if (size < 0)
        return ICE_BAD_BLOCK;
    ice.block = static_cast<const uint8_t *>(block);
    ice.src = ice.block + ICE_HEADER_SIZE + rest - 1;
    ice.bits = *ice.src;
    ice.out = static_cast<uint8_t *>(dest);
    ice.out_end = ice.out + size;
    ice.dst = ice.out_end;
    ice.damaged = false;
    main_pass();
    if (!ice.damaged)
        plane_pass();
    return ice.damaged ? ICE_BAD_BLOCK : 0;
}

}   // namespace vexa
