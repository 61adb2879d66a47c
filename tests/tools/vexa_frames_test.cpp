// One length everywhere: a tagged and a found track give the tool's output and the C
// interface the same number of frames, to the frame (the Python module's tests check the same
// count through the module). Lengths counted in replay passes (an SNDH frame tag, a YM file's
// frames) end with the last pass on the machine's clock, a little before their nominal time.
#include "vexa_run.h"

#include "vexa/vexa.h"

namespace {

using vx::q;

struct length_case_t {
    const char *file;   // under the fixtures' folder
    int source;         // VEXA_LENGTH_ the C interface reports
};

const length_case_t length_cases[] = {
    {"sndh/Forever_Ardcore.sndh", VEXA_LENGTH_TAGGED},
    {"sndh/Lap_27.sndh", VEXA_LENGTH_FOUND},
    {"sndh-archive/607__A_Plain_New_Day.sndh", VEXA_LENGTH_TAGGED},   // a frame tag
    {"ym/ym3b-Jim_Power_3.ym", VEXA_LENGTH_TAGGED},                   // frames and a loop frame
};

class VexaFrames : public vx::VexaTest {};

TEST_F(VexaFrames, TheToolAndTheCInterfaceGiveOneFrameCount)
{
    VX_NEED_FIXTURES();
    setenv("VEXA_HOME", dir.c_str(), 1);
    for (const length_case_t &c : length_cases) {
        SCOPED_TRACE(c.file);
        const std::string file = support_fixture(c.file);
        if (!vx::exists(file))
            continue;
        ASSERT_EQ(run("render " + q(file) + " -o out.wav").status, 0);
        const size_t tool = vx::read_sound(path("out.wav")).frames();

        vexa_player *p = vexa_open_file(file.c_str(), 44100);
        ASSERT_NE(p, nullptr) << vexa_last_error(nullptr);
        vexa_track_info t;
        ASSERT_EQ(vexa_find_length(p, 1, &t), 0) << vexa_last_error(p);
        EXPECT_EQ(t.length_source, c.source);
        EXPECT_EQ(uint64_t(vexa_frames_left(p)), tool);
        EXPECT_EQ(t.length_ms, tool * 1000 / 44100);
        // The last second through vexa_render ends at the same frame.
        ASSERT_EQ(vexa_seek(p, t.length_ms - 1000), 0) << vexa_last_error(p);
        std::vector<int16_t> buf(2 * 2 * 44100);
        while (vexa_render(p, buf.data(), 2 * 44100) > 0) {}
        EXPECT_EQ(vexa_position(p), tool);
        EXPECT_EQ(vexa_position_ms(p), t.length_ms);
        vexa_close(p);
    }
    unsetenv("VEXA_HOME");
}

}   // namespace
