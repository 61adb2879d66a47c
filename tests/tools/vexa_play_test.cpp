// vexa play under SDL's "disk" audio driver, which writes what it would play to a file:
// the same samples as render, an end after the last track, files one after the other
// without a gap, bad files skipped, folders and standard input, the screen in a terminal
// (which fits and is put back as it was), and a clear failure without an audio device.
#include "vexa_run.h"
#include "vt_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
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
    // A folder of three containers of 30 s tones, with titles and composers to search.
    void tone_collection()
    {
        tone_container({30});
        struct tune_t {
            const char *file, *title, *composer, *music;
        };
        const tune_t tunes[] = {
            {"Zebra/wings.vexa", "Wings of Death",
             "J\xC3\xB6"
             "chen Hippel",
             "Wings tune"},
            {"Apple/lethal.vexa", "Lethal Xcess", "Mad Max", "Lethal tune"},
            {"Apple/body.vexa", "Body Language", "Tao", "Body tune"},
        };
        ASSERT_EQ(std::system(("mkdir -p " + q(dir + "/music/Zebra") + " " + q(dir + "/music/Apple")).c_str()), 0);
        for (const tune_t &u : tunes) {
            vx::spill(dir + "/t.txt", std::string("name = ") + u.title + "\n[music]\nname = " + u.music +
                                          "\nauthor = " + u.composer +
                                          "\nd0 = 1\nhardware = ym\ndata = tone.bin\nseconds = 30\n");
            ASSERT_EQ(std::system(("cd " + q(dir) + " && env VEXA_HOME=" + q(dir) + " " + q(VEXA_PATH) +
                                   " pack t.txt -o " + q("music/" + std::string(u.file)) + " >/dev/null 2>&1")
                                      .c_str()),
                      0);
        }
    }
    // The longest run of silent frames of interleaved stereo `p` in frames [from, to).
    static size_t longest_silence(const std::vector<int16_t> &p, size_t from, size_t to)
    {
        size_t run = 0, longest = 0;
        for (size_t i = from; i < to && 2 * i + 1 < p.size(); ++i) {
            run = p[2 * i] == 0 && p[2 * i + 1] == 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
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

// From the chosen track to the end of the last, the tracks without a gap, then a clean
// end; nothing on stderr.
TEST_F(VexaPlay, EndsAfterTheLastTrack)
{
    tone_container({1, 1, 1});
    run_result r = run("play tones.vexa --track 2 </dev/null", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<int16_t> p = played();
    ASSERT_GE(p.size(), size_t(2 * RATE * 2));
    // Counted from the first sound: a device may write silence before it is started.
    const size_t s = size_t(std::find_if(p.begin(), p.end(), [](int16_t v) { return v != 0; }) - p.begin()) / 2;
    auto loud = [&](size_t from, size_t to) {
        int m = 0;
        for (size_t i = (s + from) * 2; i < (s + to) * 2 && i < p.size(); ++i)
            m = std::max(m, std::abs(int(p[i])));
        return m > 1000;
    };
    EXPECT_TRUE(loud(0, RATE)) << "track 2";
    EXPECT_TRUE(loud(RATE + 1000, 2 * RATE)) << "track 3";
    EXPECT_FALSE(loud(2 * RATE + 1000, p.size() / 2)) << "nothing after the last track";
    const size_t start = size_t(std::find_if(p.begin(), p.end(), [](int16_t v) { return v != 0; }) - p.begin()) / 2;
    EXPECT_LT(longest_silence(p, start, start + 2 * RATE - 500), 64u) << "no gap between the tracks";
}

// Zero crossings of the left channel per second in frames [from, to) of interleaved stereo.
double pitch(const std::vector<int16_t> &s, size_t from, size_t to)
{
    size_t n = 0;
    for (size_t i = from + 1; i < to; ++i)
        n += (s[2 * i - 2] < 0) != (s[2 * i] < 0);
    return double(n) * RATE / double(to - from);
}

// Several files: one after the other to the end of the last, without a gap at the join (the
// next file is ready before the first ends); n goes on into the next file at once.
TEST_F(VexaPlay, GaplessPlaylist)
{
    tone_container({1});
    vx::spill(path("high.txt"),
              "name = High\n[music]\nname = High\nd0 = 3\nhardware = ym\ndata = tone.bin\nseconds = 1\n");
    ASSERT_EQ(run("pack high.txt -o high.vexa").status, 0);
    run_result r = run("play tones.vexa high.vexa </dev/null", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<int16_t> p = played();
    // The sound from its first frame to its last.
    auto sound = [&](size_t &start, size_t &end) {
        start = size_t(std::find_if(p.begin(), p.end(), [](int16_t v) { return v != 0; }) - p.begin()) / 2;
        end = p.size() / 2;
        while (end > start && p[2 * end - 2] == 0 && p[2 * end - 1] == 0)
            --end;
    };
    size_t start, end;
    sound(start, end);
    ASSERT_GT(end, start + RATE);
    EXPECT_NEAR(double(end - start), 2.0 * RATE, RATE / 100) << "two seconds back to back";
    EXPECT_LT(longest_silence(p, start, end), 64u) << "no silence at the join";
    const double first = pitch(p, start + 1000, start + RATE - 1000);
    EXPECT_NEAR(pitch(p, start + RATE + 1000, end - 1000), first / 3, first / 30) << "the second file follows";

    // n at the first file's last track goes on with the next file; then its end ends all.
    vx::spill(path("keys.txt"), "n");
    r = run("play tones.vexa high.vexa <keys.txt", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    p = played();
    sound(start, end);
    ASSERT_GT(end, start + RATE - RATE / 100);
    EXPECT_LT(double(end - start), 2.0 * RATE - RATE / 20) << "the first file was cut short";
    EXPECT_NEAR(pitch(p, end - RATE + 1000, end - 1000), first / 3, first / 30) << "the second file, whole";
}

// A file that cannot load is skipped with one line, wherever it stands and however it is
// reached (by the end of a track, n or p); the rest plays, and the exit status says 1.
TEST_F(VexaPlay, BadFileSkipped)
{
    tone_container({1});
    const char noise[] = "\x13\x37 no music here, only noise \xff\xfe";
    vx::spill(path("random.bin"), std::string(noise, sizeof noise - 1));
    struct case_t {
        const char *files, *keys;
        size_t seconds;   // of sound played, about
    };
    const case_t cases[] = {
        {"random.bin tones.vexa tones.vexa", "", 2},
        {"tones.vexa random.bin tones.vexa", "", 2},
        {"tones.vexa tones.vexa random.bin", "", 2},
        {"tones.vexa random.bin tones.vexa", "n", 1},    // n over the bad file
        {"tones.vexa random.bin tones.vexa", "np", 2},   // and p back over it: no second line
    };
    for (const case_t &c : cases) {
        vx::spill(path("keys.txt"), c.keys);
        std::remove(path("played.raw").c_str());
        run_result r = run(std::string("play ") + c.files + " <keys.txt", disk_driver());
        EXPECT_EQ(r.status, 1) << c.files << " " << c.keys << ": " << r.err;
        EXPECT_EQ(r.err.rfind("vexa: random.bin: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        std::vector<int16_t> p = played();
        size_t loud = 0;
        for (size_t i = 0; i + 1 < p.size(); i += 2)
            loud += p[i] != 0 || p[i + 1] != 0;
        EXPECT_GT(loud, (c.seconds - 1) * RATE + RATE / 2) << c.files << " " << c.keys;
        EXPECT_LT(loud, (c.seconds + 1) * RATE) << c.files << " " << c.keys;
    }
    // Every file bad: exit 1 at once, without opening the device.
    std::remove(path("played.raw").c_str());
    run_result r = run("play random.bin random.bin </dev/null", disk_driver());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_FALSE(vx::exists(path("played.raw")));
}

// Folders are walked (a folder without music says so) and standard input gives a list of
// names or a music file; without a terminal on stdout, a line per track and no cursor codes.
TEST_F(VexaPlay, FoldersAndStandardInput)
{
    tone_container({1});
    ASSERT_EQ(std::system(("mkdir -p " + q(path("c/b")) + " " + q(path("c/a")) + " " + q(path("empty")) + " && cp " +
                           q(path("tones.vexa")) + " " + q(path("c/b/t.vexa")) + " && cp " + q(path("tones.vexa")) +
                           " " + q(path("c/a/t.vexa")))
                              .c_str()),
              0);
    run_result r = run("play c empty </dev/null", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "c/a/t.vexa: track 1/1  Tone 1  (0:01)\nc/b/t.vexa: track 1/1  Tone 1  (0:01)\n");
    EXPECT_EQ(r.err, "vexa: empty: no music files in this folder (.sndh, .snd, .vexa, .ym)\n");
    EXPECT_EQ(r.out.find('\033'), std::string::npos);

    vx::spill(path("list.txt"), "c/b/t.vexa\n\ntones.vexa\r\n");
    r = run("play -@ <list.txt", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "c/b/t.vexa: track 1/1  Tone 1  (0:01)\ntones.vexa: track 1/1  Tone 1  (0:01)\n");
    r = run("play - <tones.vexa", disk_driver());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "standard input: track 1/1  Tone 1  (0:01)\n");
    r = run("play - -@ <tones.vexa", disk_driver());
    EXPECT_EQ(r.status, 2) << "standard input once";
    r = run("play empty </dev/null", disk_driver());
    EXPECT_EQ(r.status, 1);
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

// The keys in `play --help` are those the README lists, word for word.
TEST_F(VexaPlay, KeysInHelpAndReadme)
{
    run_result r = run("play --help");
    ASSERT_EQ(r.status, 0);
    const std::string readme = vx::slurp(std::string(TALVIK_SOURCE_DIR) + "/README.md");
    const size_t from = r.out.find("Keys:\n");
    ASSERT_NE(from, std::string::npos) << r.out;
    std::istringstream keys(r.out.substr(from + 6));
    size_t lines = 0;
    for (std::string line; std::getline(keys, line) && line.rfind("  ", 0) == 0; ++lines)
        EXPECT_NE(readme.find("\n  " + line + "\n"), std::string::npos) << "not in the README: " << line;
    EXPECT_GE(lines, 15u);
}

// Without a sound device, the message says so, blames no file and tells the ways out.
TEST_F(VexaPlay, NoAudioDevice)
{
    tone_container({1});
    run_result r = run("play tones.vexa", "SDL_AUDIODRIVER=none");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("vexa: no sound device: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("tones.vexa"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("vexa render FILE -o - | aplay"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("SDL_AUDIODRIVER"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// `vexa play` on a pseudo-terminal of a given size, its output fed to a model of the screen.
class PlayTerminal {
public:
    vx::vt_screen vt;
    int master = -1;
    pid_t pid = -1;

    PlayTerminal(int columns, int rows) : vt(columns, rows) {}
    ~PlayTerminal()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }

    bool start(const std::string &dir, const std::vector<std::string> &args)
    {
        winsize ws = {};
        ws.ws_col = uint16_t(vt.columns), ws.ws_row = uint16_t(vt.rows);
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid == 0) {
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", (dir + "/played.raw").c_str(), 1);
            setenv("VEXA_HOME", dir.c_str(), 1);
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            std::vector<const char *> argv = {"vexa", "play"};
            for (const std::string &a : args)
                argv.push_back(a.c_str());
            argv.push_back(nullptr);
            execv(VEXA_PATH, const_cast<char **>(argv.data()));
            _exit(127);
        }
        return pid > 0;
    }

    // Reads the output until the screen shows `text`.
    bool until(const std::string &text)
    {
        return vx::wait_for([&] {
            pump();
            return vt.text().find(text) != std::string::npos;
        });
    }
    void pump()
    {
        char buf[8192];
        pollfd pfd = {master, POLLIN, 0};
        while (poll(&pfd, 1, 0) > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            vt.feed(std::string(buf, size_t(n)));
        }
    }
    void send(const std::string &keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size())); }

    // A new size: what was drawn for the old one is read into the old model; the new one
    // starts where the program clears the screen to draw it whole.
    void resize(int columns, int rows)
    {
        winsize ws = {};
        ws.ws_col = uint16_t(columns), ws.ws_row = uint16_t(rows);
        pump();
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);
        std::string after;
        ASSERT_TRUE(vx::wait_for([&] {
            char buf[8192];
            pollfd pfd = {master, POLLIN, 0};
            while (poll(&pfd, 1, 0) > 0) {
                const ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0)
                    break;
                after.append(buf, size_t(n));
            }
            return after.find("\033[2J") != std::string::npos;
        }));
        const size_t clear = after.find("\033[2J");
        vt.feed(after.substr(0, clear));
        vt.resize(columns, rows);
        vt.feed(after.substr(clear));
    }

    termios settings() const
    {
        termios t = {};
        tcgetattr(master, &t);
        return t;
    }

    // The wait status once the program has ended (and its last output read).
    int wait_end()
    {
        int status = -1;
        vx::wait_for([&] {
            pump();
            return waitpid(pid, &status, WNOHANG) == pid;
        });
        pump();
        pid = -1;
        return status;
    }
};

// The screen at two sizes: it fits (nothing wraps, nothing scrolls), keys are not echoed,
// `?` shows the keys, `/` narrows the list as one types (accents ignored), enter plays the
// choice, a resize is followed, and q puts the terminal back as it was.
TEST_F(VexaPlay, ScreenFitsAndRestores)
{
    tone_collection();
    struct size_t_ {
        int columns, rows;
        int then_columns, then_rows;   // a resize
    };
    for (const size_t_ size : {size_t_{80, 24, 80, 24}, size_t_{200, 50, 80, 24}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        PlayTerminal t(size.columns, size.rows);
        ASSERT_TRUE(t.start(dir, {"music"}));
        ASSERT_TRUE(t.until("Body tune")) << t.vt.text();
        EXPECT_TRUE(t.until("Lethal Xcess")) << t.vt.text();
        EXPECT_TRUE(t.vt.second_screen);
        EXPECT_TRUE(t.vt.cursor_hidden);
        EXPECT_FALSE(t.settings().c_lflag & ECHO) << "keys are not echoed";
        EXPECT_FALSE(t.settings().c_lflag & ICANON) << "keys come one at a time";
        t.send("?");
        EXPECT_TRUE(t.until("these keys")) << t.vt.text();
        t.send("?/jochen");
        EXPECT_TRUE(t.until("/jochen_")) << t.vt.text();
        EXPECT_TRUE(t.until("1 found")) << t.vt.text();
        EXPECT_EQ(t.vt.text().find("Lethal Xcess"), std::string::npos) << t.vt.text();
        t.send("\r");
        EXPECT_TRUE(t.until("> Wings tune")) << t.vt.text();
        if (size.then_columns != size.columns) {
            t.resize(size.then_columns, size.then_rows);
            EXPECT_TRUE(t.until("Wings tune")) << t.vt.text();
            EXPECT_TRUE(t.until("? keys")) << t.vt.text();
        }
        EXPECT_EQ(t.vt.overflows, 0) << t.vt.text();
        EXPECT_EQ(t.vt.scrolls, 0) << t.vt.text();
        t.send("q");
        const int status = t.wait_end();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(t.settings().c_lflag & ECHO) << "the terminal is put back";
        EXPECT_TRUE(t.settings().c_lflag & ICANON);
        EXPECT_FALSE(t.vt.second_screen);
        EXPECT_FALSE(t.vt.cursor_hidden);
    }
}

// On a terminal a skipped file's line is on the screen while it plays (a name's control
// characters shown as '?', never sent as codes) and on the terminal after it; with every file
// bad, the lines come at once and no screen opens.
TEST_F(VexaPlay, SkippedFilesOnATerminal)
{
    tone_container({1});
    const std::string bad = "bad\033[31m.bin";
    vx::spill(path(bad), "no music at all, only words");
    struct case_t {
        std::vector<std::string> files;
        bool screen;
    };
    for (const case_t &c : {case_t{{"tones.vexa", bad}, true}, case_t{{bad, bad}, false}}) {
        PlayTerminal t(80, 24);
        ASSERT_TRUE(t.start(dir, c.files));
        std::string on_screen;
        int status = -1;
        vx::wait_for([&] {
            t.pump();
            if (t.vt.second_screen)
                on_screen = t.vt.text();
            return waitpid(t.pid, &status, WNOHANG) == t.pid;
        });
        t.pump();
        t.pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(!on_screen.empty(), c.screen);
        if (c.screen) {
            EXPECT_NE(on_screen.find("bad?[31m.bin: "), std::string::npos) << on_screen;
        }
        EXPECT_NE(t.vt.text().find("vexa: bad"), std::string::npos) << t.vt.text();
    }
}

// Ctrl-C: the terminal is put back, and the program ends by the signal, as a shell expects.
TEST_F(VexaPlay, CtrlCRestoresTheTerminal)
{
    tone_container({30, 30});
    PlayTerminal t(80, 24);
    ASSERT_TRUE(t.start(dir, {"tones.vexa"}));
    ASSERT_TRUE(t.until("track 1/2")) << t.vt.text();
    t.send(" ");
    EXPECT_TRUE(t.until("|| Tone 1")) << t.vt.text();
    t.send(" n");
    EXPECT_TRUE(t.until("track 2/2")) << t.vt.text();
    kill(t.pid, SIGINT);
    const int status = t.wait_end();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_TRUE(t.settings().c_lflag & ECHO) << "the terminal is put back";
    EXPECT_TRUE(t.settings().c_lflag & ICANON);
    EXPECT_FALSE(t.vt.second_screen);
}

}   // namespace
