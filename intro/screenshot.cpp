// PNG (uncompressed deflate blocks) and PPM writers; no compression library needed.
#include "intro/screenshot.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bytes_t = std::vector<uint8_t>;

// Top row first, 3 bytes a pixel; with a filter byte in front of each row for PNG.
bytes_t rgb_rows(const uint8_t *rgba, int width, int height, bool filter_bytes)
{
    bytes_t out;
    out.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    // The input has its bottom row first, so walking backwards puts the top row first.
    for (int y = height - 1; y >= 0; y--) {
        // Filter type 0 tells PNG readers that the row is stored unfiltered.
        if (filter_bytes)
            out.push_back(0);
        const uint8_t *row = rgba + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; x++)
            out.insert(out.end(), row + 4 * x, row + 4 * x + 3);
    }
    return out;
}

// PNG and zlib store these numbers with the high byte first: 640 becomes 00 00 02 80.
void put_be32(bytes_t &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t crc32(const uint8_t *data, size_t size)
{
    static uint32_t table[256];
    // Entry 1 is nonzero once the table is built, so it marks that; entry 0 stays 0 even then.
    if (table[1] == 0)
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reducing after every byte keeps both sums below 65536, so they fit the two halves of the result.
// Empty data gives 1.
uint32_t adler32(const bytes_t &data)
{
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    return b << 16 | a;
}

void put_chunk(bytes_t &out, const char *type, const bytes_t &body)
{
    put_be32(out, static_cast<uint32_t>(body.size()));
    // The checksum covers the type and body but not the length, so it starts after the length
    // field.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks.
bytes_t zlib_stored(const bytes_t &raw)
{
    bytes_t z = {0x78, 0x01};
    size_t pos = 0;
    // The loop body runs at least once, so even empty input gets the final block a stream needs.
    do {
        // A stored block's length field has 16 bits. A 640 x 480 picture has 922080 raw bytes,
        // giving 14 full blocks and a last one of 4590.
        const size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length is followed by its complement, both low byte first: 4590 is written as EE 11
        // 11 EE.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // The closing checksum is taken over the raw bytes, not over the blocks with their headers.
    put_be32(z, adler32(raw));
    return z;
}

bytes_t encode_png(const uint8_t *rgba, int width, int height)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bytes_t out(signature, signature + 8);
    bytes_t header;
    put_be32(header, static_cast<uint32_t>(width));
    put_be32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, no filter, no interlace
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", zlib_stored(rgb_rows(rgba, width, height, true)));
    put_chunk(out, "IEND", {});
    return out;
}

bytes_t encode_ppm(const uint8_t *rgba, int width, int height)
{
    const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    bytes_t out(head.begin(), head.end());
    const bytes_t rows = rgb_rows(rgba, width, height, false);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// The comparison is case-sensitive, so a path ending in ".PNG" gets a PPM. The length test keeps
// the pointer from falling before the start of a short path.
bool ends_with(const char *s, const char *suffix)
{
    const size_t n = std::strlen(s), m = std::strlen(suffix);
    return n >= m && std::strcmp(s + n - m, suffix) == 0;
}

}   // namespace

int write_screenshot(const char *path, const uint8_t *rgba, int width, int height)
{
    if (!path || !rgba || width <= 0 || height <= 0)
        return -1;
    // The whole file is built in memory before the path is opened.
    const bytes_t data = ends_with(path, ".png") ? encode_png(rgba, width, height) : encode_ppm(rgba, width, height);
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return -1;
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The file is closed even after a short write, and a failed close counts as an error because
    // buffered bytes may be written only then. A failure can leave a partial file behind.
    return std::fclose(f) == 0 && written ? 0 : -1;
}
