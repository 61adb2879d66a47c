// LHA members unpacked by the library itself: stored (-lh0-) and static-Huffman LZSS
// (-lh4- to -lh7-). A packed stream is a row of blocks; each block holds a 16-bit count of
// codes, then three canonical Huffman trees given by their code lengths (the tree of the
// literal/length alphabet's code lengths, that alphabet's tree, the distance-class tree),
// then its codes: a byte, or a copy of 3 to 256 bytes from earlier in the output. Bits are
// read most significant first. The whole member is unpacked into one block of memory, so
// copies read the output itself and no separate window is kept.
#include "files/internal/lha_decode.h"

#include "files/vexa_msg.h"

#include <array>
#include <cstring>

namespace vexa {

namespace {

// The methods: their distance-class count and the bits of that count's field. The window
// (4, 8, 32, 64 KB) bounds only what an encoder refers to; the distances the classes give
// are checked against the output made so far instead.
struct method_t {
    char name[6];
    int classes;        // 0: stored
    int classes_bits;   // width of the distance tree's count field
};
constexpr method_t METHODS[] = {
    {"-lh0-", 0, 0}, {"-lh4-", 14, 4}, {"-lh5-", 14, 4}, {"-lh6-", 16, 5}, {"-lh7-", 17, 5},
};

constexpr int LIT_CODES = 510;   // 256 bytes, then copies of 3 to 256 bytes
constexpr int LIT_BITS = 9;
constexpr int LEN_CODES = 19;   // the tree that codes the literal/length tree's lengths
constexpr int LEN_BITS = 5;
constexpr int LEN_GAP_AT = 3;   // after that many of its lengths, a 2-bit run of zeros
constexpr int MAX_BITS = 16;    // the longest code
constexpr int MIN_COPY = 3;

const method_t *method_named(const char *name)
{
    for (const method_t &m : METHODS)
        if (std::memcmp(m.name, name, 5) == 0)
            return &m;
    return nullptr;
}

// The packed bytes, read bit by bit. Running out sets `fault`; reads after a fault give 0.
struct bits_t {
    const uint8_t *at, *end;
    uint32_t buf = 0;   // the low `have` bits are not yet taken
    int have = 0;
    const char *fault = nullptr;
};
constexpr const char *SHORT = "short";   // the fault of running out of packed bytes

// The next n (0-16) bits.
uint32_t take(bits_t &b, int n)
{
    while (b.have < n) {
        if (b.at == b.end) {
            if (!b.fault)
                b.fault = SHORT;
            return 0;
        }
        b.buf = (b.buf << 8 | *b.at++) & 0xFFFFFF;
        b.have += 8;
    }
    b.have -= n;
    return (b.buf >> b.have) & ((1u << n) - 1);
}

bool fail(bits_t &b, const char *why)
{
    if (!b.fault)
        b.fault = why;
    return false;
}

// A canonical tree: codes of one length are consecutive and follow the shorter lengths'
// codes, in symbol order within a length. `single` is a tree of one symbol and no bits.
struct tree_t {
    uint16_t count[MAX_BITS + 1];
    uint16_t symbol[LIT_CODES];
    int single;
};

// The tree of n code lengths (0: the symbol is absent). Refused when the lengths ask for
// more codes than there are; a tree with room left is kept, and a code it lacks is refused
// where it occurs.
bool build(bits_t &b, tree_t &t, const uint8_t *len, int n)
{
    t.single = -1;
    std::memset(t.count, 0, sizeof t.count);
    for (int s = 0; s < n; ++s)
        ++t.count[len[s]];
    int room = 1;
    for (int l = 1; l <= MAX_BITS; ++l) {
        room = room * 2 - t.count[l];
        if (room < 0)
            return fail(b, "a tree with more codes than its lengths allow");
    }
    uint16_t next[MAX_BITS + 1];
    next[1] = 0;
    for (int l = 1; l < MAX_BITS; ++l)
        next[l + 1] = uint16_t(next[l] + t.count[l]);
    for (int s = 0; s < n; ++s)
        if (len[s])
            t.symbol[next[len[s]]++] = uint16_t(s);
    return true;
}

bool build_single(bits_t &b, tree_t &t, uint32_t symbol, int n)
{
    if (symbol >= uint32_t(n))
        return fail(b, "a one-symbol tree of a symbol past its alphabet");
    t.single = int(symbol);
    return true;
}

// The next symbol of tree t, or -1 (with the fault set).
int decode(bits_t &b, const tree_t &t)
{
    if (t.single >= 0)
        return t.single;
    int code = 0, first = 0, index = 0;
    for (int l = 1; l <= MAX_BITS; ++l) {
        code |= int(take(b, 1));
        if (b.fault)
            return -1;
        const int count = t.count[l];
        if (code - first < count)
            return t.symbol[index + code - first];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    fail(b, "a code the tree does not hold");
    return -1;
}

// The lengths of a small tree (the length tree or the distance tree), each in 3 bits, 7
// and up continued in unary (a 1 bit adds one, a 0 bit ends). `gap_at`: where a 2-bit
// count of zero lengths follows (-1: nowhere).
bool read_small_tree(bits_t &b, tree_t &t, int n, int count_bits, int gap_at)
{
    const uint32_t k = take(b, count_bits);
    if (k == 0)
        return build_single(b, t, take(b, count_bits), n);
    if (k > uint32_t(n))
        return fail(b, "a tree with more lengths than its alphabet");
    uint8_t len[LEN_CODES + 3] = {};   // the largest small alphabet (17 or 19), with a gap
    int i = 0;
    while (i < int(k) && !b.fault) {
        int l = int(take(b, 3));
        if (l == 7)
            while (take(b, 1) && !b.fault)
                if (++l > MAX_BITS)
                    return fail(b, "a code length past 16 bits");
        len[i++] = uint8_t(l);
        if (i == gap_at)
            for (uint32_t z = take(b, 2); z > 0 && i < n; --z)
                len[i++] = 0;
    }
    return !b.fault && build(b, t, len, n);
}

// The literal/length tree's lengths, coded with the length tree: symbols 0-2 are runs of
// zeros (1, 3-18, 20-531), symbol s from 3 on is the length s - 2.
bool read_literal_tree(bits_t &b, tree_t &t, const tree_t &lengths)
{
    const uint32_t k = take(b, LIT_BITS);
    if (k == 0)
        return build_single(b, t, take(b, LIT_BITS), LIT_CODES);
    if (k > uint32_t(LIT_CODES))
        return fail(b, "a tree with more lengths than its alphabet");
    uint8_t len[LIT_CODES] = {};
    uint32_t i = 0;
    while (i < k) {
        const int s = decode(b, lengths);
        if (s < 0)
            return false;
        if (s >= 3) {
            len[i++] = uint8_t(s - 2);
            continue;
        }
        const uint32_t zeros = s == 0 ? 1 : s == 1 ? take(b, 4) + 3 : take(b, LIT_BITS) + 20;
        if (i + zeros > uint32_t(LIT_CODES))
            return fail(b, "a run of zero lengths past the alphabet");
        i += zeros;   // len[] is zero there already
    }
    return !b.fault && build(b, t, len, LIT_CODES);
}

struct block_t {
    uint32_t left = 0;   // codes still to come in this block
    tree_t lengths, literals, classes;
};

bool read_block_head(bits_t &b, block_t &k, const method_t &m)
{
    k.left = take(b, 16);
    if (!b.fault && k.left == 0)
        return fail(b, "a block of no codes");
    return !b.fault && read_small_tree(b, k.lengths, LEN_CODES, LEN_BITS, LEN_GAP_AT) &&
           read_literal_tree(b, k.literals, k.lengths) && read_small_tree(b, k.classes, m.classes, m.classes_bits, -1);
}

// Unpacks until `size` bytes are out or a fault; returns the bytes made.
uint32_t unpack(bits_t &b, const method_t &m, uint8_t *out, uint32_t size)
{
    block_t k;   // its trees are large: one per call, not per block
    uint32_t at = 0;
    while (at < size) {
        if (k.left == 0 && !read_block_head(b, k, m))
            return at;
        --k.left;
        const int c = decode(b, k.literals);
        if (c < 0)
            return at;
        if (c < 256) {
            out[at++] = uint8_t(c);
            continue;
        }
        const int cls = decode(b, k.classes);
        if (cls < 0)
            return at;
        const uint32_t back = cls == 0 ? 1 : (1u << (cls - 1)) + take(b, cls - 1) + 1;
        if (b.fault)
            return at;
        if (back > at) {
            fail(b, "a copy from before the start");
            return at;
        }
        uint32_t n = uint32_t(c - 256 + MIN_COPY);
        if (n > size - at)
            n = size - at;   // the member ends inside the copy
        for (; n > 0; --n, ++at)
            out[at] = out[at - back];   // one by one: a copy may overlap what it makes
    }
    return at;
}

constexpr std::array<uint16_t, 256> crc_table()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? (c >> 1) ^ 0xA001 : c >> 1;
        t[i] = uint16_t(c);
    }
    return t;
}
constexpr std::array<uint16_t, 256> CRC_TABLE = crc_table();

}   // namespace

int lha_decode(const char *method, const uint8_t *packed, uint32_t n, uint8_t *out, uint32_t size)
{
    const method_t *m = method_named(method);
    if (!m)
        return VEXAerror_add("LHA archive : method %.5s is not supported", method);
    if (m->classes == 0) {
        if (n < size)
            return VEXAerror_add("LHA archive : truncated data (%u of %u bytes stored)", n, size);
        std::memcpy(out, packed, size);
        return 0;
    }
    bits_t b{packed, packed + n};
    const uint32_t made = unpack(b, *m, out, size);
    if (b.fault == SHORT)
        return VEXAerror_add("LHA archive : truncated data (%u of %u bytes unpacked)", made, size);
    if (b.fault)
        return VEXAerror_add("LHA archive : damaged data (%s, after %u of %u bytes)", b.fault, made, size);
    return 0;
}

uint16_t lha_crc16(const uint8_t *data, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i)
        crc = uint16_t(CRC_TABLE[(crc ^ data[i]) & 0xFF] ^ crc >> 8);
    return crc;
}

}   // namespace vexa
