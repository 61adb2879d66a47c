// vexa scope: a video with one H.264 and one AAC stream of the asked size and length, whose
// frames show a trace in each voice's panel (flat for a voice that is quiet then); the
// picture of --at is that frame of the video; no ffmpeg, a clear message.
#include "vexa_run.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

using vx::q;
using vx::run_result;

constexpr int W = 640, H = 360;

// What a program prints on its standard output.
std::string output_of(const std::string &command)
{
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    pclose(p);
    return out;
}

bool have_ffmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1 && ffprobe -version >/dev/null 2>&1") == 0; }

// An image (a PNG, or the frame of a video at `at` seconds) as W x H RGB bytes.
std::string rgb_of(const std::string &file, const char *at = nullptr)
{
    std::string seek = at ? std::string(" -ss ") + at : "";
    return output_of("ffmpeg -v error" + seek + " -i " + q(file) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
}

// Amber ink of the YM-2149's traces: red well above blue.
bool amber(const std::string &rgb, int x, int y)
{
    const size_t i = 3 * (size_t(y) * W + size_t(x));
    const int r = uint8_t(rgb[i]), b = uint8_t(rgb[i + 2]);
    return r > 90 && r - b > 40;
}

struct ink_t {
    int pixels = 0;
    int top = H, bottom = -1;   // the rows with ink
};

// The ink in a band of rows, leaving out the labels in its top left corner.
ink_t ink_in(const std::string &rgb, int y0, int y1)
{
    ink_t ink;
    for (int y = y0; y < y1; ++y)
        for (int x = W / 4; x < W - 8; ++x)
            if (amber(rgb, x, y)) {
                ++ink.pixels;
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

double mean_difference(const std::string &a, const std::string &b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    uint64_t sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += uint64_t(std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
    return double(sum) / double(a.size());
}

class VexaScope : public vx::VexaTest {};

// Lap_27 uses the YM-2149's three channels; the third is quiet in its first seconds, the
// other two loud at 1 s. The panels stand in one column below the header (13 % of the height).
TEST_F(VexaScope, VideoAndPicture)
{
    VX_NEED_FIXTURES();
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const std::string tune = q(vx::fixture("Lap_27.sndh"));
    run_result r = run("scope " + tune + " --length 3 --size 640x360 --fps 30 -o v.mp4");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(vx::names_in(dir, [](const std::string &n) { return n.find("v.mp4") != std::string::npos; }),
              std::vector<std::string>{"v.mp4"})
        << "no temporary file left";

    const std::string streams = output_of("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height "
                                          "-show_entries format=duration -of compact " +
                                          q(path("v.mp4")));
    EXPECT_NE(streams.find("stream|codec_name=h264|codec_type=video|width=640|height=360"), std::string::npos)
        << streams;
    EXPECT_NE(streams.find("stream|codec_name=aac|codec_type=audio"), std::string::npos) << streams;
    EXPECT_EQ(std::count(streams.begin(), streams.end(), '\n'), 3) << "two streams and the format: " << streams;
    const size_t d = streams.find("duration=");
    ASSERT_NE(d, std::string::npos);
    EXPECT_NEAR(std::stod(streams.substr(d + 9)), 3.0, 0.05) << streams;

    const std::string frame = rgb_of(path("v.mp4"), "1");
    ASSERT_EQ(frame.size(), size_t(3 * W * H));
    const int top = H * 13 / 100, band = (H - top) / 3;
    for (int panel = 0; panel < 3; ++panel) {
        SCOPED_TRACE(panel);
        const ink_t ink = ink_in(frame, top + panel * band + 4, top + (panel + 1) * band - 4);
        EXPECT_GT(ink.pixels, 200) << "a trace across the panel";
        if (panel == 2)
            EXPECT_LE(ink.bottom - ink.top, 4) << "a quiet voice is a flat line";
        else
            EXPECT_GT(ink.bottom - ink.top, 10) << "a sounding voice's trace moves";
    }

    r = run("scope " + tune + " --length 3 --size 640x360 --fps 30 --at 0:01 -o f.png");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string still = rgb_of(path("f.png"));
    const double same = mean_difference(still, frame);
    // Its neighbours differ more (the video's compression leaves some difference to any).
    for (const char *near : {"0.966667", "1.033333"}) {
        const double other = mean_difference(still, rgb_of(path("v.mp4"), near));
        EXPECT_GT(other, 1.5 * same) << "the frame at " << near << " s matches better";
    }
}

// A video of a whole track lasts as its render does: a YM file's frames are passes of the
// machine's clock, a little shorter than frames / rate.
TEST_F(VexaScope, VideoLastsAsTheRender)
{
    const std::string tune = support_fixture("ym/ym5-Vixen_2.ym");
    if (!vx::exists(tune) || !have_ffmpeg())
        GTEST_SKIP() << "no YM fixtures or no ffmpeg";
    ASSERT_EQ(run("render " + q(tune) + " -o v.wav").status, 0);
    const uint64_t frames = vx::read_sound(path("v.wav")).frames();
    run_result r = run("scope " + q(tune) + " --size 160x120 --fps 60 -o v.mp4");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string count = output_of("ffprobe -v error -count_frames -select_streams v -show_entries "
                                        "stream=nb_read_frames -of csv=p=0 " +
                                        q(path("v.mp4")));
    // To the millisecond the length is counted in: within a video frame.
    EXPECT_NEAR(double(std::stoull(count)), double(frames) * 60 / 44100, 1.0) << count;
    // A picture past that end is refused in words that tell the two times apart.
    r = run("scope " + q(tune) + " --at 0:40.95 -o late.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--at 0:40.950 is past the end (0:40.916)"), std::string::npos) << r.err;
}

// Stopped while ffmpeg writes, the video is neither there nor under its temporary name, and
// ffmpeg does not make it again after.
TEST_F(VexaScope, InterruptedVideoLeavesNoFile)
{
    VX_NEED_FIXTURES();
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg";
    auto files = [&] {
        return vx::names_in(dir, [](const std::string &n) { return n.find("v.mp4") != std::string::npos; });
    };
    pid_t pid = start("scope " + q(vx::fixture("Lap_27.sndh")) + " --size 320x180 -o v.mp4");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(vx::wait_for([&] { return !files().empty(); })) << "ffmpeg has begun";
    usleep(200000);
    kill(pid, SIGINT);
    EXPECT_EQ(finish(pid).signal, SIGINT);
    usleep(200000);
    EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(VexaScope, SaysWhenFfmpegIsMissing)
{
    VX_NEED_FIXTURES();
    run_result r = run("scope " + q(vx::fixture("Lap_27.sndh")) + " -o v.mp4", "PATH=/nonexistent");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the ffmpeg program is not installed"), std::string::npos) << r.err;
    EXPECT_FALSE(vx::exists(path("v.mp4")));
}

}   // namespace
