// vexa scope: an oscilloscope video of a track, one panel per voice it uses with the voice's
// trace (tools/vexa/scope_draw.h, scope_trigger.h), the mix as its sound, encoded by ffmpeg
// (scope_video.h); or, with --at, the one frame at that time as a PNG picture. One emulation
// gives the mix and every voice (the player's stems); a first play of the track finds the
// voices it uses and how loud each gets.
#include "tools/vexa/command.h"
#include "tools/vexa/duration.h"
#include "tools/vexa/jobs.h"
#include "tools/vexa/music_file.h"
#include "tools/vexa/output_file.h"
#include "tools/vexa/report.h"
#include "tools/vexa/scope_draw.h"
#include "tools/vexa/scope_feed.h"
#include "tools/vexa/scope_options.h"
#include "tools/vexa/scope_trigger.h"
#include "tools/vexa/scope_video.h"
#include "tools/vexa/song_length.h"
#include "tools/vexa/text.h"

#include "files/vexa_msg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace vexa;

namespace {

scope_options_t &opt = scope_opt;

constexpr double WINDOW_S = 0.030;         // the time a trace shows
constexpr uint32_t SCAN_MAX_MS = 900000;   // the voices are looked for in at most 15 minutes

bool ends_with(const std::string &s, const char *end)
{
    const size_t n = std::strlen(end);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != end[i])
            return false;
    return true;
}

std::string composer_of(const music_t &m)
{
    const char *who = m.composer && *m.composer ? m.composer : m.author;
    return text_for_terminal(who);
}

// The sound's geometry: samples per trace and the trigger's search either side.
struct frame_geometry_t {
    uint32_t rate;
    int fps;
    int len, search;
    uint64_t total;    // the video's samples
    uint64_t frames;   // its frames
    int64_t centre(uint64_t f) const { return int64_t(f * rate / uint64_t(fps)); }
};

// The pictures' writer: ffmpeg for a video, Cairo's PNG for a still.
struct scope_out_t {
    scope_video_t video;
    output_file_t png;
};

cairo_status_t png_write(void *closure, const unsigned char *data, unsigned int n)
{
    std::string reason;
    return output_write(*static_cast<output_file_t *>(closure), data, n, reason) ? CAIRO_STATUS_SUCCESS
                                                                                 : CAIRO_STATUS_WRITE_ERROR;
}

bool write_png(scope_picture_t &pic, const std::string &name, output_file_t &out, std::string &reason)
{
    if (!output_begin(out, name, reason))
        return false;
    if (cairo_surface_write_to_png_stream(pic.frame, png_write, &out) != CAIRO_STATUS_SUCCESS) {
        reason = std::string("cannot write: ") + std::strerror(errno ? errno : EIO);
        output_abort(out);
        return false;
    }
    return output_commit(out, reason);
}

// The track's length `l` (found once) as render plays it: set on the player when it was
// found, again after every start of the track, which resets it. Its milliseconds.
uint32_t apply_length(session_t &s, const song_length_t &l)
{
    uint32_t ms = song_length_with_loops(l, 1);
    if (!song_length_is_players(l, s.plyr->cur_music, 1))
        plyr_track_length(s.plyr, ms);
    else if (s.plyr->track_frames != PLYR_NO_END)
        ms = uint32_t(std::min<uint64_t>(plyr_frames_ms(s.rate, s.plyr->track_frames), UINT32_MAX));
    return ms;
}

// Every frame up to the last one wanted: triggers found, pictures drawn and handed on
// (all of them for a video, the last for a still).
bool run_frames(session_t &s, const job_t &job, scope_picture_t &pic, const frame_geometry_t &g, scope_out_t &out,
                std::string &reason)
{
    const int64_t reach = g.len / 2 + g.search;
    scope_feed_t feed;
    scope_feed_start(feed, s, job.track, opt.length_ms != 0, reach);
    std::vector<scope_trigger_t> triggers(pic.panels.size());
    std::vector<const int16_t *> traces(pic.panels.size());
    const uint64_t first = opt.still ? std::min(g.frames - 1, uint64_t(opt.at_ms) * uint64_t(g.fps) / 1000) : 0;
    const uint64_t last = opt.still ? first : g.frames - 1;
    int64_t sound_done = 0;   // the mix frames handed to ffmpeg
    for (uint64_t f = 0; f <= last; ++f) {
        const int64_t c = g.centre(f);
        // The sound goes a tenth of a second ahead of the pictures (scope_video.h).
        const int64_t sound_to =
            f == last ? int64_t(g.total) : std::min<int64_t>(g.centre(f + 1) + g.rate / 10, int64_t(g.total));
        if (!scope_feed_reach(feed, std::max(c + reach + 1, sound_to), reason))
            return false;
        for (size_t i = 0; i < pic.panels.size(); ++i) {
            const int16_t *x = scope_feed_stem(feed, pic.panels[i].stem, feed.base);
            traces[i] = x + scope_trigger_find(triggers[i], x, c - feed.base, g.len, g.search);
        }
        if (f >= first)
            scope_picture_draw(pic, traces.data(), g.len, double(c) / g.rate);
        if (!opt.still) {
            const size_t n = sound_to > sound_done ? size_t(sound_to - sound_done) : 0;
            if (!scope_video_frame(out.video, scope_picture_pixels(pic), size_t(pic.width) * size_t(pic.height) * 4,
                                   scope_feed_mix(feed, sound_done), n, reason))
                return false;
            sound_done += int64_t(n);
            job_progress(std::min<uint64_t>(uint64_t(g.centre(f + 1)), g.total), g.total, g.rate);
        }
        scope_feed_drop(feed, std::min(c - reach, sound_done));
    }
    return true;
}

bool make_scope(session_t &s, const job_t &job, scope_out_t &out, std::string &reason)
{
    song_length_t found;
    if (!song_length_find(s, false, found, reason))
        return false;
    uint32_t own_ms = apply_length(s, found);
    const uint32_t length_ms = opt.length_ms ? opt.length_ms : own_ms;
    if (length_ms == 0) {
        reason = "the track has no length; give one with --length";
        return false;
    }
    if (opt.still && opt.at_ms >= length_ms) {
        // To the millisecond: in whole seconds both may read alike.
        auto exact = [](uint32_t ms) {
            char part[8];
            std::snprintf(part, sizeof part, ".%03u", unsigned(ms % 1000));
            return format_mss(ms) + part;
        };
        reason = "--at " + exact(opt.at_ms) + " is past the end (" + exact(length_ms) + ")";
        return false;
    }
    // The voices the track uses, from one play of it (a found length stays set).
    uint32_t heard = 0;
    int peak[PLYR_STEMS];
    const uint32_t scan_ms = std::min(std::max(own_ms, 1000u), SCAN_MAX_MS);
    if (!scope_feed_scan(s, job.track, uint64_t(scan_ms) * s.rate / 1000, heard, peak, reason))
        return false;
    own_ms = apply_length(s, found);   // the scan started the track again
    if (!heard)
        heard = plyr_stems_present(s.plyr);   // a silent track: its voices, flat

    frame_geometry_t g;
    g.rate = s.rate;
    g.fps = opt.fps;
    g.len = int(WINDOW_S * s.rate);
    g.search = g.len / 2;
    g.total = uint64_t(length_ms) * s.rate / 1000;
    g.frames = (g.total * uint64_t(opt.fps) + s.rate - 1) / s.rate;

    scope_picture_t pic;
    pic.title = text_for_terminal(s.plyr->cur_music->name);
    if (pic.title.empty())
        pic.title = text_for_terminal(s.plyr->disk->name);
    pic.composer = composer_of(*s.plyr->cur_music);
    pic.length_s = double(length_ms) / 1000.0;
    if (!scope_picture_open(pic, opt.width, opt.height, heard, peak)) {
        reason = "cannot draw (out of memory?)";
        return false;
    }
    bool ok = opt.still || scope_video_open(out.video, job.output, opt.width, opt.height, opt.fps, s.rate, reason);
    ok = ok && run_frames(s, job, pic, g, out, reason);
    if (ok)
        ok = opt.still ? write_png(pic, job.output, out.png, reason) : scope_video_commit(out.video, reason);
    scope_picture_close(pic);
    scope_fonts_release();
    return ok;
}

int scope_job(const job_t &job)
{
    session_t s;
    scope_out_t out;
    std::string reason;
    bool ok = session_open(s, 0, reason) && session_stems(s, reason) && session_load(s, job.input, reason) &&
              session_start(s, job.track, reason) && make_scope(s, job, out, reason);
    if (!ok) {
        scope_video_abort(out.video);
        output_abort(out.png);
        job_failed(reason);
    }
    if (s.plyr)
        session_close(s);
    return ok ? EXIT_DONE : EXIT_FAILED;
}

int run()
{
    if (!opt.length.empty()) {
        parse_duration(opt.length, opt.length_ms);
        if (opt.length_ms == 0)
            return report_usage("scope", "the length must be more than 0");
    }
    opt.still = !opt.at.empty();
    if (opt.still)
        parse_duration(opt.at, opt.at_ms);
    scope_parse_size(opt.size, opt.width, opt.height);
    if (opt.still && !ends_with(opt.output, ".png"))
        return report_usage("scope", "--at writes a picture: give -o NAME.png");
    if (!opt.still && !ends_with(opt.output, ".mp4"))
        return report_usage("scope", "'" + opt.output + "': the video is an .mp4 file (or give --at TIME -o NAME.png)");
    if (!opt.still && !scope_ffmpeg_found())
        return report_failure("scope", "the ffmpeg program is not installed (Debian: apt install ffmpeg); it "
                                       "encodes the video. A picture (--at TIME -o NAME.png) needs none");
    std::string reason;
    disk_t *disk = music_file_load(opt.file, reason);
    if (!disk)
        return report_failure(opt.file, reason);
    const int count = disk->nb_musics;
    const int track = opt.track ? opt.track : disk->default_music + 1;
    VEXAfree(disk);
    if (track > count)
        return report_failure(opt.file,
                              "no track " + std::to_string(track) + " (the file has " + std::to_string(count) + ")");
    const std::vector<job_t> jobs = {{opt.file, track, opt.output}};
    return jobs_run(jobs, 1, isatty(STDERR_FILENO), scope_job);
}

}   // namespace

const command_t scope_command = {"scope", SCOPE_SUMMARY, scope_setup, run};
