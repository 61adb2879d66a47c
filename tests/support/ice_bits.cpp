// The ICE bit writer.
#include "tests/support/ice_bits.h"

namespace {

void put_be32(std::vector<uint8_t> &b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

}   // namespace

// The marker is the single 1 bit just below the free bits: 7 bits give 0x01, 3 give 0x10, and 0
// gives 0x80.
ice_bits_t::ice_bits_t(int first_bits) : room(first_bits) { seq.push_back(uint8_t(1u << (7 - first_bits))); }

ice_bits_t &ice_bits_t::bit(unsigned b)
{
    // A new byte is opened only when a bit needs it, so literals added before that come first in
    // `seq`. `cur` keeps pointing at the older byte, and bits after a literal still fill it.
    if (used == room) {
        seq.push_back(0);
        cur = seq.size() - 1;
        used = 0;
        room = 8;
    }
    if (b)
        seq[cur] |= uint8_t(1u << (7 - used));
    ++used;
    return *this;
}

ice_bits_t &ice_bits_t::bits(uint32_t v, int n)
{
    while (n-- > 0)
        bit(v >> n & 1);
    return *this;
}

ice_bits_t &ice_bits_t::lit(uint8_t b)
{
    seq.push_back(b);
    return *this;
}

std::vector<uint8_t> ice_bits_t::block(uint32_t unpacked) const
{
    std::vector<uint8_t> b = {'I', 'C', 'E', '!'};
    // The packed size counts the 12 header bytes too.
    put_be32(b, uint32_t(seq.size() + 12));
    put_be32(b, unpacked);
    b.insert(b.end(), seq.rbegin(), seq.rend());
    return b;
}

// A field of all ones means "go on to the next field". For 6 the code is 11, 11, then 6 - 5 = 1 as
// 01; for 20 it is 11, 11, 11, 111, then 5 in 8 bits.
ice_bits_t &ice_literal_code(ice_bits_t &s, size_t n)
{
    if (n == 0)
        return s.bit(0);
    if (n == 1)
        return s.bits(0b10, 2);
    s.bits(0b11, 2);
    if (n < 5)
        return s.bits(uint32_t(n - 2), 2);
    s.bits(3, 2);
    if (n < 8)
        return s.bits(uint32_t(n - 5), 2);
    s.bits(3, 2);
    if (n < 15)
        return s.bits(uint32_t(n - 8), 3);
    s.bits(7, 3);
    if (n < 270)
        return s.bits(uint32_t(n - 15), 8);
    return s.bits(255, 8).bits(uint32_t(n - 270), 15);
}
