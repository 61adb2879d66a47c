// Running the built `vexa` in tests: a private folder per test, which is also the current
// folder and the library's user folder (no test reads or writes ~/.vexa), the exit status
// and output of a run, sound files read back through libsndfile, the SNDH fixtures, and a
// container of test tones made with `vexa pack`.
#pragma once
#include "tests/support/files.h"
#include <gtest/gtest.h>

#include <dirent.h>
#include <sndfile.h>
#include <spawn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "m68k_blob.h"

M68K_BLOB(tone);

extern char **environ;

namespace vx {

inline std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void spill(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// Single-quoted for the shell.
inline std::string q(const std::string &s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string fixture(const char *name) { return support_fixture(std::string("sndh/") + name); }

inline bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

struct run_result {
    int status;   // exit status, or -1 when a signal ended the program
    int signal;   // that signal, or 0
    std::string out, err;
};

struct sound_t {
    int rate = 0;
    int channels = 0;
    int format = 0;
    std::vector<int16_t> samples;   // interleaved
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// A sound file decoded by libsndfile; rate 0 when it cannot be read.
inline sound_t read_sound(const std::string &path)
{
    sound_t s;
    SF_INFO info = {};
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return s;
    s.rate = info.samplerate;
    s.channels = info.channels;
    s.format = info.format;
    s.samples.resize(size_t(info.frames) * size_t(info.channels));
    s.samples.resize(size_t(sf_readf_short(f, s.samples.data(), info.frames)) * size_t(info.channels));
    sf_close(f);
    return s;
}

// FNV-1a over the samples' little-endian bytes.
inline uint64_t sound_hash(const int16_t *samples, size_t n)
{
    uint64_t h = 0xcbf29ce484222325u;
    for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 2; ++b) {
            h ^= uint8_t(uint16_t(samples[i]) >> (8 * b));
            h *= 0x100000001b3u;
        }
    return h;
}

// Polls `done` for up to ten seconds.
inline bool wait_for(const std::function<bool()> &done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// The names in a folder ("." and ".." among them) for which `keep` holds, in the folder's order.
inline std::vector<std::string> names_in(const std::string &dir, const std::function<bool(const std::string &)> &keep)
{
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    while (dirent *e = d ? readdir(d) : nullptr)
        if (keep(e->d_name))
            names.push_back(e->d_name);
    if (d)
        closedir(d);
    return names;
}

inline bool silent(const std::vector<int16_t> &samples)
{
    for (int16_t v : samples)
        if (v < -64 || v > 64)
            return false;
    return true;
}

class VexaTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        char tmpl[] = "/tmp/vexa_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf " + q(dir)).c_str()); }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    // Runs `vexa ARGS` in the test's folder; `env` is put in front ("NAME=value ...").
    run_result run(const std::string &args, const std::string &env = "") const
    {
        return result(std::system(command(args, env, "").c_str()), true);
    }

    // Starts `vexa ARGS` as run() does, without waiting: its process id (the shell execs
    // the program). finish() waits for it.
    pid_t start(const std::string &args, const std::string &env = "") const
    {
        std::string cmd = command(args, env, "exec ");
        const char *argv[] = {"sh", "-c", cmd.c_str(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
            return -1;
        return pid;
    }
    run_result finish(pid_t pid) const
    {
        int raw = 0;
        waitpid(pid, &raw, 0);
        return result(raw, false);
    }

    // The test tone as a data file, and a container "tones.vexa" with one music per entry
    // of `seconds` (0: no length of its own), each music's pitch set by its track number.
    std::string tone_container(const std::vector<int> &seconds)
    {
        spill(path("tone.bin"), std::string(reinterpret_cast<const char *>(m68k_tone), m68k_tone_size));
        std::string desc = "name = Test tones\n";
        for (size_t i = 0; i < seconds.size(); ++i) {
            desc += "[music]\nname = Tone " + std::to_string(i + 1) +
                    "\nauthor = Nobody\nd0 = " + std::to_string(i + 1) + "\nhardware = ym\ndata = tone.bin\n";
            if (seconds[i])
                desc += "seconds = " + std::to_string(seconds[i]) + "\n";
        }
        spill(path("tones.txt"), desc);
        run_result r = run("pack tones.txt -o tones.vexa");
        EXPECT_EQ(r.status, 0) << r.err;
        return path("tones.vexa");
    }

private:
    // The shell command for `vexa ARGS`, its outputs going to .stdout and .stderr.
    std::string command(const std::string &args, const std::string &env, const char *exec) const
    {
        return "cd " + q(dir) + " && " + exec + "env -u VEXA_DATA VEXA_HOME=" + q(dir) + " " + env + " " +
               q(VEXA_PATH) + " " + args + " >" + q(dir + "/.stdout") + " 2>" + q(dir + "/.stderr");
    }
    // How the run ended (wait status `raw`) and what it wrote. A shell that ran the program
    // (`through_shell`) reports a signal that ended it as exit status 128 + n.
    run_result result(int raw, bool through_shell) const
    {
        run_result r = {-1, 0, slurp(dir + "/.stdout"), slurp(dir + "/.stderr")};
        if (WIFSIGNALED(raw))
            r.signal = WTERMSIG(raw);
        else if (through_shell && WIFEXITED(raw) && WEXITSTATUS(raw) >= 128)
            r.signal = WEXITSTATUS(raw) - 128;
        else if (WIFEXITED(raw))
            r.status = WEXITSTATUS(raw);
        return r;
    }
};

}   // namespace vx

#define VX_NEED_FIXTURES()                                                                                             \
    do {                                                                                                               \
        if (!vx::exists(vx::fixture("Lap_27.sndh")))                                                                   \
            GTEST_SKIP() << "no fixtures at " << vx::fixture("");                                                      \
    } while (0)
