/* render_wav: a music file to a 16-bit stereo WAV file through vexa.h.
 * usage: render_wav FILE OUT.wav [SECONDS [TRACK]]   (default: the whole default track) */
#include <stdio.h>
#include <stdlib.h>
#include <vexa/vexa.h>

static void put(FILE *f, uint32_t v, int bytes) /* little-endian */
{
    for (int i = 0; i < bytes; ++i)
        fputc((int)(v >> (8 * i) & 0xFF), f);
}

/* The RIFF size is the 44-byte header less its first 8 bytes, plus 4 bytes a frame: 44100 frames
   give 176400 data bytes and a RIFF size of 176436. */
static void header(FILE *f, uint32_t rate, uint32_t frames)
{
    fwrite("RIFF", 1, 4, f), put(f, 36 + frames * 4, 4), fwrite("WAVEfmt ", 1, 8, f);
    put(f, 16, 4), put(f, 1, 2), put(f, 2, 2), put(f, rate, 4), put(f, rate * 4, 4);
    put(f, 4, 2), put(f, 16, 2), fwrite("data", 1, 4, f), put(f, frames * 4, 4);
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return fprintf(stderr, "usage: render_wav FILE OUT.wav [SECONDS [TRACK]]\n"), 2;
    vexa_player *p = vexa_open_file(argv[1], 44100);
    if (!p)
        return fprintf(stderr, "render_wav: %s\n", vexa_last_error(NULL)), 1;
    /* The message is fetched through p, so it has to be printed before p is closed. */
    if (argc > 4 && vexa_select_track(p, atoi(argv[4])) != 0)
        return fprintf(stderr, "render_wav: %s\n", vexa_last_error(p)), vexa_close(p), 1;
    FILE *out = fopen(argv[2], "wb");
    if (!out)
        return perror(argv[2]), vexa_close(p), 1;
    int64_t want = argc > 3 ? (int64_t)(atof(argv[3]) * 44100) : INT64_MAX, n, total = 0;
    static int16_t block[2 * 4096];
    /* Holds the place of the header, as the frame count is not known until rendering ends. */
    header(out, 44100, 0);
    /* Counts are in frames of two samples, so the cap of 4096 matches the block. With no SECONDS
       given, only a result of 0 or less ends the loop. */
    while (total < want && (n = vexa_render(p, block, want - total < 4096 ? want - total : 4096)) > 0) {
        for (int64_t i = 0; i < 2 * n; ++i)
            put(out, (uint16_t)block[i], 2);
        total += n;
    }
    rewind(out);
    header(out, 44100, (uint32_t)total);
    vexa_close(p);
    /* Closing flushes the buffered output, so a late write error can still turn up here. */
    return fclose(out) == 0 ? 0 : (perror(argv[2]), 1);
}
