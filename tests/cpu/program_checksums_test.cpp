// A whole 68000 program: CRC-32, Adler-32, FNV-1a and a signed mean/minimum/maximum
// over a block of bytes, compared with the same computations on the host.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "m68k_blob.h"

using namespace vexa;

// Places the assembled program at PROGRAM and runs it once for each case in a table of byte
// blocks. A0 carries the block's address, A1 a work area and D0 the length. The checksums come
// back in D0 to D2 and the statistics in the work area from offset 1024. Host functions working on
// the same bytes give the wanted values, and patterns put into D3-D7 and A2-A6 beforehand must
// survive the call.
M68K_BLOB(program_checksums);

namespace {

constexpr uint32_t PROGRAM = 0x1000, DATA = 0x10000, WORK = 0x20000;

uint32_t crc32(const std::vector<uint8_t> &d)
{
    uint32_t c = 0xFFFFFFFF;
    for (uint8_t b : d) {
        c ^= b;
        for (int i = 0; i < 8; ++i)
            c = (c >> 1) ^ (c & 1 ? 0xEDB88320u : 0u);
    }
    return ~c;
}

// Reducing after each byte keeps both sums below 65521, so b fits the upper 16 bits of the result.
// No data gives 1.
uint32_t adler32(const std::vector<uint8_t> &d)
{
    uint32_t a = 1, b = 0;
    for (uint8_t x : d) {
        a = (a + x) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

uint32_t fnv1a(const std::vector<uint8_t> &d)
{
    uint32_t h = 0x811C9DC5;
    for (uint8_t x : d)
        h = (h ^ x) * 0x01000193u;
    return h;
}

struct stats_t {
    uint32_t divs;   // remainder << 16 | quotient, as DIVS packs them
    uint16_t min, max;
};

stats_t stats(const std::vector<uint8_t> &d)
{
    // Returns before the division by n, which would be a division by zero.
    if (d.empty())
        return {0, 0, 0};
    // lo and hi start at the opposite ends of the signed byte range, so the first byte replaces
    // both unless it equals that end.
    int32_t sum = 0, lo = 127, hi = -128;
    for (uint8_t x : d) {
        const int32_t v = int8_t(x);
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const int32_t n = int32_t(d.size());
    // C++ division truncates toward zero and the remainder takes the dividend's sign, as with
    // DIVS. For 1001 bytes of 0x81 the sum is -127127, the quotient -127 and the remainder 0,
    // packed as 0x0000FF81.
    return {uint32_t(sum % n) << 16 | uint16_t(sum / n), uint16_t(lo), uint16_t(hi)};
}

std::vector<uint8_t> pseudo_random(uint32_t seed, size_t n)
{
    std::vector<uint8_t> v(n);
    for (auto &b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

std::vector<uint8_t> text(const std::string &s) { return {s.begin(), s.end()}; }

using ProgramChecksums = cpu_fixture;

}   // namespace

TEST_F(ProgramChecksums, match_the_host)
{
    std::vector<uint8_t> ramp(256);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i);
    const struct {
        const char *what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"no data", {}},
        {"one byte 80", {0x80}},
        {"the nine digits", text("123456789")},
        {"a ramp of every byte", ramp},
        {"4000 bytes of FF (Adler sums near their bound)", std::vector<uint8_t>(4000, 0xFF)},
        {"4096 pseudo-random bytes", pseudo_random(7, 4096)},
        {"1001 negative bytes", std::vector<uint8_t>(1001, 0x81)},
    };
    bytes(PROGRAM, m68k_program_checksums, m68k_program_checksums_size);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The empty case copies nothing; the length of 0 in D0 must be enough to keep the program
        // off the old bytes at DATA.
        if (!c.data.empty())
            bytes(DATA, c.data.data(), uint32_t(c.data.size()));
        korva_now().a[0] = DATA;
        korva_now().a[1] = WORK;
        korva_now().d[0] = uint32_t(c.data.size());
        for (int r = 3; r < 8; ++r)
            korva_now().d[r] = 0x01010101u * uint32_t(r);
        for (int r = 2; r < 7; ++r)
            korva_now().a[r] = 0x10101010u * uint32_t(r);
        ASSERT_EQ(call(PROGRAM), 0);
        EXPECT_TRUE(errors().empty());

        EXPECT_EQ(korva_now().d[0], crc32(c.data)) << "CRC-32";
        EXPECT_EQ(korva_now().d[1], adler32(c.data)) << "Adler-32";
        EXPECT_EQ(korva_now().d[2], fnv1a(c.data)) << "FNV-1a";
        const stats_t s = stats(c.data);
        EXPECT_EQ(peek_long(WORK + 1024), s.divs) << "mean";
        EXPECT_EQ(peek_word(WORK + 1028), s.min) << "minimum";
        EXPECT_EQ(peek_word(WORK + 1030), s.max) << "maximum";
        for (int r = 3; r < 8; ++r)
            EXPECT_EQ(korva_now().d[r], 0x01010101u * uint32_t(r));
        for (int r = 2; r < 7; ++r)
            EXPECT_EQ(korva_now().a[r], 0x10101010u * uint32_t(r));
    }
}
