// Public interface of the emulated 68000: state, memory, bus, I/O plug-ins, run loop.
// Every operation acts on this thread's emulator (KORVA_bind): at first the process's
// default one, which the plyr_ interface and the intro use.
#pragma once
#include <cstddef>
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

// Record by which a chip attaches itself to the bus. Owned by the chip and never written
// by the emulator, so that every emulator of the process may plug the same record. A null
// access slot reads 0 and ignores writes, except a long one beside a word slot: the bus
// then makes the long access two word accesses at the same cycle stamp, the high word at
// addr first (a chip whose registers are bytes or words needs no long slot of its own).
struct io_plugin_t {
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

using korva_io_read_t = uint32_t (*)(uint32_t addr, uint32_t cycle);
using korva_io_write_t = void (*)(uint32_t addr, uint32_t value, uint32_t cycle);

// A watcher of every write the program makes to I/O, called before the chip takes it, with
// the access's size (1, 2 or 4 bytes). For those who follow what a tune writes to its chips
// (the song-end search).
using korva_io_watch_t = void (*)(uint32_t addr, uint32_t value, int size);

// The plug-ins one emulator holds at once.
constexpr uint32_t KORVA_IO_SLOTS = 16;

// The timed loop's bookkeeping inside one KORVA_run_frame (cpu/run_timed.cpp).
struct korva_timed_state_t {
    const io_plugin_t *irq;   // the interrupt source, or none
    uint32_t irq_due;         // clock of its next event
    uint32_t clk_due;         // clock of the clock source's next event
    bool held;                // a request of another channel met while merging
    int_request_t held_req;
    uint32_t announced;   // interrupt calls this run
};

// A routine (or an interrupt handler after it) that its timed pass ended in the middle of.
struct korva_suspended_t {
    bool on;
    bool returned;     // the routine had returned: a handler after it is what goes on
    uint64_t cycles;   // cycles this call (or handler) has run so far, over its passes
    uint32_t pc, a7, sr;
    uint32_t level;
};

// One emulator, whole. A host may have as many as it wants: korva_t{} is a powered-off
// emulator (no memory, nothing plugged, I/O reading 0) that KORVA_init sets up. An
// emulator is used by one thread at a time (KORVA_bind).
struct korva_t {
    // ---- the host's part ----
    // The registers, laid out as reg68_t (the head of the record).
    uint32_t d[8];
    uint32_t a[8];
    uint32_t usp;
    uint32_t pc;
    uint32_t sr;
    // The untimed loop's cycle counter and the memory: read and written by the player.
    uint32_t cycle;
    uint8_t *mem;
    uint32_t memmsk;
    uint32_t memsize;
    // The plugged-in chips, oldest first, for those that look for one.
    uint32_t nio;
    const io_plugin_t *plug[KORVA_IO_SLOTS];

    // ---- the emulator's own (their use: cpu/internal/core.h) ----
    // The timing, stored by every instruction. Kept out of the registers' cache line: moving
    // it there measured several per cent slower on data movement.
    uint32_t last;
    uint32_t slots;   // last rounded up to the bus's 4-cycle slots (cpu/internal/timing.h)
    uint32_t clock;
    uint32_t stop;
    bool timed;
    bool io_written;
    int run_status;
    char cut_bound[40];   // the bound the last run that was cut hit ("1 s of emulated time")
    const io_plugin_t *int_source;
    const io_plugin_t *clock_source;
    korva_io_watch_t io_watch;
    korva_timed_state_t ts;
    korva_suspended_t held_run;
    // The six I/O dispatch tables, one entry per page (address bits 8-15); null where no
    // plug-in serves the access.
    korva_io_read_t io_read_byte[256];
    korva_io_read_t io_read_word[256];
    korva_io_read_t io_read_long[256];
    korva_io_write_t io_write_byte[256];
    korva_io_write_t io_write_word[256];
    korva_io_write_t io_write_long[256];
    // Pages whose writes move no chip's next event (KORVA_set_io_quiet): such a write does not
    // end the run of steps to ask the interrupt source again.
    bool io_quiet[256];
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
// The fuzz build sets a smaller bound (KORVA_RUN_LIMIT_LOG2), so that an input whose routine
// never returns stays a fast one under the sanitizers.
#ifndef KORVA_RUN_LIMIT_LOG2
#define KORVA_RUN_LIMIT_LOG2 24
#endif
constexpr uint32_t KORVA_RUN_LIMIT = 1u << KORVA_RUN_LIMIT_LOG2;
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
// Sets up the emulator on buffer (size bytes of RAM plus 3 guard bytes): everything but
// the I/O watch is cleared, the chips unplugged.
int KORVA_init(uint8_t *buffer, uint32_t size);
int KORVA_shutdown(void);
void KORVA_reset(void);
void KORVA_set_registers(const reg68_t *r);
void KORVA_get_registers(reg68_t *r);
const io_plugin_t *KORVA_set_interrupt_io(const io_plugin_t *io);
int KORVA_memvalid(uint32_t dest, uint32_t size);
int KORVA_memput(uint32_t dest, const void *src, uint32_t size);
// The error stack is the calling thread's own.
int KORVA_error_add(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
const char *KORVA_error_get(void);

// I/O chain: at most KORVA_IO_SLOTS plug-ins, a further one refused with a message.
void KORVA_ioplug(const io_plugin_t *io);
int KORVA_ioplug_unplug(const io_plugin_t *io);
void KORVA_ioplug_unplug_all(void);
void KORVA_io_pages_reset(void);
// Declares that the plugged chip's writes never move its own or another chip's next event
// (a sound generator with no timer of its own), so that the timed loop need not stop after
// them; null or a chip not plugged: nothing. Undone when the chip is unplugged.
void KORVA_set_io_quiet(const io_plugin_t *io);

// Null stops the watch.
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
// and a request it returns is ignored. Its events lie where its own clock puts them: the
// run asks for the next one after serving one, not after the program's I/O writes. The
// previous one is returned.
const io_plugin_t *KORVA_set_clock_io(const io_plugin_t *io);

// The library's inside, used by its other rooms.
namespace vexa {

// This thread's emulator (KORVA_bind), read through korva_now(). Constant-initialised, so
// that reading it costs a plain thread-local load.
extern thread_local constinit korva_t *korva_bound;

// This thread's emulator: registers, memory and the plugged-in chips.
inline korva_t &korva_now() { return *korva_bound; }

// Bus of this thread's emulator. Bit 23 clear: RAM at addr & memmsk; set: I/O page
// (addr >> 8) & 0xFF, whose plug-in gets the full address and the cycle counter. Byte and
// word reads from I/O keep only the low 8 or 16 bits of the chip's answer.
uint32_t bus_read_byte(uint32_t addr);
uint32_t bus_read_word(uint32_t addr);
uint32_t bus_read_long(uint32_t addr);
void bus_write_byte(uint32_t addr, uint32_t value);
void bus_write_word(uint32_t addr, uint32_t value);
void bus_write_long(uint32_t addr, uint32_t value);
// Exception entry of this thread's emulator through the vector at that address.
void enter_exception(uint32_t vector);

// Sets `size` bytes to zero, writing only the 4 KB stretches that hold a byte that is not
// zero: memory fresh from the system is read, never written, so the pages of the 68000
// memory that a tune never touches never become resident.
void korva_clear(uint8_t *mem, size_t size);

// KORVA_init on a buffer whose size + 3 bytes are known to be zero (fresh from calloc or
// mmap), which it then does not read.
int korva_init_zeroed(uint8_t *buffer, uint32_t size);

}   // namespace vexa
