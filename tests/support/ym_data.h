// YM data and LHA archives built in memory, for the tests, benchmarks and fuzz seeds of the
// YM loader and replay.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using ym_regs_t = std::array<uint8_t, 16>;   // R0-R15 of one frame

// A YM5!/YM6! file: header, digidrums, the three texts, the frames and "End!".
struct support_ym_t {
    std::string tag = "YM6!";
    uint32_t clock = 2000000;
    uint16_t rate = 50;
    uint32_t loop = 0;
    uint32_t attributes = 1;   // interleaved
    std::vector<std::vector<uint8_t>> drums;
    std::string title = "title", author = "author", comment = "comment";
    std::vector<ym_regs_t> frames;
    bool end_mark = true;
};
std::vector<uint8_t> support_ym_bytes(const support_ym_t &y);

// A headerless YM3! (or YM2!) file of the frames' R0-R13, as planes; YM3b with a loop.
std::vector<uint8_t> support_ym3_bytes(const std::vector<ym_regs_t> &frames, const char *tag = "YM3!",
                                       uint32_t loop = 0);

// An LHA level-0 archive of one member stored as it is (method "-lh0-"), with its CRC.
std::vector<uint8_t> support_lha_stored(const std::vector<uint8_t> &member, const std::string &name = "TUNE.YM");
// An LHA level-0 archive of one member from its packed bytes, the method ("-lh5-") and the
// unpacked member's size and CRC-16.
std::vector<uint8_t> support_lha_archive(const std::string &method, const std::vector<uint8_t> &packed, uint32_t size,
                                         uint16_t crc, const std::string &name = "TUNE.YM");

// The archives' CRC-16 (reflected polynomial 0xA001, from 0).
uint16_t support_crc16(const uint8_t *data, size_t n);
