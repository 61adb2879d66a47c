/*
 * Writes a tiny image through write_screenshot and reads the file back byte by byte. The suffix of
 * the path picks the format, and both tests get their bytes from the same helper, which removes
 * the file again. The PPM test settles the row order and the loss of alpha, the PNG test the fixed
 * parts around the compressed data.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "intro/screenshot.h"

namespace {

std::vector<uint8_t> written(const std::string &suffix)
{
    // Two pixels wide, two high; the bottom row comes first, as OpenGL reads it back.
    const uint8_t rgba[] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    const std::string path = testing::TempDir() + "shot" + std::to_string(getpid()) + suffix;
    EXPECT_EQ(write_screenshot(path.c_str(), rgba, 2, 2), 0);
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    std::remove(path.c_str());
    return bytes;
}

TEST(Screenshot, PpmHasTheTopRowFirst)
{
    const std::vector<uint8_t> ppm = written(".ppm");
    const std::string head = "P6\n2 2\n255\n";
    // Four pixels of three bytes: the alpha of the input is not written.
    ASSERT_EQ(ppm.size(), head.size() + 12);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + long(head.size())), head);
    const std::vector<uint8_t> body(ppm.begin() + long(head.size()), ppm.end());
    EXPECT_EQ(body, (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
}

TEST(Screenshot, PngChunksAndChecksums)
{
    const std::vector<uint8_t> png = written(".png");
    // The signature takes 8 bytes, the IHDR chunk 25 (length 4, type 4, data 13, CRC 4) and IEND
    // 12. Stopping here on a shorter file keeps the iterators below in range.
    ASSERT_GT(png.size(), 8u + 25u + 12u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // IHDR: 2 x 2, 8 bits, RGB; its CRC and the IEND CRC are fixed numbers.
    const std::vector<uint8_t> ihdr(png.begin() + 8, png.begin() + 33);
    EXPECT_EQ(ihdr, (std::vector<uint8_t>{0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,    0,    0,    2,   0,
                                          0, 0, 2, 8,  2,   0,   0,   0,   0xFD, 0xD4, 0x9A, 0x73}));
    EXPECT_EQ(std::vector<uint8_t>(png.end() - 12, png.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
    // A path that cannot be opened must give -1; the PNG bytes merely serve as the one pixel of
    // input.
    EXPECT_EQ(write_screenshot("/nonexistent-dir/x.png", png.data(), 1, 1), -1);
}

}   // namespace
