// Reads one ICE block from a stream and depacks it into a buffer of its unpacked size.
#include "files/ice.h"
#include "files/istream.h"
#include "files/vexa_msg.h"

#include <cstring>

namespace vexa {

namespace {

const char NO_MEMORY[] = "not enough memory to unpack the ICE data";

// The library's text on the stack, the person's sentence beside it.
void *ice_fail(void *in, void *out, int32_t *size, const char *name, const char *text, const char *sentence)
{
    VEXAerror_add("ice_load(%s) : %s", name, text);
    VEXAerror_say("%s", sentence);
    VEXAfree(in);
    VEXAfree(out);
    if (size)
        *size = 0;
    return nullptr;
}

}   // namespace

void *ice_load(istream_t *is, int32_t *size)
{
    const char *name = istream_name(is);
    if (!name)
        name = "<nil>";
    uint8_t header[ICE_HEADER_SIZE];
    if (istream_read(is, header, ICE_HEADER_SIZE) != ICE_HEADER_SIZE)
        return ice_fail(nullptr, nullptr, size, name, "no header", "truncated ICE data");
    int32_t rest = 0;
    int32_t unpacked = ice_depacked_size(header, &rest);
    if (unpacked < 0)
        return ice_fail(nullptr, nullptr, size, name, "not ICE!", "not ICE-packed data");
    // Sizes the stream cannot hold or the packed data cannot describe are refused before
    // their buffers are made: a damaged header could otherwise ask for 2 GB twice.
    int32_t left = istream_left(is);
    if (left >= 0 && rest > left)
        return ice_fail(nullptr, nullptr, size, name, "read failed", "truncated ICE data");
    if (unpacked > ice_max_depacked(rest))
        return ice_fail(nullptr, nullptr, size, name, "damaged packed data", "damaged ICE data");
    uint8_t *in = static_cast<uint8_t *>(VEXAalloc(rest + ICE_HEADER_SIZE));
    if (!in)
        return ice_fail(nullptr, nullptr, size, name, "alloc input buffer failed", NO_MEMORY);
    std::memcpy(in, header, ICE_HEADER_SIZE);
    if (istream_read(is, in + ICE_HEADER_SIZE, rest) != rest)
        return ice_fail(in, nullptr, size, name, "read failed", "truncated ICE data");
    void *out = VEXAalloc(unpacked);
    if (!out)
        return ice_fail(in, nullptr, size, name, "alloc output buffer failed", NO_MEMORY);
    if (ice_depack(out, in) < 0)
        return ice_fail(in, out, size, name, "damaged packed data", "damaged ICE data");
    VEXAfree(in);
    if (size)
        *size = unpacked;
    return out;
}

}   // namespace vexa
