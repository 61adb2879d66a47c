// SNDH import: tags into disk and music values, the scan's resynchronisation on unknown
// bytes, and the real packed tunes.
#include "container_fixture.h"
#include "files/sndh.h"
#include "files/vexafile.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa;

namespace {

using fx::bytes;

class SndhImport : public fx::hooks {};

// Three BRA instructions, "SNDH" at offset 12, the tags, then code that starts no tag.
bytes sndh_file(const std::string &tags)
{
    // The three branches fill exactly 12 bytes, so the mark stands at 12 and the tags begin at 16.
    // The offsets expected by the tests, such as the 16 and 44 in the traces, rest on this layout.
    bytes f = {0x60, 0x00, 0x00, 0x0A, 0x60, 0x00, 0x00, 0x10, 0x60, 0x00, 0x00, 0x20};
    fx::put_text(f, "SNDH");
    f.insert(f.end(), tags.begin(), tags.end());
    // 48 bytes alternating 0x4E and 0x75, that is "NuNu...". They hold no zero, so a text pointed
    // at them has no end there, and there are enough of them for the scan to meet eight unknown
    // bytes and stop.
    for (int i = 0; i < 48; ++i)
        f.push_back(i & 1 ? 0x75 : 0x4E);
    return f;
}

// Big-endian words and longs inside a header written as a string.
std::string be16(uint16_t v) { return {char(v >> 8), char(v & 0xFF)}; }

// The high half comes first: be32(300) gives the bytes 00 00 01 2C. be16 builds its string from a
// list of two chars, so zero bytes are kept as data and do not end it.
std::string be32(uint32_t v) { return be16(uint16_t(v >> 16)) + be16(uint16_t(v)); }

// Each row is one header run through the whole loader. The limit on unknown bytes shows in two
// neighbouring rows: after "abcdefg" the scan takes seven single steps and still reads "##02",
// while the eighth letter of "abcdefgh" ends it before the count, which leaves one music.
TEST_F(SndhImport, Tags)
{
    using namespace std::string_literals;
    struct {
        const char *what;
        // The rows need the s suffix: a plain literal turned into a string would end at its first
        // embedded zero and lose the tags behind it.
        std::string tags;
        // The count is held to 99: "##120" and the fourteen nines both give 99. Without a "##" tag
        // there is one music, but an explicit "##00" is an error.
        int musics;   // 0: the load fails
        // 50 when no tag gives a rate. A Timer-C rate wins over a VBL one in either order:
        // "!V50TC100" and "TC100!V50" both give 100.
        uint32_t rate;
        // Whole seconds times 1000, from either form of the tag: the digits "180" give 180000, and
        // the binary word 00 2A gives 42 seconds, so 42000. 0 means no length is known.
        uint32_t time_ms;
        const char *title;
        const char *author;
    } cases[] = {
        {"the usual tags", "COMMAuth\0TITLTitle\0##04TC200\0"s, 4, 200, 0, "Title", "Auth"},
        {"VBL then Timer-C", "!V50TC100##01"s, 1, 100, 0, "???", "???"},
        {"Timer-C then VBL, scan goes on", "TC100!V50##02"s, 2, 100, 0, "???", "???"},
        {"VBL alone", "##01!V60"s, 1, 60, 0, "???", "???"},
        {"no rate", "##01"s, 1, 50, 0, "???", "???"},
        {"120 subtunes", "##120"s, 99, 50, 0, "???", "???"},
        {"count saturates", "##99999999999999"s, 99, 50, 0, "???", "???"},
        {"time", "TIME180##02"s, 2, 50, 180000, "???", "???"},
        {"seven unknown bytes", "abcdefg##02"s, 2, 50, 0, "???", "???"},
        {"eight unknown bytes end the scan: no count, one music", "abcdefgh##02"s, 1, 50, 0, "???", "???"},
        {"no count: one music", "TITLx\0TC60"s, 1, 60, 0, "x", "???"},
        {"no count: the time read for all holds", "TIME"s + "\0\x2a"s + "COMMa\0"s, 1, 50, 42000, "???", "a"},
        {"a count of 0 says no music", "##00TC50"s, 0, 0, 0, nullptr, nullptr},
        {"texts traced only", "RIPPr\0CONVc\0YEAR1990\0##03"s, 3, 50, 0, "???", "???"},
        {"MuMo and ** step four", "MuMo**ab##02"s, 2, 50, 0, "???", "???"},
        {"HDNS ends the tags", "##02HDNS##05"s, 2, 50, 0, "???", "???"},
    };
    for (const auto &c : cases) {
        bytes f = sndh_file(c.tags);
        disk_t *d = fx::load_bytes(f);
        // Taken for every row, before the branch, so that the messages looked at belong to this
        // load.
        std::vector<std::string> errors = fx::take_errors();
        if (c.musics == 0) {
            EXPECT_EQ(d, nullptr) << c.what;
            // Must stop the test when it fails, because the next two lines index both messages.
            // The first is the import's own reason, the second the loader's report that validation
            // failed.
            ASSERT_EQ(errors.size(), 2u) << c.what;
            EXPECT_EQ(errors[0], "No music defined");
            // Only the tail is compared, since the text before it names the file loaded.
            EXPECT_NE(errors[1].find(") : Failed (validation test)"), std::string::npos);
            continue;
        }
        // Also an ASSERT: everything below reads through d.
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_EQ(d->nb_musics, c.musics) << c.what;
        EXPECT_STREQ(d->name, c.title) << c.what;
        // The values of the file are expected on every subtune, so a loader that filled in the
        // first music only would fail from i = 1 on.
        for (int i = 0; i < d->nb_musics; ++i) {
            const music_t &m = d->musics[i];
            EXPECT_EQ(m.replay_hz, c.rate) << c.what;
            EXPECT_EQ(m.time_ms, c.time_ms) << c.what;
            EXPECT_STREQ(m.author, c.author) << c.what;
            EXPECT_STREQ(m.composer, c.author) << c.what;
            EXPECT_EQ(m.d0, i + 1) << "each subtune starts with its number in D0";
            // The subtunes point at one shared copy of the file, told apart by D0 alone. A change
            // to the data through one music is seen by all of them.
            EXPECT_EQ(m.data, d->musics[0].data);
            // The whole file with its header counts, not just the code behind the tags.
            EXPECT_EQ(m.data_size, int32_t(f.size()));
            EXPECT_EQ(m.load_addr, 0x10000) << "above the first 64 KB, as the OS loads programs";
            EXPECT_EQ(m.mem_size, 0x400000u) << "a 4 MB STE";
            EXPECT_EQ(m.hwflags, VEXA_HW_YM | VEXA_HW_STE) << "every SNDH music runs on an STE";
            if (i == 0)
                EXPECT_STREQ(m.replay, "sndh_ice");
            else
                EXPECT_EQ(m.replay, nullptr) << "the replay is not inherited";
        }
        // The tags are read without altering the data: the bytes held for the replay equal the
        // file's.
        EXPECT_EQ(std::memcmp(d->musics[0].data, f.data(), f.size()), 0);
        VEXAfree(d);
    }
}

TEST_F(SndhImport, Traces)
{
    using namespace std::string_literals;
    // Positions from 16: COMM takes 9 bytes, TITL 10 and "##04" 4, so "TC200" starts at 39. Its
    // digits end at 44 and the zero after them is not consumed, which is why the first unknown tag
    // is "\0NuN" at 44.
    bytes f = sndh_file("COMMAuth\0TITLTitle\0##04TC200\0"s);
    disk_t *d = fx::load_bytes(f);
    ASSERT_NE(d, nullptr);
    VEXAfree(d);
    std::string expect = "loading an SNDH file\nreading the SNDH tags\nfirst SNDH tag at offset 16\n"
                         "FOUND COMM [Auth]\nFOUND TITL [Title]\nFOUND ## [4]\nFOUND Timer-C [200]\n"
                         "UNKNOWN TAG #01 [\0NuN] at 44\n"s;
    // Only the start of the trace is compared; the further unknown tags follow it and are sampled
    // below.
    EXPECT_EQ(fx::trace_text.substr(0, expect.size()), expect);
    // Each unknown tag moves the scan on by one byte: the first is at 44, so the eighth is at 44 +
    // 7 = 51.
    EXPECT_NE(fx::trace_text.find("UNKNOWN TAG #08 [NuNu] at 51\n"), std::string::npos);
    EXPECT_EQ(fx::trace_text.find("#09"), std::string::npos) << "the scan ends at the eighth";
}

TEST_F(SndhImport, NoMark)
{
    // 64 bytes without an 'S' anywhere, so no part of the mark can match. The import is called
    // directly here, without the loader's own checks in front of it.
    bytes f(64, 'x');
    size_t area = f.size() + 4;
    // The import expects the file's bytes in the area that belongs to the disk_t, so header and
    // area are built as one zeroed block. The vector owns that block, hence no VEXAfree.
    bytes block(sizeof(disk_t) + area, 0);
    disk_t *d = reinterpret_cast<disk_t *>(block.data());
    std::memcpy(disk_area(d), f.data(), f.size());
    EXPECT_EQ(sndh_import(d, int32_t(f.size())), -1);
    EXPECT_NE(fx::trace_text.find("no SNDH mark in the header\n"), std::string::npos);
}

TEST_F(SndhImport, FindTag)
{
    // The mark counts only from offset 6 on and only when its four bytes lie within n. With n =
    // 56, a mark at 52 ends on the last byte and is found, while one at 53 would need byte 56 and
    // is not. As offset 0 can never be a valid answer, 0 stands for "not found".
    struct {
        size_t at;
        int32_t n;
        int32_t expect;
    } cases[] = {
        {5, 56, 0}, {6, 56, 6}, {12, 56, 12}, {52, 56, 52}, {53, 56, 0}, {12, 15, 0}, {12, 16, 12}, {0, 5, 0},
    };
    for (const auto &c : cases) {
        // Filled with 'S', so that every byte looks like the start of a mark. A search that gave
        // up or skipped ahead after a first matching letter would miss the real one.
        bytes b(64, 'S');
        std::memcpy(b.data() + c.at, "SNDH", 4);
        EXPECT_EQ(find_sndh_tag(b.data(), c.n), c.expect) << c.at << " in " << c.n;
    }
    // "SNDH" below offset 6 only: not an SNDH file.
    bytes early(64, 0);
    std::memcpy(early.data() + 4, "SNDH##01", 8);
    std::string name;
    // The name is asked for because the loader's message quotes it and the whole text is compared
    // below.
    EXPECT_EQ(fx::load_bytes(early, &name), nullptr);
    EXPECT_EQ(fx::take_errors(), (std::vector<std::string>{"Not VEXA file : Missing ID",
                                                           "VEXAfile_load(" + name + ") : Failed (read header)"}));
}

TEST_F(SndhImport, EveryTruncationFailsCleanly)
{
    using namespace std::string_literals;
    // One of each tag that carries a table, so the cuts fall inside every kind of value. "#!SN"
    // has its two names 8 and 10 bytes from its own start, right behind the offsets, and "FLAG"
    // has its texts at the same distances.
    bytes f = sndh_file("COMMAuthor\0TITLA title\0##02TC50\0TIME"s + be16(9) + be16(8) + "FRMS"s + be32(7) + be32(6) +
                        "#!SN"s + be16(8) + be16(10) + "A\0B\0FLAG"s + be16(8) + be16(10) + "e\0y\0"s);
    // Every length from 0 to one byte short of the file is tried. A cut may load or fail; the test
    // fixes only what must hold in either case.
    for (size_t n = 0; n < f.size(); ++n) {
        bytes cut(f.begin(), f.begin() + long(n));
        disk_t *d = fx::load_bytes(cut);
        std::vector<std::string> errors = fx::take_errors();
        if (d) {
            EXPECT_EQ(d->musics[0].data_size, int32_t(n));
            // Texts taken from the tables end inside what is left of the file.
            const char *file = reinterpret_cast<const char *>(d->musics[0].data);
            for (int i = 0; i < d->nb_musics; ++i) {
                const char *name = d->musics[i].name, *features = d->musics[i].features;
                if (name >= file && name < file + n) {
                    // Equality is allowed: a name cut at the end of the file may have its
                    // terminating zero directly behind the last byte. For the features below the
                    // zero itself must lie inside the file.
                    EXPECT_LE(name + std::strlen(name), file + n) << n;
                }
                if (features) {
                    EXPECT_LT(features + std::strlen(features), file + n) << n;
                }
            }
            VEXAfree(d);
        } else {
            // A refusal must leave a message, and the last one must be the loader's summary.
            ASSERT_FALSE(errors.empty()) << n;
            EXPECT_NE(errors.back().find(") : Failed ("), std::string::npos) << n;
        }
    }
}

// Tags whose values differ per subtune, and the ones that set the default subtune, the rate
// through the other timers, the features and the year. The header starts at offset 16, so a
// tag at tags[k] stands at 16 + k; "#!SN" and "FLAG" offsets count from the tag's first byte.
TEST_F(SndhImport, SubtuneTags)
{
    using namespace std::string_literals;
    using times = std::vector<uint32_t>;
    using texts = std::vector<const char *>;
    struct {
        const char *what;
        std::string tags;
        // Counted from 0, while the tag counts from 1: "!#02" gives 1. A number of 0 or one above
        // the count, such as "!#05" with two musics, gives 0.
        int default_music;
        uint32_t rate;
        // TIME words are seconds: 0xE2 is 226, so 226000. A usable FRMS count is divided by the
        // rate instead: 1510 passes at 50 Hz are 30200 ms, where TIME said 30 seconds. The number
        // of entries is also the number of musics expected.
        times time_ms;   // one per music
        // Passes of the replay: without a usable FRMS they are seconds times rate, as in 184 * 70
        // = 12880, so they depend on the final rate even when its tag comes after TIME.
        times frames;
        texts names;
        texts features;   // empty: none
        const char *year;
    } cases[] = {
        {"TIME words after ##",
         "##02TIME"s + be16(0xE2) + be16(0x90),
         0,
         50,
         {226000, 144000},
         {11300, 7200},
         {"???", "???"},
         {},
         nullptr},
        {"TIME word before ## holds for all",
         "TIME"s + be16(0x57) + "##03"s,
         0,
         50,
         {87000, 87000, 87000},
         {4350, 4350, 4350},
         {"???", "???", "???"},
         {},
         nullptr},
        {"TIME word 0 is unknown",
         "##02TIME"s + be16(0) + be16(0xB8) + "TC70"s,
         0,
         70,
         {0, 184000},
         {0, 12880},
         {"???", "???"},
         {},
         nullptr},
        {"TIME digits still read", "##02TIME0184"s, 0, 50, {184000, 184000}, {9200, 9200}, {"???", "???"}, {}, nullptr},
        {"FRMS without TIME",
         "##02FRMS"s + be32(1000) + be32(0) + "TC50"s,
         0,
         50,
         {20000, 0},
         {1000, 0},
         {"???", "???"},
         {},
         nullptr},
        {"FRMS before ## holds for all",
         "FRMS"s + be32(300) + "##02"s,
         0,
         50,
         {6000, 6000},
         {300, 300},
         {"???", "???"},
         {},
         nullptr},
        // Under one second of passes is a damaged count: TIME, else the default, applies.
        {"FRMS under a second is no length",
         "##02TIME"s + be16(0) + be16(30) + "FRMS"s + be32(1) + be32(49),
         0,
         50,
         {0, 30000},
         {0, 1500},
         {"???", "???"},
         {},
         nullptr},
        {"FRMS of one second counts", "##01FRMS"s + be32(50), 0, 50, {1000}, {50}, {"???"}, {}, nullptr},
        // A count past 24 hours (here one whose milliseconds wrap 32 bits) is no length: TIME applies.
        {"FRMS past 24 hours is no length",
         "##02TIME"s + be16(0) + be16(30) + "FRMS"s + be32(214748365) + be32(214748365),
         0,
         50,
         {0, 30000},
         {0, 1500},
         {"???", "???"},
         {},
         nullptr},
        // The frame count is the exact length: where both are given it wins over TIME's
        // whole seconds, as a container's frame count does.
        {"FRMS with TIME",
         "##02TIME"s + be16(10) + be16(30) + "FRMS"s + be32(0) + be32(1510),
         0,
         50,
         {10000, 30200},
         {500, 1510},
         {"???", "???"},
         {},
         nullptr},
        {"!# default subtune", "!#02##03"s, 1, 50, {0, 0, 0}, {0, 0, 0}, {"???", "???", "???"}, {}, nullptr},
        {"#! default subtune", "##03#!3"s, 2, 50, {0, 0, 0}, {0, 0, 0}, {"???", "???", "???"}, {}, nullptr},
        {"default past the last music", "##02!#05"s, 0, 50, {0, 0}, {0, 0}, {"???", "???"}, {}, nullptr},
        {"default 0 names none", "##02!#0"s, 0, 50, {0, 0}, {0, 0}, {"???", "???"}, {}, nullptr},
        {"Timer-A", "TA200##01"s, 0, 200, {0}, {0}, {"???"}, {}, nullptr},
        {"Timer-B", "##01TB100"s, 0, 100, {0}, {0}, {"???"}, {}, nullptr},
        {"Timer-D, VBL after it", "TD120!V50##01"s, 0, 120, {0}, {0}, {"???"}, {}, nullptr},
        {"VBL, Timer-D after it", "!V50TD120##01"s, 0, 120, {0}, {0}, {"???"}, {}, nullptr},
        {"#!SN names, scan goes on after them",
         "##02#!SN"s + be16(8) + be16(12) + "One\0Two\0TC60"s,
         0,
         60,
         {0, 0},
         {0, 0},
         {"One", "Two"},
         {},
         nullptr},
        {"#!SN offset past the file",
         "##02#!SN"s + be16(8) + be16(0xFFF0) + "One\0TC60"s,
         0,
         60,
         {0, 0},
         {0, 0},
         {"One", "One"},
         {},
         nullptr},
        {"#!SN offset into its own table",
         "##02#!SN"s + be16(2) + be16(8) + "Two\0TC60"s,
         0,
         60,
         {0, 0},
         {0, 0},
         {"???", "Two"},
         {},
         nullptr},
        // The second offset points at the code after the header, which holds no zero.
        {"#!SN name without its zero",
         "##02#!SN"s + be16(8) + be16(12) + "One\0"s,
         0,
         50,
         {0, 0},
         {0, 0},
         {"One", "One"},
         {},
         nullptr},
        {"FLAG~ for every subtune", "##02FLAG~ey\0TC60"s, 0, 60, {0, 0}, {0, 0}, {"???", "???"}, {"ey", "ey"}, nullptr},
        {"FLAG per subtune",
         "##02FLAG"s + be16(8) + be16(11) + "ey\0al\0TC60"s,
         0,
         60,
         {0, 0},
         {0, 0},
         {"???", "???"},
         {"ey", "al"},
         nullptr},
        {"FLAG per subtune, one offset bad",
         "##02FLAG"s + be16(0x7000) + be16(8) + "y\0TC60"s,
         0,
         60,
         {0, 0},
         {0, 0},
         {"???", "???"},
         {nullptr, "y"},
         nullptr},
        {"YEAR kept", "YEAR1989\0##01"s, 0, 50, {0}, {0}, {"???"}, {}, "1989"},
    };
    for (const auto &c : cases) {
        bytes f = sndh_file(c.tags);
        disk_t *d = fx::load_bytes(f);
        ASSERT_NE(d, nullptr) << c.what;
        // Must hold before the loop, which indexes the expected lists by the loaded count.
        ASSERT_EQ(d->nb_musics, int(c.time_ms.size())) << c.what;
        EXPECT_EQ(d->default_music, c.default_music) << c.what;
        EXPECT_STREQ(d->year, c.year) << c.what;
        EXPECT_EQ(d->hwflags, VEXA_HW_YM | VEXA_HW_STE) << c.what;
        for (int i = 0; i < d->nb_musics; ++i) {
            const music_t &m = d->musics[i];
            EXPECT_EQ(m.replay_hz, c.rate) << c.what << " #" << i;
            EXPECT_EQ(m.time_ms, c.time_ms[size_t(i)]) << c.what << " #" << i;
            EXPECT_EQ(m.frames, c.frames[size_t(i)]) << c.what << " #" << i;
            EXPECT_STREQ(m.name, c.names[size_t(i)]) << c.what << " #" << i;
            // An empty list stands for a null pointer on every subtune. EXPECT_STREQ takes null on
            // either side and matches it only with null, so a missing text and an empty one stay
            // distinct.
            EXPECT_STREQ(m.features, c.features.empty() ? nullptr : c.features[size_t(i)]) << c.what << " #" << i;
        }
        VEXAfree(d);
    }
}

TEST_F(SndhImport, SubtuneTraces)
{
    using namespace std::string_literals;
    // The trace shows values as read, before they are judged: the 9 passes of FRMS are under a
    // second and yet appear as found. The second "#!SN" offset, 0xFFFF, is reported as skipped,
    // and the tags after it must still be read.
    bytes f = sndh_file("##02!#02TA50TIME"s + be16(226) + be16(0) + "FRMS"s + be32(9) + be32(0) + "#!SN"s + be16(8) +
                        be16(0xFFFF) + "Aa\0FLAG~ey\0#!1TB60TD70YEAR1990\0"s);
    disk_t *d = fx::load_bytes(f);
    ASSERT_NE(d, nullptr);
    VEXAfree(d);
    const char *lines[] = {
        "FOUND ## [2]\n",        "FOUND !# [2]\n",       "FOUND Timer-A [50]\n",
        "FOUND TIME #1 [226]\n", "FOUND TIME #2 [0]\n",  "FOUND FRMS #1 [9]\n",
        "FOUND FRMS #2 [0]\n",   "FOUND #!SN #1 [Aa]\n", "SKIP #!SN #2 (offset 65535 out of bounds)\n",
        "FOUND FLAG [ey]\n",     "FOUND #! [1]\n",       "FOUND Timer-B [60]\n",
        "FOUND Timer-D [70]\n",  "FOUND YEAR [1990]\n",
    };
    size_t at = 0;
    for (const char *line : lines) {
        // Each search starts behind the previous match, so the lines must come in this order;
        // other lines may stand between them.
        size_t found = fx::trace_text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << fx::trace_text;
        at = found + std::strlen(line);
    }
    // The first "UNKNOWN" of all must be the one for the code. An unknown tag any earlier would
    // make the left position smaller than the right one.
    EXPECT_EQ(fx::trace_text.find("UNKNOWN"), fx::trace_text.find("UNKNOWN TAG #01 [NuNu]"))
        << "every tag is known up to the code";
}

struct real_tune {
    const char *file;
    const char *title;
    const char *composer;
    int musics;
    uint32_t rate;
    // Compared with the size of the music's data, not with the length of the fixture on disk.
    int32_t size;
    uint32_t time_ms;   // 0: no length in the file
    const char *year;
};

TEST_F(SndhImport, RealTunes)
{
    const real_tune tunes[] = {
        {"sndh/Lap_27.sndh", "Tune 27", "LAP", 1, 50, 4770, 0, nullptr},
        {"sndh/Bla.sndh", "Bla", "505", 1, 50, 36792, 0, nullptr},
        // "TIME" carries the word 0x00B8.
        {"sndh/Forever_Ardcore.sndh", "Forever 'Ardcore", "gwEm (Jeff Wayne remix)", 1, 70, 37812, 184000, "2005"},
    };
    for (const real_tune &t : tunes) {
        bytes in = fx::read_fixture(t.file);
        // The first absent fixture ends the whole test as skipped, so the tunes after it are not
        // tried either.
        if (in.empty())
            GTEST_SKIP() << "fixture absent: " << t.file;
        disk_t *d = VEXAfile_load_memory(in.data(), int32_t(in.size()));
        ASSERT_NE(d, nullptr) << t.file << ": " << (fx::take_errors().empty() ? "" : "see errors");
        EXPECT_STREQ(d->name, t.title);
        EXPECT_STREQ(d->musics[0].composer, t.composer);
        EXPECT_STREQ(d->musics[0].author, t.composer);
        EXPECT_EQ(d->nb_musics, t.musics);
        EXPECT_EQ(d->musics[0].replay_hz, t.rate) << t.file;
        EXPECT_EQ(d->musics[0].data_size, t.size);
        EXPECT_EQ(d->musics[0].d0, 1);
        EXPECT_EQ(d->musics[0].time_ms, t.time_ms) << t.file;
        // Whole seconds times rate: 184 * 70 = 12880 for the tune with a length, and 0 for those
        // without.
        EXPECT_EQ(d->musics[0].frames, t.time_ms / 1000 * t.rate) << t.file;
        EXPECT_STREQ(d->year, t.year) << t.file;
        EXPECT_EQ(d->musics[0].hwflags, VEXA_HW_YM | VEXA_HW_STE);
        EXPECT_EQ(d->musics[0].features, nullptr) << "no FLAG tag";
        EXPECT_EQ(d->default_music, 0);
        EXPECT_STREQ(d->musics[0].replay, "sndh_ice");
        // The mark is readable at offset 12 of the loaded data, so the music holds the plain
        // header and not a packed form of it.
        EXPECT_EQ(std::memcmp(d->musics[0].data + 12, "SNDH", 4), 0);
        VEXAfree(d);
    }
}

}   // namespace
