// The music library as the tool uses it: memory hooks, trace lines and the error stack.
#pragma once
#include "files/vexa_msg.h"

#include <string>

// The memory hooks: malloc and free (a block of 0 bytes is still a block).
void *library_alloc(int32_t size);
// calloc, for the player's zeroed_alloc_hook: the 68000 memory comes fresh from the system,
// already zero, and is not read to be cleared.
void *library_zeroed_alloc(int32_t size);
int32_t library_free(void *addr);
// Installs the memory hooks; with `trace` the library's trace lines go to stderr.
void library_setup(bool trace);
// The debug hook to hand to plyr_init (null when tracing is off).
vexa_debug_hook library_debug_hook();
// The library's sentence for a person when it said one, else the oldest message on the
// error stack (the cause; later ones only add where it was noticed), else `fallback`. The
// stack is emptied (its messages go to stderr when tracing).
std::string library_reason(const char *fallback = "failed for an unknown reason");
