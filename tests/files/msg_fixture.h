// The library's messages as tests read them, for the tests of every folder: the error stack
// as a list, and a debug hook that gathers the trace lines into a string.
#pragma once
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/vexa_msg.h"

namespace msgfx {

// Every message on the library's error stack, oldest first; the stack is left empty.
inline std::vector<std::string> take_errors()
{
    std::vector<std::string> all;
    while (const char *m = VEXAerror_get())
        all.insert(all.begin(), m);
    return all;
}

// A debug hook: appends each trace line to the std::string that the cookie points at.
inline int32_t record_trace(void *cookie, const char *fmt, va_list list)
{
    char line[1024];
    int n = std::vsnprintf(line, sizeof line, fmt, list);
    if (n > 0)
        static_cast<std::string *>(cookie)->append(line, std::min(size_t(n), sizeof line - 1));
    return 0;
}

}   // namespace msgfx
