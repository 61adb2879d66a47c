// The music library's hooks for a command-line host: malloc and free, traces on stderr.
#include "tools/vexa/library.h"

#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

int32_t trace_to_stderr(void *, const char *fmt, va_list list) { return std::vfprintf(stderr, fmt, list); }

// Null until library_setup runs with tracing on; library_reason also tests it before printing.
vexa_debug_hook debug_hook = nullptr;

}   // namespace

// A negative size would turn into a huge size_t, so it gives null; 0 becomes 1 because malloc(0)
// may return null, which reads as a failure.
void *library_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size ? size_t(size) : 1); }

void *library_zeroed_alloc(int32_t size) { return size < 0 ? nullptr : std::calloc(size ? size_t(size) : 1, 1); }

int32_t library_free(void *addr)
{
    std::free(addr);
    return 0;
}

void library_setup(bool trace)
{
    VEXAset_alloc(library_alloc);
    VEXAset_free(library_free);
    debug_hook = trace ? trace_to_stderr : nullptr;
    debugmsg_set_handler(debug_hook);
}

vexa_debug_hook library_debug_hook() { return debug_hook; }

std::string library_reason(const char *fallback)
{
    const char *sentence = VEXAerror_sentence();
    std::string reason = sentence ? sentence : fallback;
    // Runs even when a sentence was found, since this loop is what empties the stack.
    while (const char *m = VEXAerror_get()) {
        if (debug_hook)   // -v: the library's own texts, newest first
            std::fprintf(stderr, "library message: %s\n", m);
        // Each pass overwrites the last, so the oldest message remains; with none, fallback
        // stands.
        if (!sentence)
            reason = m;
    }
    return reason;
}
