// YM files: the fixtures' fields, LHA archives (damaged headers, CRCs, truncation), the
// versions' layouts, frame decoding into the replay's form, digidrum levels, and every bad
// input refused with a message.
#include "container_fixture.h"
#include "files/internal/ym_parse.h"
#include "files/lha.h"
#include "files/vexafile.h"
#include "files/ym.h"
#include "tests/support/ym_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace vexa;

namespace {

using fx::bytes;

class YmLoad : public fx::hooks {};

// Returns null when the file is refused; otherwise the caller owns the disk and gives it back with
// VEXAfree.
disk_t *load(const bytes &b) { return VEXAfile_load_memory(b.data(), int32_t(b.size())); }

// Joins the messages into one text, so a test can look for a phrase without knowing which of them
// carries it.
std::string all_errors()
{
    std::string out;
    for (const std::string &e : fx::take_errors())
        out += e + "\n";
    return out;
}

// The replay's frame f of a loaded YM music.
const uint8_t *frame(const disk_t *d, uint32_t f)
{
    const uint8_t *data = d->musics[0].data;
    // The start of the frames is a big-endian long at byte 8 of the music's data, counted from the
    // start of that data: 00 00 01 20 would mean 288. The first byte is widened to unsigned before
    // its shift, as a value of 0x80 or more would not fit a signed int.
    const uint32_t at = uint32_t(data[8]) << 24 | data[9] << 16 | data[10] << 8 | data[11];
    // f is not checked here, so callers must stay below the music's frame count.
    return data + at + f * YM_FRAME_BYTES;
}

ym_regs_t regs(std::initializer_list<std::pair<int, uint8_t>> set)
{
    ym_regs_t r{};
    // 0xFF in R13 means "not written in this frame", while 0 would be a real envelope shape. It is
    // set before the pairs are applied, so that a test can still give R13 a value of its own.
    r[13] = 0xFF;
    for (auto [i, v] : set)
        r[size_t(i)] = v;
    return r;
}

TEST_F(YmLoad, Fixtures)
{
    // A null title marks the versions for which no texts are checked; the author is then not
    // looked at either.
    struct {
        const char *file, *version;
        uint32_t frames, rate, clock, loop;
        const char *title, *author;
        uint32_t effects, drums;
    } cases[] = {
        {"ym2-Dragonflight.ym", "YM2!", 8250, 50, 2000000, 0, nullptr, nullptr, 0, 0},
        {"ym3-Decade_Reset.ym", "YM3!", 8450, 50, 2000000, 0, nullptr, nullptr, 0, 0},
        {"ym3b-Jim_Power_3.ym", "YM3b", 1311, 50, 2000000, 159, nullptr, nullptr, 0, 0},
        {"ym5-Vixen_2.ym", "YM5!", 2048, 50, 2000000, 0, "Vixen", "Jason C.Brooke", 0, 0},
        {"ym5-sid-Scavenger_3.ym", "YM5!", 4219, 50, 2000000, 0, "Synergy DBA Music Disk (3)", "Scavenger", YM_FX_SID,
         0},
        {"ym5-drum-Turrican_World_3_2.ym", "YM5!", 5376, 50, 2000000, 0, "Turrican", "Jochen Hippel (Chris Huelsbeck)",
         YM_FX_DRUM, 4},
        {"ym6-sid-Androids.ym", "YM6!", 8833, 50, 2000000, 0, "androids", "TAO of ACF", YM_FX_SID, 0},
        {"ym6-sinus-Jeugame.ym", "YM6!", 9217, 50, 2000000, 0, "jeugame", "TAO of ACF", YM_FX_SID | YM_FX_SINUS, 0},
        {"ym6-buzzer-ND-Loader.ym", "YM6!", 515, 50, 2000000, 3, "Nostalgic-O-Demo Loader Song",
         "TAO of ACF (Using Sync-Buzzer !!)", YM_FX_SID | YM_FX_BUZZER, 0},
        {"ym6-drum-Turrican_2_W3_3.ym", "YM6!", 1728, 50, 2000000, 0, "Turrican 2 - Powerslide",
         "Jochen Hippel (Chris Huelsbeck)", YM_FX_DRUM, 3},
        {"ym6-drum8-Turrican_2_W3_2.ym", "YM6!", 5568, 50, 2000000, 0, "Turrican 2 - Unidirectional Fight",
         "Jochen Hippel (Chris Huelsbeck)", YM_FX_DRUM, 3},
        {"damaged-header-Wonderboy_1.ym", "YM5!", 1365, 50, 2000000, 0, "Wonderboy in Monsterland", "David Whittaker",
         0, 0},
        {"no-end-Butcher_Hill_3.ym", "YM5!", 9284, 50, 2000000, 0, "Butcher Hill", "Ben Daglish", 0, 0},
        {"cpc-1mhz-Super_Sprint_Intro.ym", "YM5!", 595, 50, 1000000, 593, "Super Sprint", "Mark Tisdale", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const bytes file = support_read_file(support_fixture(std::string("ym/") + c.file));
        // One absent fixture skips the whole test, not just its own row.
        if (file.empty())
            GTEST_SKIP() << "fixtures absent";
        disk_t *d = load(file);
        ASSERT_NE(d, nullptr) << all_errors();
        const music_t &m = d->musics[0];
        // The YM details hang on a pointer of their own, which is read by the lines below.
        ASSERT_NE(m.ym, nullptr);
        EXPECT_STREQ(m.ym->version, c.version);
        EXPECT_TRUE(m.ym->packed);
        EXPECT_EQ(m.frames, c.frames);
        EXPECT_EQ(m.replay_hz, c.rate);
        EXPECT_EQ(m.ym_clock, c.clock);
        EXPECT_EQ(m.ym->loop_frame, c.loop);
        // The length of one turn of the loop, from the loop frame to the end: 1311 - 159 = 1152,
        // or just 595 - 593 = 2 for the CPC tune.
        EXPECT_EQ(m.loop_passes, c.frames - c.loop);
        // For example 1311 * 1000 / 50 = 26220 ms. The largest product here, 9284000, is far
        // within 32 bits.
        EXPECT_EQ(m.time_ms, c.frames * 1000 / c.rate);
        EXPECT_EQ(m.hwflags, VEXA_HW_YM);
        EXPECT_STREQ(m.replay, "ym_replay");
        if (c.title) {
            EXPECT_STREQ(m.name, c.title);
            EXPECT_STREQ(m.author, c.author);
        }
        EXPECT_EQ(m.ym->effects, c.effects);
        EXPECT_EQ(m.ym->drums, c.drums);
        EXPECT_TRUE(vexa_mem_size_ok(m.mem_size));
        // A lower bound, not an exact size: the memory must hold the load address, the replay, the
        // data and the stack, and must also be one of the sizes that vexa_mem_size_ok accepts.
        EXPECT_GE(m.mem_size, YM_LOAD_ADDR + YM_REPLAY_ROOM + uint32_t(m.data_size) + YM_STACK_ROOM);
        VEXAfree(d);
    }
}

TEST_F(YmLoad, RefusedKindsSayWhat)
{
    // Comes back empty when the fixture is absent. Its row is then passed over by itself, as the
    // other rows are built in memory and need no file.
    const bytes mix = support_read_file(support_fixture("ym/mix1-Tcb2.ym"));
    struct {
        bytes file;
        const char *says;
    } cases[] = {
        {bytes{'Y', 'M', '4', '!', 'L', 'e', 'O', 'n', 'A', 'r', 'D', '!', 0, 0, 0, 1}, "YM4! is an obsolete version"},
        {bytes{'Y', 'M', 'T', '1', 'L', 'e', 'O', 'n', 'A', 'r', 'D', '!', 0, 3}, "sample tracker"},
        {bytes{'Y', 'M', 'T', '2', 'L', 'e', 'O', 'n', 'A', 'r', 'D', '!', 0, 3}, "sample tracker"},
        {bytes{'M', 'I', 'X', '1', 'L', 'e', 'O', 'n', 'A', 'r', 'D', '!'}, "MIX1 is a sample remix"},
        {support_lha_stored(bytes{'M', 'I', 'X', '1', 0, 0}), "MIX1 is a sample remix"},
        {mix, "MIX1 is a sample remix"},
    };
    for (const auto &c : cases) {
        if (c.file.empty())
            continue;   // the fixture is absent
        SCOPED_TRACE(c.says);
        EXPECT_EQ(load(c.file), nullptr);
        // The kind must be named in the message. For the stored archive this means the refusal
        // looks at the member inside and not only at the outer file.
        EXPECT_NE(all_errors().find(c.says), std::string::npos);
    }
}

support_ym_t one_voice(uint32_t frames)
{
    support_ym_t y;
    // R0 carries the frame's number, so a test can tell which frame it reads back (it wraps after
    // 255). R7 = 0x3E leaves only voice A's tone on, since a clear bit enables, and R8 = 15 is
    // full volume for that voice.
    for (uint32_t i = 0; i < frames; ++i)
        y.frames.push_back(regs({{0, uint8_t(i)}, {7, 0x3E}, {8, 15}}));
    return y;
}

// Works on its own copy, so one good file can serve many rows. It overwrites and never grows the
// file: at plus the number of bytes must stay within it.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> put)
{
    for (uint8_t v : put)
        b[at++] = v;
    return b;
}

// drop must not exceed the file's size, or the subtraction wraps to a huge length.
bytes cut(bytes b, size_t drop)
{
    b.resize(b.size() - drop);
    return b;
}

// Each row damages one thing in a file that is otherwise good, so the message can only come from
// that fault. The patched YM fields are big-endian: the frame count at 12, the drum count at 20,
// the clock at 22, where 00 07 A1 20 is 500000, and the frame rate at 26.
TEST_F(YmLoad, BadInputsAreRefused)
{
    const bytes good = support_ym_bytes(one_voice(8));
    // 32 frames of 16 registers are 512 bytes. Cutting 4 + 200 takes off the end mark and 200
    // frame bytes, too many to be accepted as a slight shortage.
    const bytes longer = support_ym_bytes(one_voice(32));
    support_ym_t drum = one_voice(8);
    // One drum, whose big-endian size stands at offset 34 of the file; 00 01 00 00 there claims
    // 65536 bytes where 40 follow.
    drum.drums = {bytes(40, 3)};
    const bytes with_drum = support_ym_bytes(drum);
    // In the archive, byte 0 is the header's length and byte 5 the method's digit; byte 11 starts
    // the unpacked size, little-endian, so 00 00 00 40 is 1 GB. The packed data starts at lha[0] +
    // 2, and the damaged byte is 30 further on.
    bytes lha = support_lha_stored(good);
    struct {
        const char *what;
        bytes file;
        const char *says;
    } cases[] = {
        {"a header cut short", bytes(good.begin(), good.begin() + 20), "truncated header"},
        {"no check string", with(good, 4, {'l'}), "LeOnArD!"},
        {"frame rate 0", with(good, 26, {0, 0}), "frame rate 0"},
        {"clock out of range", with(good, 22, {0, 0x07, 0xA1, 0x20}), "master clock 500000 Hz"},
        {"no frames", with(good, 12, {0, 0, 0, 0}), "no frames"},
        {"a frame count past the data", with(good, 12, {0x10, 0, 0, 0}), "the frames end after"},
        {"frames far short", cut(longer, 4 + 200), "the frames end after"},
        {"a drum longer than the file", with(with_drum, 34, {0, 1, 0, 0}), "digidrum 1 says 65536 bytes"},
        {"a drum count past the data", with(good, 20, {0xFF, 0xFF}), "digidrum"},
        {"an archive cut in its header", bytes(lha.begin(), lha.begin() + 12), "truncated header"},
        {"an archive cut in its data", cut(lha, 40), "truncated data"},
        {"an archive's data damaged", with(lha, lha[0] + 2 + 30, {0x55}), "CRC"},
        {"an archive of header level 1", with(lha, 20, {1}), "header level 1"},
        {"an archive of an unknown method", with(lha, 5, {'q'}), "method -lhq- is not supported"},
        {"an archive of an empty member", support_lha_stored(bytes{}), "empty"},
        {"an archive of a huge member", with(lha, 11, {0, 0, 0, 0x40}), "larger than a music can be"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        disk_t *d = load(c.file);
        EXPECT_EQ(d, nullptr);
        // Reached after a failed EXPECT too, so a disk that was loaded by mistake is still given
        // back.
        VEXAfree(d);
        EXPECT_NE(all_errors().find(c.says), std::string::npos) << c.says;
    }
}

// The sentence a person is shown names what is wrong with the YM data or its archive, not a
// container's failure.
TEST_F(YmLoad, BadInputsTellAPerson)
{
    const bytes longer = support_ym_bytes(one_voice(32));
    const bytes lha = support_lha_stored(support_ym_bytes(one_voice(8)));
    struct {
        const char *what;
        bytes file;
        const char *sentence;
    } cases[] = {
        {"frames far short", cut(longer, 4 + 200), "YM file: the frames end after 312 of 512 bytes"},
        {"clock out of range", with(longer, 22, {0, 0x07, 0xA1, 0x20}),
         "YM file: master clock 500000 Hz is not from 1000000 to 2500000 Hz"},
        {"an archive cut in its data", cut(lha, 40), "a damaged or truncated LHA archive"},
        {"an archive cut in its header", bytes(lha.begin(), lha.begin() + 12), "a damaged or truncated LHA archive"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each load, so the sentence read afterwards belongs to this row and not to
        // the one before.
        VEXAerror_clear();
        disk_t *d = load(c.file);
        EXPECT_EQ(d, nullptr);
        VEXAfree(d);
        const char *said = VEXAerror_sentence();
        // The whole sentence is compared, not a part of it. 312 in the first row is 512 less the
        // 200 frame bytes cut.
        EXPECT_STREQ(said ? said : "(none)", c.sentence);
        // The messages are fetched and dropped, as this test is about the sentence only.
        fx::take_errors();
    }
}

TEST_F(YmLoad, TolerableQuirksLoad)
{
    support_ym_t y = one_voice(8);
    y.end_mark = false;
    const bytes no_end = support_ym_bytes(y);
    y.end_mark = true;
    y.loop = 8;   // the frame count itself: read as 0
    const bytes loop_past = support_ym_bytes(y);
    // Back to 0, since the same y also builds the files below.
    y.loop = 0;
    bytes short_frames = support_ym_bytes(y);
    // 118 of the 128 frame bytes remain. This small shortage is filled up, while 312 of 512 is
    // refused by the test above.
    short_frames.erase(short_frames.end() - 4 - 10, short_frames.end() - 4);   // "End!" early, 10 bytes short
    const bytes lha = support_lha_stored(support_ym_bytes(y), "VE1");
    // The archive header's length, checksum and low packed-size bytes overwritten with 'x'.
    const bytes damaged = with(lha, 0, {'x', 'x'});
    const bytes damaged_size = with(damaged, 7, {'x', 'x'});
    struct {
        const char *what;
        bytes file;
        uint32_t loop;
        bool packed;
    } cases[] = {
        {"no End!", no_end, 0, false},
        {"a loop frame at the frame count", loop_past, 0, false},
        {"frames a little short", short_frames, 0, false},
        {"a stored archive", lha, 0, true},
        {"a damaged archive header", damaged, 0, true},
        {"a damaged archive header and packed size", damaged_size, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        disk_t *d = load(c.file);
        ASSERT_NE(d, nullptr) << all_errors();
        // Also for the short file: the count stays the header's 8 and is not lowered to the frames
        // that are complete.
        EXPECT_EQ(d->musics[0].frames, 8u);
        EXPECT_EQ(d->musics[0].ym->loop_frame, c.loop);
        EXPECT_EQ(d->musics[0].ym->packed, c.packed);
        EXPECT_EQ(frame(d, 7)[0], 7);   // R0 of the last frame (zero-filled where short: R13-R15)
        VEXAfree(d);
    }
}

TEST_F(YmLoad, HeaderlessVersions)
{
    std::vector<ym_regs_t> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(regs({{0, uint8_t(10 + i)}, {1, 0xF1}, {13, uint8_t(i == 1 ? 0x0E : 0xFF)}}));
    // Shorter than the 56 bytes other kinds are told by: recognised by the tag alone.
    disk_t *d = load(support_ym3_bytes(frames));
    ASSERT_NE(d, nullptr) << all_errors();
    // These versions store no count, so it follows from the length: 14 registers a frame, and 3
    // frames are 42 bytes behind the 4-byte tag.
    EXPECT_EQ(d->musics[0].frames, 3u);
    // Neither clock nor rate is in such a file; 2 MHz and 50 Hz are the defaults.
    EXPECT_EQ(d->musics[0].ym_clock, 2000000u);
    EXPECT_EQ(d->musics[0].replay_hz, 50u);
    EXPECT_EQ(frame(d, 2)[0], 12);
    EXPECT_EQ(frame(d, 2)[1], 0x01);   // masked to the chip's four bits
    EXPECT_EQ(frame(d, 0)[14], 0);     // R13 = 0xFF: not written
    EXPECT_EQ(frame(d, 1)[14], 1);
    EXPECT_EQ(frame(d, 1)[13], 0x0E);
    VEXAfree(d);

    d = load(support_ym3_bytes(frames, "YM3b", 2));   // the loop frame little-endian at the end
    ASSERT_NE(d, nullptr) << all_errors();
    EXPECT_EQ(d->musics[0].frames, 3u);
    // Read in the other byte order, 2 would be 33554432, far past the three frames.
    EXPECT_EQ(d->musics[0].ym->loop_frame, 2u);
    VEXAfree(d);
}

// YM2: R12 and R13 by the rules of the replay it came from, and the bank's drums left out.
TEST_F(YmLoad, Ym2Rules)
{
    // The first frame writes R13 and has bit 7 of R10 clear; the second leaves R13 at 0xFF and
    // sets that bit, which starts a drum on the voice.
    std::vector<ym_regs_t> frames = {
        regs({{10, 0x0C}, {11, 0x40}, {12, 0x33}, {13, 0x0E}}),
        regs({{10, 0x85}, {11, 0x40}, {12, 0x33}}),
    };
    disk_t *d = load(support_ym3_bytes(frames, "YM2!"));
    ASSERT_NE(d, nullptr) << all_errors();
    // The file's 0x33 for R12 is replaced by 0, and on the next line its 0x0E for R13 by 10,
    // whatever the file says.
    EXPECT_EQ(frame(d, 0)[12], 0);
    EXPECT_EQ(frame(d, 0)[13], 10);
    EXPECT_EQ(frame(d, 0)[14], 1);   // R13 written
    // Byte 14 of a replay frame tells how to treat the envelope registers: 0 was seen for R13 not
    // written, 1 for written, and 2 is this version's case.
    EXPECT_EQ(frame(d, 1)[14], 2);   // R11 and R12 left alone
    EXPECT_EQ(frame(d, 1)[10], 0);   // the drum's voice silent
    EXPECT_TRUE(d->musics[0].ym->drums_missing);
    VEXAfree(d);
}

// The effect bits into the replay's slots: kind, voice, timer control and count.
TEST_F(YmLoad, EffectSlots)
{
    // In "YM6 SID on A", R1 = 0x10 has 1 in bits 4-5, voice A, and 0 in bits 6-7, SID. R6 = 0x20
    // has 1 in its top three bits, the timer control, and R14 gives the count 90. Slot 2 reads R3,
    // R8 and R15 the same way: 0x60 is a drum on voice B, and 0xA0 is control 5. In YM5 the kind
    // is fixed, SID in slot 1 and drum in slot 2, and bits 6-7 are ignored.
    struct {
        const char *what, *tag;
        ym_regs_t r;
        // {} is four zero bytes, an empty slot. A voice, timer control or count of 0 leaves the
        // whole slot empty, not half filled.
        uint8_t slot1[4], slot2[4];
    } cases[] = {
        {"YM6 SID on A", "YM6!", regs({{1, 0x10}, {6, 0x20}, {14, 90}}), {YM_KIND_SID, 0, 1, 90}, {}},
        {"YM6 drum on B in slot 2",
         "YM6!",
         regs({{3, 0x60}, {8, 0xA0}, {9, 0}, {15, 101}}),
         {},
         {YM_KIND_DRUM, 1, 5, 101}},
        {"YM6 Sinus SID on C", "YM6!", regs({{1, 0xB0}, {6, 0x40}, {14, 12}, {10, 9}}), {YM_KIND_SINUS, 2, 2, 12}, {}},
        {"YM6 Sync Buzzer on A in slot 2",
         "YM6!",
         regs({{3, 0xD0}, {8, 0xDE}, {15, 30}}),
         {},
         {YM_KIND_BUZZER, 0, 6, 30}},
        {"YM6 voice 0: no effect", "YM6!", regs({{1, 0xC0}, {6, 0x20}, {14, 90}}), {}, {}},
        {"YM6 timer index 0", "YM6!", regs({{1, 0x10}, {14, 90}}), {}, {}},
        {"YM6 count 0", "YM6!", regs({{1, 0x10}, {6, 0x20}}), {}, {}},
        {"YM6 drum number past the table", "YM6!", regs({{3, 0x50}, {8, 0xA1}, {15, 9}}), {}, {}},
        {"YM5 SID on B, drum on C",
         "YM5!",
         regs({{1, 0xE2}, {6, 0x3F}, {14, 77}, {3, 0x30}, {8, 0x40}, {15, 5}}),
         {YM_KIND_SID, 1, 1, 77},
         {YM_KIND_DRUM, 2, 2, 5}},
        {"YM5 spare bits ignored", "YM5!", regs({{1, 0xC0}, {3, 0xC0}, {5, 0xF0}, {14, 7}, {15, 7}}), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        support_ym_t y;
        y.tag = c.tag;
        // Just one drum, so number 0 is the only valid one. The row with R8 = 0xA1 asks for number
        // 1 in its low bits and must get no effect.
        y.drums = {bytes(5, 1)};
        y.frames = {c.r};
        disk_t *d = load(support_ym_bytes(y));
        ASSERT_NE(d, nullptr) << all_errors();
        const uint8_t *f = frame(d, 0);
        EXPECT_EQ(0, std::memcmp(f + YM_SLOT_AT, c.slot1, 4));
        EXPECT_EQ(0, std::memcmp(f + YM_SLOT_AT + 4, c.slot2, 4));
        EXPECT_EQ(f[6], c.r[6] & 0x1F);   // the registers keep their chip bits only
        // The effect bits share bytes with the registers and must not reach the chip: 0xDE in R8
        // becomes 0x1E.
        EXPECT_EQ(f[8], c.r[8] & 0x1F);
        VEXAfree(d);
    }
}

// 8-bit samples to the nearest of the chip's 16 levels on its own curve; 4-bit ones as they
// are; signed ones moved to unsigned first.
TEST_F(YmLoad, DrumLevels)
{
    // The curve is not linear: half scale, 0x80, is already level 13, and 0x08 is 6. Attribute 4
    // takes the low nibble as the level, so 0xFB gives 11. Attribute 2 marks signed samples: 0x80,
    // the lowest, becomes 0 and gives level 0, while 0x00 becomes 0x80 and gives 13.
    struct {
        uint8_t byte;
        uint32_t attributes;
        uint8_t level;
    } cases[] = {
        {0x00, 0, 0},  {0xFF, 0, 15}, {0x80, 0, 13}, {0x40, 0, 12},
        {0x08, 0, 6},  {0x01, 0, 1},  {0x0B, 4, 11}, {0xFB, 4, 11},   // 4-bit: the low nibble
        {0x00, 2, 13}, {0x7F, 2, 15}, {0x80, 2, 0},                   // signed
    };
    for (const auto &c : cases)
        EXPECT_EQ(ym_drum_level(c.byte, c.attributes), c.level) << int(c.byte) << " attributes " << c.attributes;
}

// The drums in the replay's data: the table's offsets and lengths, the levels.
TEST_F(YmLoad, DrumTable)
{
    support_ym_t y = one_voice(2);
    // Bit 0 keeps the frames interleaved; 4 marks the samples as 4-bit, so the levels can be
    // compared with the input unchanged.
    y.attributes = 1 | 4;
    y.drums = {bytes{1, 2, 3}, bytes{15, 14}};
    disk_t *d = load(support_ym_bytes(y));
    ASSERT_NE(d, nullptr) << all_errors();
    const uint8_t *data = d->musics[0].data;
    auto be32 = [](const uint8_t *p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; };
    // The drum table's offset is the long behind the frames' offset. Like the offsets inside the
    // table, it counts from the start of the music's data.
    const uint32_t table = be32(data + 12);
    EXPECT_EQ(data[17], 2);
    // A table entry is 8 bytes, the offset and then the length, so the second drum has its offset
    // at 8 and its length at 12.
    EXPECT_EQ(be32(data + table + 4), 3u);
    EXPECT_EQ(be32(data + table + 12), 2u);
    EXPECT_EQ(0, std::memcmp(data + be32(data + table), "\1\2\3", 3));
    // The escapes are octal: \17 and \16 are 15 and 14.
    EXPECT_EQ(0, std::memcmp(data + be32(data + table + 8), "\17\16", 2));
    // The last drum ends exactly where the data ends, so nothing may follow it.
    EXPECT_EQ(be32(data + table + 8) + 2, uint32_t(d->musics[0].data_size));
    EXPECT_FALSE(d->musics[0].ym->drums_8bit);
    VEXAfree(d);
}

TEST_F(YmLoad, NonInterleavedFrames)
{
    support_ym_t y = one_voice(4);
    // With bit 0 clear, the 16 registers of a frame stand together. Read as interleaved, R0 of
    // frame 1 would come from the second byte, which is R1 of frame 0 and holds 0, so the loop
    // below would fail at f = 1.
    y.attributes = 0;
    disk_t *d = load(support_ym_bytes(y));
    ASSERT_NE(d, nullptr) << all_errors();
    for (uint32_t f = 0; f < 4; ++f) {
        EXPECT_EQ(frame(d, f)[0], f);
        EXPECT_EQ(frame(d, f)[8], 15);
    }
    VEXAfree(d);
}

}   // namespace
