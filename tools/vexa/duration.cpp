// Formatting and parsing of lengths for the command line.
#include "tools/vexa/duration.h"

#include <cctype>
#include <cstdio>

namespace {

// Decimal digits at text[pos...]: false when there are none or the value passes `max`.
bool read_digits(const std::string &text, size_t &pos, uint64_t &value, uint64_t max)
{
    size_t start = pos;
    value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + uint64_t(text[pos++] - '0');
        if (value > max)
            return false;
    }
    return pos > start;
}

// Up to three digits after the decimal point, as milliseconds.
bool read_fraction(const std::string &text, size_t &pos, uint64_t &ms)
{
    ms = 0;
    if (pos == text.size() || text[pos] != '.')
        return true;
    ++pos;
    uint64_t scale = 100;
    size_t start = pos;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        ms += uint64_t(text[pos] - '0') * scale;
        scale /= 10;
    }
    return pos > start;
}

}   // namespace

std::string format_mss(uint64_t ms)
{
    uint64_t s = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02u", static_cast<unsigned long long>(s / 60), unsigned(s % 60));
    return text;
}

std::string parse_duration(const std::string &text, uint32_t &ms)
{
    const std::string form = "'" + text + "' is not a length ([[h:]mm:]ss)";
    const uint64_t limit = DURATION_MAX_MS / 1000;
    size_t pos = 0;
    uint64_t total = 0, part = 0, fraction = 0;
    if (!read_digits(text, pos, part, limit))
        return form;
    // Each further field is two digits below 60: hours:minutes:seconds at most.
    for (int fields = 1; pos < text.size() && text[pos] == ':'; ++fields) {
        ++pos;
        total = (total + part) * 60;
        size_t start = pos;
        if (fields == 3 || !read_digits(text, pos, part, limit) || pos - start != 2 || part >= 60)
            return form;
    }
    if (!read_fraction(text, pos, fraction) || pos != text.size())
        return form;
    total = (total + part) * 1000 + fraction;
    if (total > DURATION_MAX_MS)
        return "'" + text + "' is longer than a day";
    ms = uint32_t(total);
    return "";
}
