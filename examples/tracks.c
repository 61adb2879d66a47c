/* tracks: lists what a music file holds, through vexa.h.  usage: tracks FILE */
#include <stdio.h>
#include <vexa/vexa.h>

/* Passing a null pointer to printf's %s is undefined, so a missing text becomes a dash. */
static const char *text(const char *s) { return s ? s : "-"; }

int main(int argc, char **argv)
{
    /* The comma operator prints first, then yields the exit status: 2 for bad usage, 1 below for a
       failed open. */
    if (argc != 2)
        return fprintf(stderr, "usage: tracks FILE\n"), 2;
    vexa_player *p = vexa_open_file(argv[1], 0);
    if (!p)
        return fprintf(stderr, "tracks: %s\n", vexa_last_error(NULL)), 1;
    vexa_info info;
    vexa_get_info(p, &info);
    printf("%s (%s): %d track(s), default %d\n", text(info.name), text(info.year), info.track_count,
           info.default_track);
    /* Track numbers start at 1, so the bound is inclusive. */
    for (int t = 1; t <= info.track_count; ++t) {
        vexa_track_info ti;
        if (vexa_get_track_info(p, t, &ti) != 0)
            continue;
        /* Minutes are not folded into hours; a length_ms of 185250 prints as 3:05.250. */
        printf("%2d  %s / %s  %u Hz  %s%s%s  %u:%02u.%03u (%s)\n", t, text(ti.name), text(ti.author),
               (unsigned)ti.replay_hz, ti.hardware & VEXA_HARDWARE_YM2149 ? "YM " : "",
               ti.hardware & VEXA_HARDWARE_STE ? "STE " : "", ti.hardware & VEXA_HARDWARE_PAULA ? "Paula " : "",
               (unsigned)(ti.length_ms / 60000), (unsigned)(ti.length_ms / 1000 % 60), (unsigned)(ti.length_ms % 1000),
               vexa_length_source_name(ti.length_source));
    }
    vexa_close(p);
    return 0;
}
