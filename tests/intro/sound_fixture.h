// Shared by the sound tests that play through SDL's "disk" audio driver: the file it wrote,
// read back as 16-bit stereo frames, and the sound failures reported on stderr.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The frames the disk driver wrote to `path` (low 16 bits left, high 16 bits right).
inline std::vector<uint32_t> read_frames(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    std::vector<uint32_t> frames(bytes.size() / 4);
    if (!frames.empty())   // a stop before the driver wrote anything leaves no file, or an empty one
        std::memcpy(frames.data(), bytes.data(), frames.size() * 4);
    return frames;
}

// The number of "talvik: sound: " lines in what was captured of stderr.
inline int count_reports(const std::string &err)
{
    int n = 0;
    for (size_t at = err.find("talvik: sound: "); at != std::string::npos; at = err.find("talvik: sound: ", at + 1))
        n++;
    return n;
}
