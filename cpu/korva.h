// Public interface of the emulated 68000: state, memory, bus, I/O plug-ins, run loop.
// Every operation acts on this thread's emulator (KORVA_bind): at first the process's
// default one, which the plyr_ interface and the intro use.
#pragma once
#include <cstdint>

// Register image exchanged with the player: the first 19 words of korva_t.
struct reg68_t {
    uint32_t d[8];
    uint32_t a[8];
    uint32_t usp;
    uint32_t pc;
    uint32_t sr;
};

// Interrupt request returned by a chip: the vector address and the priority level.
struct int_request_t {
    uint32_t vector;
    uint32_t level;
};

// Record by which a chip attaches itself to the bus. Owned by the chip. A null access slot
// reads 0 and ignores writes, except a long one beside a word slot: the bus then makes
// the long access two word accesses at the same cycle stamp, the high word at addr first
// (a chip whose registers are bytes or words needs no long slot of its own).
struct io_plugin_t {
    io_plugin_t *next;
    char name[32];
    uint32_t addr_lo;
    uint32_t addr_hi;
    uint32_t (*r_byte)(uint32_t addr, uint32_t cycle);
    uint32_t (*r_word)(uint32_t addr, uint32_t cycle);
    uint32_t (*r_long)(uint32_t addr, uint32_t cycle);
    void (*w_byte)(uint32_t addr, uint32_t value, uint32_t cycle);
    void (*w_word)(uint32_t addr, uint32_t value, uint32_t cycle);
    void (*w_long)(uint32_t addr, uint32_t value, uint32_t cycle);
    int_request_t *(*interrupt)(uint32_t cycle);
    int32_t (*next_int)(uint32_t cycle);
    void (*adjust_cycle)(uint32_t cycles);
    void (*reset)(void);
};

// The emulator state. mem, memsize and cycle are read and written by the player.
struct korva_t {
    uint32_t d[8];
    uint32_t a[8];
    uint32_t usp;
    uint32_t pc;
    uint32_t sr;
    uint32_t cycle;
    uint8_t *mem;
    uint32_t memmsk;
    uint32_t memsize;
    uint32_t nio;
    io_plugin_t *iohead;
};

// Memory sizes KORVA_init accepts: powers of two from 512 KB to 16 MB. RAM accesses wrap
// with korva.memmsk; since bit 23 of an address selects I/O, data accesses reach only the
// low 8 MB of a 16 MB memory (instruction fetches and the host reach all of it).
constexpr uint32_t KORVA_MEM_MIN = 0x80000;
constexpr uint32_t KORVA_MEM_MAX = 0x1000000;
constexpr uint32_t KORVA_NO_INT = 0x80000000u;   // next_int: nothing pending

// Bounds that keep a broken routine from hanging its caller. A real 50 Hz pass is
// about 40,000 instructions. A frame of F cycles (routine plus all its interrupt
// handlers) may execute at most F instructions, four times what a real 68000 does in
// that time (its shortest instruction takes 4 cycles), so that a frame never takes much
// longer to emulate than it lasts; a frame of 0 cycles (an init routine, run once) and
// KORVA_run_until may execute KORVA_RUN_LIMIT. A frame takes at most KORVA_INT_LIMIT
// interrupt announcements from the interrupt source.
constexpr uint32_t KORVA_RUN_LIMIT = 1u << 24;
constexpr uint32_t KORVA_INT_LIMIT = 1u << 20;

// The instructions a frame of that many cycles may execute.
constexpr uint32_t korva_frame_limit(uint32_t frame)
{
    return frame == 0 || frame > KORVA_RUN_LIMIT ? KORVA_RUN_LIMIT : frame;
}

// Shared defaults for chips without interrupts.
int_request_t *KORVA_no_interrupt(uint32_t cycle);
int32_t KORVA_no_next_int(uint32_t cycle);
void KORVA_no_adjust_cycle(uint32_t cycles);
// A long access to the plug-in as the bus makes it, for callers that drive a chip directly.
uint32_t KORVA_io_read_long(const io_plugin_t *io, uint32_t addr, uint32_t cycle);
void KORVA_io_write_long(const io_plugin_t *io, uint32_t addr, uint32_t value, uint32_t cycle);

// Set-up and state.
// Makes k this thread's emulator, or the default one when k is null, and returns the one
// it replaces. An emulator is used by one thread at a time.
korva_t *KORVA_bind(korva_t *k);
int KORVA_init(uint8_t *buffer, uint32_t size);
int KORVA_shutdown(void);
void KORVA_reset(void);
void KORVA_set_registers(const reg68_t *r);
void KORVA_get_registers(reg68_t *r);
io_plugin_t *KORVA_set_interrupt_io(io_plugin_t *io);
int KORVA_memvalid(uint32_t dest, uint32_t size);
int KORVA_memput(uint32_t dest, const void *src, uint32_t size);
int KORVA_error_add(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
const char *KORVA_error_get(void);

// I/O chain.
void KORVA_ioplug(io_plugin_t *io);
int KORVA_ioplug_unplug(io_plugin_t *io);
void KORVA_ioplug_unplug_all(void);
void KORVA_io_pages_reset(void);

// A watcher of every write the program makes to I/O, called before the chip takes it, with
// the access's size (1, 2 or 4 bytes); null stops it. For those who follow what a tune
// writes to its chips (the song-end search).
using korva_io_watch_t = void (*)(uint32_t addr, uint32_t value, int size);
void KORVA_set_io_watch(korva_io_watch_t watch);

// Execution.
void KORVA_step(void);
// Steps while A7 < level (unsigned), at least once and at most KORVA_RUN_LIMIT times.
void KORVA_run_until(uint32_t level);
// Runs the routine at pc as a subroutine, then delivers the interrupt source's
// interrupts inside a frame of that many cycles. Returns 0, or a negative code
// (with a message on the error stack) when a run hit its bound and was cut short.
int KORVA_run_frame(uint32_t frame);
// 0 when the last KORVA_run_until or KORVA_run_frame ended normally, else the
// negative code of the bound it hit (its message is on the error stack).
int KORVA_run_status(void);

// Timed mode (off at start): KORVA_run_frame lets every instruction take its 68000
// cycles (rounded up to the ST's 4-cycle bus slots), stamps each chip access with the cycle it happens at, and takes
// the interrupt source's requests between instructions when they are due and the mask (below 6) allows. A routine still
// running at the end of its pass goes on where it was in the next call (pc, A7 and sr look to the caller as after a
// return meanwhile); one that has not returned after four passes is cut with an error and the next call starts it
// afresh. An init (frame 0) keeps the instruction bound and lasts what it runs: the chips
// are moved on by its length before it returns.
void KORVA_set_timed(int on);
// Forgets a routine kept running across passes (a new track starts).
void KORVA_drop_suspended(void);
// A second source of timed events for the timed mode, served at its positions whatever
// the interrupt mask: its interrupt() is called for side effects (memory it advances),
// and a request it returns is ignored. The previous one is returned.
io_plugin_t *KORVA_set_clock_io(io_plugin_t *io);

// The library's inside, used by its other rooms.
namespace vexa {

// This thread's emulator: registers, memory and the plugged-in chips.
korva_t &korva_now();

// Bus. Bit 23 clear: RAM at addr & memmsk; set: I/O page (addr >> 8) & 0xFF, whose
// plug-in gets the full address and the cycle counter. Byte and word reads from I/O
// keep only the low 8 or 16 bits of the chip's answer.
uint32_t bus_read_byte(uint32_t addr);
uint32_t bus_read_word(uint32_t addr);
uint32_t bus_read_long(uint32_t addr);
void bus_write_byte(uint32_t addr, uint32_t value);
void bus_write_word(uint32_t addr, uint32_t value);
void bus_write_long(uint32_t addr, uint32_t value);
void enter_exception(uint32_t vector);

}   // namespace vexa
