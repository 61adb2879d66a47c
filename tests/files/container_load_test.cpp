// Container loader: header checks, chunk scan, validation defaults and inheritance, and the
// failures of each step with their messages.
#include "container_fixture.h"
#include "files/istream.h"
#include "files/vexafile.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace vexa;

namespace {

using fx::bytes;

// Builds small containers in memory, varies or damages one property at a time, and loads them to
// check either the resulting disk or the error messages. The fx helpers assemble chunks, run
// loads, collect the error stack and make chosen allocations fail. A failed load returns null and
// ends its messages with the one that failed() rebuilds from the stream name, so tests can compare
// complete lists. The stack has to be emptied after an expected failure, because leftover messages
// would enter the next comparison. A disk that does load is released with VEXAfree.
class ContainerLoad : public fx::hooks {};

// Rebuilds the last message of a failed load: the stream's name and the step that gave up. With
// "<nil>" and "open failure" it yields "VEXAfile_load(<nil>) : Failed (open failure)".
std::string failed(const std::string &name, const char *reason)
{
    return "VEXAfile_load(" + name + ") : Failed (" + reason + ")";
}

// Loads bytes that must fail and returns the error stack.
std::vector<std::string> load_errors(const bytes &in, std::string *name)
{
    // The stream's name is handed back through name, so callers can build the expected message
    // only after this call.
    disk_t *d = fx::load_bytes(in, name);
    EXPECT_EQ(d, nullptr);
    // Does real work only if a load succeeds against expectation; the disk is then released after
    // the failure is recorded.
    VEXAfree(d);
    return fx::take_errors();
}

// Bytes count up from 1 and wrap at 256, so a byte tells its position: index 8393 holds 8394 mod
// 256 = 202.
bytes music_data(size_t n)
{
    bytes d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = uint8_t(i + 1);
    return d;
}

// The valid file that other tests damage by offset: the magic fills bytes 0 to 55 with its zero
// byte last, the base chunk's id is at 56 to 59, its little-endian size at 60 to 63, and chunks
// start at 64. Here they take 8 bytes for the music, 8 + 4 for the data and 8 for the end chunk,
// 92 bytes in total. Changing this content shifts the sizes that the tests rely on.
bytes minimal()
{
    fx::chunks c;
    c.mu().raw("DA", music_data(4)).ef();
    return c.file();
}

// The cases follow the loader's order: header, reading the chunk area, chunk scan, validation.
// Each damaged copy starts from a working file, so only the altered property can cause the
// failure.
TEST_F(ContainerLoad, HeaderAndScanFailures)
{
    bytes magic_only = minimal();
    // 56 bytes keep the whole magic and 55 lose just its zero byte, so these two cases lie on
    // either side of the ID check.
    magic_only.resize(56);
    bytes short_id = minimal();
    short_id.resize(55);
    bytes zero_byte = minimal();
    zero_byte[55] = ' ';
    bytes no_base = minimal();
    no_base[59] = 'B';
    bytes size8 = minimal(), size_neg = minimal(), size_long = minimal();
    // All four size bytes are set, which makes the field exactly 8 whatever minimal() stored
    // there.
    size8[60] = 8, size8[61] = size8[62] = size8[63] = 0;
    // Byte 63 is the highest of the size, so 0x80 sets bit 31 and the size is negative when taken
    // as a signed 32-bit number.
    size_neg[63] = 0x80;
    size_long[60] += 1;
    bytes gzip = {0x1F, 0x8B, 0x08};
    gzip.resize(64);
    bytes not_vx = minimal();
    not_vx[64] = 'W';
    fx::chunks big;
    big.mu().raw("DA", music_data(4));
    // The music chunk takes 8 bytes and the id of the data chunk 4 more, so offset 12 is the low
    // byte of the data size.
    big.area[8 + 4] = 5;   // data size 5 with 4 bytes left

    struct {
        const char *what;
        bytes in;
        std::vector<std::string> first;   // messages before the final one
        // Names the failed step, or the chunk's own code when a music chunk comes before any
        // music.
        const char *reason;
    } cases[] = {
        {"55 bytes", short_id, {"Not VEXA file : Missing ID"}, "read header"},
        {"magic without its zero byte", zero_byte, {"Not VEXA file : Missing ID"}, "read header"},
        {"magic only", magic_only, {"Not VEXA file : Missing BASE Chunk"}, "read header"},
        {"base chunk not VEXA", no_base, {"Not VEXA file : Missing BASE Chunk"}, "read header"},
        {"base size 8", size8, {"Not VEXA file : Weird BASE Chunk size"}, "read header"},
        {"base size 2^31", size_neg, {"Not VEXA file : Weird BASE Chunk size"}, "read header"},
        {"chunk area longer than the file", size_long, {}, "read data"},
        {"chunk without VX", not_vx, {}, "prematured end of file"},
        {"chunk larger than what remains", big.file(), {}, "prematured end of file"},
        {"music name before any music", fx::chunks().text("MN", "x").mu().ef().file(), {}, "MN"},
        {"music data before any music", fx::chunks().raw("DA", {1}).mu().ef().file(), {}, "DA"},
        {"music-less disk", fx::chunks().text("FN", "empty").ef().file(), {"No music defined"}, "validation test"},
        {"no data anywhere",
         fx::chunks().mu().mu().text("MN", "x").ef().file(),
         {"music #0 as no data"},
         "validation test"},
        {"gzip from memory: no gzip_load", gzip, {}, "read header"},
    };
    for (auto &c : cases) {
        std::string name;
        std::vector<std::string> expect = c.first;
        std::vector<std::string> got = load_errors(c.in, &name);
        expect.push_back(failed(name, c.reason));
        EXPECT_EQ(got, expect) << c.what;
    }
}

TEST_F(ContainerLoad, LeftOverBytesAfterTheLastChunk)
{
    // A chunk head takes 8 bytes, so 1 to 7 spare bytes can never form one and must fail the load
    // instead of being ignored.
    for (size_t extra = 0; extra < 8; ++extra) {
        fx::chunks c;
        c.mu().raw("DA", music_data(3));
        c.area.insert(c.area.end(), extra, 'V');
        std::string name;
        disk_t *d = fx::load_bytes(c.file(), &name);
        if (extra == 0) {
            ASSERT_NE(d, nullptr) << "an area may end without VXEF";
            EXPECT_EQ(d->nb_musics, 1);
            VEXAfree(d);
        } else {
            EXPECT_EQ(d, nullptr) << extra;
            EXPECT_EQ(fx::take_errors(), std::vector<std::string>{failed(name, "prematured end of file")});
        }
    }
}

TEST_F(ContainerLoad, EveryTruncationFails)
{
    fx::chunks c;
    c.text("FN", "cut").mu().text("MN", "tune").num("FQ", 60).raw("DA", music_data(9)).ef();
    bytes full = c.file();
    // Stops one byte short of the full size, so every proper prefix is tried, including the empty
    // one.
    for (size_t n = 0; n < full.size(); ++n) {
        std::string name;
        std::vector<std::string> got = load_errors(bytes(full.begin(), full.begin() + long(n)), &name);
        // The limits are the ends of the header's fields: 56 for the magic, 60 for the chunk id,
        // 64 for the size. From 64 on the header is complete, but its size promises more bytes
        // than are left, so reading the data fails without an earlier message.
        const char *header = n < 56   ? "Not VEXA file : Missing ID"
                             : n < 60 ? "Not VEXA file : Missing BASE Chunk"
                             : n < 64 ? "Not VEXA file : Weird BASE Chunk size"
                                      : nullptr;
        std::vector<std::string> expect;
        if (header)
            expect.push_back(header);
        expect.push_back(failed(name, header ? "read header" : "read data"));
        EXPECT_EQ(got, expect) << n;
    }
}

// Each failure also says, for a person, what is wrong with the input (the stack keeps the
// library's texts above).
TEST_F(ContainerLoad, FailuresSayWhatIsWrong)
{
    bytes cut = minimal();
    cut[60] += 1;   // a chunk area longer than the file
    bytes gzip = {0x1F, 0x8B, 0x08};
    gzip.resize(64);
    bytes packed = fx::ice_store(fx::chunks().mu().raw("DA", {1}).ef().file());
    // The ICE header stays whole, so the block is still recognised, but its packed size now
    // exceeds what the stream can deliver.
    packed.resize(packed.size() - 4);
    struct {
        const char *what;
        bytes in;
        // The sentence counts musics from 1, while the message on the stack counts from 0: "music
        // 1 has no data" here is "music #0" there.
        const char *sentence;
    } cases[] = {
        {"words", bytes(80, 'w'), "not a music file (no SNDH, YM or container header)"},
        {"a short file", bytes(10, 0), "not a music file (no SNDH, YM or container header)"},
        {"cut container", cut, "truncated container data"},
        {"chunk before any music", fx::chunks().text("MN", "x").mu().ef().file(),
         "a damaged container (its MN chunk comes before any music)"},
        {"no music", fx::chunks().text("FN", "empty").ef().file(), "a container without any music"},
        {"no data", fx::chunks().mu().ef().file(), "a damaged container (music 1 has no data)"},
        {"gzip", gzip, "gzip-packed files are not supported (unpack it with gunzip first)"},
        {"cut ICE data", packed, "truncated ICE data"},
    };
    for (const auto &c : cases) {
        VEXAerror_clear();
        EXPECT_EQ(fx::load_bytes(c.in), nullptr) << c.what;
        const char *said = VEXAerror_sentence();
        // A missing sentence is compared as "(none)", so it shows up as a plain mismatch.
        EXPECT_STREQ(said ? said : "(none)", c.sentence) << c.what;
        fx::take_errors();
    }
}

// The shape of the intro's own tune: its values as the player sees them.
TEST_F(ContainerLoad, TuneOfTheIntro)
{
    fx::chunks c;
    c.text("FN", "Talvik tune").mu().text("AN", "Someone 01").text("CN", "Someone 02");
    c.num("AT", 0x33760).num("TI", 0xFFFFFFFF).num("TY", 4).num("LP", 0xFFFFFFFF);
    c.raw("DA", music_data(8394)).ef();
    bytes file = c.file();
    // Texts are stored with their zero byte and nothing is padded: 64 header + 20 FN + 8 music +
    // 19 AN + 19 CN + 4 * 12 numbers + 8402 data + 8 end = 8588.
    ASSERT_EQ(file.size(), 8588u);
    disk_t *d = VEXAfile_load_memory(file.data(), int32_t(file.size()));
    ASSERT_NE(d, nullptr);
    const music_t &m = d->musics[0];
    EXPECT_EQ(d->nb_musics, 1);
    EXPECT_EQ(m.load_addr, 0x33760);
    EXPECT_EQ(m.replay_hz, 50u);
    EXPECT_EQ(m.hwflags, 4);
    EXPECT_EQ(d->hwflags, 4);
    EXPECT_EQ(m.replay, nullptr);
    // The music has no MN chunk, so it takes the disk's name.
    EXPECT_STREQ(m.name, "Talvik tune");
    EXPECT_STREQ(m.author, "Someone 01");
    EXPECT_STREQ(m.composer, "Someone 02");
    // Its "for ever" tag of 0xFFFFFFFF seconds counts as no length.
    EXPECT_EQ(m.time_ms, 0u);
    EXPECT_EQ(m.frames, 0u);
    EXPECT_EQ(d->total_ms, 0u);
    EXPECT_EQ(m.data_size, 8394);
    EXPECT_EQ(m.data[8393], uint8_t(8394));
    // Texts and data point into the disk's own block, not into the loaded bytes.
    const uint8_t *block = reinterpret_cast<const uint8_t *>(d);
    // The upper bound is generous; the point is that the disk does not refer to the caller's
    // bytes, which may be released while the disk is in use.
    EXPECT_TRUE(m.data > block && m.data < block + sizeof(disk_t) + file.size());
    VEXAfree(d);
}

TEST_F(ContainerLoad, DefaultsAndInheritance)
{
    struct {
        const char *what;
        bool first_composer;
        const char *second_composer;
    } cases[] = {
        {"composer inherited", true, "Comp"},
        {"composer from the inherited author", false, "Auth"},
    };
    for (const auto &c : cases) {
        fx::chunks ch;
        ch.mu().text("MN", "One").text("AN", "Auth").num("D0", 7).text("RE", "rep");
        if (c.first_composer)
            ch.text("CN", "Comp");
        // The second music gets no chunks of its own, so whatever it reports is either inherited
        // or a default.
        ch.raw("DA", music_data(5)).mu().ef();
        disk_t *d = fx::load_bytes(ch.file());
        ASSERT_NE(d, nullptr) << c.what;
        const music_t &a = d->musics[0], &b = d->musics[1];
        EXPECT_STREQ(d->name, "???");
        // The pointers themselves are equal: inherited data is shared with the first music, not
        // copied.
        EXPECT_EQ(b.data, a.data);
        EXPECT_EQ(b.data_size, 5);
        EXPECT_STREQ(b.name, "One");
        EXPECT_STREQ(b.author, "Auth");
        // In the second case the first music has no composer either, so the author "Auth" stands
        // in for it.
        EXPECT_STREQ(b.composer, c.second_composer) << c.what;
        EXPECT_EQ(b.d0, 0) << "D0 is not inherited";
        EXPECT_EQ(b.replay, nullptr) << "the replay is not inherited";
        EXPECT_EQ(b.load_addr, 0x8000);
        EXPECT_EQ(b.replay_hz, 50u);
        EXPECT_EQ(b.hwflags, 1);
        VEXAfree(d);
    }

    // Without any names: the disk name, then "???" as author and composer.
    disk_t *d = fx::load_bytes(fx::chunks().mu().raw("DA", {1}).text("FN", "late").ef().file());
    ASSERT_NE(d, nullptr);
    // The disk name arrives after the music here, so missing names must be filled in once the scan
    // is over, not while a music is being read.
    EXPECT_STREQ(d->musics[0].name, "late") << "disk chunks may follow the musics";
    EXPECT_STREQ(d->musics[0].author, "???");
    EXPECT_STREQ(d->musics[0].composer, "???");
    VEXAfree(d);
}

// Checks the conversion between frames and milliseconds: 100 frames at the default 50 Hz are 2000
// ms, and 3 seconds at 200 Hz are 600 frames. It has to use the final rate, since a later FQ
// replaces an earlier one: 2 seconds give 200 frames at 100 Hz, not 2 at 1 Hz. The limit of
// 86400000 ms is inclusive. The wrapping cases would look like short tunes in 32 bits: 4294968 *
// 1000 leaves 704 ms.
TEST_F(ContainerLoad, LengthConversionsAndTotals)
{
    struct {
        const char *what;
        fx::chunks music;
        uint32_t time_ms;
        // Time and frames become zero together, even if only the frame count is too large, as with
        // 86400 s at 0x10000000 Hz.
        uint32_t frames;
    } cases[] = {
        {"frames at the default rate", fx::chunks().num("FR", 100), 2000, 100},
        {"seconds at 200 Hz", fx::chunks().num("TI", 3).num("FQ", 200), 3000, 600},
        {"frames win over seconds", fx::chunks().num("TI", 9).num("FR", 120).num("FQ", 60), 2000, 120},
        {"later chunk overrides", fx::chunks().num("FQ", 1).num("TI", 2).num("FQ", 100), 2000, 200},
        {"24 hours of seconds", fx::chunks().num("TI", 86400), 86400000, 4320000},
        {"24 hours of frames", fx::chunks().num("FR", 4320000), 86400000, 4320000},
        // Lengths past 24 hours are no length, however they wrap in 32 bits.
        {"seconds past 24 hours", fx::chunks().num("TI", 86401), 0, 0},
        {"seconds that wrap 32-bit ms", fx::chunks().num("TI", 4294968), 0, 0},
        {"frames that wrap 32-bit ms", fx::chunks().num("FR", 214748365), 0, 0},
        {"seconds for ever", fx::chunks().num("TI", 0xFFFFFFFF), 0, 0},
        {"frames whose ms need 64 bits", fx::chunks().num("FR", 0xFFFFFFFF).num("FQ", 1000), 0, 0},
        {"call count past 32 bits", fx::chunks().num("TI", 86400).num("FQ", 0x10000000), 0, 0},
        {"no length", fx::chunks(), 0, 0},
    };
    for (const auto &c : cases) {
        fx::chunks ch;
        // This fixed length puts the second music's start at 1000 ms and shows that a length is
        // not inherited, as the case without one expects 0.
        ch.mu().raw("DA", {1}).num("TI", 1);   // a first music of 1000 ms
        ch.mu();
        ch.area.insert(ch.area.end(), c.music.area.begin(), c.music.area.end());
        disk_t *d = fx::load_bytes(ch.file());
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_EQ(d->musics[1].time_ms, c.time_ms) << c.what;
        EXPECT_EQ(d->musics[1].frames, c.frames) << c.what;
        EXPECT_EQ(d->musics[1].start_ms, 1000u) << c.what;
        EXPECT_EQ(d->total_ms, 1000u + c.time_ms) << c.what;
        VEXAfree(d);
    }
}

// The index counts from 0, so with two musics only 0 and 1 are valid. Values of 2 and above,
// including 0xFFFFFFFF, fall back to 0 and do not fail the load.
TEST_F(ContainerLoad, DefaultMusic)
{
    struct {
        uint32_t df;
        int32_t expect;
    } cases[] = {{1, 1}, {5, 0}, {2, 0}, {0xFFFFFFFF, 0}};
    for (const auto &c : cases) {
        disk_t *d = fx::load_bytes(fx::chunks().num("DF", c.df).mu().raw("DA", {1}).mu().ef().file());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->default_music, c.expect) << c.df;
        VEXAfree(d);
    }
}

TEST_F(ContainerLoad, HundredthMusicEndsTheScan)
{
    fx::chunks c;
    c.mu().raw("DA", {1});
    // Musics 1 to 98 carry their own index as rate, so the last one kept, index 98, must report 98
    // Hz. The music chunk after the loop is the hundredth.
    for (int i = 1; i < 99; ++i)
        c.mu().num("FQ", uint32_t(i));
    c.mu();
    // A stray byte normally fails the load, so success proves that the scan stopped at the
    // hundredth music.
    c.area.push_back('!');   // never reached
    disk_t *d = fx::load_bytes(c.file());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nb_musics, 99);
    EXPECT_EQ(d->musics[98].replay_hz, 98u);
    VEXAfree(d);
}

// A number chunk shorter than four bytes is read up to its own end only.
TEST_F(ContainerLoad, ShortNumberChunks)
{
    // The byte 0x3C alone gives 60 Hz; reading four bytes would mix in the start of the next
    // chunk's id. The empty AT chunk leaves the load address at its default.
    disk_t *d = fx::load_bytes(fx::chunks().mu().raw("DA", {1}).raw("FQ", {0x3C}).raw("AT", {}).file());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->musics[0].replay_hz, 60u);
    EXPECT_EQ(d->musics[0].load_addr, 0x8000);
    VEXAfree(d);
}

TEST_F(ContainerLoad, StreamsThatCannotBeMade)
{
    bytes in = minimal();
    EXPECT_EQ(VEXAfile_load_memory(in.data(), -1), nullptr);
    EXPECT_EQ(fx::take_errors(), std::vector<std::string>{failed("<nil>", "open failure")});
    EXPECT_EQ(VEXAfile_load_memory(nullptr, 10), nullptr);
    EXPECT_EQ(fx::take_errors(), std::vector<std::string>{failed("<nil>", "open failure")});
    // Every allocation is refused for this one load only, so the switch goes back right after the
    // call.
    fx::refuse_all = true;
    EXPECT_EQ(VEXAfile_load_memory(in.data(), int32_t(in.size())), nullptr);
    fx::refuse_all = false;
    std::vector<std::string> errors = fx::take_errors();
    ASSERT_FALSE(errors.empty());
    // Only the last message is fixed here; the refused allocations may leave others before it.
    EXPECT_EQ(errors.back(), failed("<nil>", "open failure"));
}

TEST_F(ContainerLoad, DiskBlockCannotBeAllocated)
{
    bytes in = minimal();
    // Must equal the loader's own request: the disk structure, the bytes after the 64-byte header
    // and 3 more. If that formula changes in the loader, this value has to follow, or nothing is
    // refused and the load succeeds.
    fx::refuse_size = int32_t(sizeof(disk_t) + in.size() - 64 + 3);
    std::string name;
    std::vector<std::string> got = load_errors(in, &name);
    EXPECT_EQ(got, (std::vector<std::string>{"dynamic memory allocation error.", failed(name, "memory allocation")}));
}

// File streams: left open after a success, closed after a failure; gzip files reach the
// gzip loader, which refuses them.
TEST_F(ContainerLoad, FileStreams)
{
    char path[] = "/tmp/container_load_XXXXXX";
    // mkstemp writes the final name into path, which therefore has to be a writable array.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    bytes good = minimal();
    bytes gzip = {0x1F, 0x8B, 0x08};
    gzip.resize(100);
    struct {
        const bytes &in;
        bool loads;
    } cases[] = {{good, true}, {gzip, false}};
    for (const auto &c : cases) {
        FILE *f = std::fopen(path, "wb");
        std::fwrite(c.in.data(), 1, c.in.size(), f);
        std::fclose(f);
        // The stream is passed on unopened, as VEXAfile_load opens it itself.
        istream_t *is = istream_file_create(path, ISTREAM_READ);
        disk_t *d = VEXAfile_load(is);
        EXPECT_EQ(d != nullptr, c.loads);
        // A negative position is how a closed stream shows.
        EXPECT_EQ(istream_tell(is) >= 0, c.loads) << "open after success only";
        VEXAfree(d);
        istream_destroy(is);
    }
    // Collected after both rounds, so this also proves that the good file left no message.
    EXPECT_EQ(fx::take_errors(), (std::vector<std::string>{"gzip_load(" + std::string(path) + ") : no zlib support",
                                                           failed(path, "read header")}));
    close(fd);
    unlink(path);
}

TEST_F(ContainerLoad, GzipLoadAlwaysFails)
{
    // Starts at a nonzero value to show that a failure resets the size.
    int32_t size = 5;
    EXPECT_EQ(gzip_load("x.gz", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(gzip_load("y.gz", nullptr), nullptr);
    EXPECT_EQ(fx::take_errors(),
              (std::vector<std::string>{"gzip_load(x.gz) : no zlib support", "gzip_load(y.gz) : no zlib support"}));
}

}   // namespace
