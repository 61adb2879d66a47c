// YM data builders.
#include "tests/support/ym_data.h"

namespace {

// Appends the low `bytes` bytes of v, highest first: 0x1234 in 4 bytes becomes 00 00 12 34. Higher
// bits are dropped without notice.
void put_be(std::vector<uint8_t> &out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void put_le(std::vector<uint8_t> &out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Tags and names of known length pass zero = false; the header's texts keep the 0 that ends them.
void put_text(std::vector<uint8_t> &out, const std::string &s, bool zero = true)
{
    for (char c : s)
        out.push_back(uint8_t(c));
    if (zero)
        out.push_back(0);
}

}   // namespace

std::vector<uint8_t> support_ym_bytes(const support_ym_t &y)
{
    std::vector<uint8_t> out;
    put_text(out, y.tag, false);
    put_text(out, "LeOnArD!", false);
    put_be(out, uint32_t(y.frames.size()), 4);
    put_be(out, y.attributes, 4);
    put_be(out, uint32_t(y.drums.size()), 2);
    put_be(out, y.clock, 4);
    put_be(out, y.rate, 2);
    put_be(out, y.loop, 4);
    put_be(out, 0, 2);
    for (const std::vector<uint8_t> &d : y.drums) {
        put_be(out, uint32_t(d.size()), 4);
        for (uint8_t b : d)
            out.push_back(b);
    }
    put_text(out, y.title);
    put_text(out, y.author);
    put_text(out, y.comment);
    const size_t n = y.frames.size();
    // Interleaved data holds one register of all frames, then the next register; otherwise whole
    // frames follow each other. With 3 frames, i = 4 takes frame 1's R1 when interleaved, and
    // frame 0's R4 when not. Without frames the loop does not run, so nothing is divided by zero.
    for (size_t i = 0; i < 16 * n; ++i)
        out.push_back((y.attributes & 1) ? y.frames[i % n][i / n] : y.frames[i / 16][i % 16]);
    if (y.end_mark)
        put_text(out, "End!", false);
    return out;
}

std::vector<uint8_t> support_ym3_bytes(const std::vector<ym_regs_t> &frames, const char *tag, uint32_t loop)
{
    std::vector<uint8_t> out;
    put_text(out, tag, false);
    // R14 and R15 are left out, and no frame count is written: the size alone tells it, 14 bytes a
    // frame after the tag.
    for (int r = 0; r < 14; ++r)
        for (const ym_regs_t &f : frames)
            out.push_back(f[size_t(r)]);
    // The loop is little-endian here, unlike the big-endian one in support_ym_bytes; for other
    // tags it is ignored.
    if (std::string(tag) == "YM3b")
        put_le(out, loop, 4);
    return out;
}

uint16_t support_crc16(const uint8_t *data, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // Bits leave at the low end, and each 1 that falls out folds the polynomial in. The single
        // byte 0x01 goes through 0xA001 and 0xF001 and ends as 0xC0C1.
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

std::vector<uint8_t> support_lha_stored(const std::vector<uint8_t> &member, const std::string &name)
{
    return support_lha_archive("-lh0-", member, uint32_t(member.size()), support_crc16(member.data(), member.size()),
                               name);
}

std::vector<uint8_t> support_lha_archive(const std::string &method, const std::vector<uint8_t> &packed, uint32_t size,
                                         uint16_t crc, const std::string &name)
{
    std::vector<uint8_t> h;
    put_text(h, method, false);
    put_le(h, uint32_t(packed.size()), 4);   // packed size
    put_le(h, size, 4);                      // original size
    put_le(h, 0x5A2B3C4D, 4);                // DOS time and date
    h.push_back(0x20);                       // attribute
    h.push_back(0);                          // level
    // Name and header lengths each take one byte. With a five-character method the header is 22
    // bytes plus the name, so a name may have at most 233 characters.
    h.push_back(uint8_t(name.size()));
    put_text(h, name, false);
    put_le(h, crc, 2);
    // The sum wraps at 256 and covers h alone, not the size and sum bytes put before it, so it has
    // to wait until the CRC is in.
    uint8_t sum = 0;
    for (uint8_t b : h)
        sum = uint8_t(sum + b);
    std::vector<uint8_t> out;
    out.reserve(h.size() + packed.size() + 3);
    out.push_back(uint8_t(h.size()));
    out.push_back(sum);
    for (uint8_t b : h)
        out.push_back(b);
    for (uint8_t b : packed)
        out.push_back(b);
    out.push_back(0);   // the archive's end
    return out;
}
