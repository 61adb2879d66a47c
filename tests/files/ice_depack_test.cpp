// ICE depacker on crafted bit streams: literal runs, string lengths and offsets, the plane
// pass, and damaged data that would lead outside the block or the output.
#include "container_fixture.h"
#include "files/ice.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa;

namespace {

using fx::bytes;

// Appends a bit string written as text ("10 0110"); spaces are ignored.
ice_bits_t &code(ice_bits_t &s, const char *text)
{
    for (const char *c = text; *c; ++c)
        if (*c != ' ')
            s.bit(*c == '1');
    return s;
}

bytes depack(const bytes &block, int *rc = nullptr)
{
    int32_t size = ice_depacked_size(block.data(), nullptr);
    bytes out(size_t(size > 0 ? size : 0), 0xEE);
    int r = ice_depack(out.data(), block.data());
    if (rc)
        *rc = r;
    return out;
}

bytes text_bytes(const char *s) { return bytes(s, s + std::strlen(s)); }

TEST(IceHeader, SizeAndIdentifier)
{
    struct {
        const char *id;
        uint32_t packed;
        uint32_t unpacked;
        int32_t result;
        int32_t rest;
    } cases[] = {
        {"ICE!", 100, 4770, 4770, 88},         {"ICE!", 12, 0, 0, 0},
        {"ICE!", 11, 4770, ICE_BAD_BLOCK, -7}, {"ICE!", 0x80000000u, 4770, ICE_BAD_BLOCK, -7},
        {"ICE?", 100, 4770, ICE_NOT_ICE, -7},  {"ice!", 100, 4770, ICE_NOT_ICE, -7},
    };
    for (const auto &c : cases) {
        bytes h;
        fx::put_text(h, c.id);
        fx::put_be32(h, c.packed);
        fx::put_be32(h, c.unpacked);
        int32_t rest = -7;
        EXPECT_EQ(ice_depacked_size(h.data(), &rest), c.result) << c.id << " " << c.packed;
        EXPECT_EQ(rest, c.rest) << c.id << " " << c.packed;
    }
}

TEST(IceDepack, LiteralRuns)
{
    // The end marker alone in the last byte (0x80): the first bit is bit 7 of the byte before.
    ice_bits_t marker(0);
    code(marker, "10").lit('A');
    code(marker, "0");
    bytes block = marker.block(1);
    ASSERT_EQ(block.back(), 0x80);
    EXPECT_EQ(depack(block), text_bytes("A"));

    // Prefix 1,0: exactly one packed byte.
    ice_bits_t one;
    code(one, "10").lit('Z');
    code(one, "0");
    EXPECT_EQ(depack(one.block(1)), text_bytes("Z"));

    // Prefix 1,1 with the fields 3, 3, 7, 255 and a 15-bit 0: a run of 270 bytes, taken from
    // the end backwards.
    bytes data(270);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + 1);
    ice_bits_t run;
    code(run, "11 11 11 111 11111111 000000000000000");
    for (size_t i = data.size(); i-- > 0;)
        run.lit(data[i]);
    code(run, "0");
    EXPECT_EQ(depack(run.block(270)), data);

    // Every run length row, by the block builder.
    for (size_t n : {2u, 4u, 5u, 7u, 8u, 14u, 15u, 269u, 271u, 33037u}) {
        bytes d(n);
        for (size_t i = 0; i < n; ++i)
            d[i] = uint8_t(i ^ (i >> 8));
        EXPECT_EQ(depack(fx::ice_store(d)), d) << n;
    }
}

TEST(IceDepack, StringLengthsAndOffsets)
{
    struct {
        const char *length_code;
        const char *offset_code;
        int length;
        int distance;   // offset + length
    } cases[] = {
        {"0", "0 000000", 2, 1},   // d = -1: the last written byte, twice
        {"0", "0 111111", 2, 64},
        {"0", "1 000000000", 2, 65},
        {"0", "1 111111111", 2, 576},
        {"10", "10 00000", 3, 1},   // d = -1 is replaced: a run of the last byte
        {"10", "10 11111", 3, 33},
        {"10", "0 00000000", 3, 34},
        {"10", "0 11111111", 3, 289},
        {"10", "11 000000000000", 3, 290},
        {"10", "11 111111111111", 3, 4385},
        {"110 0", "0 00000000", 4, 35},
        {"110 1", "10 00000", 5, 1},
        {"1110 00", "10 00001", 6, 6},
        {"1110 11", "0 00000000", 9, 40},
        {"1111 0000000000", "10 00000", 10, 1},
        {"1111 1111111111", "0 00000001", 1033, 1065},
    };
    for (const auto &c : cases) {
        // A tail of distinct-looking bytes is written first, then the string below it.
        size_t tail = size_t(c.distance);
        bytes expect(size_t(c.length) + tail);
        for (size_t i = 0; i < tail; ++i)
            expect[size_t(c.length) + i] = uint8_t(0x40 + i * 3 + (i >> 8));
        ice_bits_t s;
        ice_literal_code(s, tail);
        for (size_t i = expect.size(); i-- > size_t(c.length);)
            s.lit(expect[i]);
        code(s, c.length_code);
        code(s, c.offset_code);
        code(s, "0");   // no plane pass
        for (int p = c.length - 1; p >= 0; --p)
            expect[size_t(p)] = expect[size_t(p + c.distance)];
        int rc = 1;
        EXPECT_EQ(depack(s.block(uint32_t(expect.size())), &rc), expect) << c.length_code << " / " << c.offset_code;
        EXPECT_EQ(rc, 0);
    }
}

// Literal 'A', then the string codes 0 and 0 000000 repeat it twice; the next literal prefix
// 0 leads straight to the end test, which finds the output full.
TEST(IceDepack, LiteralPrefixZeroEndsAtTheStart)
{
    ice_bits_t s;
    code(s, "10").lit('A');
    code(s, "0 0 000000 0 0");
    EXPECT_EQ(depack(s.block(3)), text_bytes("AAA"));
}

// 19 bytes: three leading bytes and two 8-byte groups. The plane bit 1 is followed by the
// bits that a count read from the packed data would give (flag 1, count 0: one group); the
// count actually taken from the reloaded bit buffer regroups every group of the output.
TEST(IceDepack, PlanePassRegroupsTheWholeOutput)
{
    bytes data = {1,    2,    3,   // no whole group: untouched
                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    bytes regrouped = {1,    2,    3,    0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x0F, 0x00, 0x0F, 0x00, 0x0F, 0x00, 0x0F};
    ice_bits_t s;
    code(s, "11 11 11 111 00000100");   // a run of 15 + 4 bytes
    for (size_t i = data.size(); i-- > 0;)
        s.lit(data[i]);
    code(s, "1 1 0000000000000000 0000000000 0000000000");
    int rc = 1;
    EXPECT_EQ(depack(s.block(19), &rc), regrouped);
    EXPECT_EQ(rc, 0);

    ice_bits_t flat;
    code(flat, "11 11 11 111 00000100");
    for (size_t i = data.size(); i-- > 0;)
        flat.lit(data[i]);
    code(flat, "0");
    EXPECT_EQ(depack(flat.block(19)), data) << "a plane bit of 0 leaves the output as it is";
}

TEST(IceDepack, DamagedDataStaysInsideItsBuffers)
{
    struct {
        const char *what;
        uint32_t unpacked;
        const char *before;   // bits before the literal bytes
        int literals;
        const char *after;   // bits after them
    } cases[] = {
        {"string before any byte is written", 2, "0", 0, "0 0 000000"},
        {"literal run longer than the output", 1, "11 00", 2, ""},
        {"string source above the written part", 6, "11 10", 4, "0 1 111111111"},
        {"string below the output start", 3, "10", 1, "110 1 10 00000"},
        {"literal run beyond the block start", 300, "11 11 11 111 11111111 000000000011110", 10, ""},
        {"bits beyond the block start", 60000, "10", 1, ""},
    };
    for (const auto &c : cases) {
        ice_bits_t s;
        code(s, c.before);
        for (int i = 0; i < c.literals; ++i)
            s.lit(uint8_t('a' + i));
        code(s, c.after);
        int rc = 0;
        depack(s.block(c.unpacked), &rc);
        EXPECT_EQ(rc, ICE_BAD_BLOCK) << c.what;
    }
}

TEST(IceDepack, NotIce)
{
    bytes block = fx::ice_store(text_bytes("hello"));
    block[3] = '?';
    bytes out(5);
    EXPECT_EQ(ice_depack(out.data(), block.data()), ICE_NOT_ICE);
    bytes bad = fx::ice_store(text_bytes("hello"));
    bad[11] = 0xFF, bad[8] = 0xFF;   // negative unpacked size
    EXPECT_EQ(ice_depack(out.data(), bad.data()), ICE_BAD_BLOCK);
}

}   // namespace
