// Allocation hooks, debug trace forwarding and the library's error stack.
#include "files/vexa_msg.h"

#include <atomic>
#include <cstdio>
#include <cstring>

using namespace vexa;

namespace {

// Settings of the process. Atomic (read relaxed: a plain load), so that threads that each
// install the hooks they were given, the same or not, never race with the readers.
std::atomic<vexa_alloc_hook> alloc_hook{nullptr};
std::atomic<vexa_free_hook> free_hook{nullptr};
std::atomic<vexa_debug_hook> debug_hook{nullptr};
std::atomic<void *> debug_cookie{nullptr};

constexpr auto RELAXED = std::memory_order_relaxed;

// Each thread's failures are its own: the stack of the thread that made the call.
thread_local char error_stack[VEXA_ERROR_MAX][VEXA_ERROR_LEN];
thread_local int error_count = 0;
thread_local char sentence[VEXA_ERROR_LEN];   // empty when none

}   // namespace

void *VEXAalloc(int32_t size)
{
    const vexa_alloc_hook hook = alloc_hook.load(RELAXED);
    if (!hook) {
        VEXAerror_add("dynamic memory allocation handler not set.");
        return nullptr;
    }
    void *addr = hook(size);
    if (!addr)
        VEXAerror_add("dynamic memory allocation error.");
    return addr;
}

int32_t VEXAfree(void *addr)
{
    if (!addr)
        return 0;
    const vexa_free_hook hook = free_hook.load(RELAXED);
    if (!hook)
        return VEXAerror_add("dynamic memory free handler not set.");
    return hook(addr);
}

// A null hook only queries the installed one.
vexa_alloc_hook VEXAset_alloc(vexa_alloc_hook hook)
{
    return hook ? alloc_hook.exchange(hook, RELAXED) : alloc_hook.load(RELAXED);
}

vexa_free_hook VEXAset_free(vexa_free_hook hook)
{
    return hook ? free_hook.exchange(hook, RELAXED) : free_hook.load(RELAXED);
}

// A null hook removes the installed one.
namespace vexa {
vexa_debug_hook debugmsg_set_handler(vexa_debug_hook hook) { return debug_hook.exchange(hook, RELAXED); }

void *debugmsg_set_cookie(void *cookie) { return debug_cookie.exchange(cookie, RELAXED); }

int32_t vdebugmsg(const char *fmt, va_list list)
{
    const vexa_debug_hook hook = debug_hook.load(RELAXED);
    if (!hook)
        return 0;
    return hook(debug_cookie.load(RELAXED), fmt, list);
}

int32_t debugmsg(const char *fmt, ...)
{
    const vexa_debug_hook hook = debug_hook.load(RELAXED);
    if (!hook)
        return 0;
    va_list list;
    va_start(list, fmt);
    int32_t r = hook(debug_cookie.load(RELAXED), fmt, list);
    va_end(list);
    return r;
}
}   // namespace vexa

// When the stack is full the oldest message makes room for the new one.
int VEXAerror_add(const char *fmt, ...)
{
    if (error_count == 0)
        sentence[0] = 0;
    if (error_count == VEXA_ERROR_MAX) {
        std::memmove(error_stack[0], error_stack[1], sizeof error_stack - sizeof error_stack[0]);
        --error_count;
    }
    char *entry = error_stack[error_count++];
    va_list list;
    va_start(list, fmt);
    if (fmt)
        std::vsnprintf(entry, VEXA_ERROR_LEN, fmt, list);
    else
        entry[0] = 0;
    va_end(list);
    entry[VEXA_ERROR_LEN - 1] = 0;
    return -1;
}

int VEXAerror_count(void) { return error_count; }

const char *VEXAerror_get(void)
{
    if (error_count == 0) {
        sentence[0] = 0;
        return nullptr;
    }
    return error_stack[--error_count];
}

void VEXAerror_clear(void)
{
    error_count = 0;
    sentence[0] = 0;
}

int VEXAerror_say(const char *fmt, ...)
{
    if (sentence[0] || !fmt)
        return -1;
    va_list list;
    va_start(list, fmt);
    std::vsnprintf(sentence, sizeof sentence, fmt, list);
    va_end(list);
    return -1;
}

const char *VEXAerror_sentence(void) { return sentence[0] ? sentence : nullptr; }
