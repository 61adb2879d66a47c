// ICE-packed data: header test, depacker and stream loader. The packed bit stream is read
// from its last byte towards its first and the output is filled from its end towards its start.
#pragma once
#include <cstdint>

namespace vexa {

struct istream_t;

constexpr int ICE_HEADER_SIZE = 12;   // "ICE!", packed size, unpacked size (big-endian)
constexpr int ICE_NOT_ICE = -1;       // identifier is not "ICE!"
constexpr int ICE_BAD_BLOCK = -2;     // packed size below 12, or damaged packed data

// Unpacked size field of the block's first 12 bytes, or ICE_NOT_ICE / ICE_BAD_BLOCK.
// When given, *packed_rest receives packed size - 12.
int32_t ice_depacked_size(const void *block, int32_t *packed_rest);

// The largest output that `packed_rest` bytes of packed data can describe. The densest code
// is a string of 1033 bytes in 22 bits (empty literal run, length, shortest offset), so an
// unpacked size above this is damage, refused before a buffer of that size is made.
int64_t ice_max_depacked(int32_t packed_rest);

// Depacks the whole block (header included) into dest, which holds the unpacked size.
// 0 on success; ICE_NOT_ICE, or ICE_BAD_BLOCK when the data would lead outside the block
// or the output. Not re-entrant: the working state is process-wide.
int ice_depack(void *dest, const void *block);

// Reads one block from an open stream and depacks it into a new VEXAalloc buffer (released by
// the caller with VEXAfree). Null on failure, after a message; *size receives the unpacked
// size, or 0 on failure, when given.
void *ice_load(istream_t *is, int32_t *size);

}   // namespace vexa
