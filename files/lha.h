// LHA archives of one member with a level-0 header, as YM files come: recognised by their
// method field, unpacked through liblhasa's decoders.
#pragma once
#include <cstdint>

namespace vexa {

// Bytes needed to recognise an archive.
constexpr int32_t LHA_ID_BYTES = 7;
// Whether the first n bytes look like an LHA header: a non-zero first byte and a method
// "-lXX-" at offset 2.
bool lha_is_archive(const uint8_t *data, int32_t n);
// The first member of the n bytes, unpacked into a new VEXAalloc block (*size its length),
// or null after a message. A header whose length and checksum bytes were overwritten is
// rebuilt from the member name's length, and a packed size past the end of the input is
// cut to what is there; the member's CRC must match in any case.
uint8_t *lha_unpack(const uint8_t *data, int32_t n, int32_t *size);

}   // namespace vexa
