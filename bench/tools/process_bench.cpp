// The whole `vexa` process, as a user runs it: its start-up alone (`vexa --version`: loading,
// relocation, the static set-up, the command line) and a 60 s render of the short fixtures
// to a WAV file (start-up, track start, emulation, writing). Wall time of the child, which
// the benchmark only waits for (its own CPU time means nothing here).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/files.h"

extern char **environ;

namespace {

// Runs the program with `args` (stdout and stderr to /dev/null); false when it fails.
bool run(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = 0;
    const bool ok = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0 &&
                    waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    return ok;
}

void run_each(benchmark::State &state, const std::vector<std::string> &args)
{
    for (auto _ : state)
        if (!run(args)) {
            state.SkipWithError("the program failed");
            return;
        }
}

void BM_process_version(benchmark::State &state) { run_each(state, {VEXA_PATH, "--version"}); }

void BM_process_render_60s(benchmark::State &state, const char *name)
{
    const std::string input = support_fixture(name);
    if (!support_file_exists(input)) {
        state.SkipWithError("no fixture");
        return;
    }
    char home[] = "/tmp/talvik_process_bench_XXXXXX";   // no configuration of the user's read
    if (!mkdtemp(home)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("VEXA_HOME", home, 1);
    const std::string out = std::string(home) + "/out.wav";
    run_each(state, {VEXA_PATH, "render", input, "--length", "60", "-q", "-o", out});
    unlink(out.c_str());
    rmdir(home);
}

}   // namespace

BENCHMARK(BM_process_version)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_process_render_60s, Lap_27, "sndh/Lap_27.sndh")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_process_render_60s, Saboteaser, "sndh-archive/505__DMA__Saboteaser.sndh")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_process_render_60s, Show_Jumping,
                  "sndh-archive/Mad_Max__Demos__Best_In_Galaxy__Harvey_Smiths_Show_Jumping.sndh")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
