// LHA level-0 headers read by hand (all fields little-endian), the packed stream handed to
// liblhasa's decoder for the method the header names, or to the library's own.
#include "files/internal/vexafile_scan.h"
#include "files/lha.h"

#include "files/internal/lha_decode.h"
#include "files/vexa_msg.h"

// The native build decodes with liblhasa; a build without it (WebAssembly, where Debian has
// no liblhasa) decodes with the library's own decoder, which the native tests hold to
// liblhasa's output.
#if __has_include(<lha_decoder.h>)
#include <lha_decoder.h>
#define VEXA_HAVE_LHASA 1
#endif

#include <cstring>

namespace vexa {

namespace {

constexpr int32_t HEAD_FIXED = 22;             // offset of the member name
constexpr int32_t HEAD_MIN = HEAD_FIXED + 2;   // with an empty name: its CRC
// A member larger than the largest 68000 memory cannot be played; unpacking stops there
// rather than fill the host's memory from a few bytes of input.
constexpr uint32_t MEMBER_MAX = 0x800000;

struct lha_head_t {
    char method[6];
    int32_t stream_at;   // where the packed bytes start
    uint32_t packed;     // their number, at most what the input holds
    uint32_t size;       // the member's unpacked size
    uint16_t crc;        // CRC-16 of the unpacked bytes
};

// The sum of the header's bytes from offset 2, as byte 1 holds it.
bool checksum_ok(const uint8_t *d, int32_t n, int32_t h)
{
    if (h + 2 > n)
        return false;
    uint8_t sum = 0;
    for (int32_t i = 2; i < h + 2; ++i)
        sum = uint8_t(sum + d[i]);
    return sum == d[1];
}

int read_head(const uint8_t *d, int32_t n, lha_head_t &head)
{
    if (n < HEAD_MIN + 2)
        return VEXAerror_add("LHA archive : truncated header (%d bytes)", int(n));
    if (d[20] != 0)
        return VEXAerror_add("LHA archive : header level %d is not supported (only level 0)", int(d[20]));
    const int32_t name = d[21];
    const int32_t plain = HEAD_FIXED + name;   // the header's length without an extension area
    int32_t h = d[0];
    if (!checksum_ok(d, n, h) && h != plain) {
        // Archives whose length and checksum bytes were overwritten keep the rest intact.
        debugmsg("LHA archive : header length %d does not check, rebuilt as %d\n", int(h), int(plain));
        h = plain;
    }
    if (h < plain || h + 2 > n)
        return VEXAerror_add("LHA archive : truncated header (%d of %d bytes)", int(n), int(h + 2));
    std::memcpy(head.method, d + 2, 5);
    head.method[5] = 0;
    head.stream_at = h + 2;
    head.packed = vexa_le32(d + 7);
    head.size = vexa_le32(d + 11);
    head.crc = uint16_t(d[plain] | d[plain + 1] << 8);
    const uint32_t left = uint32_t(n - head.stream_at);
    if (head.packed > left) {
        debugmsg("LHA archive : packed size %u cut to the %u bytes left\n", head.packed, left);
        head.packed = left;
    }
    if (head.size > MEMBER_MAX)
        return VEXAerror_add("LHA archive : a member of %u bytes is larger than a music can be (8 MB)", head.size);
    if (head.size == 0)
        return VEXAerror_add("LHA archive : the member is empty");
    return 0;
}

// Unpacks head.size bytes into out with the library's decoder: 0, or -1 after a message.
int decode_own(const uint8_t *d, const lha_head_t &head, uint8_t *out)
{
    if (lha_decode(head.method, d + head.stream_at, head.packed, out, head.size) < 0)
        return -1;
    const uint16_t crc = lha_crc16(out, head.size);
    if (crc != head.crc)
        return VEXAerror_add("LHA archive : damaged data (CRC %04X, the header says %04X)", crc, head.crc);
    return 0;
}

#ifdef VEXA_HAVE_LHASA
struct source_t {
    const uint8_t *at;
    uint32_t left;
};

size_t feed(void *buf, size_t len, void *user)
{
    source_t &s = *static_cast<source_t *>(user);
    size_t take = len < s.left ? len : s.left;
    std::memcpy(buf, s.at, take);
    s.at += take;
    s.left -= uint32_t(take);
    return take;
}

// Unpacks head.size bytes into out: 0, or -1 after a message.
int decode(const uint8_t *d, const lha_head_t &head, uint8_t *out)
{
    LHADecoderType *type = lha_decoder_for_name(const_cast<char *>(head.method));
    if (!type)
        return VEXAerror_add("LHA archive : method %s is not supported", head.method);
    source_t src = {d + head.stream_at, head.packed};
    LHADecoder *dec = lha_decoder_new(type, feed, &src, head.size);
    if (!dec)
        return VEXAerror_add("LHA archive : out of memory");
    size_t got = 0;
    while (got < head.size) {
        size_t r = lha_decoder_read(dec, out + got, head.size - got);
        if (r == 0)
            break;
        got += r;
    }
    const uint16_t crc = lha_decoder_get_crc(dec);
    lha_decoder_free(dec);
    if (got < head.size)
        return VEXAerror_add("LHA archive : truncated data (%u of %u bytes unpacked)", unsigned(got), head.size);
    if (crc != head.crc)
        return VEXAerror_add("LHA archive : damaged data (CRC %04X, the header says %04X)", crc, head.crc);
    return 0;
}
#else
int decode(const uint8_t *d, const lha_head_t &head, uint8_t *out) { return decode_own(d, head, out); }
#endif

using decoder_t = int (*)(const uint8_t *, const lha_head_t &, uint8_t *);

uint8_t *unpack_with(decoder_t decoder, const uint8_t *d, int32_t n, int32_t *size)
{
    *size = 0;
    lha_head_t head;
    if (read_head(d, n, head) < 0)
        return nullptr;
    debugmsg("LHA archive : %s, %u bytes packed, %u unpacked\n", head.method, head.packed, head.size);
    uint8_t *out = static_cast<uint8_t *>(VEXAalloc(int32_t(head.size)));
    if (!out) {
        VEXAerror_add("LHA archive : out of memory (%u bytes)", head.size);
        return nullptr;
    }
    if (decoder(d, head, out) < 0) {
        VEXAfree(out);
        return nullptr;
    }
    *size = int32_t(head.size);
    return out;
}

}   // namespace

bool lha_is_archive(const uint8_t *d, int32_t n)
{
    return n >= LHA_ID_BYTES && d[0] != 0 && d[2] == '-' && d[3] == 'l' && d[6] == '-';
}

uint8_t *lha_unpack(const uint8_t *d, int32_t n, int32_t *size) { return unpack_with(decode, d, n, size); }

uint8_t *lha_unpack_own(const uint8_t *d, int32_t n, int32_t *size) { return unpack_with(decode_own, d, n, size); }

}   // namespace vexa
