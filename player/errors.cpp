// Error stack helpers of the player: the emulator's messages moved onto the library's
// stack, and messages of a search whose failure is no failure taken back off it.
#include <cstring>

#include "cpu/korva.h"
#include "files/vexa_msg.h"
#include "player/internal/plyr_internal.h"

using namespace vexa;

int plyr_move_cpu_error(const char *fallback)
{
    const char *msg = KORVA_error_get();
    return VEXAerror_add("%s", msg ? msg : fallback);
}

void plyr_drop_errors(int count)
{
    while (VEXAerror_count() > count)
        VEXAerror_get();
}

void plyr_run_report(plyr_t *plyr, int status)
{
    if (status >= 0)
        return;
    if (plyr->run_faults++ == 0) {
        std::memcpy(plyr->cut_bound, korva_now().cut_bound, sizeof plyr->cut_bound);
        plyr->cut_bound[sizeof plyr->cut_bound - 1] = 0;
        plyr_move_cpu_error("replay run cut short");
    } else
        KORVA_error_get();   // the same fault again: reported once per track
}
