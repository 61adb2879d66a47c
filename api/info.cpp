// What the file says about itself and its tracks, as the loaded disk holds it.
#include "api/api_internal.h"

#include "player/plyr_song.h"

using namespace vexa;

using namespace vexa_impl;

namespace {

// The length a track plays for: a song end found for it, its tag, else the default.
void fill_length(const vexa_player *v, int track, vexa_track_info *info)
{
    const music_t &m = v->plyr->disk->musics[track - 1];
    const api_found_t &f = v->found[track - 1];
    if (m.frames) {
        info->length_ms = uint32_t(plyr_tag_ms(&m, v->plyr->sampling_rate));
        info->length_source = VEXA_LENGTH_TAGGED;
    } else if (f.length_ms) {
        info->length_ms = f.length_ms;
        info->length_source = VEXA_LENGTH_FOUND;
    } else {
        info->length_ms = v->plyr->default_time_ms;
        info->length_source = VEXA_LENGTH_DEFAULT;
    }
}

// The record of track 1..track count: 0, or -1 after api_fail (naming `call` for a missing
// record).
int track_info(vexa_player *v, const char *call, int track, vexa_track_info *info)
{
    const disk_t *d = v->plyr->disk;
    if (!info)
        return api_fail(v, "%s: no record to fill (info is NULL)", call);
    if (track < 1 || track > d->nb_musics)
        return api_fail(v, "track %d: out of range 1..%d", track, d->nb_musics);
    const music_t &m = d->musics[track - 1];
    info->name = m.name;
    info->author = m.author;
    info->composer = m.composer;
    info->ripper = d->ripper;
    info->converter = d->converter;
    info->replay_hz = m.replay_hz;
    info->hardware = uint32_t(m.hwflags) & (VEXA_HARDWARE_YM2149 | VEXA_HARDWARE_STE | VEXA_HARDWARE_PAULA);
    fill_length(v, track, info);
    return 0;
}

}   // namespace

extern "C" {

int vexa_get_info(const vexa_player *cv, vexa_info *info)
{
    API_OPEN_OR(cv, -1);
    auto *v = const_cast<vexa_player *>(cv);   // only its error text changes
    if (!info)
        return api_fail(v, "vexa_get_info: no record to fill (info is NULL)");
    const disk_t *d = v->plyr->disk;
    info->name = d->name;
    info->year = d->year;
    info->track_count = d->nb_musics;
    info->default_track = d->default_music + 1;
    info->rate = v->plyr->sampling_rate;
    return 0;
}

int vexa_get_track_info(const vexa_player *cv, int track, vexa_track_info *info)
{
    API_OPEN_OR(cv, -1);
    return track_info(const_cast<vexa_player *>(cv), "vexa_get_track_info", track, info);
}

int vexa_find_length(vexa_player *v, int track, vexa_track_info *info)
{
    API_OPEN_OR(v, -1);
    if (track_info(v, "vexa_find_length", track, info) < 0)
        return -1;
    api_found_t &f = v->found[track - 1];
    if (info->length_source == VEXA_LENGTH_TAGGED || f.searched)
        return 0;
    machine_scope_t on(v);
    plyr_song_end_t end;
    v->plyr->regs = v->start_regs;   // as every track of this player starts
    VEXAerror_clear();
    const int found = plyr_song_end(v->plyr, track, 0, &end);
    if (found < 0)
        api_fail_library(v, "vexa_find_length: the search failed");
    else if (end.method != PLYR_SONG_END_NONE && end.length_ms > 0)
        f.length_ms = end.length_ms;
    f.searched = found >= 0;
    // The search played on the machine: the selected track starts again, with its length.
    const int selected = v->track ? v->track : track;
    if (api_start_track(v, selected) < 0 || found < 0)
        return -1;
    fill_length(v, track, info);
    return 0;
}

}   // extern "C"
