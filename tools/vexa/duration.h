// Lengths as people write and read them: [[h:]mm:]ss with an optional fraction of a second.
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t DURATION_MAX_MS = 86400000;   // a day: longer is a typing mistake

// "m:ss", seconds rounded down.
std::string format_mss(uint64_t ms);
// Parses "ss", "ss.fff", "mm:ss[.fff]" or "h:mm:ss[.fff]" (minutes and seconds below 60 after
// a field before them) into milliseconds,
// at most DURATION_MAX_MS. Returns "" on success, else what is wrong with the text.
std::string parse_duration(const std::string &text, uint32_t &ms);
