// The library's own LHA member decoder: stored members (-lh0-) and the static-Huffman LZSS
// methods -lh4- to -lh7-, which differ only in their window and in the number of distance
// classes. The web build unpacks with it; the native build has liblhasa and tests the two
// against each other.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vexa {

// Unpacks exactly `size` bytes into `out` from the `n` packed bytes: 0, or -1 after a message
// ("truncated data" when the packed bytes run out first, "damaged data" for a malformed tree
// or a copy from before the start). Reads no byte past packed[n - 1], writes none past
// out[size - 1]; every block and symbol consumes input, so it ends on any bytes.
int lha_decode(const char *method, const uint8_t *packed, uint32_t n, uint8_t *out, uint32_t size);
// The archives' CRC-16 of the unpacked bytes (reflected polynomial 0xA001, from 0).
uint16_t lha_crc16(const uint8_t *data, size_t n);

}   // namespace vexa
