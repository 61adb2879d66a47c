// Whether the track playing plays as it should: the library cut its init or play routine
// short at the emulator's run bound (a broken or truncated file), or no sound came so far.
#include "api/api_internal.h"

using namespace vexa;

using namespace vexa_impl;

extern "C" {

int vexa_track_health(const vexa_player *cv, vexa_health *health)
{
    API_OPEN_OR(cv, -1);
    auto *v = const_cast<vexa_player *>(cv);   // only its error text changes
    if (!health)
        return api_fail(v, "vexa_track_health: no record to fill (health is NULL)");
    if (!v->track || v->ended)
        return api_fail(v, "vexa_track_health: no track playing");
    const plyr_t *p = v->plyr;
    if (p->run_faults) {
        health->state = p->init_cut ? VEXA_HEALTH_INIT_CUT : VEXA_HEALTH_PLAY_CUT;
        health->message = v->cut_message;
    } else if (!p->sound_heard) {
        health->state = VEXA_HEALTH_SILENT;
        health->message = "no sound so far";
    } else {
        health->state = VEXA_HEALTH_PLAYS;
        health->message = "";
    }
    return 0;
}

}   // extern "C"
