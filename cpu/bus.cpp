// The bus: I/O page tables, the chain of attached plug-ins and the public accessors.
#include "cpu/internal/core.h"

using namespace vexa;

namespace {

uint32_t io_default_read(uint32_t, uint32_t) { return 0; }
void io_default_write(uint32_t, uint32_t, uint32_t) {}

// A long access to a plug-in without a long slot: two word accesses to the same plug-in,
// the high word at addr first, both at the access's cycle stamp.
uint32_t split_read_long(io_read_t word, uint32_t addr, uint32_t cycle)
{
    return (word(addr, cycle) & 0xFFFF) << 16 | (word(addr + 2, cycle) & 0xFFFF);
}

void split_write_long(io_write_t word, uint32_t addr, uint32_t value, uint32_t cycle)
{
    word(addr, value >> 16, cycle);
    word(addr + 2, value & 0xFFFF, cycle);
}

unsigned page_of(uint32_t addr) { return (addr >> 8) & 0xFF; }

uint32_t page_read_long(uint32_t addr, uint32_t cycle)
{
    return split_read_long(io_read_word[page_of(addr)], addr, cycle);
}

void page_write_long(uint32_t addr, uint32_t value, uint32_t cycle)
{
    split_write_long(io_write_word[page_of(addr)], addr, value, cycle);
}

void page_set(unsigned p, const io_plugin_t *io)
{
    io_read_byte[p] = io && io->r_byte ? io->r_byte : io_default_read;
    io_read_word[p] = io && io->r_word ? io->r_word : io_default_read;
    io_read_long[p] = io && io->r_long ? io->r_long : io && io->r_word ? page_read_long : io_default_read;
    io_write_byte[p] = io && io->w_byte ? io->w_byte : io_default_write;
    io_write_word[p] = io && io->w_word ? io->w_word : io_default_write;
    io_write_long[p] = io && io->w_long ? io->w_long : io && io->w_word ? page_write_long : io_default_write;
}

template <typename F> constexpr std::array<F, 256> page_defaults(F f)
{
    std::array<F, 256> t{};
    t.fill(f);
    return t;
}

}   // namespace

// Constant-initialised to the defaults, so the bus is valid even before KORVA_init.
namespace vexa {
constinit std::array<io_read_t, 256> io_read_byte = page_defaults<io_read_t>(io_default_read);
constinit std::array<io_read_t, 256> io_read_word = page_defaults<io_read_t>(io_default_read);
constinit std::array<io_read_t, 256> io_read_long = page_defaults<io_read_t>(io_default_read);
constinit std::array<io_write_t, 256> io_write_byte = page_defaults<io_write_t>(io_default_write);
constinit std::array<io_write_t, 256> io_write_word = page_defaults<io_write_t>(io_default_write);
constinit std::array<io_write_t, 256> io_write_long = page_defaults<io_write_t>(io_default_write);

template <int SZ> [[gnu::cold]] uint32_t io_get(uint32_t addr)
{
    const unsigned page = (addr >> 8) & 0xFF;
    const uint32_t at = korva_stamp();
    if constexpr (SZ == 1)
        return io_read_byte[page](addr, at) & 0xFF;
    else if constexpr (SZ == 2)
        return io_read_word[page](addr, at) & 0xFFFF;
    else
        return io_read_long[page](addr, at);
}

namespace {
korva_io_watch_t io_watch = nullptr;
}   // namespace

}   // namespace vexa
void KORVA_set_io_watch(korva_io_watch_t watch) { io_watch = watch; }

namespace vexa {
template <int SZ> [[gnu::cold]] void io_put(uint32_t addr, uint32_t v)
{
    const unsigned page = (addr >> 8) & 0xFF;
    const uint32_t at = korva_stamp();
    korva_stop = 0;   // the write may have moved a chip's next event
    korva_io_written = true;
    if (io_watch) [[unlikely]]
        io_watch(addr, v, SZ);
    if constexpr (SZ == 1)
        io_write_byte[page](addr, v, at);
    else if constexpr (SZ == 2)
        io_write_word[page](addr, v, at);
    else
        io_write_long[page](addr, v, at);
}

template uint32_t io_get<1>(uint32_t);
template uint32_t io_get<2>(uint32_t);
template uint32_t io_get<4>(uint32_t);
template void io_put<1>(uint32_t, uint32_t);
template void io_put<2>(uint32_t, uint32_t);
template void io_put<4>(uint32_t, uint32_t);
}   // namespace vexa

int_request_t *KORVA_no_interrupt(uint32_t) { return nullptr; }
int32_t KORVA_no_next_int(uint32_t) { return (int32_t)KORVA_NO_INT; }
void KORVA_no_adjust_cycle(uint32_t) {}

uint32_t KORVA_io_read_long(const io_plugin_t *io, uint32_t addr, uint32_t cycle)
{
    if (io->r_long)
        return io->r_long(addr, cycle);
    return io->r_word ? split_read_long(io->r_word, addr, cycle) : 0;
}

void KORVA_io_write_long(const io_plugin_t *io, uint32_t addr, uint32_t value, uint32_t cycle)
{
    if (io->w_long)
        io->w_long(addr, value, cycle);
    else if (io->w_word)
        split_write_long(io->w_word, addr, value, cycle);
}

void KORVA_io_pages_reset(void)
{
    for (unsigned p = 0; p < 256; ++p)
        page_set(p, nullptr);
}

void KORVA_ioplug(io_plugin_t *io)
{
    if (!io) {
        KORVA_error_add("KORVA_ioplug : NULL pointer");
        return;
    }
    if (!io->interrupt || !io->next_int || !io->adjust_cycle || !io->reset) {
        KORVA_error_add("KORVA_ioplug(%.31s) : missing operation", io->name);
        return;
    }
    for (io_plugin_t *p = korva.iohead; p; p = p->next)
        if (p == io)
            return;
    io->next = korva.iohead;
    korva.iohead = io;
    ++korva.nio;
    page_set(page_of(io->addr_lo), io);
}

int KORVA_ioplug_unplug(io_plugin_t *io)
{
    if (!io)
        return 0;
    for (io_plugin_t **link = &korva.iohead; *link; link = &(*link)->next) {
        if (*link != io)
            continue;
        *link = io->next;
        --korva.nio;
        page_set(page_of(io->addr_lo), nullptr);
        return 0;
    }
    return -1;
}

void KORVA_ioplug_unplug_all(void)
{
    io_plugin_t *p = korva.iohead;
    while (p) {
        io_plugin_t *next = p->next;
        KORVA_ioplug_unplug(p);
        p = next;
    }
}

namespace vexa {
uint32_t bus_read_byte(uint32_t addr) { return bus_get<1>(addr); }
uint32_t bus_read_word(uint32_t addr) { return bus_get<2>(addr); }
uint32_t bus_read_long(uint32_t addr) { return bus_get<4>(addr); }
void bus_write_byte(uint32_t addr, uint32_t value) { bus_put<1>(addr, value); }
void bus_write_word(uint32_t addr, uint32_t value) { bus_put<2>(addr, value); }
void bus_write_long(uint32_t addr, uint32_t value) { bus_put<4>(addr, value); }
}   // namespace vexa
