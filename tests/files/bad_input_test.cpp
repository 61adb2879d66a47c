// Bad input end to end through the loader: truncations, bit flips in chunk headers and ICE
// streams, and absurd sizes. Every load either gives a disk whose pointers stay inside its
// block or fails with the loader's message on top, and nothing stays allocated.
#include "container_fixture.h"
#include "files/ice.h"
#include "files/vexafile.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa;

namespace {

using fx::bytes;

// The largest single request, beside the counting of the fixture's hooks.
int32_t largest_request = 0;

void *recording_alloc(int32_t size)
{
    if (size > largest_request)
        largest_request = size;
    return fx::counting_alloc(size);
}

class BadInput : public fx::hooks {
protected:
    void SetUp() override
    {
        fx::hooks::SetUp();
        VEXAset_alloc(recording_alloc);
        largest_request = 0;
    }
};

using addr_t = uintptr_t;

bool inside(const void *p, addr_t lo, addr_t hi)
{
    auto a = reinterpret_cast<addr_t>(p);
    return a >= lo && a <= hi;
}

// A text is one of the library's constants or starts inside the area and ends before its
// end (the area is followed by zero bytes of its own).
bool text_ok(const char *t, addr_t lo, addr_t hi)
{
    if (!t)
        return true;
    if (!inside(t, lo, hi))
        return std::string(t) == "???" || std::string(t) == "sndh_ice";
    return inside(t + std::strlen(t), lo, hi);
}

// Loads the bytes; true when the outcome is sound: a disk whose texts and data lie in its
// area (`area` bytes at most after the record), or no disk and the loader's final message.
::testing::AssertionResult loads_soundly(const bytes &in, size_t area)
{
    disk_t *d = VEXAfile_load_memory(in.data(), int32_t(in.size()));
    std::vector<std::string> errors = fx::take_errors();
    if (!d) {
        if (!errors.empty() && errors.back().rfind("VEXAfile_load(", 0) == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "failed without the loader's message";
    }
    addr_t lo = reinterpret_cast<addr_t>(disk_area(d)), hi = lo + area + 4;
    bool ok =
        d->nb_musics >= 1 && d->nb_musics <= VEXA_MAX_MUSICS && text_ok(d->name, lo, hi) && text_ok(d->year, lo, hi);
    for (int i = 0; ok && i < d->nb_musics; ++i) {
        const music_t &m = d->musics[i];
        ok = m.data_size >= 0 && inside(m.data, lo, hi) && inside(m.data + m.data_size, lo, hi) &&
             text_ok(m.name, lo, hi) && text_ok(m.author, lo, hi) && text_ok(m.composer, lo, hi) &&
             text_ok(m.replay, lo, hi) && text_ok(m.features, lo, hi);
    }
    VEXAfree(d);
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a pointer leaves the disk's block";
}

bytes small_container()
{
    fx::chunks c;
    c.text("FN", "disk").num("DF", 1).mu().text("MN", "one").num("AT", 0x10000).num("FQ", 200);
    c.raw("DA", {0x4E, 0x75, 0x4E, 0x71}).mu().text("AN", "two").num("TY", 4).text("RE", "sndh_ice").ef();
    return c.file();
}

const char packed_fixture[] = "sndh/Lap_27.sndh";
constexpr size_t packed_fixture_unpacked = 4770;

TEST_F(BadInput, EveryTruncation)
{
    const size_t plain = small_container().size();
    struct {
        const char *what;
        bytes in;
        size_t area;   // at most, after unpacking
    } cases[] = {
        {"small container", small_container(), plain},
        {"packed container", fx::ice_store(small_container()), plain},
        {"packed fixture", fx::read_fixture(packed_fixture), packed_fixture_unpacked},   // last: skipped when absent
    };
    for (const auto &c : cases) {
        if (c.in.empty())
            GTEST_SKIP() << "fixture absent: " << packed_fixture;
        ASSERT_TRUE(loads_soundly(c.in, c.area)) << c.what;
        for (size_t n = 0; n < c.in.size(); ++n) {
            bytes cut(c.in.begin(), c.in.begin() + long(n));
            disk_t *d = VEXAfile_load_memory(cut.data(), int32_t(cut.size()));
            EXPECT_EQ(d, nullptr) << c.what << ", " << n << " bytes";
            VEXAfree(d);
            std::vector<std::string> errors = fx::take_errors();
            ASSERT_FALSE(errors.empty()) << c.what << ", " << n;
            EXPECT_EQ(errors.back().rfind("VEXAfile_load(", 0), 0u) << c.what << ", " << n;
        }
    }
}

// Every bit of the base chunk header and of every chunk header, flipped in turn.
TEST_F(BadInput, BitFlipsInChunkHeaders)
{
    bytes file = small_container();
    std::vector<size_t> headers = {56};
    for (size_t at = 64; at + 8 <= file.size(); at += 8 + size_t(file[at + 4] | file[at + 5] << 8))
        headers.push_back(at);
    ASSERT_EQ(headers.size(), 13u);
    for (size_t h : headers)
        for (size_t i = h; i < h + 8; ++i)
            for (int b = 0; b < 8; ++b) {
                bytes bad = file;
                bad[i] ^= uint8_t(1 << b);
                EXPECT_TRUE(loads_soundly(bad, bad.size())) << "byte " << i << " bit " << b;
            }
}

// Every bit of the ICE header and of the first 64 bytes the depacker reads (the block's
// last ones), flipped in turn in the packed fixture.
TEST_F(BadInput, BitFlipsInIceStreams)
{
    bytes in = fx::read_fixture(packed_fixture);
    if (in.empty())
        GTEST_SKIP() << "fixture absent: " << packed_fixture;
    std::vector<size_t> at;
    for (size_t i = 0; i < 12; ++i)
        at.push_back(i);
    for (size_t i = in.size() - 64; i < in.size(); ++i)
        at.push_back(i);
    for (size_t i : at)
        for (int b = 0; b < 8; ++b) {
            bytes bad = in;
            bad[i] ^= uint8_t(1 << b);
            EXPECT_TRUE(loads_soundly(bad, packed_fixture_unpacked * 2)) << "byte " << i << " bit " << b;
        }
}

// Sizes that no file of this length can hold are refused before their buffer is made: the
// largest request stays far below what the header asks for.
TEST_F(BadInput, AbsurdSizesAreRefusedBeforeAllocating)
{
    bytes area_2g = small_container();
    area_2g[60] = 0xF0, area_2g[61] = 0xFF, area_2g[62] = 0xFF, area_2g[63] = 0x7F;
    bytes packed_2g = fx::ice_store(small_container());
    packed_2g[4] = 0x7E, packed_2g[5] = packed_2g[6] = packed_2g[7] = 0;
    bytes unpacked_2g = fx::ice_store(small_container());
    unpacked_2g[8] = 0x7F, unpacked_2g[9] = unpacked_2g[10] = unpacked_2g[11] = 0xFF;
    struct {
        const char *what;
        const bytes &in;
        const char *first;   // message before the loader's, after "<op>(<name>) : "
        const char *reason;
    } cases[] = {
        {"chunk area of 2 GB", area_2g, nullptr, "read data"},
        {"packed size of 2 GB", packed_2g, "ice_load(%s) : read failed", "read header"},
        {"unpacked size of 2 GB", unpacked_2g, "ice_load(%s) : damaged packed data", "read header"},
    };
    for (const auto &c : cases) {
        largest_request = 0;
        std::string name;
        disk_t *d = fx::load_bytes(c.in, &name);
        EXPECT_EQ(d, nullptr) << c.what;
        VEXAfree(d);
        std::vector<std::string> expect;
        if (c.first) {
            char first[256];
            std::snprintf(first, sizeof first, c.first, name.c_str());
            expect.push_back(first);
        }
        expect.push_back("VEXAfile_load(" + name + ") : Failed (" + c.reason + ")");
        EXPECT_EQ(fx::take_errors(), expect) << c.what;
        EXPECT_LT(largest_request, 1 << 16) << c.what;
    }
}

// The bound on the unpacked size holds for the densest code there is: one literal byte, then
// strings of 1033 bytes that repeat it, each in 22 bits.
TEST_F(BadInput, DensestPackedDataStillLoads)
{
    ice_bits_t s;
    s.bits(0b10, 2).lit('x');
    constexpr int strings = 40;
    for (int i = 0; i < strings; ++i) {
        if (i)
            s.bit(0);                       // empty literal run
        s.bits(0b1111, 4).bits(1023, 10);   // length 1033
        s.bits(0b10, 2).bits(0, 5);         // d = -1: distance 1
    }
    s.bit(0).bit(0);   // empty literal run, no plane pass
    bytes block = s.block(1 + strings * 1033);
    int32_t rest = 0;
    int32_t unpacked = ice_depacked_size(block.data(), &rest);
    EXPECT_LE(unpacked, ice_max_depacked(rest));
    EXPECT_GT(unpacked * 2, ice_max_depacked(rest)) << "the bound is near the densest code";
    istream_t *is = istream_mem_create(block.data(), int32_t(block.size()), ISTREAM_READ);
    istream_open(is);
    int32_t size = 0;
    void *out = ice_load(is, &size);
    istream_destroy(is);
    ASSERT_NE(out, nullptr) << fx::take_errors().back();
    EXPECT_EQ(size, unpacked);
    EXPECT_EQ(static_cast<uint8_t *>(out)[size - 1], 'x');
    VEXAfree(out);
}

}   // namespace
