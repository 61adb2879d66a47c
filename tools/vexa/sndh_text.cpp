// The SNDH header is a run of tags from offset 16 to "HDNS"; texts end with a zero byte.
#include "tools/vexa/sndh_text.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int32_t HEADER_LIMIT = 8192;   // no real header comes near this

// The zero-terminated text at data[at...], within `size` bytes; clean of control bytes.
std::string text_at(const uint8_t *data, int32_t at, int32_t size)
{
    std::string out;
    for (int32_t i = at; i < size && data[i]; ++i)
        out += data[i] < 0x20 ? ' ' : char(data[i]);
    return out;
}

// Without the blanks around it; a text that names nobody ("Not ripped", "Not ripped
// (original track)", "Unknown", "?") is no text.
std::string trimmed(const std::string &t)
{
    size_t start = t.find_first_not_of(' '), end = t.find_last_not_of(' ');
    if (end == std::string::npos)
        return "";
    std::string s = t.substr(start, end + 1 - start), lower;
    for (char c : s)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("not ripped", 0) == 0)
        return "";
    for (const char *nobody : {"unknown", "none", "n/a", "-", "?", "??", "???"})
        if (lower == nobody)
            return "";
    return s;
}

}   // namespace

sndh_text_t sndh_text_of(const music_t &m)
{
    sndh_text_t t;
    const uint8_t *d = m.data;
    const int32_t size = m.data_size < HEADER_LIMIT ? m.data_size : HEADER_LIMIT;
    if (!d || size < 16 || std::memcmp(d + 12, "SNDH", 4) != 0)
        return t;
    for (int32_t i = 16; i + 4 <= size; ++i) {
        if (std::memcmp(d + i, "HDNS", 4) == 0)
            break;
        std::string *into = std::memcmp(d + i, "RIPP", 4) == 0   ? &t.ripper
                            : std::memcmp(d + i, "CONV", 4) == 0 ? &t.converter
                                                                 : nullptr;
        if (into && into->empty()) {
            *into = text_at(d, i + 4, size);
            i += 3 + int32_t(into->size());
        }
    }
    t.ripper = trimmed(t.ripper);
    t.converter = trimmed(t.converter);
    return t;
}
