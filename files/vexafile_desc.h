// Disk descriptions: the plain-text form of a disk_desc_t that the container tool reads.
//
//   # A line whose first non-blank character is '#' is a comment; blank lines are ignored.
//   # Disk keys come before the first [music] line:
//   name = Talvik tune        disk name
//   default = 1               default track (1 is the first music)
//   # Each [music] line opens a music (at most 99); its keys follow it:
//   [music]
//   name = ...                music name; the previous music's when absent
//   author = ...              author; the previous music's when absent
//   composer = ...            composer; the previous music's (or the author) when absent
//   replay = sndh_ice         external replay resource; the data holds the replay when absent
//   d0 = 1                    D0 when the replay is initialised
//   load = 0x33760            68000 load address (0x8000 when absent)
//   memory = 0x400000         68000 memory in bytes: a power of two, 512 KB (when absent) to 8 MB
//   ym_clock = 1000000        YM-2149 master clock in Hz, 1 to 2.5 MHz (the machine's when absent)
//   seconds = 180             length in seconds, or
//   frames = 9000             length in replay calls (not both)
//   rate = 50                 replay calls per second (50 when absent)
//   hardware = ym+ste         ym, ste and paula joined by '+', or a number (ym when absent)
//   data = tune.bin           data file, relative to the description's folder; the previous
//                             music's data when absent (the first music needs one)
//   chunk = LP 0xFFFFFFFF     an extra number chunk "VXLP", which the loader passes over
//
// Text values run to the end of the line, without the blanks around them. Numbers are
// decimal, or hexadecimal after 0x, with an optional leading '-'; they must fit 32 bits.
#pragma once
#include "files/vexafile_write.h"

// Parses a zero-terminated description in place: values are cut out of the text, and the
// records point into it, so it must outlive them. Data files are only named (data_file);
// their bytes are for the caller to supply. 0, or -1 after a message naming the line.
int VEXAdesc_parse(char *text, disk_desc_t *disk);
