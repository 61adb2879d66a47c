// vexa info: names, rates, hardware and lengths (from the files' own tags, the song end the
// library finds, or the default), as text and as one JSON object per file.
#include "vexa_run.h"

namespace {

using vx::run_result;
using vx::spill;

class VexaInfo : public vx::VexaTest {};

TEST_F(VexaInfo, ContainerFromPack)
{
    spill(path("d.bin"), "x");
    // An 8-bit (Latin-1) name with an escape sequence in it: valid UTF-8 comes out, and
    // the escape never reaches a terminal.
    spill(path("d.txt"), "name = Two \"tunes\"\n"
                         "default = 2\n"
                         "[music]\nname = Fast one\nauthor = Somebody\ncomposer = Someone Else\nrate = 200\n"
                         "seconds = 75\nhardware = ym+ste\ndata = d.bin\n"
                         "[music]\nname = Caf\xe9\x1b[2J\nframes = 500\nrate = 100\nhardware = paula\n"
                         "[music]\nname = Endless\n");
    ASSERT_EQ(run("pack d.txt -o d.vexa").status, 0);
    run_result r = run("info --json d.vexa");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"file\":\"d.vexa\",\"disk\":\"Two \\\"tunes\\\"\",\"year\":null,\"ripper\":null,\"converter\":null,"
              "\"default_track\":2,\"tracks\":["
              "{\"track\":1,\"name\":\"Fast one\",\"author\":\"Somebody\",\"composer\":\"Someone Else\",\"rate\":200,"
              "\"hardware\":[\"ym\",\"ste\"],\"features\":null,\"length\":\"1:15\",\"length_ms\":75000,"
              "\"length_source\":\"tag\"},"
              "{\"track\":2,\"name\":\"Caf\xc3\xa9\\u001b[2J\",\"author\":\"Somebody\",\"composer\":\"Someone Else\","
              "\"rate\":100,\"hardware\":[\"paula\"],\"features\":null,\"length\":\"0:04\",\"length_ms\":4998,"
              "\"length_source\":\"tag\"},"
              "{\"track\":3,\"name\":\"Endless\",\"author\":\"Somebody\",\"composer\":\"Someone Else\",\"rate\":50,"
              "\"hardware\":[\"ym\"],\"features\":null,\"length\":\"3:00\",\"length_ms\":180000,"
              "\"length_source\":\"default\"}]}\n");
    r = run("info d.vexa");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char *line : {"  disk:       Two \"tunes\"\n", "  tracks:     3 (default 2)\n",
                             "  track 2:    Caf\xc3\xa9?[2J\n", "    hardware: YM-2149 + STE DMA sound\n",
                             "    rate:     200 Hz\n", "    length:   1:15 (tag)\n", "    length:   3:00 (default (not searched))\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// One line per file; the SNDH tags give the names, the rates, the year, the ripper and
// converter and (TIME) the lengths; without TIME the length is the default, and only --scan
// searches the song end: Lap_27 loops, Bla falls silent. SNDH music runs on an STE, which
// has the YM-2149 too.
TEST_F(VexaInfo, SndhFixtures)
{
    VX_NEED_FIXTURES();
    struct {
        const char *file;
        const char *json;
    } cases[] = {
        {"Lap_27.sndh",
         "\"disk\":\"Tune "
         "27\",\"year\":null,\"ripper\":\"Gunstick\",\"converter\":\"BDC\",\"default_track\":1,\"tracks\":[{\"track\":"
         "1,\"name\":\"Tune 27\","
         "\"author\":\"LAP\",\"composer\":\"LAP\",\"rate\":50,\"hardware\":[\"ym\",\"ste\"],\"features\":null,"
         "\"length\":\"3:00\",\"length_ms\":180000,\"length_source\":\"default\"}]}\n"},
        {"Bla.sndh",
         "\"disk\":\"Bla\",\"year\":null,\"ripper\":null,\"converter\":\"Grazey / "
         "PHF\",\"default_track\":1,\"tracks\":[{\"track\":1,\"name\":\"Bla\","
         "\"author\":\"505\",\"composer\":\"505\",\"rate\":50,\"hardware\":[\"ym\",\"ste\"],\"features\":null,"
         "\"length\":\"3:00\",\"length_ms\":180000,\"length_source\":\"default\"}]}\n"},
        {"Forever_Ardcore.sndh",
         "\"disk\":\"Forever 'Ardcore\",\"year\":\"2005\",\"ripper\":null,"
         "\"converter\":\"maxYMiser by Gareth Morris (c)2005\",\"default_track\":1,\"tracks\":[{\"track\":1,"
         "\"name\":\"Forever 'Ardcore\",\"author\":\"gwEm (Jeff Wayne remix)\",\"composer\":\"gwEm (Jeff Wayne "
         "remix)\","
         "\"rate\":70,\"hardware\":[\"ym\",\"ste\"],\"features\":null,\"length\":\"3:04\",\"length_ms\":184000,"
         "\"length_source\":\"tag\"}]}\n"},
    };
    for (const auto &c : cases) {
        std::string file = vx::fixture(c.file);
        run_result r = run("info --json " + vx::q(file));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"file\":\"" + file + "\"," + c.json) << c.file;
    }
    run_result r = run("info " + vx::q(vx::fixture("Forever_Ardcore.sndh")));
    EXPECT_NE(r.out.find("  year:       2005\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    length:   3:04 (tag)\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ripper:"), std::string::npos) << "'Not ripped' names no ripper\n" << r.out;
    r = run("info --scan " + vx::q(vx::fixture("Lap_27.sndh")) + " " + vx::q(vx::fixture("Bla.sndh")));
    EXPECT_NE(r.out.find("    length:   2:45 (loop found)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    length:   1:31 (silence)\n"), std::string::npos) << r.out;
}

// The feature letters of the FLAG tag, per subtune, and the year: shown when the file has
// them. Its code is a few RTS that its header's branches miss: the song-end search gives up
// on a replay that never returns, and the length is the default.
TEST_F(VexaInfo, SndhFeaturesAndYear)
{
    const char sndh[] = "\x60\x00\x00\x0a\x60\x00\x00\x08\x60\x00\x00\x06"
                        "SNDHTITLCrafted\0COMMSomeone\0YEAR1990\0FLAG~ya\0##02TC200\0HDNS\0\0"
                        "\x4e\x75\x4e\x75\x4e\x75\x4e\x75";
    spill(path("crafted.sndh"), std::string(sndh, sizeof sndh - 1));
    run_result r = run("info --json crafted.sndh");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string track = "\"name\":\"Crafted\",\"author\":\"Someone\",\"composer\":\"Someone\",\"rate\":200,"
                        "\"hardware\":[\"ym\"],\"features\":\"ya\",\"length\":\"3:00\",\"length_ms\":180000,"
                        "\"length_source\":\"default\"}";
    EXPECT_EQ(r.out, "{\"file\":\"crafted.sndh\",\"disk\":\"Crafted\",\"year\":\"1990\",\"ripper\":null,"
                     "\"converter\":null,\"default_track\":1,"
                     "\"tracks\":[{\"track\":1," +
                         track + ",{\"track\":2," + track + "]}\n");
    r = run("info crafted.sndh");
    EXPECT_NE(r.out.find("  year:       1990\n  tracks:     2 (default 1)\n"), std::string::npos) << r.out;
    // The letters spelled out, and the hardware they name: what the tune uses, not the STE.
    EXPECT_NE(r.out.find("    hardware: YM-2149\n    features: YM-2149, timer A\n"), std::string::npos) << r.out;
}

}   // namespace
