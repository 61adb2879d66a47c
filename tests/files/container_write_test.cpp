// Container writer: round trips through the loader, byte layout, and refused descriptions.
#include "container_fixture.h"
#include "files/istream.h"
#include "files/vexafile.h"
#include "files/vexafile_write.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa;

namespace {

using fx::bytes;

// Fills in disk descriptions, writes them, and checks the outcome by loading it back, by comparing
// bytes with chunks built by hand, or by expecting a refusal. VEXAfile_write_size gives the exact
// file size, VEXAfile_save_memory returns a block of that size which the caller frees, and
// VEXAfile_write sends the same content to an open stream. Fields left at zero or null produce no
// chunk, so the loader's inheritance and defaults apply to them.
class ContainerWrite : public fx::hooks {};

// Saves the description and loads the result; the caller owns the returned disk, which is null if
// either step fails.
disk_t *round_trip(const disk_desc_t &desc)
{
    int32_t size = 0;
    void *file = VEXAfile_save_memory(&desc, &size);
    // ASSERT macros return without a value and cannot be used in a function that returns a
    // pointer, hence the separate null test below.
    EXPECT_NE(file, nullptr);
    if (!file)
        return nullptr;
    EXPECT_EQ(size, VEXAfile_write_size(&desc));
    disk_t *d = VEXAfile_load_memory(file, size);
    // The file can go before the disk is used, since the disk keeps its texts and data in its own
    // block.
    VEXAfree(file);
    return d;
}

TEST_F(ContainerWrite, RoundTrip)
{
    static const uint8_t one[] = {1, 2, 3, 4, 5}, three[] = {9, 8, 7};
    static disk_desc_t desc;
    // A static object keeps its contents between runs of the test body, so it is cleared before
    // being filled.
    desc = {};
    desc.name = "Disk";
    desc.default_music = 2;
    desc.nb_musics = 3;
    music_desc_t &a = desc.musics[0];
    a.name = "First";
    a.author = "Auth";
    a.replay = "sndh_ice";
    // A negative value shows that D0 survives the trip with its sign.
    a.d0 = -1;
    a.load_addr = 0x10000;
    a.seconds = 3;
    a.replay_hz = 200;
    a.hwflags = VEXA_HW_YM | VEXA_HW_STE;
    a.ym_clock = 1773400;
    a.data = one;
    a.data_size = 5;
    a.nb_extra = 1;
    // The loader gives this chunk no effect on the music; it must only get past it.
    a.extra[0] = {{'L', 'P'}, 0xFFFFFFFF};
    desc.musics[1].frames = 100;   // everything else inherited or defaulted
    music_desc_t &c = desc.musics[2];
    c.name = "Third";
    c.composer = "Comp";
    c.hwflags = VEXA_HW_PAULA;
    c.data = three;
    c.data_size = 3;

    disk_t *d = round_trip(desc);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->musics[0].ym_clock, 1773400u);
    EXPECT_EQ(d->musics[1].ym_clock, 0u) << "not inherited: the machine's";
    EXPECT_STREQ(d->name, "Disk");
    EXPECT_EQ(d->default_music, 2);
    EXPECT_EQ(d->nb_musics, 3);
    // The disk combines the flags of its musics: 3 from the first, the default 1 from the second
    // and 4 from the third make 7.
    EXPECT_EQ(d->hwflags, 7);
    // The second row separates the two rules: name, author and data come from the first music,
    // while rate, address, D0, replay and flags return to defaults. Its 100 frames therefore last
    // 2000 ms at 50 Hz, not 500 ms at the first music's 200 Hz.
    struct {
        const char *name, *author, *composer, *replay;
        int32_t d0, load_addr;
        uint32_t hz, time_ms, frames;
        int32_t hw, size;
        uint8_t first_byte;
    } expect[] = {
        {"First", "Auth", "Auth", "sndh_ice", -1, 0x10000, 200, 3000, 600, 3, 5, 1},
        {"First", "Auth", "Auth", nullptr, 0, 0x8000, 50, 2000, 100, 1, 5, 1},
        {"Third", "Auth", "Comp", nullptr, 0, 0x8000, 50, 0, 0, 4, 3, 9},
    };
    for (int i = 0; i < 3; ++i) {
        const music_t &m = d->musics[i];
        const auto &e = expect[i];
        EXPECT_STREQ(m.name, e.name) << i;
        EXPECT_STREQ(m.author, e.author) << i;
        EXPECT_STREQ(m.composer, e.composer) << i;
        if (e.replay)
            EXPECT_STREQ(m.replay, e.replay) << i;
        else
            EXPECT_EQ(m.replay, nullptr) << i;
        EXPECT_EQ(m.d0, e.d0) << i;
        EXPECT_EQ(m.load_addr, e.load_addr) << i;
        EXPECT_EQ(m.replay_hz, e.hz) << i;
        EXPECT_EQ(m.time_ms, e.time_ms) << i;
        EXPECT_EQ(m.frames, e.frames) << i;
        EXPECT_EQ(m.hwflags, e.hw) << i;
        EXPECT_EQ(m.data_size, e.size) << i;
        EXPECT_EQ(m.data[0], e.first_byte) << i;
    }
    VEXAfree(d);
}

// Chunks come in a fixed order, so the intro's tune is rebuilt byte for byte.
TEST_F(ContainerWrite, LayoutOfTheIntroTune)
{
    bytes data(8394);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 5);
    // The expected file, chunk by chunk; this order is the one the writer must keep, with extra
    // chunks after the known numbers and before the data.
    fx::chunks c;
    c.text("FN", "Talvik tune").mu().text("AN", "Someone 01").text("CN", "Someone 02");
    c.num("AT", 0x33760).num("TI", 0xFFFFFFFF).num("TY", 4).num("LP", 0xFFFFFFFF);
    c.raw("DA", data).ef();

    static disk_desc_t desc;
    desc = {};
    desc.name = "Talvik tune";
    desc.nb_musics = 1;
    music_desc_t &m = desc.musics[0];
    m.author = "Someone 01";
    m.composer = "Someone 02";
    m.load_addr = 0x33760;
    // Written unchanged, although the loader treats this value as no length.
    m.seconds = 0xFFFFFFFF;
    m.hwflags = VEXA_HW_PAULA;
    m.nb_extra = 1;
    m.extra[0] = {{'L', 'P'}, 0xFFFFFFFF};
    m.data = data.data();
    m.data_size = int32_t(data.size());
    int32_t size = 0;
    uint8_t *file = static_cast<uint8_t *>(VEXAfile_save_memory(&desc, &size));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(bytes(file, file + size), c.file());
    EXPECT_EQ(size, 8588);
    VEXAfree(file);
}

TEST_F(ContainerWrite, RefusedDescriptions)
{
    static const uint8_t data[] = {0};
    struct {
        const char *what;
        // Breaks one property of a description that is otherwise valid: two musics, of which the
        // first has one byte of data.
        void (*edit)(disk_desc_t &);
        const char *message;
    } cases[] = {
        {"no music", [](disk_desc_t &d) { d.nb_musics = 0; }, "VEXAfile_write : 0 musics (1 to 99)"},
        {"100 musics", [](disk_desc_t &d) { d.nb_musics = 100; }, "VEXAfile_write : 100 musics (1 to 99)"},
        {"default beyond the musics", [](disk_desc_t &d) { d.default_music = 2; },
         "VEXAfile_write : default music 2 out of range"},
        {"first music without data", [](disk_desc_t &d) { d.musics[0].data = nullptr, d.musics[0].data_size = 0; },
         "VEXAfile_write : music #0 has no data"},
        {"negative data size", [](disk_desc_t &d) { d.musics[0].data_size = -1; },
         "VEXAfile_write : music #0 : bad data size -1"},
        {"size without data", [](disk_desc_t &d) { d.musics[1].data_size = 4; },
         "VEXAfile_write : music #1 : bad data size 4"},
        {"extra chunk with a known code",
         [](disk_desc_t &d) {
             // DA already has a meaning in the format, so it is refused as an extra chunk, whereas
             // LP is accepted in the tests above.
             d.musics[1].nb_extra = 1, d.musics[1].extra[0] = {{'D', 'A'}, 1};
         },
         "VEXAfile_write : music #1 : VXDA is not an extra chunk"},
        {"a clock the chip has not", [](disk_desc_t &d) { d.musics[0].ym_clock = 4000000; },
         "VEXAfile_write : music #0 : YM-2149 clock 4000000 Hz is not from 1000000 to 2500000 Hz"},
    };
    for (const auto &c : cases) {
        static disk_desc_t desc;
        // The object is shared by all rounds; without this reset the edits of earlier cases would
        // pile up.
        desc = {};
        desc.nb_musics = 2;
        desc.musics[0].data = data;
        desc.musics[0].data_size = 1;
        c.edit(desc);
        EXPECT_EQ(VEXAfile_write_size(&desc), -1) << c.what;
        // A nonzero start shows that a refused save sets the size to 0.
        int32_t size = 5;
        EXPECT_EQ(VEXAfile_save_memory(&desc, &size), nullptr) << c.what;
        EXPECT_EQ(size, 0);
        std::vector<std::string> errors = fx::take_errors();
        // The size query and the save each report the refusal once. The text compared below is the
        // first, from the size query.
        ASSERT_EQ(errors.size(), 2u) << c.what;
        EXPECT_EQ(errors[0], c.message) << c.what;
    }
    EXPECT_EQ(VEXAfile_write_size(nullptr), -1);
    EXPECT_EQ(fx::take_errors(), std::vector<std::string>{"VEXAfile_write : no disk"});
}

TEST_F(ContainerWrite, StreamTooShortAndNoMemory)
{
    static const uint8_t data[] = {1, 2, 3};
    static disk_desc_t desc;
    desc = {};
    desc.nb_musics = 1;
    desc.musics[0].data = data;
    desc.musics[0].data_size = 3;
    int32_t size = VEXAfile_write_size(&desc);
    ASSERT_GT(size, 0);
    // One byte less than needed, so the description is accepted and only the writing itself can
    // fail.
    bytes small(size_t(size - 1));
    istream_t *os = istream_mem_create(small.data(), int32_t(small.size()), ISTREAM_WRITE);
    // Unlike the load from a file stream, the write is given a stream that is already open.
    ASSERT_EQ(istream_open(os), 0);
    EXPECT_EQ(VEXAfile_write(&desc, os), -1);
    std::vector<std::string> errors = fx::take_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "VEXAfile_write(" + std::string(istream_name(os)) + ") : write failed");
    istream_destroy(os);

    // The save asks for a block of exactly the file size, so refusing that size hits the output
    // buffer. The call also shows that the size pointer may be null.
    fx::refuse_size = size;
    EXPECT_EQ(VEXAfile_save_memory(&desc, nullptr), nullptr);
    EXPECT_EQ(fx::take_errors(),
              (std::vector<std::string>{"dynamic memory allocation error.", "VEXAfile_save_memory : Failed"}));
}

}   // namespace
