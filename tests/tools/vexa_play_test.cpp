// vexa play under SDL's "disk" audio driver, which writes what it would play to a file:
// the same samples as render, an end after the last track, keys in a terminal (which is
// put back as it was), and a clear failure without an audio device.
#include "vexa_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <cstring>

namespace {

using vx::q;
using vx::read_sound;
using vx::run_result;

constexpr int RATE = 44100;

class VexaPlay : public vx::VexaTest {
protected:
    // The disk driver writes 16-bit stereo frames, 1 ms for each device buffer.
    std::string disk_driver() const
    {
        return "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + q(path("played.raw")) + " SDL_DISKAUDIODELAY=1";
    }
    std::vector<int16_t> played() const
    {
        std::string raw = vx::slurp(path("played.raw"));
        std::vector<int16_t> s(raw.size() / 2);
        std::memcpy(s.data(), raw.data(), s.size() * 2);
        return s;
    }
};

// Played until Ctrl-C, the first seconds are those of render; the program then ends by
// the signal, as a shell expects of an interrupted program.
TEST_F(VexaPlay, SameSamplesAsRender)
{
    VX_NEED_FIXTURES();
    std::string lap = q(vx::fixture("Lap_27.sndh"));
    ASSERT_EQ(run("render " + lap + " --length 3 -o lap.wav").status, 0);
    pid_t pid = start("play " + lap, disk_driver());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(vx::wait_for([&] { return vx::slurp(path("played.raw")).size() >= 3 * RATE * 4; }));
    kill(pid, SIGINT);
    run_result r = finish(pid);
    EXPECT_EQ(r.signal, SIGINT) << r.status << " " << r.err;
    // SDL writes silence while the device is still paused, for as long as that takes.
    auto sound_start = [](const std::vector<int16_t> &s) {
        return std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; });
    };
    const std::vector<int16_t> p = played(), rendered = read_sound(path("lap.wav")).samples;
    auto from = sound_start(rendered);
    ASSERT_LT(from - rendered.begin(), RATE / 2) << "the tune starts at once";
    auto played_from = sound_start(p);
    ASSERT_GE(p.end() - played_from, rendered.end() - from);
    EXPECT_TRUE(std::equal(from, rendered.end(), played_from));
}

// From the chosen track to the end of the last, then a clean end; nothing on stderr.
TEST_F(VexaPlay, EndsAfterTheLastTrack)
{
    tone_container({1, 1, 1});
    run_result r = run("play tones.vexa --track 2 </dev/null", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<int16_t> p = played();
    ASSERT_GE(p.size(), size_t(2 * RATE * 2));
    auto loud = [&](size_t from, size_t to) {
        int m = 0;
        for (size_t i = from * 2; i < to * 2; ++i)
            m = std::max(m, std::abs(int(p[i])));
        return m > 1000;
    };
    EXPECT_TRUE(loud(0, RATE)) << "track 2";
    EXPECT_TRUE(loud(RATE + 1000, 2 * RATE)) << "track 3";
    EXPECT_FALSE(loud(2 * RATE + 1000, p.size() / 2)) << "nothing after the last track";
}

TEST_F(VexaPlay, NoAudioDevice)
{
    tone_container({1});
    run_result r = run("play tones.vexa", "SDL_AUDIODRIVER=none");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("vexa: tones.vexa: no audio device: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// In a terminal: keys without echo, a status line, space pauses, n goes to the next
// track; after Ctrl-C the terminal is as it was.
TEST_F(VexaPlay, KeysInATerminal)
{
    tone_container({30, 30});
    int master;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path("played.raw").c_str(), 1);
        setenv("VEXA_HOME", dir.c_str(), 1);
        execl(VEXA_PATH, "vexa", "play", path("tones.vexa").c_str(), nullptr);
        _exit(127);
    }
    std::string screen;
    auto read_until = [&](const std::string &text) {
        return vx::wait_for([&] {
            char buf[4096];
            pollfd pfd = {master, POLLIN, 0};
            while (poll(&pfd, 1, 0) > 0) {
                ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0)
                    break;
                screen.append(buf, size_t(n));
            }
            return screen.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(read_until("track 1/2  Tone 1  0:0")) << screen;
    termios t;
    ASSERT_EQ(tcgetattr(master, &t), 0);
    EXPECT_FALSE(t.c_lflag & ECHO) << "keys are not echoed";
    EXPECT_FALSE(t.c_lflag & ICANON) << "keys come one at a time";
    ASSERT_EQ(write(master, " ", 1), 1);
    EXPECT_TRUE(read_until("[paused]")) << screen;
    ASSERT_EQ(write(master, " n", 2), 2);
    EXPECT_TRUE(read_until("track 2/2  Tone 2")) << screen;
    kill(pid, SIGINT);
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    ASSERT_EQ(tcgetattr(master, &t), 0);
    EXPECT_TRUE(t.c_lflag & ECHO) << "the terminal is put back";
    EXPECT_TRUE(t.c_lflag & ICANON);
    close(master);
}

}   // namespace
