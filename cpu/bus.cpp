// The bus: I/O page tables, the chain of attached plug-ins and the public accessors.
#include "cpu/internal/core.h"

using namespace vexa;

namespace {

// A long access to a plug-in without a long slot: two word accesses to the same plug-in,
// the high word at addr first, both at the access's cycle stamp.
uint32_t split_read_long(io_read_t word, uint32_t addr, uint32_t cycle)
{
    // Masking each half to 16 bits keeps stray upper bits from a word handler out of the result:
    // halves 0x1234 and 0x5678 give 0x12345678.
    return (word(addr, cycle) & 0xFFFF) << 16 | (word(addr + 2, cycle) & 0xFFFF);
}

void split_write_long(io_write_t word, uint32_t addr, uint32_t value, uint32_t cycle)
{
    word(addr, value >> 16, cycle);
    word(addr + 2, value & 0xFFFF, cycle);
}

// Bits 15-8 of the address pick the page, so 0xFF8812 and 0x8812 both land on page 0x88; higher
// address bits play no part.
unsigned page_of(uint32_t addr) { return (addr >> 8) & 0xFF; }

// The page's six entries from the plug-in's slots, or none. A long entry left null beside
// a word one is made of two word accesses (io_get, io_put).
void page_set(korva_t &korva, unsigned p, const io_plugin_t *io)
{
    korva.io_read_byte[p] = io ? io->r_byte : nullptr;
    korva.io_read_word[p] = io ? io->r_word : nullptr;
    korva.io_read_long[p] = io ? io->r_long : nullptr;
    korva.io_write_byte[p] = io ? io->w_byte : nullptr;
    korva.io_write_word[p] = io ? io->w_word : nullptr;
    korva.io_write_long[p] = io ? io->w_long : nullptr;
    // Mapping or clearing a page also drops its quiet mark, so a chip plugged again has to be
    // marked again.
    korva.io_quiet[p] = false;
}

}   // namespace

namespace vexa {

// Reads through the page tables. A page without a handler for the size reads as 0, with no error
// raised, and byte and word results are cut to their size whatever the handler returns.
template <int SZ> [[gnu::cold]] uint32_t io_get(korva_t &korva, uint32_t addr)
{
    const unsigned page = (addr >> 8) & 0xFF;
    const uint32_t at = korva_stamp(korva);
    if constexpr (SZ == 1) {
        const io_read_t f = korva.io_read_byte[page];
        return f ? f(addr, at) & 0xFF : 0;
    } else if constexpr (SZ == 2) {
        const io_read_t f = korva.io_read_word[page];
        return f ? f(addr, at) & 0xFFFF : 0;
    } else {
        if (const io_read_t f = korva.io_read_long[page])
            return f(addr, at);
        const io_read_t w = korva.io_read_word[page];
        return w ? split_read_long(w, addr, at) : 0;
    }
}

template <int SZ> [[gnu::cold]] void io_put(korva_t &korva, uint32_t addr, uint32_t v)
{
    const unsigned page = (addr >> 8) & 0xFF;
    const uint32_t at = korva_stamp(korva);
    // On a quiet page both fields stay as they were. Elsewhere they are set before the handler
    // runs, and even when the page has no handler.
    if (!korva.io_quiet[page]) {
        korva.stop = 0;   // the write may have moved a chip's next event
        korva.io_written = true;
    }
    // The watch sees the write before the plug-in does, also on an unmapped page, and a long made
    // of two words is reported once with size 4.
    if (korva.io_watch) [[unlikely]]
        korva.io_watch(addr, v, SZ);
    // Unlike reads, v is handed on uncut, so a byte or word handler may get bits above its size.
    if constexpr (SZ == 1) {
        if (const io_write_t f = korva.io_write_byte[page])
            f(addr, v, at);
    } else if constexpr (SZ == 2) {
        if (const io_write_t f = korva.io_write_word[page])
            f(addr, v, at);
    } else if (const io_write_t f = korva.io_write_long[page]) {
        f(addr, v, at);
    } else if (const io_write_t w = korva.io_write_word[page]) {
        split_write_long(w, addr, v, at);
    }
}

// The new sr is stored after the write, so a handler or watch that looks at korva.sr still finds
// the old value.
template <int SZ> [[gnu::cold]] void io_put_sr(korva_t &korva, uint32_t addr, uint32_t v, uint32_t sr)
{
    io_put<SZ>(korva, addr, v);
    korva.sr = sr;
}

// The template bodies live in this source file, so other units link against these instances; a
// further size would need its own line here.
template uint32_t io_get<1>(korva_t &, uint32_t);
template uint32_t io_get<2>(korva_t &, uint32_t);
template uint32_t io_get<4>(korva_t &, uint32_t);
template void io_put<1>(korva_t &, uint32_t, uint32_t);
template void io_put<2>(korva_t &, uint32_t, uint32_t);
template void io_put<4>(korva_t &, uint32_t, uint32_t);
template void io_put_sr<1>(korva_t &, uint32_t, uint32_t, uint32_t);
template void io_put_sr<2>(korva_t &, uint32_t, uint32_t, uint32_t);
template void io_put_sr<4>(korva_t &, uint32_t, uint32_t, uint32_t);

}   // namespace vexa

void KORVA_set_io_watch(korva_io_watch_t watch) { korva_now().io_watch = watch; }

int_request_t *KORVA_no_interrupt(uint32_t) { return nullptr; }
int32_t KORVA_no_next_int(uint32_t) { return (int32_t)KORVA_NO_INT; }
void KORVA_no_adjust_cycle(uint32_t) {}

// Makes the same choice as io_get<4>, but from the plug-in's own slots: the page tables are not
// consulted, and io must not be null.
uint32_t KORVA_io_read_long(const io_plugin_t *io, uint32_t addr, uint32_t cycle)
{
    if (io->r_long)
        return io->r_long(addr, cycle);
    return io->r_word ? split_read_long(io->r_word, addr, cycle) : 0;
}

// Goes straight to the plug-in: no watch call and no change to stop or io_written, unlike io_put.
// With neither slot set the value is dropped.
void KORVA_io_write_long(const io_plugin_t *io, uint32_t addr, uint32_t value, uint32_t cycle)
{
    if (io->w_long)
        io->w_long(addr, value, cycle);
    else if (io->w_word)
        split_write_long(io->w_word, addr, value, cycle);
}

// Empties the page tables but leaves the list of plugged chips and its count alone.
void KORVA_io_pages_reset(void)
{
    korva_t &korva = korva_now();
    for (unsigned p = 0; p < 256; ++p)
        page_set(korva, p, nullptr);
}

// Works on a chip already in the list, so it has to follow KORVA_ioplug; a null or unplugged chip
// changes nothing.
void KORVA_set_io_quiet(const io_plugin_t *io)
{
    korva_t &korva = korva_now();
    for (uint32_t i = 0; io && i < korva.nio; ++i)
        if (korva.plug[i] == io)
            korva.io_quiet[page_of(io->addr_lo)] = true;
}

void KORVA_ioplug(const io_plugin_t *io)
{
    korva_t &korva = korva_now();
    if (!io) {
        KORVA_error_add("KORVA_ioplug : NULL pointer");
        return;
    }
    // These four must be set, whereas the read and write slots may be null. The checks come before
    // any change, so a refused plug-in leaves the tables untouched.
    if (!io->interrupt || !io->next_int || !io->adjust_cycle || !io->reset) {
        KORVA_error_add("KORVA_ioplug(%.31s) : missing operation", io->name);
        return;
    }
    // Plugging the same pointer twice is a silent no-op; the comparison is by address, not by
    // contents.
    for (uint32_t i = 0; i < korva.nio; ++i)
        if (korva.plug[i] == io)
            return;
    if (korva.nio == KORVA_IO_SLOTS) {
        KORVA_error_add("KORVA_ioplug(%.31s) : no room for more than %u chips", io->name, KORVA_IO_SLOTS);
        return;
    }
    // The pointer itself is kept, so the plug-in must outlive its stay in the list. Its slots are
    // copied to the one page of addr_lo, so changing them later does not reach the page tables.
    korva.plug[korva.nio++] = io;
    page_set(korva, page_of(io->addr_lo), io);
}

// Returns 0 when the chip was removed or io is null, and -1 when it was not plugged.
int KORVA_ioplug_unplug(const io_plugin_t *io)
{
    korva_t &korva = korva_now();
    if (!io)
        return 0;
    for (uint32_t i = 0; i < korva.nio; ++i) {
        if (korva.plug[i] != io)
            continue;
        for (uint32_t j = i + 1; j < korva.nio; ++j)   // the others keep their order
            korva.plug[j - 1] = korva.plug[j];
        korva.plug[--korva.nio] = nullptr;
        page_set(korva, page_of(io->addr_lo), nullptr);
        return 0;
    }
    return -1;
}

void KORVA_ioplug_unplug_all(void)
{
    korva_t &korva = korva_now();
    // Taking the last entry leaves nothing to shift, and each call lowers nio by one, which ends
    // the loop.
    while (korva.nio)   // newest first, as they were reset
        KORVA_ioplug_unplug(korva.plug[korva.nio - 1]);
}

namespace vexa {
// These act on the emulator korva_now() returns, for callers that hold no korva_t.
uint32_t bus_read_byte(uint32_t addr) { return bus_get<1>(korva_now(), addr); }
uint32_t bus_read_word(uint32_t addr) { return bus_get<2>(korva_now(), addr); }
uint32_t bus_read_long(uint32_t addr) { return bus_get<4>(korva_now(), addr); }
void bus_write_byte(uint32_t addr, uint32_t value) { bus_put<1>(korva_now(), addr, value); }
void bus_write_word(uint32_t addr, uint32_t value) { bus_put<2>(korva_now(), addr, value); }
void bus_write_long(uint32_t addr, uint32_t value) { bus_put<4>(korva_now(), addr, value); }
}   // namespace vexa
