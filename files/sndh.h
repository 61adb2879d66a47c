// SNDH import: turns the tags of an SNDH file into disk and music values.
#pragma once
#include <cstdint>

struct disk_t;

namespace vexa {

// The name of the external replay that plays SNDH code.
extern const char sndh_replay_name[];

// `disk` is a zero-filled disk block whose area holds the n bytes of the file followed by
// four zero bytes. Returns 0, or -1 when the file holds no "SNDH" mark; disk_validate
// completes the disk afterwards.
int sndh_import(disk_t *disk, int32_t n);

}   // namespace vexa
