// Giving a disk back: the player then takes another (a host playing a list of files keeps
// one instance, as the library allows only one).
#include "player/plyr_song.h"

#include "files/vexa_msg.h"

using namespace vexa;

int plyr_unload_disk(plyr_t *plyr)
{
    if (!plyr)
        return -1;
    plyr->cur_music = nullptr;
    plyr->cur_track = 0;
    plyr->next_track = 0;
    plyr->mix_pos = nullptr;
    plyr->mix_left = 0;
    plyr->pass_count = 0;
    if (plyr->disk)
        VEXAfree(plyr->disk);
    plyr->disk = nullptr;
    return 0;
}
