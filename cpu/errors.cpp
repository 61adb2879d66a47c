// The emulator's error stack: 4 messages of 128 characters, the oldest dropped when full.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cpu/korva.h"

namespace {

constexpr int ERR_SLOTS = 4;
constexpr int ERR_LEN = 128;

char err_text[ERR_SLOTS][ERR_LEN];
int err_count;
uint32_t err_seed = 0x2F6E2B1u;

// Low 12 bits of the error code: any pseudo-random source will do.
uint32_t err_random() {
    err_seed = err_seed * 1103515245u + 12345u;
    return (err_seed >> 16) & 0xFFF;
}

} // namespace

int KORVA_error_add(const char *fmt, ...) {
    // Formatted aside first: an argument may be a message popped from this stack.
    char text[ERR_LEN];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, ERR_LEN, fmt ? fmt : "", args);
    va_end(args);
    if (err_count == ERR_SLOTS) {
        std::memmove(err_text[0], err_text[1], sizeof err_text[0] * (ERR_SLOTS - 1));
        --err_count;
    }
    std::memcpy(err_text[err_count], text, ERR_LEN);
    ++err_count;
    return (int)(0xDEAD0000u | err_random());
}

const char *KORVA_error_get(void) {
    if (err_count == 0) return nullptr;
    return err_text[--err_count];
}
