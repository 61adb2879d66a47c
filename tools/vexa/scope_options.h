// The command line of `vexa scope`, apart from the drawing: both programs parse it, the one
// that draws (with Cairo) and `vexa`, which hands the command to it (forward.h).
#pragma once
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

struct scope_options_t {
    std::string file;
    std::string output;
    int track = 0;   // 0: the disk's default
    std::string length, at, size = "1280x720";
    int fps = 60;
    uint32_t length_ms = 0;   // 0: the track's own
    uint32_t at_ms = 0;
    bool still = false;   // --at: one frame
    int width = 1280, height = 720;
};
extern scope_options_t scope_opt;

constexpr const char *SCOPE_SUMMARY = "make an oscilloscope video of a track's voices (or one picture of it)";

// Adds the options, filled into scope_opt.
void scope_setup(CLI::App &app);
// "WxH" into w and h: "" or why it is not a picture size.
std::string scope_parse_size(const std::string &text, int &w, int &h);
