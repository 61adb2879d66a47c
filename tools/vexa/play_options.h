// The command line of `vexa play`, apart from the playing: both programs parse it, the one
// that plays (with the sound device) and `vexa`, which hands the command to it (forward.h).
#pragma once
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

struct play_options_t {
    std::vector<std::string> inputs;
    int track = 0;   // 0: the first file's default
    bool shuffle = false;
    std::string repeat = "none";
    bool no_scope = false;
    bool name_list = false;   // -@
};
extern play_options_t play_opt;

constexpr const char *PLAY_SUMMARY = "play music files and folders through the sound card";

// Adds the options, filled into play_opt, and the keys' notes as the help's footer.
void play_setup(CLI::App &app);
