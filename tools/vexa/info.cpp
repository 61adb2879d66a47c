// vexa info: what a music file holds: the disk name (and year, ripper and converter), and
// per track its names, replay rate, hardware (and the SNDH feature letters) and length with
// where it came from (a tag, the song end the library finds, or the default), as text for
// people or as one JSON object per file for scripts.
#include "tools/vexa/command.h"
#include "tools/vexa/duration.h"
#include "tools/vexa/library.h"
#include "tools/vexa/music_file.h"
#include "tools/vexa/music_words.h"
#include "tools/vexa/report.h"
#include "tools/vexa/session.h"
#include "tools/vexa/shared_folder.h"
#include "tools/vexa/sndh_text.h"
#include "tools/vexa/song_length.h"
#include "tools/vexa/song_scan.h"
#include "tools/vexa/text.h"
#include "tools/vexa/tune_check.h"
#include "tools/vexa/ym_info.h"

#include "chips/chip.h"
#include "files/vexa_msg.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace vexa;

namespace {

struct info_options_t {
    std::vector<std::string> files;
    bool json = false;
    bool check = false;
    bool scan = false;
};
// CLI11 keeps references to these fields from setup() until the command line is parsed, so they
// must outlive setup().
info_options_t opt;
// Indexed like the disk's tracks. It is empty without --check or after a failed check, so the
// printers compare the index with its size first.
std::vector<tune_check_t> checks;   // of the file shown, with --check

// The player of --check, kept for the whole run.
session_t session;
// Set once the player has been opened, by find_lengths() or by the check in run(), whichever needs
// it first. Files whose tracks all have a tagged length need no player unless --scan or --check is
// given.
bool session_ready = false;

// The configured default time, read once: from the --check player when it runs, else from
// a player started only to read the configuration (nothing runs on it).
bool configured_default_ms(uint32_t &ms, std::string &reason)
{
    static uint32_t known = 0;
    if (!known && session_ready)
        known = session.plyr->default_time_ms;
    if (!known) {
        plyr_init_t init = {};
        init.alloc_hook = library_alloc;
        init.zeroed_alloc_hook = library_zeroed_alloc;
        init.free_hook = library_free;
        init.shared_path = shared_folder();
        init.flags = PLYR_INIT_KEEP_CONFIG;
        VEXAerror_clear();
        plyr_t *p = plyr_init(&init);
        if (!p) {
            reason = library_reason("the player cannot start");
            return false;
        }
        known = p->default_time_ms;
        plyr_shutdown(p);
    }
    ms = known;
    return true;
}

// Without --scan nothing is emulated: a track shows its tag, else the default time, not
// searched. With --scan every track of every file was searched before, the tracks side by
// side. False with `reason` only when no player can start at all.
std::vector<song_scan_t> scans;   // with --scan: of each file, in order, searched before any is shown
size_t file_at = 0;               // the file being shown

bool find_lengths(const disk_t &d, std::vector<song_length_t> &out, std::string &reason)
{
    if (opt.scan) {
        song_scan_t &scan = scans[file_at];
        out = scan.lengths;
        reason = scan.ok ? "the file changed while it was searched" : scan.reason;
        return scan.ok && out.size() == size_t(d.nb_musics);
    }
    out.assign(size_t(d.nb_musics), song_length_t{});
    uint32_t default_ms = 0;
    for (int i = 0; i < d.nb_musics; ++i) {
        const music_t &m = d.musics[i];
        song_length_t &l = out[size_t(i)];
        if (song_length_from_file(m, l))   // a YM file's loop: known without playing
            continue;
        if (m.frames) {   // as the player plays it at the usual rate
            l.ms = plyr_tag_ms(&m, CHIP_RATE_DEFAULT), l.source = "tag";
            continue;
        }
        if (!default_ms && !configured_default_ms(default_ms, reason))
            return false;
        l.ms = default_ms, l.source = "default";
    }
    return true;
}

std::string length_text(const song_length_t &l)
{
    const bool unsearched = !opt.scan && std::strcmp(l.source, "default") == 0;
    return format_mss(l.ms) + " (" + (unsearched ? "default (not searched)" : song_length_source_text(l.source)) + ")";
}

// A loop of 60000 ms that starts at 5000 ms, with a length of 65000 ms, reads "1:05 (loop from
// 0:05, every 1:00)".
std::string found_text(const plyr_song_end_t &f)
{
    switch (f.method) {
    case PLYR_SONG_END_LOOP:
    case PLYR_SONG_END_REPEAT:
        return format_mss(f.length_ms) + " (" + (f.method == PLYR_SONG_END_LOOP ? "loop" : "repeat") + " from " +
               format_mss(f.loop_start_ms) + ", every " + format_mss(f.loop_ms) + ")";
    case PLYR_SONG_END_SILENCE: return format_mss(f.length_ms) + " (silence)";
    default: return "none";
    }
}

// Without --scan: how a length was found, when it was.
std::string found_source_json(const song_length_t &l)
{
    const bool found = std::strcmp(length_source_word(l), "found") == 0;
    return found ? ",\"found_source\":" + json_quote(l.source) : "";
}

// Returns a fragment with a leading comma, to be appended inside a track object that already has
// members.
std::string found_json(const song_length_t &l)
{
    const plyr_song_end_t &f = l.found;
    // Silence has a length but no loop, so in that case found_length_ms is a number while both
    // loop fields are null.
    bool loop = f.method == PLYR_SONG_END_LOOP || f.method == PLYR_SONG_END_REPEAT;
    const char *how = f.method == PLYR_SONG_END_LOOP      ? "loop"
                      : f.method == PLYR_SONG_END_REPEAT  ? "repeat"
                      : f.method == PLYR_SONG_END_SILENCE ? "silence"
                                                          : nullptr;
    return ",\"found_length_ms\":" + (how ? std::to_string(f.length_ms) : "null") +
           ",\"found_source\":" + json_quote(how) +
           ",\"loop_start_ms\":" + (loop ? std::to_string(f.loop_start_ms) : "null") +
           ",\"loop_ms\":" + (loop ? std::to_string(f.loop_ms) : "null");
}

void print_text(const std::string &path, const disk_t &d, const std::vector<song_length_t> &lengths)
{
    const sndh_text_t sndh = d.nb_musics ? sndh_text_of(d.musics[0]) : sndh_text_t{};
    std::printf("%s\n", text_for_terminal(path.c_str()).c_str());
    std::printf("  disk:       %s\n", text_for_terminal(d.name).c_str());
    if (d.year)
        std::printf("  year:       %s\n", text_for_terminal(d.year).c_str());
    if (!sndh.ripper.empty())
        std::printf("  ripper:     %s\n", text_for_terminal(sndh.ripper.c_str()).c_str());
    if (!sndh.converter.empty())
        std::printf("  converter:  %s\n", text_for_terminal(sndh.converter.c_str()).c_str());
    std::printf("  tracks:     %d (default %d)\n", d.nb_musics, d.default_music + 1);
    for (int i = 0; i < d.nb_musics; ++i) {
        const music_t &m = d.musics[i];
        std::printf("  track %d:%s %s\n", i + 1, i + 1 < 10 ? "   " : "  ", text_for_terminal(m.name).c_str());
        std::printf("    author:   %s\n", text_for_terminal(m.author).c_str());
        std::printf("    composer: %s\n", text_for_terminal(m.composer).c_str());
        std::printf("    rate:     %u Hz\n", m.replay_hz);
        std::printf("    hardware: %s\n", hardware_text(m).c_str());
        if (m.features)
            std::printf("    features: %s\n", text_for_terminal(features_text(m).c_str()).c_str());
        std::printf("%s", ym_info_text(m).c_str());
        std::printf("    length:   %s\n", length_text(lengths[size_t(i)]).c_str());
        if (opt.scan) {
            const song_length_t &l = lengths[size_t(i)];
            const bool loop = l.found.method == PLYR_SONG_END_LOOP || l.found.method == PLYR_SONG_END_REPEAT;
            std::printf("    found:    %s%s\n", found_text(l.found).c_str(),
                        loop && !std::strcmp(l.source, "tag") ? "; render --loops N plays it in place of the tag" : "");
        }
        if (size_t(i) < checks.size())
            std::printf("    check:    %s%s%s\n", checks[i].verdict.c_str(), checks[i].detail.empty() ? "" : ": ",
                        checks[i].detail.c_str());
    }
}

void print_json(const std::string &path, const disk_t &d, const std::vector<song_length_t> &lengths)
{
    const sndh_text_t sndh = d.nb_musics ? sndh_text_of(d.musics[0]) : sndh_text_t{};
    std::string out = "{\"file\":" + json_quote(path.c_str()) + ",\"disk\":" + json_quote(d.name) +
                      ",\"year\":" + json_quote(d.year) +
                      ",\"ripper\":" + (sndh.ripper.empty() ? "null" : json_quote(sndh.ripper.c_str())) +
                      ",\"converter\":" + (sndh.converter.empty() ? "null" : json_quote(sndh.converter.c_str())) +
                      ",\"default_track\":" + std::to_string(d.default_music + 1) + ",\"tracks\":[";
    for (int i = 0; i < d.nb_musics; ++i) {
        const music_t &m = d.musics[i];
        out += i ? "," : "";
        out += "{\"track\":" + std::to_string(i + 1) + ",\"name\":" + json_quote(m.name) +
               ",\"author\":" + json_quote(m.author) + ",\"composer\":" + json_quote(m.composer) +
               ",\"rate\":" + std::to_string(m.replay_hz) + ",\"hardware\":" + hardware_json(m) +
               ",\"features\":" + json_quote(m.features) +
               ",\"length\":" + json_quote(format_mss(lengths[size_t(i)].ms).c_str()) +
               ",\"length_ms\":" + std::to_string(lengths[size_t(i)].ms) +
               ",\"length_source\":" + json_quote(length_source_word(lengths[size_t(i)])) +
               (opt.scan ? found_json(lengths[size_t(i)]) : found_source_json(lengths[size_t(i)])) + ym_info_json(m);
        if (size_t(i) < checks.size())
            out += ",\"check\":" + json_quote(checks[i].verdict.c_str());
        out += "}";
    }
    std::printf("%s]}\n", out.c_str());
}

void setup(CLI::App &app)
{
    app.add_option("files", opt.files, "music files; - reads one from standard input")->required()->type_name("FILE");
    app.add_flag("--json", opt.json, "one JSON object per file, on one line each");
    app.add_flag("--check", opt.check,
                 "play the first " + std::to_string(TUNE_CHECK_SECONDS) +
                     " seconds of each track and mark those that are cut short or silent "
                     "(exit status 1 when any is)");
    app.add_flag("--scan", opt.scan,
                 "search every track's song end (loop, repeat or silence), also where a tag gives the length");
}

int run()
{
    int status = EXIT_DONE;
    bool first = true;
    if (opt.scan)
        scans = song_scan_files(opt.files);
    for (file_at = 0; file_at < opt.files.size(); ++file_at) {
        const std::string &path = opt.files[file_at];
        std::string reason;
        disk_t *d = music_file_load(path, reason);
        if (!d) {
            std::fflush(stdout);
            status = report_failure(path, reason);
            continue;
        }
        std::vector<song_length_t> lengths;
        if (!find_lengths(*d, lengths, reason)) {
            VEXAfree(d);
            std::fflush(stdout);
            status = report_failure(path, reason);
            continue;
        }
        checks.clear();
        if (opt.check) {
            if (session_ready || session_open(session, 0, reason)) {
                session_ready = true;
                checks = tune_check_file(session, path, reason);
            }
            if (checks.empty())
                status = report_failure(path, reason);
            // A checked track that is silent or cut fails the command, as a silent render does.
            for (const tune_check_t &c : checks)
                if (c.verdict != "plays")
                    status = EXIT_FAILED;
        }
        if (opt.json) {
            print_json(path, *d, lengths);
        } else {
            std::printf("%s", first ? "" : "\n");
            print_text(path, *d, lengths);
        }
        first = false;
        VEXAfree(d);
    }
    if (session_ready)
        session_close(session);
    return status;
}

}   // namespace

// A const object at namespace scope is local to its source file by default; the extern declaration
// in command.h is what makes this one visible to others.
const command_t info_command = {"info", "show the disk and tracks of music files", setup, run};
