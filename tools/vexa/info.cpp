// vexa info: what a music file holds: the disk name (and year), and per track its names,
// replay rate, hardware (and the SNDH feature letters) and length, as text for people or
// as one JSON object per file for scripts.
#include "tools/vexa/command.h"
#include "tools/vexa/duration.h"
#include "tools/vexa/music_file.h"
#include "tools/vexa/report.h"
#include "tools/vexa/text.h"
#include "tools/vexa/tune_check.h"

#include "files/vexa_msg.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct info_options_t {
    std::vector<std::string> files;
    bool json = false;
    bool check = false;
};
info_options_t opt;
std::vector<tune_check_t> checks;   // of the file shown, with --check

struct hardware_name_t {
    int32_t flag;
    const char *name;
};
constexpr hardware_name_t hardware_names[] = {
    {VEXA_HW_YM, "YM"}, {VEXA_HW_STE, "STE"}, {VEXA_HW_PAULA, "Paula"}};

// A music without a length of its own plays for the configured default time.
bool has_length(const music_t &m)
{
    return m.frames != 0;
}

std::string length_text(const music_t &m)
{
    return has_length(m) ? format_mss(m.time_ms) : "unknown";
}

std::string hardware_text(const music_t &m)
{
    std::string out;
    for (const hardware_name_t &h : hardware_names)
        if (m.hwflags & h.flag)
            out += (out.empty() ? "" : "+") + std::string(h.name);
    return out;
}

std::string hardware_json(const music_t &m)
{
    std::string out = "[";
    for (const hardware_name_t &h : hardware_names)
        if (m.hwflags & h.flag)
            out += (out.size() > 1 ? "," : "") + json_quote(h.name);
    return out + "]";
}

void print_text(const std::string &path, const disk_t &d)
{
    std::printf("%s\n", text_for_terminal(path.c_str()).c_str());
    std::printf("  disk:       %s\n", text_for_terminal(d.name).c_str());
    if (d.year)
        std::printf("  year:       %s\n", text_for_terminal(d.year).c_str());
    std::printf("  tracks:     %d (default %d)\n", d.nb_musics, d.default_music + 1);
    for (int i = 0; i < d.nb_musics; ++i) {
        const music_t &m = d.musics[i];
        std::printf("  track %d:%s %s\n", i + 1, i + 1 < 10 ? "   " : "  ", text_for_terminal(m.name).c_str());
        std::printf("    author:   %s\n", text_for_terminal(m.author).c_str());
        std::printf("    composer: %s\n", text_for_terminal(m.composer).c_str());
        std::printf("    rate:     %u Hz\n", m.replay_hz);
        std::printf("    hardware: %s\n", hardware_text(m).c_str());
        if (m.features)
            std::printf("    features: %s\n", text_for_terminal(m.features).c_str());
        std::printf("    length:   %s\n", length_text(m).c_str());
        if (size_t(i) < checks.size())
            std::printf("    check:    %s%s%s\n", checks[i].verdict.c_str(), checks[i].detail.empty() ? "" : ": ",
                        checks[i].detail.c_str());
    }
}

void print_json(const std::string &path, const disk_t &d)
{
    std::string out = "{\"file\":" + json_quote(path.c_str()) + ",\"disk\":" + json_quote(d.name) +
                      ",\"year\":" + json_quote(d.year) + ",\"default_track\":" + std::to_string(d.default_music + 1) + ",\"tracks\":[";
    for (int i = 0; i < d.nb_musics; ++i) {
        const music_t &m = d.musics[i];
        out += i ? "," : "";
        out += "{\"track\":" + std::to_string(i + 1) + ",\"name\":" + json_quote(m.name) +
               ",\"author\":" + json_quote(m.author) + ",\"composer\":" + json_quote(m.composer) +
               ",\"rate\":" + std::to_string(m.replay_hz) + ",\"hardware\":" + hardware_json(m) +
               ",\"features\":" + json_quote(m.features) +
               ",\"length\":" + json_quote(length_text(m).c_str()) +
               ",\"length_ms\":" + (has_length(m) ? std::to_string(m.time_ms) : "null");
        if (size_t(i) < checks.size())
            out += ",\"check\":" + json_quote(checks[i].verdict.c_str());
        out += "}";
    }
    std::printf("%s]}\n", out.c_str());
}

void setup(CLI::App &app)
{
    app.add_option("files", opt.files, "music files")->required()->type_name("FILE");
    app.add_flag("--json", opt.json, "one JSON object per file, on one line each");
    app.add_flag("--check", opt.check,
                 "play the first " + std::to_string(TUNE_CHECK_SECONDS) +
                     " seconds of each track and mark those that are cut short or silent");
}

int run()
{
    int status = EXIT_DONE;
    bool first = true;
    for (const std::string &path : opt.files) {
        std::string reason;
        disk_t *d = music_file_load(path, reason);
        if (!d) {
            std::fflush(stdout);
            status = report_failure(path, reason);
            continue;
        }
        checks.clear();
        if (opt.check) {
            checks = tune_check_file(path, reason);
            if (checks.empty())
                status = report_failure(path, reason);
        }
        if (opt.json) {
            print_json(path, *d);
        } else {
            std::printf("%s", first ? "" : "\n");
            print_text(path, *d);
        }
        first = false;
        VEXAfree(d);
    }
    return status;
}

}   // namespace

const command_t info_command = {"info", "show the disk and tracks of music files", setup, run};
