// YM files in the tool: their fields in `info`, a found loop played N times, and YM6 dumps
// written by `render -o NAME.ym`: read back frame for frame, warned about when the tune's
// writes do not fit, and sounding as the tune they came from.
#include "vexa_run.h"

#include "files/vexafile.h"
#include "files/ym.h"
#include "tests/support/files.h"
#include "tests/support/ym_data.h"

#include "files/vexa_msg.h"

#include <cmath>
#include <cstring>

namespace {

using vx::q;
using vx::read_sound;
using vx::run_result;
using vx::sound_t;

constexpr int RATE = 44100;

std::string ym_fixture(const char *name) { return support_fixture(std::string("ym/") + name); }

#define YM_NEED_FIXTURES()                                                                                             \
    do {                                                                                                               \
        if (!support_file_exists(ym_fixture("ym5-Vixen_2.ym")))                                                        \
            GTEST_SKIP() << "no YM fixtures";                                                                          \
    } while (0)

class VexaYm : public vx::VexaTest {
protected:
    void SetUp() override
    {
        vx::VexaTest::SetUp();
        VEXAset_alloc(support_alloc);
        VEXAset_free(support_free);
    }
    // The replay's frames of a file as the library loads it; empty when it does not load.
    std::vector<uint8_t> frames_of(const std::string &file)
    {
        const std::vector<uint8_t> b = support_read_file(file);
        disk_t *d = b.empty() ? nullptr : VEXAfile_load_memory(b.data(), int32_t(b.size()));
        if (!d)
            return {};
        const music_t &m = d->musics[0];
        const uint32_t at = uint32_t(m.data[8]) << 24 | m.data[9] << 16 | m.data[10] << 8 | m.data[11];
        std::vector<uint8_t> out(m.data + at, m.data + at + size_t(m.frames) * vexa::YM_FRAME_BYTES);
        VEXAfree(d);
        return out;
    }
};

TEST_F(VexaYm, InfoShowsTheFields)
{
    YM_NEED_FIXTURES();
    run_result r = run("info " + q(ym_fixture("ym6-buzzer-ND-Loader.ym")));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *line :
         {"    ym:       YM6! (LHA archive), 515 frames at 50 Hz, clock 2000000 Hz, loop at frame 3\n",
          "    comment:  Converted by ", "    effects:  SID voice, Sync Buzzer\n", "    drums:    none\n",
          "    length:   0:10 (loop found)\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    r = run("info --json " + q(ym_fixture("ym6-drum8-Turrican_2_W3_2.ym")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"ym\":{\"version\":\"YM6!\",\"packed\":true,\"frames\":5568,\"rate\":50,\"clock\":2000000,"
                         "\"loop_frame\":0,\"comment\":\"Converted by Oedipus\",\"effects\":[\"digidrum\"],\"drums\":3,"
                         "\"drums_8bit\":true,\"drums_missing\":false}"),
              std::string::npos)
        << r.out;
    r = run("info " + q(ym_fixture("mix1-Tcb2.ym")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("MIX1 is a sample remix, not a YM-2149 register dump: not supported"), std::string::npos)
        << r.err;
    // YM2 digidrums come from a bank the file does not carry: said so.
    std::vector<ym_regs_t> frames(3, ym_regs_t{});
    frames[1][10] = 0x81;
    vx::spill(path("madmax.ym"), [&] {
        const std::vector<uint8_t> b = support_ym3_bytes(frames, "YM2!");
        return std::string(b.begin(), b.end());
    }());
    r = run("info madmax.ym");
    EXPECT_NE(r.out.find("    drums:    left out: YM2 digidrums come from a fixed bank the file does not carry\n"),
              std::string::npos)
        << r.out;
}

// One play is the loop's start and its period: --loops 2 plays the period twice.
TEST_F(VexaYm, LoopsOfTheFileLoop)
{
    YM_NEED_FIXTURES();
    run_result r = run("render " + q(ym_fixture("ym6-buzzer-ND-Loader.ym")) + " --loops 2 -o nd.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_sound(path("nd.wav")).frames(), size_t((3 + 2 * 512) * RATE / 50));
}

// A dump of a YM file reads back as the same frames; effects and DMA sound it cannot hold are
// counted.
TEST_F(VexaYm, DumpReadsBackAsTheSameFrames)
{
    YM_NEED_FIXTURES();
    run_result r = run("render " + q(ym_fixture("ym5-Vixen_2.ym")) + " -o vixen.ym");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "vixen.ym: 0:40.9, YM6 register dump, 2048 frames at 50 Hz\n") << "its line, as for a sound file";
    const std::vector<uint8_t> a = frames_of(ym_fixture("ym5-Vixen_2.ym")), b = frames_of(path("vixen.ym"));
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the same registers, R13 written in the same frames";
    r = run("info vixen.ym");
    EXPECT_NE(r.out.find("YM6!, 2048 frames at 50 Hz, clock 2000000 Hz"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("comment:  dumped from ym5-Vixen_2.ym by vexa"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Vixen"), std::string::npos);
    // Read from standard input, the source is named for people.
    ASSERT_EQ(run("render - --length 0:01 -o piped.ym < " + q(ym_fixture("ym5-Vixen_2.ym"))).status, 0);
    r = run("info piped.ym");
    EXPECT_NE(r.out.find("comment:  dumped from standard input by vexa"), std::string::npos) << r.out;

    r = run("render " + q(ym_fixture("ym6-sid-Androids.ym")) + " --length 0:10 -o sid.ym");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(" of 500 passes write a register more than once (timer effects or samples)"),
              std::string::npos)
        << r.err;
    const std::string dma = support_fixture("sndh-archive/Marcer__DMA__2149_Final.sndh");
    if (!support_file_exists(dma))
        return;
    r = run("render " + q(dma) + " --length 0:10 -o dma.ym");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(" of 500 passes play the STE's DMA sound, which a YM dump cannot hold"), std::string::npos)
        << r.err;
}

// The level of each 20 ms (one pass) of the left channel.
std::vector<double> envelope(const sound_t &s)
{
    constexpr size_t BLOCK = RATE / 50;
    std::vector<double> out;
    for (size_t at = 0; at + BLOCK <= s.frames(); at += BLOCK) {
        double sum = 0;
        for (size_t i = at; i < at + BLOCK; ++i)
            sum += double(s.samples[2 * i]) * s.samples[2 * i];
        out.push_back(std::sqrt(sum / BLOCK));
    }
    return out;
}

double correlation(const std::vector<double> &a, const std::vector<double> &b)
{
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i)
        ma += a[i] / double(n), mb += b[i] / double(n);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// A plain 50 Hz tune of the YM-2149 alone, dumped and played back, sounds as it did.
TEST_F(VexaYm, DumpOfAnSndhSoundsAsTheTune)
{
    const std::string tune =
        support_fixture("sndh-archive/Mad_Max__Demos__Best_In_Galaxy__Harvey_Smiths_Show_Jumping.sndh");
    if (!support_file_exists(tune))
        GTEST_SKIP() << "no SNDH archive fixtures";
    run_result r = run("render " + q(tune) + " --length 1:00 -o dump.ym");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "every pass fits a dump";
    ASSERT_EQ(run("render " + q(tune) + " --length 1:00 -o tune.wav").status, 0);
    ASSERT_EQ(run("render dump.ym --length 1:00 -o dump.wav").status, 0);
    const double c = correlation(envelope(read_sound(path("tune.wav"))), envelope(read_sound(path("dump.wav"))));
    EXPECT_GE(c, 0.95);
}

}   // namespace
