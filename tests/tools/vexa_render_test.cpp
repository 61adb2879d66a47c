// vexa render: sound files of the asked length and format, the same sound in every format
// and on every run, one file per track with --all, and never a partial file under the
// final name.
#include "vexa_run.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstring>

namespace {

using vx::q;
using vx::read_sound;
using vx::run_result;
using vx::sound_t;

constexpr int RATE = 44100;

// Golden hashes of the first 10 seconds of each fixture at 44100 Hz. They guard against
// changes of the sound nobody meant. When a change is meant to alter the sound (a chip,
// the mixers, the replay), listen to the new renders (vexa render FILE --length 10) and
// put in the hashes that this test's failure message prints.
struct golden_t {
    const char *file;
    uint64_t hash;
};
constexpr golden_t golden[] = {
    {"Lap_27.sndh", 0xf04a2fff3b9f793du},
    {"Bla.sndh", 0xd4265632c1ffdfbdu},
    {"Forever_Ardcore.sndh", 0xc5f7962930cc2e71u},
};

// Zero crossings of the left channel per second: the pitch of a square wave, twice over.
double crossings_per_second(const sound_t &s)
{
    size_t n = 0;
    for (size_t i = 2; i < s.samples.size(); i += 2)
        n += (s.samples[i - 2] < 0) != (s.samples[i] < 0);
    return double(n) * s.rate / double(s.frames());
}

// The folder's names but the hidden ones (".", "..", the runs' .stdout and .stderr), a
// render's temporary FLAC file (".NAME.flac.XXXXXX") excepted.
std::vector<std::string> folder_names(const std::string &dir)
{
    return vx::names_in(dir, [](const std::string &n) { return n[0] != '.' || n.find(".flac.") != std::string::npos; });
}

class VexaRender : public vx::VexaTest {
protected:
    void set_default_time(int seconds) const
    {
        vx::spill(path("config.txt"), "default_time = " + std::to_string(seconds) + "\n");
    }
};

// The three fixtures at once (-j 3, into a folder): 10 seconds each, 16-bit stereo WAV,
// sound in it, and the same samples as ever.
TEST_F(VexaRender, FixturesToWav)
{
    VX_NEED_FIXTURES();
    std::string files;
    for (const golden_t &g : golden)
        files += " " + q(vx::fixture(g.file));
    mkdir(path("out").c_str(), 0755);
    run_result r = run("render" + files + " -o out --length 10 -j 3");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no progress line when stderr is not a terminal";
    for (const golden_t &g : golden) {
        std::string name = std::string(g.file).substr(0, std::strlen(g.file) - 5) + ".wav";
        sound_t s = read_sound(path("out/" + name));
        ASSERT_EQ(s.rate, RATE) << name;
        EXPECT_EQ(s.channels, 2);
        EXPECT_EQ(s.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(s.frames(), size_t(10 * RATE)) << name;
        EXPECT_FALSE(vx::silent(s.samples)) << name;
        uint64_t h = vx::sound_hash(s.samples.data(), s.samples.size());
        EXPECT_EQ(h, g.hash) << name << ": the sound changed; new hash 0x" << std::hex << h;
    }
}

// Without --length a track plays for its own length (TIME tag), else the song end found
// (Lap_27 loops after 2:45.8), else the configured default time (a steady tone has no end).
TEST_F(VexaRender, OwnFoundOrDefaultLength)
{
    VX_NEED_FIXTURES();
    set_default_time(3);
    ASSERT_EQ(run("render " + q(vx::fixture("Lap_27.sndh")) + " -o lap.wav").status, 0);
    EXPECT_EQ(read_sound(path("lap.wav")).frames(), size_t(165.8 * RATE));
    tone_container({0});
    ASSERT_EQ(run("render tones.vexa -o tone.wav").status, 0);
    EXPECT_EQ(read_sound(path("tone.wav")).frames(), size_t(3 * RATE));
    run_result r = run("render " + q(vx::fixture("Forever_Ardcore.sndh")) + " -o ardcore.flac");
    ASSERT_EQ(r.status, 0) << r.err;
    sound_t s = read_sound(path("ardcore.flac"));
    EXPECT_EQ(s.frames(), size_t(184 * RATE)) << "3:04 from the TIME tag";
    // The end of the track is the tune's, not silence or its start again.
    EXPECT_FALSE(vx::silent(std::vector<int16_t>(s.samples.end() - RATE / 10 * 2, s.samples.end())));
}

// FLAC holds exactly the WAV's samples; Ogg Vorbis is lossy but has the length and rate;
// --rate sets the rate, --fade ends in silence.
TEST_F(VexaRender, FormatsRateAndFade)
{
    VX_NEED_FIXTURES();
    std::string lap = q(vx::fixture("Lap_27.sndh"));
    for (const char *out : {"lap.wav", "lap.flac", "lap.ogg", "LAP.FLAC"})
        ASSERT_EQ(run("render " + lap + " --length 3 -o " + out).status, 0) << out;
    sound_t wav = read_sound(path("lap.wav")), flac = read_sound(path("lap.flac")), ogg = read_sound(path("lap.ogg"));
    EXPECT_EQ(flac.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    EXPECT_EQ(flac.samples, wav.samples);
    EXPECT_EQ(read_sound(path("LAP.FLAC")).format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    EXPECT_EQ(ogg.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(ogg.frames(), size_t(3 * RATE));
    EXPECT_FALSE(vx::silent(ogg.samples));

    ASSERT_EQ(run("render " + lap + " --length 0:03.5 --rate 22050 --fade 1 -o low.wav").status, 0);
    sound_t low = read_sound(path("low.wav"));
    EXPECT_EQ(low.rate, 22050);
    ASSERT_EQ(low.frames(), size_t(3.5 * 22050));
    auto loudest = [&](size_t from, size_t to) {
        int m = 0;
        for (size_t i = from * 2; i < to * 2; ++i)
            m = std::max(m, std::abs(int(low.samples[i])));
        return m;
    };
    EXPECT_GT(loudest(0, 22050), 1000);
    EXPECT_LT(loudest(low.frames() - 100, low.frames()), loudest(0, 22050) / 100) << "faded out";
    EXPECT_LE(loudest(low.frames() - 1, low.frames()), 1) << "the last frame is silent";
}

// --all: one numbered file per track, each of its own length (or the default time) and its
// own sound; the track that ends early under --length plays again.
TEST_F(VexaRender, AllTracksOfAContainer)
{
    tone_container({2, 1, 0});
    set_default_time(1);
    run_result r = run("render tones.vexa --all");
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t frames[] = {2 * RATE, RATE, RATE};
    double pitch[3];
    for (int t = 0; t < 3; ++t) {
        sound_t s = read_sound(path("tones-0" + std::to_string(t + 1) + ".wav"));
        EXPECT_EQ(s.frames(), frames[t]) << "track " << t + 1;
        pitch[t] = crossings_per_second(s);
    }
    EXPECT_NEAR(pitch[0], 2 * pitch[1], pitch[0] / 50) << "each track its own tone";
    EXPECT_NEAR(pitch[0], 3 * pitch[2], pitch[0] / 50);
    EXPECT_EQ(folder_names(dir).size(), 7u) << "tone.bin, tones.txt, tones.vexa, config.txt and 3 outputs";

    ASSERT_EQ(run("render tones.vexa --all --length 3 -o long.flac").status, 0);
    for (const char *name : {"long-01.flac", "long-02.flac", "long-03.flac"}) {
        sound_t s = read_sound(path(name));
        EXPECT_EQ(s.frames(), size_t(3 * RATE)) << name;
        EXPECT_FALSE(vx::silent(std::vector<int16_t>(s.samples.end() - 2000, s.samples.end()))) << name;
    }
}

// Many outputs at once: each process reads the configuration (here: the default time) while
// others end and write it back, and never sees it half written.
TEST_F(VexaRender, ParallelProcessesShareTheConfiguration)
{
    tone_container(std::vector<int>(16, 0));
    set_default_time(1);
    run_result r = run("render tones.vexa --all -j 16 -o tone.flac");
    ASSERT_EQ(r.status, 0) << r.err;
    for (int t = 1; t <= 16; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "tone-%02d.flac", t);
        EXPECT_EQ(read_sound(path(name)).frames(), size_t(RATE)) << name;
    }
    EXPECT_NE(vx::slurp(path("config.txt")).find("default_time  =       1"), std::string::npos);
}

// The files a process holds open in `dir` that have no name (yet): its outputs in progress.
size_t unnamed_files(pid_t pid, const std::string &dir)
{
    size_t n = 0;
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const std::string &fd : vx::names_in(fds, [](const std::string &name) { return name[0] != '.'; })) {
        char target[4096];
        ssize_t k = readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
        std::string t(target, k > 0 ? size_t(k) : 0);
        n += t.find(dir + "/") == 0 && t.find("(deleted)") != std::string::npos;
    }
    return n;
}

// Killed mid-way, nothing is left under the final name, nor any other (the output has no
// name until it is complete); told to stop, the render ends by the same signal.
TEST_F(VexaRender, InterruptedRenderLeavesNoFile)
{
    tone_container({0});
    for (int sig : {SIGKILL, SIGINT}) {
        pid_t pid = start("render tones.vexa --length 60:00 -o long.flac");
        ASSERT_GT(pid, 0);
        auto temporaries = [&] {
            size_t n = 0;
            for (const std::string &name : folder_names(dir))
                n += name.find(".long.flac.") == 0;
            return n;
        };
        ASSERT_TRUE(vx::wait_for([&] { return unnamed_files(pid, dir) == 1; })) << "the render has begun";
        kill(pid, sig);
        EXPECT_EQ(finish(pid).signal, sig);
        EXPECT_TRUE(vx::wait_for([&] { return temporaries() == 0; }))
            << "the temporary file is removed, signal " << sig;
        EXPECT_FALSE(vx::exists(path("long.flac"))) << sig;
    }
}

}   // namespace
