// The emulator's error stack: 4 messages of 128 characters, the oldest dropped when full.
// The slots form a ring, so a push never moves the other messages. Each thread has its
// own: the messages are those of the emulator it runs.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cpu/internal/core.h"

using namespace vexa;

namespace {

constexpr int ERR_SLOTS = 4;
constexpr int ERR_LEN = 128;

// The messages of decoding (an illegal instruction, an effective address that has none) are
// made only when they are read: code that runs into them over and over (a broken tune, until
// the run bound) pushes millions of them, and formatting each one took most of the time.
struct err_slot_t {
    char text[ERR_LEN];
    const char *fmt;   // when set, the text is fmt with value, not made yet
    uint32_t value;
};

thread_local constinit err_slot_t err_slot[ERR_SLOTS] = {};
thread_local constinit int err_first = 0;   // slot of the oldest message
thread_local constinit int err_count = 0;
thread_local constinit uint32_t err_seed = 0x2F6E2B1u;

// Low 12 bits of the error code: any pseudo-random source will do.
uint32_t err_random()
{
    err_seed = err_seed * 1103515245u + 12345u;
    return (err_seed >> 16) & 0xFFF;
}

// The slot of a new message; when the stack is full, the oldest one's.
err_slot_t &err_push()
{
    if (err_count == ERR_SLOTS) {
        err_first = (err_first + 1) % ERR_SLOTS;
        --err_count;
    }
    err_slot_t &s = err_slot[(err_first + err_count) % ERR_SLOTS];
    ++err_count;
    return s;
}

}   // namespace

int KORVA_error_add(const char *fmt, ...)
{
    // Formatted aside first: an argument may be a message popped from this stack.
    char text[ERR_LEN];
    va_list args;
    va_start(args, fmt);
    if (fmt)
        std::vsnprintf(text, ERR_LEN, fmt, args);
    else
        text[0] = 0;
    va_end(args);
    err_slot_t &s = err_push();
    std::memcpy(s.text, text, ERR_LEN);
    s.fmt = nullptr;
    return (int)(0xDEAD0000u | err_random());
}

namespace vexa {
void korva_error_number(const char *fmt, uint32_t value)
{
    err_slot_t &s = err_push();
    s.fmt = fmt;
    s.value = value;
}
}   // namespace vexa

const char *KORVA_error_get(void)
{
    if (err_count == 0)
        return nullptr;
    --err_count;
    err_slot_t &s = err_slot[(err_first + err_count) % ERR_SLOTS];
    if (s.fmt) {
        std::snprintf(s.text, ERR_LEN, s.fmt, s.value);
        s.fmt = nullptr;
    }
    return s.text;
}
