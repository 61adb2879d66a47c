// `vexa play` and `vexa scope` in `vexa`: handed on to vexa-full, the same program with the
// sound device (SDL2) and the drawing library (Cairo) linked in. Loading those and what they
// need (some fifty shared libraries) was most of every run's start-up, a render's too; now
// only these two commands pay it. The command line has parsed here already (so help, usage
// errors and the manual page stay this program's), and vexa-full runs in this process's
// place with the same arguments. It is looked for next to this program (the build tree) and
// then in the installed helpers' folder relative to it, never through PATH or the
// environment.
#include "tools/vexa/command.h"
#include "tools/vexa/play_options.h"
#include "tools/vexa/report.h"
#include "tools/vexa/scope_options.h"
#include "tools/vexa/shared_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char *FULL_PROGRAM = "vexa-full";

// Runs vexa-full in this process's place; returns only when neither place has it.
int forward(const char *command)
{
    const std::string here = executable_folder();
    if (here.empty())
        return report_failure(command, "cannot find the program's own folder to run vexa-full");
    std::fflush(nullptr);
    std::string tried;
    for (const std::string &dir : {here, here + "/" VEXA_BIN_TO_LIBEXEC}) {
        const std::string path = dir + "/" + FULL_PROGRAM;
        execv(path.c_str(), vexa_argv);
        tried += (tried.empty() ? "" : ", ") + path + " (" + std::strerror(errno) + ")";
    }
    return report_failure(command, "the program that runs it could not start: " + tried);
}

int play_forward() { return forward("play"); }

int scope_forward() { return forward("scope"); }

}   // namespace

const command_t play_command = {"play", PLAY_SUMMARY, play_setup, play_forward};
const command_t scope_command = {"scope", SCOPE_SUMMARY, scope_setup, scope_forward};
