// vexa pack: descriptions and data files in, containers out, clear failures otherwise.
#include "vexa_run.h"

#include "files/vexa_msg.h"
#include "files/vexafile.h"

#include <sys/stat.h>

using namespace vexa;

namespace {

using vx::run_result;
using vx::spill;

// Runs the built program through the base fixture and also calls the container library inside the
// test process, so a packed file can be checked field by field.
class VexaPack : public vx::VexaTest {
protected:
    void SetUp() override
    {
        VexaTest::SetUp();
        // The library takes its memory through these two hooks, so they are set as a matching
        // malloc and free pair before a test calls VEXAfile_load_memory.
        VEXAset_alloc([](int32_t n) -> void * { return std::malloc(size_t(n)); });
        VEXAset_free([](void *p) -> int32_t {
            std::free(p);
            return 0;
        });
    }
};

// Packs a description of two musics, then loads the result in memory and compares it with what the
// description said, both given values and derived ones.
TEST_F(VexaPack, WritesAContainer)
{
    mkdir(path("data").c_str(), 0755);
    spill(path("data/one.bin"), std::string("\x4e\x75\x4e\x75", 4));
    spill(path("two.bin"), "TWO");
    spill(path("disk.txt"), "name = Pair\n"
                            "default = 2\n"
                            "[music]\n"
                            "name = First\n"
                            "author = Someone\n"
                            "load = 0x10000\n"
                            "frames = 500\n"
                            "rate = 100\n"
                            "hardware = paula\n"
                            "data = data/one.bin\n"
                            "[music]\n"
                            "d0 = 3\n"
                            "data = two.bin\n");
    // The description is found from another folder; data files are relative to it.
    run_result r = run("pack " + vx::q(path("disk.txt")) + " -o out.vexa");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string file = vx::slurp(path("out.vexa"));
    disk_t *d = VEXAfile_load_memory(file.data(), int32_t(file.size()));
    // Fatal, as is the count of musics below: the lines after them dereference d and index
    // musics[1].
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "Pair");
    // The description counts musics from 1 and the loaded disk from 0, so "default = 2" becomes 1.
    EXPECT_EQ(d->default_music, 1);
    ASSERT_EQ(d->nb_musics, 2);
    EXPECT_STREQ(d->musics[0].name, "First");
    EXPECT_EQ(d->musics[0].load_addr, 0x10000);
    // 500 frames at a rate of 100 per second last 5 s, which is 5000 ms.
    EXPECT_EQ(d->musics[0].time_ms, 5000u);
    EXPECT_EQ(d->musics[0].hwflags, VEXA_HW_PAULA);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(d->musics[0].data), 4), "\x4e\x75\x4e\x75");
    // The second [music] gives no author, so it takes the one of the music before it.
    EXPECT_STREQ(d->musics[1].author, "Someone");
    EXPECT_EQ(d->musics[1].d0, 3);
    // The length comes from data_size, so a byte too many or too few fails the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(d->musics[1].data), size_t(d->musics[1].data_size)), "TWO");
    VEXAfree(d);
    struct stat st;
    ASSERT_EQ(stat(path("out.vexa").c_str(), &st), 0);
    // 0044 is the read bit for group and others. A umask of 022 leaves both set, while one of 077
    // would clear them and fail this check.
    EXPECT_EQ(st.st_mode & 0044, 0044u) << "an output has the permissions of any new file, not private ones";
}

// Each case must exit with 1, give its message and leave no file "o". Messages are searched for as
// substrings, so an entry may hold just the telling part.
TEST_F(VexaPack, Failures)
{
    spill(path("good.bin"), "x");
    spill(path("bad_number.txt"), "[music]\nrate = fast\ndata = good.bin\n");
    spill(path("no_data.txt"), "[music]\ndata = missing.bin\n");
    spill(path("ok.txt"), "[music]\ndata = good.bin\n");
    // The zeros are appended as a counted string because a literal would end at the first one; the
    // file is 12 + 40 = 52 bytes long.
    spill(path("tune.ym"), std::string("YM6!LeOnArD!") + std::string(40, '\0'));
    spill(path("ym.txt"), "[music]\ndata = tune.ym\n");
    struct {
        std::string args;
        std::string err;   // expected in stderr
    } cases[] = {
        {"pack absent.txt -o o", "vexa: absent.txt: cannot read description: No such file or directory\n"},
        {"pack bad_number.txt -o o", "vexa: bad_number.txt: line 2: 'fast' is not a 32-bit number\n"},
        {"pack no_data.txt -o o", "vexa: missing.bin: cannot read data file: No such file or directory\n"},
        {"pack good.bin -o o", "vexa: good.bin: line 1: expected 'key = value'"},
        {"pack /dev/zero -o o", "File too large"},
        {"pack ok.txt -o nowhere/o", "vexa: nowhere/o: cannot create: No such file or directory\n"},
        {"pack ok.txt -o .", "vexa: .: is a directory\n"},
        {"pack ym.txt -o o", "vexa: tune.ym: a YM file is register data, not a 68000 replay"},
    };
    for (const auto &c : cases) {
        run_result r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(vx::exists(path("o"))) << "no output after a failure";
    }
    run_result help = run("pack --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("chunk = <XY> <number>"), std::string::npos);
}

// An SNDH file (ICE-packed, as the fixtures are) packed the obvious way plays as it plays
// on its own: its data is unpacked, and the SNDH replay, subtune, load address, machine,
// rate, names and length come from the file where the description gives none.
TEST_F(VexaPack, SndhFilesPackTheObviousWay)
{
    VX_NEED_FIXTURES();
    const std::string lap = vx::fixture("Lap_27.sndh");
    spill(path("lap.sndh"), vx::slurp(lap));
    // Makes sure the fixture really is packed; with a plain one the test would pass without any
    // unpacking.
    ASSERT_EQ(vx::slurp(path("lap.sndh")).substr(0, 4), "ICE!");
    // The reference sound. Both renders use -l 3, so the sample vectors have equal length and can
    // be compared whole.
    ASSERT_EQ(run("render " + vx::q(lap) + " -l 3 -q -o direct.wav").status, 0);
    const vx::sound_t direct = vx::read_sound(path("direct.wav"));
    // The first description leaves everything to the file, the second names the replay and subtune
    // itself; both must give the same sound.
    for (const char *desc : {"[music]\ndata = lap.sndh\n", "[music]\nreplay = sndh_ice\nd0 = 1\ndata = lap.sndh\n"}) {
        spill(path("lap.txt"), desc);
        run_result r = run("pack lap.txt -o lap.vexa");
        ASSERT_EQ(r.status, 0) << desc << r.err;
        r = run("render lap.vexa -l 3 -q -o packed.wav");
        EXPECT_EQ(r.status, 0) << desc << r.err;
        EXPECT_EQ(r.err, "") << desc << ": no cut routine";
        EXPECT_EQ(vx::read_sound(path("packed.wav")).samples, direct.samples) << desc;
        r = run("info --json lap.vexa");
        EXPECT_NE(r.out.find("\"disk\":\"Tune 27\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"author\":\"LAP\",\"composer\":\"LAP\",\"rate\":50"), std::string::npos) << r.out;
    }
    // Packed data that cannot be unpacked is refused by name.
    std::string cut = vx::slurp(lap).substr(0, 200);
    // The first 200 bytes keep the "ICE!" mark, so the file is still taken as packed but its data
    // ends early.
    spill(path("cut.sndh"), cut);
    spill(path("cut.txt"), "[music]\ndata = cut.sndh\n");
    run_result r = run("pack cut.txt -o cut.vexa");
    EXPECT_EQ(r.status, 1);
    // The whole of stderr is compared: one line, naming the data file rather than the description.
    EXPECT_EQ(r.err, "vexa: cut.sndh: truncated ICE data\n");
}

}   // namespace
