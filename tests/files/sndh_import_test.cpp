// SNDH import: tags into disk and music values, the scan's resynchronisation on unknown
// bytes, and the real packed tunes.
#include "container_fixture.h"
#include "files/sndh.h"
#include "files/vexafile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fx::bytes;

class SndhImport : public fx::hooks {};

// Three BRA instructions, "SNDH" at offset 12, the tags, then code that starts no tag.
bytes sndh_file(const std::string &tags)
{
    bytes f = {0x60, 0x00, 0x00, 0x0A, 0x60, 0x00, 0x00, 0x10, 0x60, 0x00, 0x00, 0x20};
    fx::put_text(f, "SNDH");
    f.insert(f.end(), tags.begin(), tags.end());
    for (int i = 0; i < 48; ++i)
        f.push_back(i & 1 ? 0x75 : 0x4E);
    return f;
}

TEST_F(SndhImport, Tags)
{
    using namespace std::string_literals;
    struct {
        const char *what;
        std::string tags;
        int musics;            // 0: the load fails
        uint32_t rate;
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
        {"eight unknown bytes end the scan", "abcdefgh##02"s, 0, 0, 0, nullptr, nullptr},
        {"no count", "TITLx\0TC50"s, 0, 0, 0, nullptr, nullptr},
        {"texts traced only", "RIPPr\0CONVc\0YEAR1990\0##03"s, 3, 50, 0, "???", "???"},
        {"MuMo and ** step four", "MuMo**ab##02"s, 2, 50, 0, "???", "???"},
        {"HDNS ends the tags", "##02HDNS##05"s, 2, 50, 0, "???", "???"},
    };
    for (const auto &c : cases) {
        bytes f = sndh_file(c.tags);
        disk_t *d = fx::load_bytes(f);
        std::vector<std::string> errors = fx::take_errors();
        if (c.musics == 0) {
            EXPECT_EQ(d, nullptr) << c.what;
            ASSERT_EQ(errors.size(), 2u) << c.what;
            EXPECT_EQ(errors[0], "No music defined");
            EXPECT_NE(errors[1].find(") : Failed (validation test)"), std::string::npos);
            continue;
        }
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_EQ(d->nb_musics, c.musics) << c.what;
        EXPECT_STREQ(d->name, c.title) << c.what;
        for (int i = 0; i < d->nb_musics; ++i) {
            const music_t &m = d->musics[i];
            EXPECT_EQ(m.replay_hz, c.rate) << c.what;
            EXPECT_EQ(m.time_ms, c.time_ms) << c.what;
            EXPECT_STREQ(m.author, c.author) << c.what;
            EXPECT_STREQ(m.composer, c.author) << c.what;
            EXPECT_EQ(m.d0, i + 1) << "each subtune starts with its number in D0";
            EXPECT_EQ(m.data, d->musics[0].data);
            EXPECT_EQ(m.data_size, int32_t(f.size()));
            EXPECT_EQ(m.load_addr, 0x8000);
            EXPECT_EQ(m.hwflags, 1);
            if (i == 0)
                EXPECT_STREQ(m.replay, "sndh_ice");
            else
                EXPECT_EQ(m.replay, nullptr) << "the replay is not inherited";
        }
        EXPECT_EQ(std::memcmp(d->musics[0].data, f.data(), f.size()), 0);
        VEXAfree(d);
    }
}

TEST_F(SndhImport, Traces)
{
    using namespace std::string_literals;
    bytes f = sndh_file("COMMAuth\0TITLTitle\0##04TC200\0"s);
    disk_t *d = fx::load_bytes(f);
    ASSERT_NE(d, nullptr);
    VEXAfree(d);
    std::string expect = "SNDH dans la place\nSNDH_INFO\nSNDH FIRST TAG at 16\n"
                         "FOUND COMM [Auth]\nFOUND TITL [Title]\nFOUND ## [4]\nFOUND Timer-C [200]\n"
                         "UNKNOWN TAG #01 [\0NuN] at 44\n"s;
    EXPECT_EQ(fx::trace_text.substr(0, expect.size()), expect);
    EXPECT_NE(fx::trace_text.find("UNKNOWN TAG #08 [NuNu] at 51\n"), std::string::npos);
    EXPECT_EQ(fx::trace_text.find("#09"), std::string::npos) << "the scan ends at the eighth";
}

TEST_F(SndhImport, NoMark)
{
    bytes f(64, 'x');
    size_t area = f.size() + 4;
    bytes block(sizeof(disk_t) + area, 0);
    disk_t *d = reinterpret_cast<disk_t *>(block.data());
    std::memcpy(disk_area(d), f.data(), f.size());
    EXPECT_EQ(sndh_import(d, int32_t(f.size())), -1);
    EXPECT_NE(fx::trace_text.find("NO MAGIC ! What the heck\n"), std::string::npos);
}

TEST_F(SndhImport, FindTag)
{
    struct {
        size_t at;
        int32_t n;
        int32_t expect;
    } cases[] = {
        {5, 56, 0}, {6, 56, 6}, {12, 56, 12}, {52, 56, 52}, {53, 56, 0}, {12, 15, 0}, {12, 16, 12}, {0, 5, 0},
    };
    for (const auto &c : cases) {
        bytes b(64, 'S');
        std::memcpy(b.data() + c.at, "SNDH", 4);
        EXPECT_EQ(find_sndh_tag(b.data(), c.n), c.expect) << c.at << " in " << c.n;
    }
    // "SNDH" below offset 6 only: not an SNDH file.
    bytes early(64, 0);
    std::memcpy(early.data() + 4, "SNDH##01", 8);
    std::string name;
    EXPECT_EQ(fx::load_bytes(early, &name), nullptr);
    EXPECT_EQ(fx::take_errors(), (std::vector<std::string>{"Not VEXA file : Missing ID",
                                                          "VEXAfile_load(" + name + ") : Failed (read header)"}));
}

TEST_F(SndhImport, EveryTruncationFailsCleanly)
{
    using namespace std::string_literals;
    bytes f = sndh_file("COMMAuthor\0TITLA title\0##02TC50\0"s);
    for (size_t n = 0; n < f.size(); ++n) {
        bytes cut(f.begin(), f.begin() + long(n));
        disk_t *d = fx::load_bytes(cut);
        std::vector<std::string> errors = fx::take_errors();
        if (d) {
            EXPECT_EQ(d->musics[0].data_size, int32_t(n));
            VEXAfree(d);
        } else {
            ASSERT_FALSE(errors.empty()) << n;
            EXPECT_NE(errors.back().find(") : Failed ("), std::string::npos) << n;
        }
    }
}

struct real_tune {
    const char *file;
    const char *title;
    const char *composer;
    int musics;
    uint32_t rate;
    int32_t size;
};

TEST_F(SndhImport, RealTunes)
{
    const real_tune tunes[] = {
        {"sndh/Lap_27.sndh", "Tune 27", "LAP", 1, 50, 4770},
        {"sndh/Bla.sndh", "Bla", "505", 1, 50, 36792},
        {"sndh/Forever_Ardcore.sndh", "Forever 'Ardcore", "gwEm (Jeff Wayne remix)", 1, 70, 37812},
    };
    for (const real_tune &t : tunes) {
        bytes in = fx::read_fixture(t.file);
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
        EXPECT_STREQ(d->musics[0].replay, "sndh_ice");
        EXPECT_EQ(std::memcmp(d->musics[0].data + 12, "SNDH", 4), 0);
        VEXAfree(d);
    }
}

}   // namespace
