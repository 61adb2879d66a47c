// The command line of `vexa play`.
#include "tools/vexa/play_options.h"

#include "tools/vexa/play_keys.h"

#include "files/vexafile.h"

// Declares the command's options to CLI11, which writes the parsed values straight into this
// global. play_setup binds its fields by reference, so it has to run before parsing, and the
// values count only afterwards.
play_options_t play_opt;

namespace {

constexpr const char *KEYS_NOTES = "The voices 1-4 are the YM-2149's channels A, B and C and the STE's DMA sound,\n"
                                   "or Paula's voices 1-4. The search matches file names, titles, composers and\n"
                                   "rippers, without regard to case or accents; enter plays the entry chosen, esc\n"
                                   "returns to the whole list. Folders are walked in name order, sub-folders first.\n";

}   // namespace

void play_setup(CLI::App &app)
{
    play_options_t &opt = play_opt;
    app.add_option("inputs", opt.inputs, "files, folders (all music below) or '-' (stdin)")->type_name("FILE|DIR");
    app.add_flag("-@", opt.name_list, "names of files and folders from stdin, one a line");
    // The range applies to a number the user gives; without the option, `track` keeps its 0, which
    // lies outside the range and so cannot be mistaken for a choice.
    app.add_option("--track", opt.track, "first track of the first file; default: its default track")
        ->check(CLI::Range(1, VEXA_MAX_MUSICS))
        ->type_name("N");
    app.add_flag("--shuffle", opt.shuffle, "play the files in a random order");
    app.add_option("--repeat", opt.repeat, "none (stop at the end), all (again), one (a track)")
        ->check(CLI::IsMember({"none", "all", "one"}))
        ->type_name("MODE");
    app.add_flag("--no-scope", opt.no_scope, "level meters only, no oscilloscopes");
    // Built from the key table, so a key added there shows up in the help without a change here.
    std::string keys = "Keys:\n";
    for (const std::string &line : keys_lines())
        keys += line + "\n";
    app.footer(keys + KEYS_NOTES);
}
