// Reads one ICE block from a stream and depacks it into a buffer of its unpacked size.
#include "files/ice.h"
#include "files/istream.h"
#include "files/vexa_msg.h"

#include <cstring>

namespace vexa {

namespace {

void *ice_fail(void *in, void *out, int32_t *size)
{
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
    if (istream_read(is, header, ICE_HEADER_SIZE) != ICE_HEADER_SIZE) {
        VEXAerror_add("ice_load(%s) : no header", name);
        return ice_fail(nullptr, nullptr, size);
    }
    int32_t rest = 0;
    int32_t unpacked = ice_depacked_size(header, &rest);
    if (unpacked < 0) {
        VEXAerror_add("ice_load(%s) : not ICE!", name);
        return ice_fail(nullptr, nullptr, size);
    }
    // Sizes the stream cannot hold or the packed data cannot describe are refused before
    // their buffers are made: a damaged header could otherwise ask for 2 GB twice.
    int32_t left = istream_left(is);
    if (left >= 0 && rest > left) {
        VEXAerror_add("ice_load(%s) : read failed", name);
        return ice_fail(nullptr, nullptr, size);
    }
    if (unpacked > ice_max_depacked(rest)) {
        VEXAerror_add("ice_load(%s) : damaged packed data", name);
        return ice_fail(nullptr, nullptr, size);
    }
    uint8_t *in = static_cast<uint8_t *>(VEXAalloc(rest + ICE_HEADER_SIZE));
    if (!in) {
        VEXAerror_add("ice_load(%s) : alloc input buffer failed", name);
        return ice_fail(nullptr, nullptr, size);
    }
    std::memcpy(in, header, ICE_HEADER_SIZE);
    if (istream_read(is, in + ICE_HEADER_SIZE, rest) != rest) {
        VEXAerror_add("ice_load(%s) : read failed", name);
        return ice_fail(in, nullptr, size);
    }
    void *out = VEXAalloc(unpacked);
    if (!out) {
        VEXAerror_add("ice_load(%s) : alloc output buffer failed", name);
        return ice_fail(in, nullptr, size);
    }
    if (ice_depack(out, in) < 0) {
        VEXAerror_add("ice_load(%s) : damaged packed data", name);
        return ice_fail(in, out, size);
    }
    VEXAfree(in);
    if (size)
        *size = unpacked;
    return out;
}

}   // namespace vexa
