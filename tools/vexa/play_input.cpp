// Standard input as a list of names or as one music file. The file's bytes are read once,
// before playing starts, so that loading it again (a track chosen again) needs no pipe.
#include "tools/vexa/play_input.h"

#include "tools/vexa/music_file.h"

#include <iostream>

using namespace vexa;

namespace {

bool taken = false;

std::vector<std::string> read_stdin_names()
{
    std::vector<std::string> names;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

}   // namespace

bool input_expand(std::vector<std::string> &inputs, std::string &reason)
{
    std::vector<std::string> out;
    for (const std::string &in : inputs) {
        if (in != MUSIC_FILE_STDIN && in != "-@") {
            out.push_back(in);
            continue;
        }
        if (taken) {
            reason = "standard input can be read once: give '-' or '-@' one time";
            return false;
        }
        taken = true;
        if (in == MUSIC_FILE_STDIN) {
            if (!music_file_read_stdin(reason)) {
                reason = std::string(MUSIC_FILE_STDIN_NAME) + ": " + reason;
                return false;
            }
            out.push_back(in);
        } else {
            for (std::string &name : read_stdin_names())
                out.push_back(std::move(name));
        }
    }
    inputs = std::move(out);
    return true;
}

bool input_stdin_taken() { return taken; }

disk_t *input_load(const std::string &name, std::string &reason) { return music_file_load(name, reason); }

std::string input_display_name(const std::string &name)
{
    return name == MUSIC_FILE_STDIN ? MUSIC_FILE_STDIN_NAME : name;
}
