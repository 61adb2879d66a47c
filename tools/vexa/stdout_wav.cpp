// 16-bit stereo PCM WAV: the 44-byte RIFF header, then the samples little-endian.
#include "tools/vexa/stdout_wav.h"

#include "tools/vexa/output_file.h"

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

void put16(uint8_t *p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }

void put32(uint8_t *p, uint32_t v) { put16(p, v & 0xFFFF), put16(p + 2, v >> 16); }

}   // namespace

bool stdout_wav_begin(uint32_t rate, uint64_t frames, std::string &reason)
{
    signal(SIGPIPE, SIG_IGN);   // a reader that goes away is a write error, reported
    const uint32_t data = uint32_t(frames * 4);
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);   // PCM
    put16(h + 22, 2);
    put32(h + 24, rate);
    put32(h + 28, rate * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
    return output_write_fd(STDOUT_FILENO, h, sizeof h, reason);
}

bool stdout_wav_write(const uint32_t *frames, size_t n, std::string &reason)
{
    // A frame is the left sample in its low half: on a little-endian host its bytes in memory
    // are the file's already, written as they are (a copy for each write cost a sixth of a
    // short render to a pipe).
    if constexpr (std::endian::native == std::endian::little)
        return output_write_fd(STDOUT_FILENO, frames, n * 4, reason);
    std::vector<uint8_t> bytes(n * 4);
    for (size_t i = 0; i < n; ++i)
        put32(bytes.data() + 4 * i, frames[i]);
    return output_write_fd(STDOUT_FILENO, bytes.data(), bytes.size(), reason);
}
