// What renders leave in the output folder: nothing under the final name past a file size
// limit, and the temporary files of killed runs cleaned by the next render there, never
// anything else.
#include "vexa_run.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vx::q;
using vx::run_result;

class VexaLeftover : public vx::VexaTest {
protected:
    // A file named `name` in the test folder whose time is `age` seconds ago.
    void old_file(const std::string &name, int age) const
    {
        vx::spill(path(name), "partial");
        timeval times[2];
        gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= age;
        times[1] = times[0];
        utimes(path(name).c_str(), times);
    }
};

// A process id that belonged to a process now gone.
pid_t gone_pid()
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// `ulimit -f` in the child's shell: the write fails, the output says why, exit 1, and no
// file is left under the final name or a temporary one, in this process or in -j children.
TEST_F(VexaLeftover, FileSizeLimit)
{
    tone_container({5, 5});
    const std::string limited = "sh -c 'ulimit -f 64; exec \"$0\" \"$@\"'";
    struct {
        const char *args;
        const char *err;
    } cases[] = {
        {"render tones.vexa -o big.wav", "vexa: big.wav: cannot write: File too large\n"},
        {"render tones.vexa --all -j 2 -o big.flac", "cannot write: File too large"},
    };
    for (const auto &c : cases) {
        run_result r = run(c.args, limited);
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.find("signal"), std::string::npos) << c.args << "\n" << r.err;
        for (const std::string &name : vx::names_in(dir, [](const std::string &n) { return n.find("big") != n.npos; }))
            ADD_FAILURE() << c.args << " left " << name;
    }
}

TEST_F(VexaLeftover, StaleTemporariesOfGoneProcessesOnly)
{
    tone_container({1});
    const std::string dead = std::to_string(gone_pid()), alive = std::to_string(getpid());
    struct {
        std::string name;
        int age;
        bool removed;
    } files[] = {
        {".tones.wav.vexa-" + dead + ".a1B2c3", 120, true},
        {".other.flac.vexa-" + dead + ".zzzzzz", 3600, true},
        {".tones.wav.vexa-" + dead + ".fresh1", 5, false},       // under a minute: perhaps still written
        {".tones.wav.vexa-" + alive + ".living", 3600, false},   // its process runs
        {".tones.wav.a1B2c3", 3600, false},                      // another program's pattern
        {"tones.wav.vexa-" + dead + ".a1B2c3", 3600, false},     // not hidden
        {".tones.wav.vexa-" + dead + ".a1B2", 3600, false},      // not six characters
        {".tones.wav.vexa-x" + dead + ".a1B2c3", 3600, false},   // no process number
    };
    for (const auto &f : files)
        old_file(f.name, f.age);
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    const std::string in_sub = "sub/.x.wav.vexa-" + dead + ".a1B2c3";
    old_file(in_sub, 3600);
    run_result r = run("render tones.vexa -o tones.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto &f : files)
        EXPECT_EQ(vx::exists(path(f.name)), !f.removed) << f.name;
    EXPECT_TRUE(vx::exists(path(in_sub))) << "only the output's own folder is cleaned";
    r = run("render tones.vexa -o sub/");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(vx::exists(path(in_sub)));
}

// -n holds to the end: a file that appears under the output's name while the output renders
// is kept, and the output fails.
TEST_F(VexaLeftover, NoOverwriteHoldsAtTheCommit)
{
    tone_container({0});
    pid_t pid = start("render tones.vexa -l 10:00 -n -o late.flac");
    ASSERT_GT(pid, 0);
    usleep(300 * 1000);   // the run has planned its output and renders it
    vx::spill(path("late.flac"), "mine");
    run_result r = finish(pid);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "vexa: late.flac: exists already (not overwritten: --no-overwrite)\n");
    EXPECT_EQ(vx::slurp(path("late.flac")), "mine");
}

}   // namespace
