// The library's own LHA decoder: the same bytes as liblhasa on every archive fixture and on
// streams written here bit by bit (each method's field widths), and errors, never a crash
// or an over-read, on streams cut short, bytes flipped and malformed trees. Every input is
// its own heap block of exactly its size, so the sanitizer build sees any read past it.
#include "container_fixture.h"
#include "files/internal/lha_decode.h"
#include "files/lha.h"
#include "tests/support/ym_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace vexa;

namespace {

using fx::bytes;

class LhaDecode : public fx::hooks {};

std::string all_errors()
{
    std::string out;
    for (const std::string &e : fx::take_errors())
        out += e + "\n";
    return out;
}

// A stream written most significant bit first, as the decoder reads it.
struct bit_writer {
    bytes out;
    uint32_t acc = 0;
    int n = 0;
    bit_writer &put(uint32_t v, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            acc = acc << 1 | (v >> i & 1);
            if (++n == 8) {
                out.push_back(uint8_t(acc));
                acc = 0;
                n = 0;
            }
        }
        return *this;
    }
    bytes done()
    {
        if (n)
            put(0, 8 - n);
        return out;
    }
};

// The member the archive holds, by the library's own decoder or by liblhasa; empty with
// the errors in *why when it fails.
bytes unpack(const bytes &archive, bool own, std::string *why = nullptr)
{
    int32_t size = 0;
    uint8_t *m = (own ? lha_unpack_own : lha_unpack)(archive.data(), int32_t(archive.size()), &size);
    const std::string errors = all_errors();
    if (why)
        *why = errors;
    if (!m)
        return {};
    bytes out(m, m + size);
    VEXAfree(m);
    return out;
}

// The archive fixtures of ym/ (every one is -lh5-, level 0); empty when they are absent.
std::vector<std::string> archive_fixtures()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(support_fixture("ym"), ec))
        if (e.path().extension() == ".ym")
            names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(LhaDecode, FixturesGiveLiblhasasBytes)
{
    const std::vector<std::string> files = archive_fixtures();
    if (files.empty())
        GTEST_SKIP() << "fixtures absent";
    for (const std::string &f : files) {
        SCOPED_TRACE(f);
        const bytes file = support_read_file(f);
        ASSERT_TRUE(lha_is_archive(file.data(), int32_t(file.size())));
        std::string why;
        const bytes theirs = unpack(file, false);
        const bytes ours = unpack(file, true, &why);
        ASSERT_FALSE(theirs.empty());
        ASSERT_FALSE(ours.empty()) << why;
        EXPECT_TRUE(ours == theirs);
    }
}

// A block of "ababa", then a copy of 4 from 5 back and a copy of 4 from 1 back: one block whose trees
// are given by lengths (the length tree with its zero gap, runs of zeros in the literal
// tree, a distance tree of two classes), in the method's distance-count width.
bit_writer &put_two_letters(bit_writer &w, int classes_bits)
{
    w.put(7, 16);   // codes in the block
    // The length tree: symbols 2, 3, 4 of lengths 1, 2, 2 ('0', '10', '11').
    w.put(5, 5).put(0, 3).put(0, 3).put(1, 3).put(0, 2).put(2, 3).put(2, 3);
    // The literal tree: 'a', 'b' of length 2, copy-of-4 (257) of length 1.
    w.put(258, 9);
    w.put(0b0, 1).put(97 - 20, 9);    // 97 zeros
    w.put(0b11, 2).put(0b11, 2);      // 'a', 'b': length 2
    w.put(0b0, 1).put(158 - 20, 9);   // 158 zeros
    w.put(0b10, 2);                   // 257: length 1
    // The distance tree: classes 0 and 3 of length 1.
    w.put(4, classes_bits).put(1, 3).put(0, 3).put(0, 3).put(1, 3);
    // The codes: 257 is '0', 'a' '10', 'b' '11'; class 0 is '0', class 3 '1' (2 more bits).
    w.put(0b10, 2).put(0b11, 2).put(0b10, 2).put(0b11, 2).put(0b10, 2);
    w.put(0b0, 1).put(0b1, 1).put(0, 2);   // copy 4 from 4 + 0 + 1 back
    w.put(0b0, 1).put(0b0, 1);             // copy 4 from 1 back
    return w;
}

// A block of one-symbol trees, which cost no bits per code: `count` times the byte.
bit_writer &put_one_letter(bit_writer &w, int classes_bits, uint32_t count, uint32_t letter)
{
    return w.put(count, 16).put(0, 5).put(0, 5).put(0, 9).put(letter, 9).put(0, classes_bits).put(0, classes_bits);
}

bytes two_letters(int classes_bits)
{
    bit_writer w;
    return put_two_letters(w, classes_bits).done();
}

bytes one_letter(int classes_bits, uint32_t count, uint32_t letter)
{
    bit_writer w;
    return put_one_letter(w, classes_bits, count, letter).done();
}

// Three blocks back to back (each starts on the bit where the one before ends): one-symbol
// trees, trees from lengths whose copies reach into the first block's bytes, one-symbol
// trees again.
bytes three_blocks(int classes_bits)
{
    bit_writer w;
    put_one_letter(w, classes_bits, 3, 'z');
    put_two_letters(w, classes_bits);
    return put_one_letter(w, classes_bits, 2, 'q').done();
}

bytes as_bytes(const std::string &s) { return bytes(s.begin(), s.end()); }

TEST_F(LhaDecode, WrittenStreamsGiveLiblhasasBytes)
{
    const std::string letters = "ababaababbbbb";
    struct {
        const char *method;
        int classes_bits;
    } methods[] = {{"-lh4-", 4}, {"-lh5-", 4}, {"-lh6-", 5}, {"-lh7-", 5}};
    for (const auto &m : methods) {
        struct {
            const char *what;
            bytes packed;
            bytes member;
        } cases[] = {
            {"trees from lengths", two_letters(m.classes_bits), as_bytes(letters)},
            {"one-symbol trees", one_letter(m.classes_bits, 300, 'z'), bytes(300, 'z')},
            {"a member ending inside a block", one_letter(m.classes_bits, 65535, 'q'), bytes(1000, 'q')},
            {"three blocks", three_blocks(m.classes_bits), as_bytes("zzz" + letters + "qq")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(m.method) + ": " + c.what);
            const bytes archive = support_lha_archive(m.method, c.packed, uint32_t(c.member.size()),
                                                      support_crc16(c.member.data(), c.member.size()));
            std::string why;
            EXPECT_TRUE(unpack(archive, true, &why) == c.member) << why;
            EXPECT_TRUE(unpack(archive, false) == c.member);
        }
    }
    const bytes stored = support_lha_stored(as_bytes(letters));
    EXPECT_TRUE(unpack(stored, true) == unpack(stored, false));
    EXPECT_EQ(lha_crc16(reinterpret_cast<const uint8_t *>(letters.data()), letters.size()),
              support_crc16(reinterpret_cast<const uint8_t *>(letters.data()), letters.size()));
}

// A stream's decode into a block of exactly `size` bytes: the errors, empty on success.
std::string decode_errors(const char *method, const bytes &packed, uint32_t size)
{
    const bytes in(packed);   // its own block of its own size
    bytes out(size);
    const int r = lha_decode(method, in.data(), uint32_t(in.size()), out.data(), size);
    const std::string errors = all_errors();
    return r < 0 ? errors.empty() ? "(no message)" : errors : std::string();
}

TEST_F(LhaDecode, MalformedStreamsAreRefused)
{
    const auto block = [] { return bit_writer().put(1, 16); };   // a block of one code
    struct {
        const char *what;
        bytes packed;
        const char *says;
    } cases[] = {
        {"no bytes", bytes{}, "truncated data (0 of 16"},
        {"a block of no codes", bit_writer().put(0, 16).done(), "a block of no codes"},
        {"a length tree asking too many codes", block().put(3, 5).put(1, 3).put(1, 3).put(1, 3).put(0, 2).done(),
         "more codes than its lengths allow"},
        {"a length tree of 20 lengths", block().put(20, 5).done(), "more lengths than its alphabet"},
        {"a one-symbol length tree past its alphabet", block().put(0, 5).put(25, 5).done(), "past its alphabet"},
        {"a code length of 17 bits", block().put(1, 5).put(7, 3).put(0x3FF, 10).done(), "past 16 bits"},
        {"a literal tree of 511 lengths", block().put(0, 5).put(3, 5).put(511, 9).done(),
         "more lengths than its alphabet"},
        {"a zero run past the literal alphabet", block().put(0, 5).put(2, 5).put(510, 9).put(511, 9).done(),
         "past the alphabet"},
        {"a code the length tree lacks", block().put(1, 5).put(1, 3).put(5, 9).put(0xFFFF, 16).done(),
         "a code the tree does not hold"},
        {"a one-symbol literal tree past its alphabet", block().put(0, 5).put(0, 5).put(0, 9).put(511, 9).done(),
         "past its alphabet"},
        {"a distance tree of 15 lengths", block().put(0, 5).put(0, 5).put(0, 9).put(256, 9).put(15, 4).done(),
         "more lengths than its alphabet"},
        {"a copy from before the start", block().put(0, 5).put(0, 5).put(0, 9).put(256, 9).put(0, 4).put(0, 4).done(),
         "a copy from before the start"},
        {"the codes running out", one_letter(4, 5, 'a'), "truncated data (5 of 16"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = decode_errors("-lh5-", c.packed, 16);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    EXPECT_NE(decode_errors("-lh0-", bytes(10, 1), 16).find("truncated data (10 of 16"), std::string::npos);
    EXPECT_NE(decode_errors("-lh9-", bytes(10, 1), 16).find("method -lh9- is not supported"), std::string::npos);
}

// The packed stream of an archive fixture, with its member's size: the header's fields.
struct stream_t {
    bytes packed;
    uint32_t size = 0;
};
stream_t fixture_stream(const bytes &file)
{
    const size_t at = size_t(file[0]) + 2;
    const uint32_t packed = uint32_t(file[7] | file[8] << 8 | file[9] << 16 | file[10] << 24);
    const uint32_t size = uint32_t(file[11] | file[12] << 8 | file[13] << 16 | file[14] << 24);
    return {bytes(file.begin() + long(at), file.begin() + long(at + packed)), size};
}

TEST_F(LhaDecode, DamagedFixturesGiveErrors)
{
    const bytes file = support_read_file(support_fixture("ym/ym5-Vixen_2.ym"));
    if (file.empty())
        GTEST_SKIP() << "fixtures absent";
    const stream_t s = fixture_stream(file);
    ASSERT_EQ(decode_errors("-lh5-", s.packed, s.size), "");
    // Cut at every byte (but the last two, which may hold only the last codes' padding):
    // the codes run out before the member is whole.
    for (size_t keep = 0; keep + 2 < s.packed.size(); ++keep) {
        SCOPED_TRACE("cut to " + std::to_string(keep) + " bytes");
        const std::string why = decode_errors("-lh5-", bytes(s.packed.begin(), s.packed.begin() + long(keep)), s.size);
        EXPECT_NE(why.find("truncated data"), std::string::npos) << why;
    }
    // Each byte flipped in turn: refused by the decoder or by the CRC. The first block's
    // code count comes first and is passed over: this member ends inside that block, so a
    // larger count changes nothing.
    const size_t head = size_t(file[0]) + 2;
    for (size_t at = head + 2; at < head + s.packed.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
        bytes bad = file;
        bad[at] ^= 0xFF;
        std::string why;
        EXPECT_TRUE(unpack(bad, true, &why).empty());
        EXPECT_NE(why.find("LHA archive : "), std::string::npos) << why;
    }
}

}   // namespace
