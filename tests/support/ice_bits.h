// Builds the packed data of an ICE block in the order the depacker reads it: bits and
// literal bytes are laid out backwards from the block's end, sharing one position. Tests
// craft blocks bit by bit with it; the fuzz seeds pack whole files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct ice_bits_t {
    std::vector<uint8_t> seq;   // bytes in reading order: seq[0] is the block's last byte
    size_t cur = 0;             // the byte taking bits
    int used = 0;               // bits already in it
    int room;                   // bits it holds

    // `first_bits` bits (0 to 7) go into the block's last byte, above its end marker.
    explicit ice_bits_t(int first_bits = 7);
    ice_bits_t &bit(unsigned b);
    // The low n bits of v, the highest first.
    ice_bits_t &bits(uint32_t v, int n);
    ice_bits_t &lit(uint8_t b);
    // The whole block: the "ICE!" header with its packed and unpacked sizes, then the data.
    std::vector<uint8_t> block(uint32_t unpacked) const;
};

// The code that announces a literal run of n bytes (0 to 33037; 0 is the single bit 0).
ice_bits_t &ice_literal_code(ice_bits_t &s, size_t n);
