// vexa render --stems: the mix and one mono file per voice the track sounds, named after the
// mix, in its format and with its length; the voices a track does not sound get no file.
#include "vexa_run.h"

#include <algorithm>

namespace {

using vx::q;
using vx::read_sound;
using vx::run_result;
using vx::sound_t;

constexpr int RATE = 44100;

class VexaStems : public vx::VexaTest {};

struct stems_case_t {
    const char *fixture;   // relative to the fixtures' folder
    const char *name;      // the mix's name (the input's)
    const char *format;
    std::vector<std::string> files;   // the names written, in order
};

TEST_F(VexaStems, WritesTheMixAndEachVoiceSounded)
{
    const stems_case_t cases[] = {
        {"sndh/Lap_27.sndh", "Lap_27", "wav", {"Lap_27.wav", "Lap_27.ym-a.wav", "Lap_27.ym-b.wav"}},
        {"sndh-archive/505__DMA__Saboteaser.sndh",
         "505__DMA__Saboteaser",
         "flac",
         {"505__DMA__Saboteaser.dma-left.flac", "505__DMA__Saboteaser.dma-right.flac", "505__DMA__Saboteaser.flac"}},
    };
    for (const stems_case_t &c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string input = vx::fixture("") + "../" + c.fixture;
        if (!vx::exists(input))
            GTEST_SKIP() << "no fixture " << c.fixture;
        const std::string out = path(c.format);
        run_result r =
            run("render " + q(input) + " --stems --length 4 --fade 1 --format " + c.format + " -o " + q(out + "/"));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> names = vx::names_in(out, [](const std::string &n) { return n[0] != '.'; });
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.files);
        const sound_t mix = read_sound(out + "/" + c.name + "." + c.format);
        ASSERT_EQ(mix.frames(), size_t(4 * RATE));
        for (const std::string &n : c.files) {
            const sound_t s = read_sound(out + "/" + n);
            EXPECT_EQ(s.format, mix.format) << n;
            EXPECT_EQ(s.frames(), mix.frames()) << n;
            if (n.find(".ym-") == std::string::npos && n.find(".dma-") == std::string::npos)
                continue;
            EXPECT_EQ(s.channels, 1) << n;
            EXPECT_FALSE(vx::silent(s.samples)) << n;
            EXPECT_EQ(s.samples.back(), 0) << n << ": faded out as the mix";
        }
    }
}

TEST_F(VexaStems, RefusesStandardOutput)
{
    VX_NEED_FIXTURES();
    run_result r = run("render " + q(vx::fixture("Lap_27.sndh")) + " --stems -o -");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--stems writes files"), std::string::npos) << r.err;
}

}   // namespace
