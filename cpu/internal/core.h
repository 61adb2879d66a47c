// Emulator internals shared by the run loop, the decoder and the instruction families:
// handler type, the I/O page tables, inline RAM/bus access, instruction-stream fetches,
// stack operations, size helpers and the exception entries.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "cpu/korva.h"

namespace vexa {

// The process's default emulator, the one a thread runs until it binds another.
extern korva_t korva_default;

// Every handler and every helper that touches the emulator takes the record as its first
// parameter, named korva: the run loops read the thread's pointer (korva_now) once and hand
// the record down, so that no instruction reads the thread-local pointer (a byte store into
// emulated RAM might alias it, and it would be reloaded after each one).

// An instruction handler, called with its emulator and the opcode as korva_dispatch indexes
// it (korva_dispatch_index, below): each handler takes from it the register fields it uses,
// so that the run loop, which hands on what it fetched, computes none.
using korva_op_t = void (*)(korva_t &korva, uint32_t op);

// The register fields of an opcode in memory order: rx (opcode bits 11-9) is its bits 3-1,
// ry (opcode bits 2-0) its bits 10-8.
constexpr unsigned op_rx(uint32_t op) { return op >> 1 & 7; }
constexpr unsigned op_ry(uint32_t op) { return op >> 8 & 7; }

using io_read_t = korva_io_read_t;
using io_write_t = korva_io_write_t;

constexpr uint32_t KORVA_IO_BIT = 0x800000;

// ---- the record's own fields ----
// int_source: the plug-in whose interrupts the run loop delivers, or none (independent of
//   the chain).
// clock: cycles of the instructions executed so far, at the start of the current one: the
//   timed run loop and KORVA_step add each instruction's time (last) to it.
// last: the time of the instruction being executed, set by its handler (cpu/timing.h).
// timed: true while KORVA_run_frame runs timed (KORVA_set_timed).
// stop: the timed run loop stops stepping when clock reaches this (the next event that may
//   interrupt, or the run's bound); an I/O write sets it to 0 and io_written, since a
//   chip's next event may have moved, and so does a new sr (the mask may drop).
// clock_source, ts, held_run: the timed loop's (cpu/run_timed.cpp).
// io_watch, run_status: KORVA_set_io_watch, KORVA_run_status.

// The cycle that an access made now hands to a chip: the instruction clock when timed,
// else the run loop's cycle counter as the untimed loop sets it.
inline uint32_t korva_stamp(const korva_t &korva) { return korva.timed ? korva.clock + korva.last : korva.cycle; }

// KORVA_reset of that emulator: the chips reset (newest first), the processor's registers
// as at power-on, A7 at the top of memory.
void korva_reset(korva_t &korva);

// The body of a timed KORVA_run_frame (cpu/run_timed.cpp): the routine from pc until A7
// reaches level, then the rest of the pass; last is the length of the previous run.
int korva_run_timed(korva_t &korva, uint32_t frame, uint32_t level, uint32_t last);

// ---- operand sizes: SZ is the size in bytes (1, 2 or 4) ----

template <int SZ> constexpr uint32_t sz_mask = SZ == 1 ? 0xFFu : SZ == 2 ? 0xFFFFu : 0xFFFFFFFFu;
template <int SZ> constexpr uint32_t sz_msb = SZ == 1 ? 0x80u : SZ == 2 ? 0x8000u : 0x80000000u;
// Shift that aligns an operand of that size to bit 31 (see the alu_* functions).
template <int SZ> constexpr int sz_shift = SZ == 1 ? 24 : SZ == 2 ? 16 : 0;

// The value's low SZ bytes sign-extended to 32 bits.
template <int SZ> inline uint32_t sext(uint32_t v)
{
    if constexpr (SZ == 1)
        return (uint32_t)(int32_t)(int8_t)(uint8_t)v;
    else if constexpr (SZ == 2)
        return (uint32_t)(int32_t)(int16_t)(uint16_t)v;
    else
        return v;
}

// ---- data registers at a size ----

template <int SZ> inline uint32_t get_dn(korva_t &korva, unsigned n) { return korva.d[n] & sz_mask<SZ>; }

// Writes the low SZ bytes of Dn, leaving the other bits of the register unchanged.
template <int SZ> inline void set_dn(korva_t &korva, unsigned n, uint32_t v)
{
    if constexpr (SZ == 4)
        korva.d[n] = v;
    else
        korva.d[n] = (korva.d[n] & ~sz_mask<SZ>) | (v & sz_mask<SZ>);
}

// ---- RAM: no range checks; the memory mask and the three guard bytes keep
// every access inside the host buffer ----

inline uint8_t *ram_at(const korva_t &korva, uint32_t addr) { return korva.mem + (addr & korva.memmsk); }

template <int SZ> inline uint32_t ram_get(const uint8_t *p)
{
    if constexpr (SZ == 1) {
        return p[0];
    } else if constexpr (SZ == 2) {
        return (uint32_t)p[0] << 8 | p[1];
    } else {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return __builtin_bswap32(v);
    }
}

template <int SZ> inline void ram_put(uint8_t *p, uint32_t v)
{
    if constexpr (SZ == 1) {
        p[0] = (uint8_t)v;
    } else if constexpr (SZ == 2) {
        p[0] = (uint8_t)(v >> 8);
        p[1] = (uint8_t)v;
    } else {
        v = __builtin_bswap32(v);
        std::memcpy(p, &v, 4);
    }
}

// ---- bus: bit 23 clear is RAM, set is I/O page (addr >> 8) & 0xFF with the full
// address; I/O reads keep only the low SZ bytes of the chip's answer ----

// The I/O side, out of line so that the RAM path of every handler stays small.
template <int SZ> uint32_t io_get(korva_t &korva, uint32_t addr);
template <int SZ> void io_put(korva_t &korva, uint32_t addr, uint32_t v);
// io_put, then sr set: the end of bus_put_sr.
template <int SZ> void io_put_sr(korva_t &korva, uint32_t addr, uint32_t v, uint32_t sr);

template <int SZ> inline uint32_t bus_get(korva_t &korva, uint32_t addr)
{
    if (!(addr & KORVA_IO_BIT)) [[likely]]
        return ram_get<SZ>(ram_at(korva, addr));
    return io_get<SZ>(korva, addr);
}

template <int SZ> inline void bus_put(korva_t &korva, uint32_t addr, uint32_t v)
{
    if (!(addr & KORVA_IO_BIT)) [[likely]]
        ram_put<SZ>(ram_at(korva, addr), v);
    else
        io_put<SZ>(korva, addr, v);
}

// A read whose value the handler's last act takes: CONT(korva, value, args...), CONT always
// inline. On the I/O side the chip's read and CONT are a call of their own that the handler
// ends with (a tail call): its RAM path then keeps nothing across a call and saves no
// registers, where a cold call that joins the RAM path again has every call pay for them.
template <int SZ, auto CONT, typename... A>
[[gnu::noinline, gnu::cold]] void io_get_then(korva_t &korva, uint32_t addr, A... args)
{
    CONT(korva, io_get<SZ>(korva, addr), args...);
}
template <int SZ, auto CONT, typename... A>
[[gnu::always_inline]] inline void bus_get_then(korva_t &korva, uint32_t addr, A... args)
{
    if (addr & KORVA_IO_BIT) [[unlikely]]
        return io_get_then<SZ, CONT>(korva, addr, args...);
    CONT(korva, ram_get<SZ>(ram_at(korva, addr)), args...);
}

// A write that ends a handler, with the sr it leaves: a write to I/O is the handler's last
// call, so that nothing is kept across it, and the chip still sees the sr of before; in RAM,
// where no one looks in between, sr goes first (a store after the RAM write measured far
// slower on data movement).
template <int SZ> inline void bus_put_sr(korva_t &korva, uint32_t addr, uint32_t v, uint32_t sr)
{
    if (!(addr & KORVA_IO_BIT)) [[likely]] {
        korva.sr = sr;
        ram_put<SZ>(ram_at(korva, addr), v);
    } else {
        io_put_sr<SZ>(korva, addr, v, sr);
    }
}

// ---- instruction stream: straight from RAM at pc & memmsk, never through I/O ----

// The word at pc, sign-extended to 32 bits; pc += 2.
inline uint32_t fetch_word(korva_t &korva)
{
    const uint32_t w = ram_get<2>(ram_at(korva, korva.pc));
    korva.pc += 2;
    return (uint32_t)(int32_t)(int16_t)w;
}

// The long at pc; pc += 4.
inline uint32_t fetch_long(korva_t &korva)
{
    const uint32_t l = ram_get<4>(ram_at(korva, korva.pc));
    korva.pc += 4;
    return l;
}

// ---- stack: A7 in every state ----

inline void push_word(korva_t &korva, uint32_t v)
{
    korva.a[7] -= 2;
    bus_put<2>(korva, korva.a[7], v);
}
inline void push_long(korva_t &korva, uint32_t v)
{
    korva.a[7] -= 4;
    bus_put<4>(korva, korva.a[7], v);
}
inline uint32_t pop_word(korva_t &korva)
{
    const uint32_t v = bus_get<2>(korva, korva.a[7]);
    korva.a[7] += 2;
    return v;
}
inline uint32_t pop_long(korva_t &korva)
{
    const uint32_t v = bus_get<4>(korva, korva.a[7]);
    korva.a[7] += 4;
    return v;
}

// ---- exceptions (vector addresses; the long stored there is the handler) ----

constexpr uint32_t VEC_ILLEGAL = 0x10;
constexpr uint32_t VEC_ZERO_DIVIDE = 0x14;
constexpr uint32_t VEC_CHK = 0x18;
constexpr uint32_t VEC_TRAPV = 0x1C;
constexpr uint32_t VEC_LINE_A = 0x28;
constexpr uint32_t VEC_LINE_F = 0x2C;
constexpr uint32_t VEC_TRAP0 = 0x80;   // TRAP #n: VEC_TRAP0 + 4n
constexpr uint32_t INT_RETURN_MARK = 0x12345678;

// Enters the handler of an interrupt request: the frame (return pc, then sr) pushed, the
// mask raised to the request's level in supervisor state with trace off, pc from the
// vector. Both run loops take interrupts through here.
inline void korva_enter_interrupt(korva_t &korva, const int_request_t &req, uint32_t return_pc)
{
    push_long(korva, return_pc);
    push_word(korva, korva.sr);
    korva.sr = (korva.sr & 0x70FF) | ((req.level + 0x20) << 8);
    korva.pc = bus_get<4>(korva, req.vector);
}

// Builds the 6-byte frame on A7 (return pc, then sr), enters supervisor state with the
// trace bit and bit 11 cleared, and jumps through the vector (cpu/exceptions.cpp).
void enter_exception(korva_t &korva, uint32_t vector);

// Illegal instruction: "Illegal pc:%06x" on the error stack, then vector 0x10.
// pc is already past the opcode word. Usable as a handler.
void korva_illegal(korva_t &korva, uint32_t op);
// Pushes a message of a constant format with one unsigned conversion and its value; the
// text is made when the message is read (for the messages that code can push millions of).
void korva_error_number(const char *fmt, uint32_t value);
// Line A opcodes (0xA000-0xAFFF): vector 0x28; line F (0xF000-0xFFFF): vector 0x2C.
// The pushed pc is the word after the opcode, so an RTE handler steps over it.
void korva_line_a(korva_t &korva, uint32_t op);
void korva_line_f(korva_t &korva, uint32_t op);

// The decode table: index line * 64 + op * 8 + mode = (w >> 3 & 0x3F) + (w >> 12) * 64.
extern const std::array<korva_op_t, 1024> korva_decode;

// The handler that finally serves opcode w, second-level decodes followed; for tests
// and tools (nothing is executed).
korva_op_t korva_decode_resolve(uint16_t w);

// Every opcode's final handler, korva_decode_resolve of each, filled at start-up: the run
// loops call it directly, with no decoding and no second-level dispatch on the way.
// korva_handlers lists every handler an opcode can end at.
constexpr size_t KORVA_HANDLERS = 1728;
extern const std::array<korva_op_t, KORVA_HANDLERS> korva_handlers;
// korva_dispatch is indexed by the opcode's two bytes in memory order, first byte low
// (korva_dispatch_index): on a little-endian host that is a plain 16-bit load, with no
// byte swap on the way to the call.
extern std::array<korva_op_t, 0x10000> korva_dispatch;
constexpr uint32_t korva_dispatch_index(uint32_t opcode) { return (opcode >> 8 & 0xFF) | (opcode & 0xFF) << 8; }
// Fills korva_dispatch the first time it is called (KORVA_init calls it, so that a process
// that emulates nothing never fills its 512 KB); true.
bool korva_dispatch_ready();

// Executes the instruction at pc, its handler given the opcode in memory order.
// korva_step_memory takes the memory from the caller, which may keep it in a register
// across instructions (no instruction changes it: only KORVA_init does).
inline void korva_step_memory(korva_t &korva, const uint8_t *mem)
{
    const uint8_t *p = mem + (korva.pc & korva.memmsk);
    const uint32_t i = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    korva.pc += 2;
    korva_dispatch[i](korva, i);
}
inline void korva_step_inline(korva_t &korva) { korva_step_memory(korva, korva.mem); }

}   // namespace vexa
