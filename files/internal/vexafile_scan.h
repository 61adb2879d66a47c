// Chunk scan of a container's chunk area, and the chunk codes and numbers it reads
// (internal to the file layer: the loader and the writer).
#pragma once
#include "files/vexafile.h"

// The little-endian 32-bit number at p.
inline uint32_t vexa_le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr int VEXA_REASON_LEN = 32;

// The library's inside, used by its other rooms.
namespace vexa {

// True when the scan gives the two-letter chunk code a meaning; other codes are passed over.
bool vexafile_known_chunk(const char code[2]);
// Applies the chunks of the area of `size` bytes that follows the record. 0 when the scan is
// complete, else -1 with the failure reason in `reason`.
int vexafile_scan(disk_t *disk, int32_t size, char reason[VEXA_REASON_LEN]);

}   // namespace vexa
