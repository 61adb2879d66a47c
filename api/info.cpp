// What the file says about itself and its tracks, as the loaded disk holds it.
#include "api/api_internal.h"

#include "player/plyr_song.h"

using namespace vexa;

using namespace vexa_impl;

extern "C" {

int vexa_get_info(const vexa_player *v, vexa_info *info)
{
    if (!v || !info)
        return -1;
    const disk_t *d = v->plyr->disk;
    info->name = d->name;
    info->year = d->year;
    info->track_count = d->nb_musics;
    // The disk counts its musics from 0 and callers count tracks from 1, so a default_music of 0
    // is reported as track 1.
    info->default_track = d->default_music + 1;
    info->rate = v->plyr->sampling_rate;
    return 0;
}

int vexa_get_track_info(const vexa_player *cv, int track, vexa_track_info *info)
{
    if (!cv)
        return -1;
    auto *v = const_cast<vexa_player *>(cv);   // only its error text changes
    const disk_t *d = v->plyr->disk;
    if (!info)
        return api_fail(v, "vexa_get_track_info: no record to fill");
    // Track 0 is refused here; it does not mean the default track as it does in vexa_select_track.
    // The check also keeps the index track - 1 below within the disk's musics.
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
    // A music without length plays for the configured default time.
    info->length_ms = m.frames ? m.time_ms : v->plyr->default_time_ms;
    info->length_source = m.frames ? VEXA_LENGTH_TAGGED : VEXA_LENGTH_DEFAULT;
    return 0;
}

int vexa_find_length(vexa_player *v, int track, vexa_track_info *info)
{
    // This also rejects a null player or record and a bad track, and fills info with the default
    // time, which stands when the search finds no end.
    if (vexa_get_track_info(v, track, info) < 0)
        return -1;
    if (info->length_source == VEXA_LENGTH_TAGGED)
        return 0;
    machine_scope_t on(v);
    plyr_song_end_t end;
    v->plyr->regs = v->start_regs;   // as every track of this player starts
    const int found = plyr_song_end(v->plyr, track, 0, &end);
    // The search runs on the instance that plays, so the current track starts over from position 0
    // afterwards; with none current (0), the searched track starts instead.
    const int selected = v->track ? v->track : track;
    if (api_start_track(v, selected) < 0)
        return -1;
    if (found < 0)
        return api_fail_library(v, "vexa_find_length: the search failed");
    if (end.method == PLYR_SONG_END_NONE)
        return 0;
    info->length_ms = end.length_ms;
    info->length_source = VEXA_LENGTH_FOUND;
    // Only the current track's length is set in the player: a search of track 3 while 1 is current
    // reports it in info alone.
    if (track == v->track)
        plyr_track_length(v->plyr, end.length_ms);
    return 0;
}

}   // extern "C"
