// LHA archives of one member with a level-0 header, as YM files come: recognised by their
// method field, unpacked through liblhasa's decoders (natively) or the library's own (-lh0-,
// -lh4- to -lh7-; in the WebAssembly build, which has no liblhasa).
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
// The same with the library's own decoder in every build (the tests and fuzz targets hold
// it to liblhasa's output and to any input).
uint8_t *lha_unpack_own(const uint8_t *data, int32_t n, int32_t *size);

}   // namespace vexa
