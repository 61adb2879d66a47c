// Standard input as a list of names or as one music file. The file's bytes are read once,
// before playing starts, so that loading it again (a track chosen again) needs no pipe.
#include "tools/vexa/play_input.h"

#include "tools/vexa/library.h"
#include "tools/vexa/music_file.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

using namespace vexa;

namespace {

bool taken = false;
std::string stdin_bytes;
constexpr size_t STDIN_MAX = 64u << 20;   // larger than any music file

bool read_stdin_bytes(std::string &reason)
{
    char buf[65536];
    ssize_t n;
    while ((n = read(STDIN_FILENO, buf, sizeof buf)) > 0) {
        stdin_bytes.append(buf, size_t(n));
        if (stdin_bytes.size() > STDIN_MAX) {
            reason = "standard input: more than 64 MB, not a music file";
            return false;
        }
    }
    if (n < 0) {
        reason = "standard input cannot be read";
        return false;
    }
    return true;
}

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
        if (in != "-" && in != "-@") {
            out.push_back(in);
            continue;
        }
        if (taken) {
            reason = "standard input can be read once: give '-' or '-@' one time";
            return false;
        }
        taken = true;
        if (in == "-") {
            if (!read_stdin_bytes(reason))
                return false;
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

disk_t *input_load(const std::string &name, std::string &reason)
{
    if (name != "-")
        return music_file_load(name, reason);
    if (stdin_bytes.empty()) {
        reason = "empty file";
        return nullptr;
    }
    VEXAerror_clear();
    disk_t *disk = VEXAfile_load_memory(stdin_bytes.data(), int32_t(stdin_bytes.size()));
    if (!disk)
        reason = library_reason("not a music file");
    return disk;
}

std::string input_display_name(const std::string &name) { return name == "-" ? "standard input" : name; }
