// The command line of `vexa scope`.
#include "tools/vexa/scope_options.h"

#include "tools/vexa/duration.h"

#include "files/vexafile.h"

#include <cstdio>

// Declares the options of the command and checks their text while CLI11 parses it. The checks
// parse durations and sizes into locals that are then dropped, so scope_opt receives only the
// text, while length_ms, at_ms, width and height are not set here.
scope_options_t scope_opt;

namespace {

CLI::Validator duration_check()
{
    return CLI::Validator(
        [](std::string &text) {
            uint32_t ms;
            return parse_duration(text, ms);
        },
        "");
}

}   // namespace

// "WxH": even sizes (the video's colour planes are halved) from 160x120 to 3840x2160.
std::string scope_parse_size(const std::string &text, int &w, int &h)
{
    char x = 0;
    char rest = 0;
    // The fourth conversion catches trailing text: "640x480" gives 3 and passes, "640x480p" gives
    // 4 and "640x" gives 2, both refused. w and h may already be overwritten when an error is
    // returned.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return "the size is WIDTHxHEIGHT, e.g. 1280x720";
    if (w < 160 || h < 120 || w > 3840 || h > 2160)
        return "the size must be from 160x120 to 3840x2160";
    if (w % 2 || h % 2)
        return "the width and the height must be even";
    return "";
}

void scope_setup(CLI::App &app)
{
    // CLI11 keeps references to these fields and writes them during parsing, after this function
    // has returned, so they must outlive it.
    scope_options_t &opt = scope_opt;
    app.add_option("file", opt.file, "music file")->required()->type_name("FILE");
    app.add_option("-o,--output", opt.output, "the video (.mp4), or with --at the picture (.png)")
        ->required()
        ->type_name("OUT");
    // The range applies only to a given value: the default 0 stays, but an explicit 0 is refused.
    app.add_option("--track", opt.track, "track to show; default: the file's default track")
        ->check(CLI::Range(1, VEXA_MAX_MUSICS))
        ->type_name("N");
    app.add_option("--length", opt.length,
                   "the video's length; default: the track's own (its tag, else the song end found), else the "
                   "configured default time")
        ->check(duration_check())
        ->type_name("[[h:]mm:]ss");
    app.add_option("--at", opt.at, "write the one frame at this time as a PNG picture")
        ->check(duration_check())
        ->type_name("[[h:]mm:]ss");
    app.add_option("--size", opt.size, "picture size in pixels; default 1280x720")
        ->check(CLI::Validator(
            [](std::string &text) {
                int w, h;
                return scope_parse_size(text, w, h);
            },
            ""))
        ->type_name("WxH");
    app.add_option("--fps", opt.fps, "frames per second; default 60")->check(CLI::Range(10, 120))->type_name("N");
}
