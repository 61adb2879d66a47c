// vexa: plays, renders and inspects music files from the command line. One program, one
// subcommand per task; exit status 0 when the work was done, 1 when it failed, 2 for a
// command line that is wrong.
#include "tools/vexa/command.h"
#include "tools/vexa/library.h"
#include "tools/vexa/report.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace {

const command_t *const commands[] = {&info_command, &render_command, &play_command,
                                     &pack_command, &config_command, &scope_command};

// The first word that is not an option must name a subcommand; CLI11 would only say that
// one is required. `name` receives it.
int check_subcommand(int argc, char **argv, std::string &name)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        std::string names;
        for (const command_t *c : commands) {
            if (argv[i] == std::string(c->name)) {
                name = c->name;
                return EXIT_DONE;
            }
            names += (names.empty() ? "" : ", ") + std::string(c->name);
        }
        std::fprintf(stderr, "vexa: '%s' is not a subcommand (%s)\nRun with --help for more information.\n", argv[i],
                     names.c_str());
        return EXIT_USAGE;
    }
    return EXIT_DONE;
}

}   // namespace

char **vexa_argv = nullptr;

int main(int argc, char **argv)
{
    vexa_argv = argv;
    // Past a file size limit a write fails with EFBIG, reported for its output, instead of
    // the signal ending the process (and its outputs' processes) outright.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app("Plays, renders and inspects chip-music files: music containers, SNDH files, YM files "
                 "and ICE-packed files of either kind.",
                 "vexa");
    app.set_version_flag("--version", "vexa " VEXA_VERSION);
    app.require_subcommand(1);
    app.fallthrough();   // the global options also work after the subcommand
    bool trace = false;
    app.add_flag("-v,--verbose", trace, "print the library's trace lines on stderr");
    std::string sub;
    if (check_subcommand(argc, argv, sub) != EXIT_DONE)
        return EXIT_USAGE;
    // Only the subcommand named gets its options; the others are in the help's list by name
    // and summary alone (building every one's options was a fifth of a render's start-up).
    CLI::App *subs[std::size(commands)];
    for (size_t i = 0; i < std::size(commands); ++i) {
        subs[i] = app.add_subcommand(commands[i]->name, commands[i]->summary);
        if (sub == commands[i]->name)
            commands[i]->setup(*subs[i]);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e) == 0 ? EXIT_DONE : EXIT_USAGE;
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e) == 0 ? EXIT_DONE : EXIT_USAGE;
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e) == 0 ? EXIT_DONE : EXIT_USAGE;
    } catch (const CLI::ParseError &e) {
        // Worded like every other message: "vexa render: ...".
        return report_usage(sub, e.what());
    }
    library_setup(trace);
    for (size_t i = 0; i < std::size(commands); ++i)
        if (subs[i]->parsed())
            return commands[i]->run();
    return EXIT_USAGE;
}
