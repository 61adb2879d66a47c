// The emulator state: initialisation, reset, register image and memory blocks.
#include <cstring>

#include "cpu/internal/core.h"

using namespace vexa;

namespace vexa {
// Zero-filled like any korva_t{}: powered off until KORVA_init.
constinit korva_t korva_default{};
thread_local constinit korva_t *korva_bound = &korva_default;
}   // namespace vexa

korva_t *KORVA_bind(korva_t *k)
{
    korva_t *previous = korva_bound;
    korva_bound = k ? k : &korva_default;
    return previous;
}

namespace {

bool is_power_of_two(uint32_t size)
{
    for (int i = 0; i <= 24; ++i)
        if (size == 1u << i)
            return true;
    return false;
}

// Everything back to a powered-off emulator but the I/O watch, which its owner sets and
// takes back around the emulator's lives.
void state_clear(korva_t &korva)
{
    const korva_io_watch_t watch = korva.io_watch;
    korva = korva_t{};
    korva.io_watch = watch;
}

}   // namespace

namespace vexa {
void korva_clear(uint8_t *mem, size_t size)
{
    constexpr size_t STRETCH = 4096;
    for (size_t at = 0; at < size; at += STRETCH) {
        const size_t n = size - at < STRETCH ? size - at : STRETCH;
        uint8_t any = 0;
        for (size_t i = 0; i < n; ++i)
            any |= mem[at + i];
        if (any)
            std::memset(mem + at, 0, n);
    }
}
}   // namespace vexa

namespace {

// KORVA_init; `zeroed`: the caller knows the size + 3 bytes to be zero, so they are not read
// (reading a fresh buffer maps every page of it, a page fault each).
int init_on(uint8_t *buffer, uint32_t size, bool zeroed)
{
    korva_t &korva = korva_now();
    korva_dispatch_ready();
    state_clear(korva);
    if (!buffer)
        return KORVA_error_add("KORVA_init : NULL pointer");
    if (size < KORVA_MEM_MIN)
        return KORVA_error_add("KORVA_init : memory amount must be >= 512Kb");
    if (size > KORVA_MEM_MAX)
        return KORVA_error_add("KORVA_init : memory amount must be <= 16mb");
    if (!is_power_of_two(size))
        return KORVA_error_add("KORVA_init : memory amount must be a power of 2");
    korva.mem = buffer;
    korva.memsize = size;
    korva.memmsk = size - 1;
    if (!zeroed)
        korva_clear(buffer, size + 3);
    korva_reset(korva);
    return 0;
}

}   // namespace

int KORVA_init(uint8_t *buffer, uint32_t size) { return init_on(buffer, size, false); }

namespace vexa {
int korva_init_zeroed(uint8_t *buffer, uint32_t size) { return init_on(buffer, size, true); }
}   // namespace vexa

int KORVA_shutdown(void)
{
    state_clear(korva_now());
    return 0;
}

namespace vexa {
void korva_reset(korva_t &korva)
{
    for (uint32_t i = korva.nio; i-- > 0;)   // newest first
        korva.plug[i]->reset();
    korva.held_run.on = false;   // a routine kept across passes ends with the machine
    for (int i = 0; i < 8; ++i)
        korva.d[i] = 0;
    for (int i = 0; i < 7; ++i)
        korva.a[i] = 0;
    korva.a[7] = korva.memsize - 4;
    korva.pc = 0;
    korva.sr = 0x2700;
    korva.cycle = 0;
}
}   // namespace vexa

void KORVA_reset(void) { korva_reset(korva_now()); }

void KORVA_set_registers(const reg68_t *r)
{
    korva_t &korva = korva_now();
    if (!r)
        return;
    korva.usp = r->usp;
    korva.pc = r->pc;
    korva.sr = r->sr;
    for (int i = 0; i < 8; ++i)
        korva.d[i] = r->d[i];
    for (int i = 0; i < 8; ++i)
        korva.a[i] = r->a[i];
}

void KORVA_get_registers(reg68_t *r)
{
    korva_t &korva = korva_now();
    if (!r)
        return;
    r->usp = korva.usp;
    r->pc = korva.pc;
    r->sr = korva.sr;
    for (int i = 0; i < 8; ++i)
        r->d[i] = korva.d[i];
    for (int i = 0; i < 8; ++i)
        r->a[i] = korva.a[i];
}

const io_plugin_t *KORVA_set_interrupt_io(const io_plugin_t *io)
{
    korva_t &korva = korva_now();
    const io_plugin_t *previous = korva.int_source;
    if (io && (!io->interrupt || !io->next_int)) {
        KORVA_error_add("KORVA_set_interrupt_io(%.31s) : missing operation", io->name);
        return previous;
    }
    korva.int_source = io;
    return previous;
}

int KORVA_memvalid(uint32_t dest, uint32_t size)
{
    korva_t &korva = korva_now();
    if (size > korva.memsize)
        return KORVA_error_add("Not enought 68K memory ($%X>$%X)", size, korva.memsize);
    const uint32_t end = (dest + size) & korva.memmsk;
    // The second test catches a whole-memory block that does not start at 0: its
    // masked end equals its start, yet it runs past the end of the buffer.
    if (end < dest || (uint64_t)dest + size > korva.memsize)
        return KORVA_error_add("68K memory overflow :($%X-$%X)", dest, end);
    return 0;
}

int KORVA_memput(uint32_t dest, const void *src, uint32_t size)
{
    const int err = KORVA_memvalid(dest, size);
    if (err)
        return err;
    if (size == 0)
        return 0;
    if (!src)
        return KORVA_error_add("KORVA_memput : NULL pointer");
    std::memmove(korva_now().mem + dest, src, size);
    return 0;
}
