// vexa play under SDL's "disk" audio driver, which writes what it would play to a file:
// the same samples as render, an end after the last track, keys in a terminal (which is
// put back as it was), and a clear failure without an audio device.
#include "vexa_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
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

// Zero crossings of the left channel per second in frames [from, to) of interleaved stereo.
double pitch(const std::vector<int16_t> &s, size_t from, size_t to)
{
    size_t n = 0;
    for (size_t i = from + 1; i < to; ++i)
        n += (s[2 * i - 2] < 0) != (s[2 * i] < 0);
    return double(n) * RATE / double(to - from);
}

// Several files: one after the other to the end of the last; n goes on into the next file.
TEST_F(VexaPlay, Playlist)
{
    tone_container({1});
    vx::spill(path("high.txt"),
              "name = High\n[music]\nname = High\nd0 = 3\nhardware = ym\ndata = tone.bin\nseconds = 1\n");
    ASSERT_EQ(run("pack high.txt -o high.vexa").status, 0);
    run_result r = run("play tones.vexa high.vexa </dev/null", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<int16_t> p = played();
    ASSERT_GE(p.size() / 2, size_t(2 * RATE));
    // The first frame from `from` on with sound.
    auto sound_from = [&](size_t from) {
        return size_t(std::find_if(p.begin() + long(2 * from), p.end(), [](int16_t v) { return v != 0; }) - p.begin()) /
               2;
    };
    // The first frame from `from` on that starts 200 frames of silence (between the files).
    auto silence_from = [&](size_t from) {
        size_t run = 0, i = from;
        for (; i < p.size() / 2 && run < 200; ++i)
            run = p[2 * i] == 0 && p[2 * i + 1] == 0 ? run + 1 : 0;
        return i - run;
    };
    size_t f = sound_from(0), e = silence_from(f), g = sound_from(e);
    EXPECT_NEAR(double(e - f), RATE, RATE / 100) << "the first file's second";
    ASSERT_LT(g + RATE, p.size() / 2) << "a second second of sound";
    double first = pitch(p, f + 1000, e - 1000), second = pitch(p, g + 1000, g + RATE - 1000);
    EXPECT_NEAR(second, first / 3, first / 30) << "the second file's tone follows the first's";
    EXPECT_EQ(sound_from(silence_from(g)), p.size() / 2) << "then the end";

    // n at the first file's last track goes on with the next file; then its end ends all.
    vx::spill(path("keys.txt"), "n");
    r = run("play tones.vexa high.vexa <keys.txt", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    p = played();
    // The files may follow each other without a gap: told apart by their pitch.
    size_t start = sound_from(0), end = p.size() / 2;
    while (end > start && p[2 * end - 2] == 0 && p[2 * end - 1] == 0)
        --end;
    ASSERT_GT(end, start + RATE - RATE / 100);   // 50 passes of the PAL frame: 0.999 s
    EXPECT_LT(double(end - start), 2.0 * RATE - RATE / 20) << "the first file was cut short";
    EXPECT_NEAR(pitch(p, end - RATE + 1000, end - 1000), first / 3, first / 30) << "the second file, whole";
}

// The arrow keys seek by 5 s, exactly: what plays is the rendered sound up to the key, then
// from 5 s further on, and after the left arrow from where the first seek started.
TEST_F(VexaPlay, SeekWithArrowKeys)
{
    VX_NEED_FIXTURES();
    std::string lap = q(vx::fixture("Lap_27.sndh"));
    ASSERT_EQ(run("render " + lap + " --length 60 -o lap.wav").status, 0);
    const std::vector<int16_t> rendered = read_sound(path("lap.wav")).samples;
    ASSERT_EQ(mkfifo(path("keys").c_str(), 0600), 0);
    pid_t pid = start("play " + lap + " <keys",
                      "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + q(path("played.raw")) + " SDL_DISKAUDIODELAY=5");
    ASSERT_GT(pid, 0);
    int keys = open(path("keys").c_str(), O_WRONLY);
    ASSERT_GE(keys, 0);
    auto played_frames = [&] { return vx::slurp(path("played.raw")).size() / 4; };
    auto after = [&](size_t frames) {
        size_t at = played_frames();
        return vx::wait_for([&] { return played_frames() >= at + frames; });
    };
    ASSERT_TRUE(after(RATE));
    ASSERT_EQ(write(keys, "\033[C", 3), 3);
    ASSERT_TRUE(after(RATE));
    ASSERT_EQ(write(keys, "\033[D", 3), 3);
    ASSERT_TRUE(after(RATE));
    ASSERT_EQ(write(keys, "q", 1), 1);
    close(keys);
    EXPECT_EQ(finish(pid).status, 0);

    std::vector<int16_t> p = played();
    auto start_of = [](const std::vector<int16_t> &s) {
        return size_t(std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }) - s.begin());
    };
    const size_t pf = start_of(p), rf = start_of(rendered), jump = 5 * RATE * 2;
    // The first frame (from `from` on, in samples) where played[i] != rendered[i + shift].
    auto split = [&](size_t from, long shift) {
        size_t i = from;
        while (pf + i < p.size() && rf + i + size_t(shift) < rendered.size() &&
               p[pf + i] == rendered[rf + i + size_t(shift)])
            ++i;
        return i;
    };
    size_t x = split(0, 0);
    ASSERT_LT(pf + x + RATE, p.size()) << "the sound changed at the first key";
    size_t k = split(x, long(jump));
    EXPECT_GT(k, x + RATE / 2) << "after the first key: 5 s further on";
    ASSERT_LT(pf + k + RATE, p.size()) << "and it changed at the second key";
    // Back 5 s from k + 5 s: the track is at k again.
    EXPECT_GT(split(k, 0), k + RATE / 2) << "after the second key: back 5 s";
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
