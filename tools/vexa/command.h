// The subcommands of `vexa`: each adds its options to its own CLI11 app and runs once the
// command line has been parsed.
#pragma once
#include <CLI/CLI.hpp>

struct command_t {
    const char *name;
    const char *summary;
    void (*setup)(CLI::App &app);
    int (*run)();
};

extern const command_t info_command;
extern const command_t render_command;
extern const command_t play_command;
extern const command_t pack_command;
extern const command_t config_command;
extern const command_t scope_command;

// The program's command line as main received it, for the commands that hand it on to
// another program (forward.cpp).
extern char **vexa_argv;
