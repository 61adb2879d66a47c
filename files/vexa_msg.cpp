// Allocation hooks, debug trace forwarding and the library's error stack.
#include "files/vexa_msg.h"

#include <cstdio>
#include <cstring>

using namespace vexa;

namespace {

// Settings of the process, made before threads use the library.
vexa_alloc_hook alloc_hook = nullptr;
vexa_free_hook free_hook = nullptr;
vexa_debug_hook debug_hook = nullptr;
void *debug_cookie = nullptr;

// Each thread's failures are its own: the stack of the thread that made the call.
thread_local char error_stack[VEXA_ERROR_MAX][VEXA_ERROR_LEN];
thread_local int error_count = 0;

}   // namespace

void *VEXAalloc(int32_t size)
{
    if (!alloc_hook) {
        VEXAerror_add("dynamic memory allocation handler not set.");
        return nullptr;
    }
    void *addr = alloc_hook(size);
    if (!addr)
        VEXAerror_add("dynamic memory allocation error.");
    return addr;
}

int32_t VEXAfree(void *addr)
{
    if (!addr)
        return 0;
    if (!free_hook)
        return VEXAerror_add("dynamic memory free handler not set.");
    return free_hook(addr);
}

// A null hook only queries the installed one.
vexa_alloc_hook VEXAset_alloc(vexa_alloc_hook hook)
{
    vexa_alloc_hook old = alloc_hook;
    if (hook && hook != old)   // the same hook again writes nothing, so threads may do it
        alloc_hook = hook;
    return old;
}

vexa_free_hook VEXAset_free(vexa_free_hook hook)
{
    vexa_free_hook old = free_hook;
    if (hook && hook != old)
        free_hook = hook;
    return old;
}

// A null hook removes the installed one.
namespace vexa {
vexa_debug_hook debugmsg_set_handler(vexa_debug_hook hook)
{
    vexa_debug_hook old = debug_hook;
    if (hook != old)
        debug_hook = hook;
    return old;
}

void *debugmsg_set_cookie(void *cookie)
{
    void *old = debug_cookie;
    if (cookie != old)
        debug_cookie = cookie;
    return old;
}

int32_t vdebugmsg(const char *fmt, va_list list)
{
    if (!debug_hook)
        return 0;
    return debug_hook(debug_cookie, fmt, list);
}

int32_t debugmsg(const char *fmt, ...)
{
    if (!debug_hook)
        return 0;
    va_list list;
    va_start(list, fmt);
    int32_t r = debug_hook(debug_cookie, fmt, list);
    va_end(list);
    return r;
}
}   // namespace vexa

// When the stack is full the oldest message makes room for the new one.
int VEXAerror_add(const char *fmt, ...)
{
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
    if (error_count == 0)
        return nullptr;
    return error_stack[--error_count];
}

void VEXAerror_clear(void) { error_count = 0; }
