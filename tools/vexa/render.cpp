// vexa render: music files to sound files (WAV, FLAC or Ogg Vorbis, by the output's name or
// --format), tagged with the music's names, one process per output (a single output in this
// process), each written under a temporary name until it is complete; or one WAV stream on
// standard output. Without --length a track plays for its tag's length, else for the song
// end the library finds, else for the configured default time.
#include "tools/vexa/command.h"
#include "tools/vexa/duration.h"
#include "tools/vexa/jobs.h"
#include "tools/vexa/music_file.h"
#include "tools/vexa/render_stems.h"
#include "tools/vexa/report.h"
#include "tools/vexa/session.h"
#include "tools/vexa/sndh_text.h"
#include "tools/vexa/song_length.h"
#include "tools/vexa/sound_file.h"
#include "tools/vexa/stdout_wav.h"
#include "tools/vexa/tune_check.h"
#include "tools/vexa/ym_write.h"

#include "files/vexa_msg.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace vexa;

namespace {

struct render_options_t {
    std::vector<std::string> files;
    std::string output;
    int track = 0;   // 0: the disk's default
    bool all = false;
    std::string length;
    std::string fade;
    uint32_t rate = 0;   // 0: the configured rate
    int jobs = 0;
    uint32_t length_ms = 0;   // 0: the track's own
    uint32_t fade_ms = 0;
    std::string format;   // wav, flac or ogg: for outputs named here
    uint32_t loops = 1;
    bool loops_given = false;    // --loops: a loop found wins over a tag
    bool quiet = false;          // no line per output
    bool no_overwrite = false;   // an existing output is left alone (and the job fails)
    bool stems = false;          // a file per voice beside the mix
};
render_options_t opt;

// Frames pulled and written at a time: 128 KB writes, which the file system takes in about
// a fifth less time than 16 KB ones (a whole short render runs 10-20% faster).
constexpr size_t CHUNK_FRAMES = 32768;
constexpr uint64_t WAV_MAX_DATA = 0xFFFFFFFFu - 64;   // bytes of samples, below the 4 GB RIFF limit

bool is_folder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

constexpr const char *STDOUT_NAME = "-";

bool to_stdout() { return opt.output == STDOUT_NAME; }

// -o names a folder: one that exists, one written with a slash at the end, or the place of
// several outputs when it is no sound file's name. Those that do not exist yet are made
// before rendering.
bool folder_output()
{
    if (opt.output.empty() || to_stdout())
        return false;
    return opt.output.back() == '/' || is_folder(opt.output) || (opt.files.size() > 1 && !sound_format_of(opt.output));
}

// The extension of the outputs the tool names itself, and of standard output's.
std::string own_extension() { return "." + (opt.format.empty() ? std::string("wav") : opt.format); }

// What is wrong with the outputs the command line asks for, "" when nothing.
std::string output_mistake()
{
    if (to_stdout()) {
        if (opt.files.size() > 1 || opt.all)
            return "-o - writes one output: give one file and one track";
        if (isatty(STDOUT_FILENO))
            return "standard output is a terminal (redirect it to a file, or pipe it: -o - | aplay)";
        return "";
    }
    if (opt.output.empty() || folder_output())
        return "";
    const int format = sound_format_of(opt.output);
    const bool dump = ym_dump_name(opt.output);
    if (!format && !dump)
        return "'" + opt.output + "': no sound format for this name (.wav, .flac, .ogg, or .ym for a register dump)";
    if (dump && opt.stems)
        return "--stems writes sound files: a YM register dump (.ym) holds the registers only";
    if (dump && (opt.loops_given || opt.fade_ms))
        return std::string(opt.loops_given ? "--loops" : "--fade") +
               ": a YM register dump holds one play of the track and its loop frame, not a sound to loop or fade";
    if (dump && !opt.format.empty())
        return "--format " + opt.format + " disagrees with the output's name '" + opt.output + "' (a YM register dump)";
    if (!opt.format.empty() && !dump && sound_format_of(own_extension()) != format)
        return "--format " + opt.format + " disagrees with the output's name '" + opt.output + "'";
    if (opt.files.size() > 1)
        return "'" + opt.output + "' names one sound file, but " + std::to_string(opt.files.size()) +
               " files are given: name a folder (ending with /) for their outputs";
    return "";
}

// "a/b/tune.sndh" -> "a/b/tune"; an extension only counts in the last part of the path.
std::string without_extension(const std::string &path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return has ? path.substr(0, dot) : path;
}

std::string extension_of(const std::string &path) { return path.substr(without_extension(path).size()); }

std::string base_name(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The output for one track: -o as given, or the input's name with .wav in the current
// folder (in the -o folder when -o names one); with --all, "-NN" before the extension.
// Outputs land where the user is, never in a folder of music files they may not own.
std::string output_name(const std::string &input, int track)
{
    const std::string stem = input == MUSIC_FILE_STDIN ? "stdin" : without_extension(base_name(input));
    std::string name;
    if (opt.output.empty())
        name = stem + own_extension();
    else if (folder_output())
        name = opt.output + (opt.output.back() == '/' ? "" : "/") + stem + own_extension();
    else
        name = opt.output;
    if (!opt.all)
        return name;
    char number[8];
    std::snprintf(number, sizeof number, "-%02d", track);
    return without_extension(name) + number + extension_of(name);
}

bool same_file(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The disk that plan_file loaded last, which a job of that input then plays instead of
// loading the file again (unpacking an LHA-packed YM file costs ~1.9 M instructions, an
// ICE-packed SNDH file's a few hundred thousand). A job in a child process of its own takes
// the child's copy.
struct planned_disk_t {
    std::string input;
    disk_t *disk = nullptr;
};
planned_disk_t kept;

void plan_keep(const std::string &input, disk_t *disk)
{
    if (kept.disk)
        VEXAfree(kept.disk);
    kept = {input, disk};
}

// The disk planned for `input`, the caller's to own; null when another input's is kept.
disk_t *plan_take(const std::string &input)
{
    if (kept.input != input)
        return nullptr;
    return std::exchange(kept.disk, nullptr);
}

// The jobs of one input file; false after a message when the file cannot be rendered.
bool plan_file(const std::string &input, std::vector<job_t> &jobs)
{
    std::string reason;
    disk_t *disk = music_file_load(input, reason);
    if (!disk) {
        report_failure(input, reason);
        return false;
    }
    int count = disk->nb_musics;
    int first = opt.all ? 1 : opt.track ? opt.track : disk->default_music + 1;
    int last = opt.all ? count : first;
    plan_keep(input, disk);
    if (first > count) {
        report_failure(input, "no track " + std::to_string(first) + " (the file has " + std::to_string(count) + ")");
        return false;
    }
    bool planned = true;
    for (int t = first; t <= last; ++t) {
        std::string out = output_name(input, t);
        if (same_file(input, out)) {
            report_failure(out, "would overwrite the music file");
            return false;
        }
        struct stat st;
        if (opt.no_overwrite && !to_stdout() && lstat(out.c_str(), &st) == 0) {
            report_failure(out, "exists already (not overwritten: --no-overwrite)");
            planned = false;
            continue;
        }
        jobs.push_back({input, t, out});
    }
    return planned;
}

// Fills `frames` with the next `n` frames of the job's track. When the track ends before
// the output does, a length asked for on the command line plays it again from the start;
// its own length is the output's, so nothing follows its end. With `stems`, the voices'
// samples of the frames too.
bool pull_frames(session_t &s, int track, bool &over, uint32_t *frames, int16_t *const *stems, size_t n,
                 std::string &reason)
{
    size_t got = 0;
    while (got < n) {
        int16_t *to[PLYR_STEMS];
        for (int j = 0; j < PLYR_STEMS; ++j)
            to[j] = stems[j] ? stems[j] + got : nullptr;
        if (over) {
            std::fill(frames + got, frames + n, 0u);
            for (int16_t *t : to)
                if (t)
                    std::fill(t, t + (n - got), int16_t(0));
            return true;
        }
        int status;
        int k = session_pull_stems(s, frames + got, to, int(n - got), status, reason);
        if (k < 0)
            return false;
        got += size_t(k);
        if (status & PLYR_END) {
            if (opt.length_ms)
                plyr_play(s.plyr, track);
            else
                over = true;
        } else if (status & PLYR_STOP) {
            reason = "playing stopped";
            return false;
        }
    }
    return true;
}

// The name whose extension says the output's format.
std::string output_kind(const job_t &job) { return to_stdout() ? own_extension() : job.output; }

// "out/tune.flac: 2:45.8, FLAC, 44100 Hz": on standard output, or on stderr when the sound
// goes there.
void done_line(const job_t &job, uint64_t ms, uint32_t rate)
{
    std::string kind = extension_of(output_kind(job)).substr(1);   // a sound format's: never empty
    for (char &c : kind)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    char length[32];
    std::snprintf(length, sizeof length, "%s.%u", format_mss(ms).c_str(), unsigned(ms % 1000 / 100));
    std::string line = (to_stdout() ? std::string("standard output") : job.output) + ": " + length + ", " + kind +
                       ", " + std::to_string(rate) + " Hz";
    if (to_stdout())
        std::fprintf(stderr, "%s\n", line.c_str());
    else
        job_done(line);
}

// A straight fade to silence over the last `fade` frames of `total`.
void apply_fade(uint32_t *frames, size_t n, uint64_t at, uint64_t total, uint64_t fade)
{
    // Only the last `fade` frames of the total fade: the loop starts at the first of them.
    const uint64_t from = total > fade ? total - fade : 0;
    for (size_t i = at >= from ? 0 : from - at < n ? size_t(from - at) : n; i < n; ++i) {
        uint64_t left = total - (at + i) - 1;
        if (left >= fade)
            continue;
        int32_t l = int16_t(frames[i] & 0xFFFF), r = int16_t(frames[i] >> 16);
        l = int32_t(int64_t(l) * int64_t(left) / int64_t(fade));
        r = int32_t(int64_t(r) * int64_t(left) / int64_t(fade));
        frames[i] = uint32_t(uint16_t(l)) | uint32_t(uint16_t(r)) << 16;
    }
}

// Set by the output's own failures, which are reported under the output's name.
bool output_failed = false;

sound_tags_t tags_of(const plyr_t *p, int track)
{
    const music_t &m = *p->cur_music;
    const disk_t &d = *p->disk;
    // "???" is the loader's stand-in for a name a file does not give: no tag at all then.
    auto known = [](const char *t) { return t && *t && std::strcmp(t, "???") != 0; };
    auto text = [&known](const char *t) { return std::string(known(t) ? t : ""); };
    sound_tags_t t;
    t.title = text(m.name);
    t.artist = known(m.composer) ? text(m.composer) : text(m.author);
    t.album = text(d.name);
    t.date = text(d.year);
    t.track = std::to_string(track);
    // Formats have no field for the number of tracks: the comment holds it.
    t.comment = "track " + std::to_string(track) + " of " + std::to_string(d.nb_musics);
    sndh_text_t sndh = sndh_text_of(m);
    if (!sndh.ripper.empty())
        t.comment += "; ripped by " + sndh.ripper;
    if (!sndh.converter.empty())
        t.comment += "; converted by " + sndh.converter;
    return t;
}

// The output's length and the fade within it. A tag's or the default length holds the
// fade; a found loop plays its N periods and then fades while it goes on looping, and the
// player is told not to end the track before.
bool plan_length(session_t &s, uint64_t &total, uint64_t &fade, std::string &reason)
{
    uint64_t length_ms = opt.length_ms;
    uint64_t fade_ms = opt.fade_ms;
    bool own = false;       // the player's own frame count of the track holds
    bool looping = false;   // a found loop: the fade plays on after it
    const uint64_t own_frames = s.plyr->track_frames;
    if (!length_ms) {
        song_length_t l;
        if (!song_length_find(s, opt.loops_given, l, reason))
            return false;
        if (opt.loops_given)
            song_length_prefer_loop(l);
        length_ms = song_length_with_loops(l, opt.loops);
        looping = std::strcmp(l.source, "loop") == 0 || std::strcmp(l.source, "repeat") == 0;
        if (looping)
            length_ms += fade_ms;
        // A tag, the default or a file's loop played once: the player counts those frames in
        // passes of the machine's clock, not in the file's nominal milliseconds.
        own = song_length_is_players(l, s.plyr->cur_music, opt.loops) && own_frames != PLYR_NO_END;
        if (std::strcmp(l.source, "tag") != 0 && std::strcmp(l.source, "default") != 0)
            plyr_track_length(s.plyr, uint32_t(std::min<uint64_t>(length_ms, UINT32_MAX - 1)));
    }
    total = own ? own_frames + (looping ? fade_ms * s.rate / 1000 : 0) : plyr_ms_frames(s.rate, length_ms);
    fade = std::min(total, fade_ms * s.rate / 1000);
    return true;
}

// A failure of a stem's file, reported under the input with the stem's name.
bool stem_failed(const std::string &name, std::string &reason)
{
    reason = name + ": " + reason;
    return false;
}

bool render_track(session_t &s, const job_t &job, sound_file_t &f, render_stems_t &stems, silence_watch_t &sound,
                  tune_watch_t &told, std::string &reason)
{
    uint64_t total, fade;
    if (!plan_length(s, total, fade, reason))
        return false;
    if (total == 0) {   // a configured default time of 0
        reason = "the track has no length; give one with --length";
        return false;
    }
    // A RIFF size field holds 32 bits: past that a WAV file would be unreadable.
    const bool wav = (sound_format_of(output_kind(job)) & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
    if (wav && total * 4 > WAV_MAX_DATA) {
        reason = "too long for a WAV file (use .flac or .ogg)";
        return false;
    }
    // WAV on standard output is written by hand: its header gives the length at once.
    const bool raw_wav = to_stdout() && wav;
    output_failed = true;
    const sound_tags_t tags = tags_of(s.plyr, job.track);
    if (raw_wav       ? !stdout_wav_begin(s.rate, total, reason)
        : to_stdout() ? !sound_file_open_stdout(f, own_extension(), s.rate, tags, reason)
                      : !sound_file_open(f, job.output, s.rate, tags, reason))
        return false;
    output_failed = false;
    std::string failed;
    if (opt.stems && !render_stems_open(stems, s.plyr, job.output, s.rate, tags, CHUNK_FRAMES, reason, failed))
        return stem_failed(failed, reason);
    uint32_t frames[CHUNK_FRAMES];
    bool over = false;
    auto reported = std::chrono::steady_clock::now();
    job_progress(0, total, s.rate);
    for (uint64_t done = 0; done < total;) {
        size_t n = size_t(std::min<uint64_t>(CHUNK_FRAMES, total - done));
        if (!pull_frames(s, job.track, over, frames, stems.to, n, reason))
            return false;
        // Told as soon as it happens, before a --length longer than the track starts it again.
        if (std::string warning = tune_watch_poll(told, s.plyr); !warning.empty())
            job_warning(warning);
        sound.add(frames, n);
        apply_fade(frames, n, done, total, fade);
        if (!(raw_wav ? stdout_wav_write(frames, n, reason) : sound_file_write(f, frames, n, reason)))
            return output_failed = true, false;
        if (!render_stems_write(stems, n, done, total, fade, reason, failed))
            return stem_failed(failed, reason);
        done += n;
        auto now = std::chrono::steady_clock::now();
        if (now - reported > std::chrono::milliseconds(50) || done == total) {
            job_progress(done, total, s.rate);
            reported = now;
        }
    }
    output_failed = !raw_wav && !sound_file_commit(f, reason);
    if (output_failed)
        return false;
    if (opt.stems && !render_stems_commit(stems, plyr_stems_heard(s.plyr), reason, failed))
        return stem_failed(failed, reason);
    if (!opt.quiet)
        done_line(job, total * 1000 / s.rate, s.rate);
    return true;
}

// A YM register dump in place of a sound file.
int render_dump(session_t &s, const job_t &job, bool ok, std::string &reason)
{
    std::string warning;
    uint32_t frames = 0;
    ok = ok && ym_dump_write(s, job.input, job.output, opt.length_ms, warning, reason, frames);
    if (!warning.empty())
        job_warning(warning);
    if (!ok)
        job_failed(reason, true);
    else if (!opt.quiet) {
        const uint32_t hz = s.plyr->cur_music->replay_hz;
        const uint64_t ms = uint64_t(frames) * 1000 / hz;
        char length[32];
        std::snprintf(length, sizeof length, "%s.%u", format_mss(ms).c_str(), unsigned(ms % 1000 / 100));
        job_done(job.output + ": " + length + ", YM6 register dump, " + std::to_string(frames) + " frames at " +
                 std::to_string(hz) + " Hz");
    }
    if (s.plyr)
        session_close(s);
    return ok ? EXIT_DONE : EXIT_FAILED;
}

int render_job(const job_t &job)
{
    session_t s;
    sound_file_t f;
    std::string reason;
    tune_watch_t told;
    silence_watch_t sound;
    render_stems_t stems;
    disk_t *disk = plan_take(job.input);   // the player owns it once it is handed over
    bool ok =
        session_open(s, opt.rate, reason) && (!opt.stems || session_stems(s, reason)) &&
        (disk ? session_load_disk(s, std::exchange(disk, nullptr), reason) : session_load(s, job.input, reason)) &&
        session_start(s, job.track, reason);
    if (disk)
        VEXAfree(disk);   // the player did not start
    std::string warning = ok ? tune_watch_poll(told, s.plyr) : "";
    if (!warning.empty())
        job_warning(warning);
    if (ym_dump_name(job.output))
        return render_dump(s, job, ok, reason);
    ok = ok && render_track(s, job, f, stems, sound, told, reason);
    if (!ok) {
        sound_file_abort(f);
        render_stems_abort(stems);
        job_failed(reason, output_failed);
    } else if (!sound.heard) {
        // Written all the same: the user may want to look at it.
        job_failed("track " + std::to_string(job.track) + ": the output is silent from start to end (" +
                   (to_stdout() ? std::string("standard output") : job.output) + " written)");
        ok = false;
    }
    if (s.plyr)
        session_close(s);
    return ok ? EXIT_DONE : EXIT_FAILED;
}

CLI::Validator duration_check(bool zero_allowed)
{
    return CLI::Validator(
        [zero_allowed](std::string &text) {
            uint32_t ms;
            std::string why = parse_duration(text, ms);
            if (why.empty() && ms == 0 && !zero_allowed)
                why = "the length must be more than 0";
            return why;
        },
        "");
}

CLI::App *render_app = nullptr;

void setup(CLI::App &app)
{
    render_app = &app;
    app.add_option("files", opt.files, "music files; - reads one from standard input")->required()->type_name("FILE");
    app.add_option("-o,--output", opt.output,
                   "sound file (.wav 16-bit PCM, .flac or .ogg; one that exists is replaced) or YM register dump "
                   "(.ym), folder (made "
                   "when it ends with / or several files are given) or - for standard output (WAV, or "
                   "--format); default: the input's name with .wav, here; with --all numbered -01, -02...")
        ->type_name("OUT");
    app.add_flag("-n,--no-overwrite", opt.no_overwrite, "leave outputs that exist alone (and fail for them)");
    app.add_flag("-q,--quiet", opt.quiet, "print no line for each output written");
    auto *track = app.add_option("-t,--track", opt.track, "track to render; default: the file's default track")
                      ->check(CLI::Range(1, VEXA_MAX_MUSICS))
                      ->type_name("N");
    app.add_flag("--all", opt.all, "render every track, one output per track")->excludes(track);
    app.add_option("-l,--length", opt.length,
                   "length; default: the track's own (its tag, else the song end found), else the configured "
                   "default time")
        ->check(duration_check(false))
        ->type_name("[[h:]mm:]ss");
    app.add_option("--loops", opt.loops,
                   "times a found loop plays before the end (and the fade), also where a tag gives a length; "
                   "default 1")
        ->check(CLI::Range(1, 100))
        ->type_name("N");
    app.add_option("--format", opt.format,
                   "format of the outputs named here (in a folder, by default, or on standard output): "
                   "wav, flac or ogg; default wav; given with -o NAME.EXT, it must agree")
        ->check(CLI::IsMember({"wav", "flac", "ogg"}))
        ->type_name("FORMAT");
    app.add_option("--rate", opt.rate, "sampling rate in Hz; default: the configured rate (44100)")
        ->check(CLI::Range(6000, 50000))
        ->type_name("HZ");
    app.add_option("--fade", opt.fade, "fade out over the last seconds; default 0")
        ->check(duration_check(true))
        ->type_name("SECONDS");
    app.add_flag("--stems", opt.stems,
                 "also write each voice the track uses alone, beside the mix: NAME.ym-a.wav, NAME.ym-b.wav, "
                 "NAME.ym-c.wav, NAME.dma-left.wav, NAME.dma-right.wav, NAME.paula-0.wav .. NAME.paula-3.wav "
                 "(mono, the mix's format, tags and length)");
    opt.jobs = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    app.add_option("-j,--jobs", opt.jobs, "outputs rendered at the same time; default: the number of cores")
        ->check(CLI::Range(1, 1024))
        ->type_name("N");
}

int run()
{
    opt.loops_given = render_app->count("--loops") > 0;
    if (!opt.length.empty())
        parse_duration(opt.length, opt.length_ms);
    if (!opt.fade.empty())
        parse_duration(opt.fade, opt.fade_ms);
    if (to_stdout() && opt.stems)
        return report_usage("render", "--stems writes files: give -o a file or a folder, not -");
    if (std::string mistake = output_mistake(); !mistake.empty())
        return report_usage("render", mistake);
    if (opt.no_overwrite)
        output_keep_existing();   // also for an output made while this one renders
    std::vector<job_t> jobs;
    int status = EXIT_DONE;
    for (const std::string &input : opt.files)
        if (!plan_file(input, jobs))
            status = EXIT_FAILED;
    std::set<std::string> names;
    for (const job_t &j : jobs)
        if (!names.insert(j.output).second)
            return report_usage("render", "two outputs would be named '" + j.output + "'");
    if (jobs.empty())
        return status;
    if (folder_output() && !is_folder(opt.output)) {
        std::error_code error;
        std::filesystem::create_directories(opt.output, error);
        if (error)
            return report_failure(opt.output, "cannot create the folder: " + error.message());
    }
    int parallel = std::min(opt.jobs, int(jobs.size()));
    int rendered = jobs_run(jobs, parallel, isatty(STDERR_FILENO) && !to_stdout(), render_job);
    plan_keep("", nullptr);   // when the jobs ran in child processes
    return std::max(status, rendered);
}

}   // namespace

const command_t render_command = {"render", "render music files to WAV, FLAC or Ogg files", setup, run};
