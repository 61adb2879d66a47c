// Messages and allocation hooks of the music library: every block it uses comes from the
// host's allocation hook, every trace goes to the host's debug hook, every failure message
// goes on a small error stack of the calling thread. The hooks are process-wide settings,
// set before threads use the library; they are kept atomically, so that threads that each
// install theirs (the C interface does at every open) never race with a reader.
#pragma once
#include <cstdarg>
#include <cstdint>

using vexa_alloc_hook = void *(*)(int32_t size);
using vexa_free_hook = int32_t (*)(void *addr);
using vexa_debug_hook = int32_t (*)(void *cookie, const char *fmt, va_list list);

constexpr int VEXA_ERROR_MAX = 8;     // messages held
constexpr int VEXA_ERROR_LEN = 256;   // bytes per message, terminator included

void *VEXAalloc(int32_t size);
int32_t VEXAfree(void *addr);
vexa_alloc_hook VEXAset_alloc(vexa_alloc_hook hook);
vexa_free_hook VEXAset_free(vexa_free_hook hook);

int VEXAerror_add(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Read-back: the number of messages held, the newest message taken off the stack
// (null when empty; the text stays readable until the next VEXAerror_add), and a clear.
int VEXAerror_count(void);
const char *VEXAerror_get(void);
void VEXAerror_clear(void);
// The sentence for a person that goes with a failure: the library's messages above keep
// their texts for traces, and a host shows this instead when there is one. Said right after
// the failure's VEXAerror_add; the first sentence said for the messages held wins (the
// deepest cause knows best). It is forgotten when the stack is cleared or read empty, and
// when a failure starts on an empty stack. Null when none.
int VEXAerror_say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
const char *VEXAerror_sentence(void);

// The library's inside, used by its other rooms.
namespace vexa {

vexa_debug_hook debugmsg_set_handler(vexa_debug_hook hook);
void *debugmsg_set_cookie(void *cookie);
int32_t debugmsg(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
int32_t vdebugmsg(const char *fmt, va_list list);

}   // namespace vexa
