// ICE blocks read from streams, alone and through the container loader; the real packed
// SNDH tunes as a check of the whole depacker.
#include "container_fixture.h"
#include "files/ice.h"
#include "files/istream.h"
#include "files/vexafile.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa;

namespace {

using fx::bytes;

class IceLoad : public fx::hooks {};

bytes sample_data(size_t n)
{
    bytes d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = uint8_t(i * 13 + (i >> 3));
    return d;
}

// Runs ice_load over a memory stream of the given bytes.
bytes load(const bytes &in, int32_t *size, std::string *name = nullptr)
{
    istream_t *is = istream_mem_create(in.data(), int32_t(in.size()), ISTREAM_READ);
    istream_open(is);
    if (name)
        *name = istream_name(is);
    void *out = ice_load(is, size);
    bytes result;
    if (out) {
        result.assign(static_cast<uint8_t *>(out), static_cast<uint8_t *>(out) + *size);
        VEXAfree(out);
    }
    istream_destroy(is);
    return result;
}

TEST_F(IceLoad, ReadsOneBlockAndLeavesTheRest)
{
    bytes data = sample_data(40);
    bytes in = fx::ice_store(data);
    size_t block = in.size();
    fx::put_text(in, "trailing");
    istream_t *is = istream_mem_create(in.data(), int32_t(in.size()), ISTREAM_READ);
    ASSERT_EQ(istream_open(is), 0);
    int32_t size = -1;
    void *out = ice_load(is, &size);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(size, 40);
    EXPECT_EQ(bytes(static_cast<uint8_t *>(out), static_cast<uint8_t *>(out) + 40), data);
    EXPECT_EQ(istream_tell(is), int32_t(block));
    VEXAfree(out);
    istream_destroy(is);
}

TEST_F(IceLoad, EveryTruncationFails)
{
    bytes in = fx::ice_store(sample_data(40));
    for (size_t n = 0; n < in.size(); ++n) {
        int32_t size = -1;
        std::string name;
        bytes cut(in.begin(), in.begin() + long(n));
        EXPECT_TRUE(load(cut, &size, &name).empty()) << n;
        EXPECT_EQ(size, 0);
        std::string expect = "ice_load(" + name + (n < 12 ? ") : no header" : ") : read failed");
        EXPECT_EQ(fx::take_errors(), std::vector<std::string>{expect}) << n;
    }
}

TEST_F(IceLoad, Failures)
{
    bytes good = fx::ice_store(sample_data(40));
    bytes not_ice = good;
    not_ice[0] = 'X';
    bytes short_size = good;
    short_size[7] = 11;
    bytes damaged = good;
    damaged[good.size() - 1] = 0x01;   // no bits left in the last byte: a string comes first
    struct {
        const char *what;
        const bytes &in;
        int32_t refuse_size;
        std::vector<std::string> messages;   // after "ice_load(<name>) : "
    } cases[] = {
        {"not ICE", not_ice, -1, {"not ICE!"}},
        {"packed size 11", short_size, -1, {"not ICE!"}},
        {"no input buffer", good, int32_t(good.size()), {"", "alloc input buffer failed"}},
        {"no output buffer", good, 40, {"", "alloc output buffer failed"}},
        {"damaged data", damaged, -1, {"damaged packed data"}},
    };
    for (const auto &c : cases) {
        fx::refuse_size = c.refuse_size;
        int32_t size = -1;
        std::string name;
        EXPECT_TRUE(load(c.in, &size, &name).empty()) << c.what;
        fx::refuse_size = -1;
        EXPECT_EQ(size, 0) << c.what;
        std::vector<std::string> expect;
        for (const std::string &m : c.messages)
            expect.push_back(m.empty() ? "dynamic memory allocation error." : "ice_load(" + name + ") : " + m);
        EXPECT_EQ(fx::take_errors(), expect) << c.what;
    }
}

// A packed container, a container packed twice, and a block that only looks like ICE.
TEST_F(IceLoad, ContainerLoaderUnpacks)
{
    fx::chunks c;
    c.text("FN", "packed").mu().text("DA", "data!").ef();
    bytes plain = c.file();
    bytes once = fx::ice_store(plain);
    bytes twice = fx::ice_store(once);
    for (const bytes *in : {&once, &twice}) {
        fx::trace_text.clear();
        disk_t *d = VEXAfile_load_memory(in->data(), int32_t(in->size()));
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->name, "packed");
        EXPECT_EQ(d->musics[0].data_size, 6);
        EXPECT_STREQ(reinterpret_cast<const char *>(d->musics[0].data), "data!");
        VEXAfree(d);
        EXPECT_NE(fx::trace_text.find("unpacking ICE data [memory]\n -> "), std::string::npos);
        EXPECT_EQ(fx::trace_text.find("0x"), std::string::npos) << "no address in a trace";
    }

    // A packed size field of 11 is not ICE: the loader goes on to its SNDH test.
    bytes fake = once;
    fake[4] = fake[5] = fake[6] = 0, fake[7] = 11;
    fake.resize(64);
    std::memcpy(fake.data() + 20, "SNDH", 4);
    fx::trace_text.clear();
    disk_t *sndh = VEXAfile_load_memory(fake.data(), int32_t(fake.size()));
    ASSERT_NE(sndh, nullptr);
    EXPECT_EQ(sndh->nb_musics, 1) << "an SNDH file without a count holds one music";
    VEXAfree(sndh);
    EXPECT_EQ(fx::trace_text.find("unpacking ICE"), std::string::npos);
    EXPECT_NE(fx::trace_text.find("loading an SNDH file\n"), std::string::npos);
    fx::take_errors();

    // Damaged packed data fails the load with the depacker's message first.
    bytes damaged = once;
    ASSERT_FALSE(damaged.empty());
    damaged.back() = 0x01;
    EXPECT_EQ(VEXAfile_load_memory(damaged.data(), int32_t(damaged.size())), nullptr);
    std::vector<std::string> errors = fx::take_errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(") : damaged packed data"), std::string::npos);
    EXPECT_NE(errors[1].find(") : Failed (read header)"), std::string::npos);
}

struct packed_tune {
    const char *file;
    int32_t unpacked;
};

constexpr packed_tune packed_tunes[] = {
    {"sndh/Lap_27.sndh", 4770},
    {"sndh/Bla.sndh", 36792},
    {"sndh/Forever_Ardcore.sndh", 37812},
};

TEST_F(IceLoad, RealTunesUnpack)
{
    for (const packed_tune &t : packed_tunes) {
        bytes in = fx::read_fixture(t.file);
        if (in.empty())
            GTEST_SKIP() << "fixture absent: " << t.file;
        ASSERT_EQ(ice_depacked_size(in.data(), nullptr), t.unpacked) << t.file;
        bytes first(size_t(t.unpacked)), second(size_t(t.unpacked));
        ASSERT_EQ(ice_depack(first.data(), in.data()), 0) << t.file;
        ASSERT_EQ(ice_depack(second.data(), in.data()), 0) << t.file;
        EXPECT_EQ(first, second) << "depacking twice gives the same bytes";
        EXPECT_EQ(first[0], 0x60) << "BRA";
        EXPECT_EQ(std::string(first.begin() + 12, first.begin() + 16), "SNDH") << t.file;
    }
}

// Every byte of a real packed tune damaged in turn: the depacker either finishes or reports
// damage, always inside its buffers (the sanitizer build checks the accesses).
TEST_F(IceLoad, DamagedRealTuneNeverLeavesItsBuffers)
{
    bytes in = fx::read_fixture(packed_tunes[0].file);
    if (in.empty())
        GTEST_SKIP() << "fixture absent";
    bytes out(size_t(packed_tunes[0].unpacked));
    for (size_t i = 12; i < in.size(); ++i) {
        bytes bad = in;
        bad[i] ^= 0xA5;
        int rc = ice_depack(out.data(), bad.data());
        EXPECT_TRUE(rc == 0 || rc == ICE_BAD_BLOCK) << i;
    }
}

}   // namespace

// Packed data that holds packed data again is followed eight levels deep and refused
// beyond, so a block that depacks to itself cannot recurse without end.
TEST_F(IceLoad, NestingIsBounded)
{
    fx::chunks c;
    c.text("FN", "deep").mu().text("DA", "x").ef();
    bytes packed = c.file();
    for (int level = 1; level <= 9; ++level) {
        packed = fx::ice_store(packed);
        disk_t *d = VEXAfile_load_memory(packed.data(), int32_t(packed.size()));
        if (level <= 8) {
            ASSERT_NE(d, nullptr) << level;
            EXPECT_STREQ(d->name, "deep");
            VEXAfree(d);
            continue;
        }
        // Each level adds its own failure, so the innermost message has left the stack.
        EXPECT_EQ(d, nullptr);
        std::vector<std::string> errors = fx::take_errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find(") : Failed (read header)"), std::string::npos);
    }
}
