// A whole 68000 program: fill, count, sort and checksum a table of signed words,
// compared with the same computation on the host.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core_fixture.h"
#include "m68k_blob.h"

using namespace vexa;

// Runs an assembled program that sorts a table of signed words in place and returns a checksum and
// two counts of descending neighbours. The table is either written by the test or filled by the
// program from a seed, as D2 selects. on_host does the same work on a copy of the input, and the
// test compares the table, the results in D0 to D2 and the registers that must be preserved.
M68K_BLOB(sort_words);

namespace {

constexpr uint32_t PROGRAM = 0x1000;
constexpr uint32_t TABLE = 0x10000;

struct sort_result {
    std::vector<int16_t> table;
    uint32_t checksum;
    uint32_t before, after;   // descending neighbours
};

// The seed advances before it is stored, so it does not appear itself. Seed 1 gives 25173 + 13849
// = 39022, stored as -26514.
std::vector<int16_t> fill_from(uint16_t seed, size_t n)
{
    std::vector<int16_t> t(n);
    for (auto &v : t) {
        seed = uint16_t(seed * 25173u + 13849u);
        v = int16_t(seed);
    }
    return t;
}

// Equal neighbours do not count, and a table of one entry gives 0. {5, -5} gives 1.
uint32_t descents(const std::vector<int16_t> &t)
{
    uint32_t n = 0;
    for (size_t i = 1; i < t.size(); ++i)
        n += t[i - 1] > t[i];
    return n;
}

// The result depends on the order of the words, so it is taken from the sorted table. A single 42
// gives 42 after the XOR, (42 + 5) >> 1 = 23 after the halving, and 23 + 10 = 33 at the end.
uint32_t checksum(const std::vector<int16_t> &t)
{
    uint32_t c = 0;
    for (int16_t w : t) {
        const uint32_t x = uint32_t(int32_t(w));
        c = (c << 5 | c >> 27) ^ x;
        // The sum needs 64 bits to keep its carry, which the next line brings back in as bit 31.
        const uint64_t sum = uint64_t(c) + (c >> 3);
        c = uint32_t(sum >> 32) << 31 | uint32_t(sum) >> 1;
        // Only the low word is shifted; the upper half keeps the sign extension. For -5 this adds
        // 0xFFFFFFFE.
        c += (x & 0xFFFF0000) | uint16_t(int16_t(x) >> 2);
    }
    return c;
}

sort_result on_host(std::vector<int16_t> t)
{
    sort_result r;
    r.before = descents(t);
    std::sort(t.begin(), t.end());
    r.after = descents(t);
    r.checksum = checksum(t);
    r.table = std::move(t);
    return r;
}

// The values must fit 16 bits: ramp(-400, 7, 120) ends at -400 + 7 * 119 = 433.
std::vector<int16_t> ramp(int from, int step, size_t n)
{
    std::vector<int16_t> t(n);
    for (size_t i = 0; i < n; ++i)
        t[i] = int16_t(from + step * int(i));
    return t;
}

using SortProgram = cpu_fixture;

}   // namespace

TEST_F(SortProgram, matches_the_host)
{
    struct {
        const char *what;
        std::vector<int16_t> given;   // empty: filled by the program from the seed
        uint16_t seed;
        uint16_t entries;
    } cases[] = {
        {"300 entries from seed 1", {}, 1, 300},
        {"1000 entries from seed $beef", {}, 0xBEEF, 1000},
        {"one entry", {42}, 0, 1},
        {"two entries reversed", {5, -5}, 0, 2},
        {"already sorted", ramp(-400, 7, 120), 0, 120},
        {"reversed", ramp(300, -5, 150), 0, 150},
        {"all equal", std::vector<int16_t>(64, -7), 0, 64},
        {"extremes", {32767, -32768, 0, -1, 1, 32767, -32768, 2}, 0, 8},
    };
    bytes(PROGRAM, m68k_sort_words, m68k_sort_words_size);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const bool fill = c.given.empty();
        const std::vector<int16_t> input = fill ? fill_from(c.seed, c.entries) : c.given;
        for (size_t i = 0; i < c.given.size(); ++i)
            words(TABLE + 2 * uint32_t(i), {uint16_t(c.given[i])});
        const sort_result want = on_host(input);

        korva_now().a[0] = TABLE;
        // The count is a word; the ones above it catch a program that reads the whole register.
        korva_now().d[0] = 0xFFFF0000 | c.entries;
        korva_now().d[1] = c.seed;
        korva_now().d[2] = fill ? 1 : 0;
        for (int r = 3; r < 8; ++r)
            korva_now().d[r] = 0x01010101u * uint32_t(r);
        korva_now().a[1] = 0x11111111;
        korva_now().a[2] = 0x22222222;
        ASSERT_EQ(call(PROGRAM), 0);
        EXPECT_TRUE(errors().empty());

        std::vector<int16_t> got(c.entries);
        for (size_t i = 0; i < got.size(); ++i)
            got[i] = int16_t(peek_word(TABLE + 2 * uint32_t(i)));
        EXPECT_EQ(got, want.table);
        EXPECT_EQ(korva_now().d[0], want.checksum);
        // The two counts are words as well, so the upper halves of D1 and D2 are left open.
        EXPECT_EQ(korva_now().d[1] & 0xFFFF, want.before);
        EXPECT_EQ(korva_now().d[2] & 0xFFFF, want.after);
        for (int r = 3; r < 8; ++r)
            EXPECT_EQ(korva_now().d[r], 0x01010101u * uint32_t(r));
        EXPECT_EQ(korva_now().a[1], 0x11111111u);
        EXPECT_EQ(korva_now().a[2], 0x22222222u);
    }
}
