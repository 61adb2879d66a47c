// Disk descriptions: the text form read by the container tool.
#include "container_fixture.h"
#include "files/vexafile_desc.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa;

namespace {

// Feeds description texts to VEXAdesc_parse() and checks either the filled disk_desc_t or the
// error that names the line. Disk keys come first, then one [music] section per track, so the
// place of a key decides what it describes. The tests go through parse(), which fills the single
// shared desc; results must be read before the next parse. After a failing parse the messages are
// collected with take_errors(), so that each failure is judged by itself.
class ContainerDesc : public fx::hooks {};

disk_desc_t desc;

// The parser gets a writable, NUL-terminated copy. It is static so that any pointer into the text
// held by desc outlives this call; the next call replaces the text.
int parse(const std::string &text)
{
    static std::string buffer;
    buffer = text;
    return VEXAdesc_parse(buffer.data(), &desc);
}

// The name before the first [music] is the disk's, the later ones belong to tracks. '#' opens a
// comment at the start of a line but is kept inside a value.
TEST_F(ContainerDesc, EveryKey)
{
    const char *text = "# a comment\r\n"
                       "  name =  Two tunes  \n"
                       "default = 2\n"
                       "\n"
                       "[music]\n"
                       "name = One # not a comment\n"
                       "author = A\n"
                       "composer = C\n"
                       "replay = sndh_ice\n"
                       "d0 = -1\n"
                       "load = 0x33760\n"
                       "memory = 0x400000\n"
                       "ym_clock = 1000000\n"
                       "seconds = 86400\n"
                       "rate = 200\n"
                       "hardware = YM + ste\n"
                       "data = one.bin\n"
                       "chunk = LP 0xFFFFFFFF\n"
                       "chunk = ZZ 7\n"
                       "  [music]  \n"
                       "frames = 4320000\n"
                       "hardware = 4\n"
                       "name =\n";
    // The streamed part is evaluated only when the assertion fails, so back() is not called on the
    // empty list of a successful parse.
    ASSERT_EQ(parse(text), 0) << fx::take_errors().back();
    EXPECT_STREQ(desc.name, "Two tunes");
    // Tracks count from 1 in the text and from 0 in the struct, so 2 is stored as 1.
    EXPECT_EQ(desc.default_music, 1);
    EXPECT_EQ(desc.nb_musics, 2);
    const music_desc_t &a = desc.musics[0], &b = desc.musics[1];
    EXPECT_STREQ(a.name, "One # not a comment");
    EXPECT_STREQ(a.author, "A");
    EXPECT_STREQ(a.composer, "C");
    EXPECT_STREQ(a.replay, "sndh_ice");
    EXPECT_EQ(a.d0, -1);
    EXPECT_EQ(a.load_addr, 0x33760);
    EXPECT_EQ(a.mem_size, 0x400000u);
    EXPECT_EQ(b.mem_size, 0u) << "absent: the default when loaded";
    EXPECT_EQ(a.ym_clock, 1000000u);
    EXPECT_EQ(b.ym_clock, 0u) << "absent: the machine's";
    EXPECT_EQ(a.seconds, 86400u);   // 24 hours, the longest length
    EXPECT_EQ(a.replay_hz, 200u);
    // Names are joined with '+' in either case; a plain number works too, as 4 does for the second
    // music.
    EXPECT_EQ(a.hwflags, VEXA_HW_YM | VEXA_HW_STE);
    EXPECT_STREQ(a.data_file, "one.bin");
    ASSERT_EQ(a.nb_extra, 2);
    EXPECT_EQ(std::string(a.extra[0].code, 2), "LP");
    EXPECT_EQ(a.extra[0].value, 0xFFFFFFFFu);
    EXPECT_EQ(a.extra[1].value, 7u);
    // This music gives no rate, so its length is judged at 50 Hz: 4320000 / 50 = 86400 s, exactly
    // the limit.
    EXPECT_EQ(b.frames, 4320000u);   // 24 hours at 50 Hz
    EXPECT_EQ(b.hwflags, VEXA_HW_PAULA);
    // An empty value gives "" while a key left out gives null, which keeps a deliberately blank
    // text apart from an inherited one.
    EXPECT_STREQ(b.name, "");
    EXPECT_EQ(b.author, nullptr) << "absent: inherited when loaded";
    EXPECT_EQ(b.data_file, nullptr);
}

TEST_F(ContainerDesc, Errors)
{
    const std::string ok = "[music]\ndata = x\n";
    struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"", "line 1 : no [music] section"},
        {"name = x\n", "line 2 : no [music] section"},
        {"[music]\nname = x\n", "line 1 : the first music needs 'data'"},
        {"just words\n", "line 1 : expected 'key = value'"},
        {"[tune]\n", "line 1 : unknown section '[tune]' (only [music])"},
        {"rate = 50\n", "line 1 : unknown key 'rate' before the first [music]"},
        {"[music]\ndefault = 1\n", "line 2 : unknown key 'default' in a [music] section"},
        {"[music]\nrate = fifty\n", "line 2 : 'fifty' is not a 32-bit number"},
        {"[music]\nload = 0x100000000\n", "line 2 : '0x100000000' is not a 32-bit number"},
        {"[music]\nd0 = -2147483649\n", "line 2 : '-2147483649' is not a 32-bit number"},
        {"[music]\nrate = \n", "line 2 : '' is not a 32-bit number"},
        {"[music]\nrate = 0x\n", "line 2 : '0x' is not a 32-bit number"},
        {"[music]\nseconds = 1\nframes = 2\n", "line 3 : give either 'seconds' or 'frames'"},
        {"[music]\nseconds = 86401\n", "line 2 : a length of 86401 seconds is longer than 24 hours"},
        {"[music]\nseconds = 0xFFFFFFFF\n", "line 2 : a length of 0xFFFFFFFF seconds is longer than 24 hours"},
        {"[music]\nframes = 214748365\ndata = x\n",
         "line 2 : a length of 214748365 frames at 50 Hz is longer than 24 hours"},
        {"[music]\nframes = 8640001\nrate = 100\ndata = x\n[music]\n",
         "line 2 : a length of 8640001 frames at 100 Hz is longer than 24 hours"},
        {"[music]\nname = a\nname = b\n", "line 3 : 'name' given twice"},
        {"name = a\nname = b\n", "line 2 : 'name' given twice"},
        {"[music]\nhardware = ym+sid\n", "line 2 : unknown hardware 'sid' (ym, ste, paula or a number)"},
        {"[music]\nchunk = LPX 1\n", "line 2 : 'chunk' needs a two-letter code and a number"},
        {"[music]\nchunk = LP\n", "line 2 : '' is not a 32-bit number"},
        {"default = 0\n", "line 1 : default track 0 is not 1 to 99"},
        // A size the loader would refuse: the container written from it would not load.
        {"[music]\nmemory = 429\n", "line 2 : memory 429 is not a power of two from 512 KB to 8 MB"},
        {"[music]\nmemory = 0x1000000\n", "line 2 : memory 0x1000000 is not a power of two from 512 KB to 8 MB"},
        {"default = 3\n[music]\ndata = x\n[music]\n", "line 5 : default track 3, but only 2 musics"},
        {"[music]\nym_clock = 0\n", "line 2 : ym_clock 0 is not from 1000000 to 2500000 Hz"},
        {"[music]\nym_clock = 3000000\n", "line 2 : ym_clock 3000000 is not from 1000000 to 2500000 Hz"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parse(c.text), -1) << c.text;
        // Comparing the whole list demands exactly one message per failure. substr(5) drops the
        // table's own "line ", which the prefix already holds.
        EXPECT_EQ(fx::take_errors(),
                  std::vector<std::string>{"VEXAdesc_parse : line " + std::string(c.message).substr(5)})
            << c.text;
    }

    std::string nine = "[music]\n";
    for (int i = 0; i < 9; ++i)
        nine += "chunk = Z" + std::to_string(i) + " 1\n";
    EXPECT_EQ(parse(nine), -1);
    EXPECT_EQ(fx::take_errors(),
              std::vector<std::string>{"VEXAdesc_parse : line 10 : more than 8 extra chunks in one music"});

    std::string many = ok;
    for (int i = 1; i < 99; ++i)
        many += "[music]\n";
    EXPECT_EQ(parse(many), 0);
    EXPECT_EQ(desc.nb_musics, 99);
    EXPECT_EQ(parse(many + "[music]\n"), -1);
    EXPECT_EQ(fx::take_errors(), std::vector<std::string>{"VEXAdesc_parse : line 101 : more than 99 musics"});
}

// Arbitrary bytes never break the parser: it either accepts them or names a line.
TEST_F(ContainerDesc, JunkNeverBreaksTheParser)
{
    std::string junk;
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        static const char alphabet[] = "[]=#+-x0 \n\tmusicdatanamechunkLP";
        // The low bits of such a generator repeat after short cycles, so the upper half is used.
        // The - 1 leaves out the terminating NUL.
        junk += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        // Cuts the stream into 200 texts of 100 characters.
        if (i % 100 == 99) {
            if (parse(junk) < 0) {
                // rfind() with position 0 can match only at the start, which makes it a prefix
                // test.
                EXPECT_EQ(fx::take_errors().back().rfind("VEXAdesc_parse : line ", 0), 0u);
            }
            junk.clear();
        }
    }
}

}   // namespace
