// Disks and track requests: a disk is handed to the instance, requests only set next_track;
// apply_change_track turns them into track changes at the next request for samples.
#include "files/vexa_msg.h"
#include "player/internal/plyr_internal.h"

using namespace vexa;

int plyr_load_mem(plyr_t *plyr, const void *data, int32_t size)
{
    // A null disk from the loader needs no check here: plyr_load_disk answers it with -1.
    return plyr_load_disk(plyr, VEXAfile_load_memory(data, size));
}

int plyr_load_disk(plyr_t *plyr, disk_t *disk)
{
    if (!plyr || !disk) {
        VEXAfree(disk);
        return -1;
    }
    if (plyr->disk) {
        // The refused disk is freed because the call took ownership; the one already loaded stays
        // in place.
        VEXAfree(disk);
        return VEXAerror_add("disk is already loaded");
    }
    plyr->disk = disk;
    plyr->cur_track = 0;
    plyr->cur_music = nullptr;
    // With force_track 5 on a disk of 3 musics and default_music 0, track 1 is requested.
    int track = plyr->force_track <= disk->nb_musics ? plyr->force_track : disk->default_music + 1;
    return plyr_play(plyr, track);
}

int plyr_play(plyr_t *plyr, int track)
{
    debugmsg("plyr_play(%d) : enter\n", track);
    if (!plyr || !plyr->disk)
        return -1;
    if (track == -1)
        return plyr->cur_track;
    if (track == 0)
        track = plyr->disk->default_music + 1;
    // Checked after the default is filled in, so a bad default is refused too and the pending
    // request survives.
    if (track < 1 || track > plyr->disk->nb_musics)
        return VEXAerror_add("track [%d] out of range [%d]", track, plyr->disk->nb_musics);
    plyr->next_track = track;
    return 0;
}

int plyr_stop(plyr_t *plyr)
{
    if (!plyr || !plyr->disk)
        return -1;
    // Replaces any track request not yet applied; cur_music stays set until the change is applied.
    plyr->next_track = -1;
    return 0;
}

void plyr_restart(plyr_t *plyr)
{
    if (!plyr)
        return;
    plyr->next_track = 1;
    plyr->pass_count = 0;
}
