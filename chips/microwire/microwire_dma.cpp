// The DMA sound channel in time. The chip is brought up to each access's cycle stamp (and
// to each interrupt the MFP delivers) before the access takes effect, so that what a
// program writes into the playing frame or its registers is heard from that moment on.
// Output frames are rendered as their time passes into the pair buffer; mw_mix renders
// the rest of the pass and mixes it with the YM-2149. Frame ends fall where the byte
// position reaches the frame end; each one pulses the MFP's timer A input and, with the
// loop bit, reloads the frame from the start and end registers (double-buffered).
#include <cstring>

#include "chips/internal/chip_set.h"
#include "chips/mfp.h"
#include "chips/microwire.h"
#include "chips/microwire/microwire_state.h"
#include "cpu/korva.h"

namespace vexa {

namespace {

__extension__ typedef unsigned __int128 mw_u128;

constexpr uint32_t DEFAULT_RATE = 44100;

uint32_t out_rate(const mw_t &mw) { return mw.sampling_rate ? mw.sampling_rate : DEFAULT_RATE; }

bool playing(const mw_t &mw) { return mw.image[MW_CONTROL] & MW_PLAY; }

uint64_t reg_address(const mw_t &mw, uint32_t offset) { return uint64_t(mw_frame_address(mw, offset)) << MW_FRAC_BITS; }

// The frame start and end registers as positions, kept with the image (mw_dma_registers).
uint64_t start_reg(const mw_t &mw) { return mw.dma.start_reg; }
uint64_t end_reg(const mw_t &mw) { return mw.dma.end_reg; }

// Bytes per output frame: one per sample in mono, a pair in stereo, at the sound
// oscillator's rate divided by 160 and halved (3 - mode) times; the division and the
// halving are kept in the fraction, not rounded away.
uint64_t step_for_mode(const mw_t &mw)
{
    uint32_t mode = mw.image[MW_MODE];
    const uint64_t bytes = (uint64_t(STE_SOUND_HZ) << (MW_FRAC_BITS + ((mode & MW_MONO) ? 0 : 1))) >> (3 - (mode & 3));
    return bytes / (uint64_t(STE_DMA_DIVIDER) * out_rate(mw));
}

// The two functions below divide in 64 bits where the numbers allow it, with the same
// result: a 128-bit division is a slow library call on some targets (WebAssembly).
constexpr uint64_t STEP_64 = uint64_t(1) << 40;   // step x (a tick count below MW_CPU_HZ) fits

// Bytes moved from `base` to tick t (t >= base). A whole output frame moves exactly `step`.
// step x dt / MW_CPU_HZ, as step x (whole frames) plus the part of the last one.
uint64_t moved(const mw_dma_t &d, int64_t t)
{
    const int64_t dt = t - d.base;
    if (dt == MW_CPU_HZ)
        return d.step;
    if (dt <= 0)
        return 0;
    if (dt < MW_CPU_HZ && d.step < STEP_64)   // within a frame, the usual case: no whole frames to split off
        return d.step * uint64_t(dt) / MW_CPU_HZ;
    const uint64_t frames = uint64_t(dt) / MW_CPU_HZ, rest = uint64_t(dt) % MW_CPU_HZ;
    const uint64_t part = d.step < STEP_64 ? d.step * rest / MW_CPU_HZ : uint64_t(mw_u128(d.step) * rest / MW_CPU_HZ);
    return d.step * frames + part;
}

// The tick at which the position has moved `bytes` past `counter`.
int64_t tick_after(const mw_dma_t &d, mw_u128 bytes)
{
    if (!d.step)
        return INT64_MAX;
    if (bytes <= (UINT64_MAX - d.step) / MW_CPU_HZ)
        return d.base + int64_t((uint64_t(bytes) * MW_CPU_HZ + d.step - 1) / d.step);
    return d.base + int64_t((bytes * MW_CPU_HZ + d.step - 1) / d.step);
}

uint32_t cycle_of(const mw_t &mw, int64_t t)
{
    const int64_t rate = out_rate(mw);
    return t <= 0 ? 0 : uint32_t((t + rate - 1) / rate);
}

// Play bit clear: the counter rests at the frame start.
void latch_registers(mw_t &mw)
{
    mw_dma_t &d = mw.dma;
    d.counter = start_reg(mw);
    d.end = end_reg(mw);
    d.base = d.now;
}

void stop(mw_t &mw)
{
    mw.image[MW_CONTROL] &= ~MW_PLAY;
    latch_registers(mw);
}

// Whether the frame registers make a frame that a loop can reload: neither empty nor
// reversed.
bool reloads(const mw_t &mw) { return (mw.image[MW_CONTROL] & MW_LOOP) && end_reg(mw) > start_reg(mw); }

// Every frame end up to the tick where the position has moved `moved_to_t` past the counter,
// however many (a frame shorter than one output frame ends several times in one), the
// first of them due. Each one pulses the MFP's timer A input and GPIP 7 at its tick, and the
// frame reloads from the start and end registers or playback stops; a frame that would be
// empty or reversed stops playback rather than loop for ever. The registers cannot change
// in between (no instruction runs here), so they are read once; while the MFP does not
// listen, the ends need no tick and a run of whole frames is skipped in one step.
[[gnu::noinline]] void frame_ends_from(mw_t &mw, uint64_t moved_to_t)
{
    mw_dma_t &d = mw.dma;
    const uint64_t start = start_reg(mw), end = end_reg(mw);
    const bool loops = reloads(mw);
    const bool heard = mfp_hears_dma_frame_ends();
    for (;;) {
        uint32_t cycle = 0;
        if (heard) {
            const int64_t at = d.counter >= d.end ? d.base : tick_after(d, d.end - d.counter);
            cycle = cycle_of(mw, at < d.base ? d.base : at);
            mfp_dma_frame_end(cycle);
        }
        if (!loops) {
            if (heard)
                mfp_dma_active(cycle, MFP_LINE_FALLS);
            stop(mw);
            return;
        }
        if (heard)
            mfp_dma_active(cycle, MFP_LINE_PULSES);
        d.counter = d.counter - d.end + start;
        d.end = end;
        const uint64_t pos = d.counter + moved_to_t;
        if (pos < end)
            return;
        const uint64_t len = end - start;
        if (!heard && pos - end >= len)   // the whole frames that end before t, all at once
            d.counter -= (pos - end) / len * len;
    }
}

// The check of every output frame, inline: most frames meet no frame end.
inline void frame_ends_to(mw_t &mw, int64_t t)
{
    mw_dma_t &d = mw.dma;
    if (!playing(mw))
        return;
    const uint64_t moved_to_t = moved(d, t);
    if (d.counter + moved_to_t >= d.end)
        frame_ends_from(mw, moved_to_t);
}

// The emulated RAM the DMA reads, with the mask its addresses wrap by (as RAM accesses do),
// taken once per run rather than per sample. The mask is 2^n - 1, so that the two bytes of
// a stereo pair (from an even address) are neighbours and read as one; a RAM of no size
// reads its first byte everywhere, and no RAM reads zero: both from a copy of two bytes
// with the mask 1.
struct dma_ram_t {
    const uint8_t *mem;
    uint32_t mask;
    uint32_t pair_mask;   // the mask without bit 0: the even byte of a pair
    uint8_t first[2];
};

void dma_ram(dma_ram_t &ram, const uint8_t *memory)
{
    const uint32_t mask = korva_now().memmsk;
    if (memory && mask) {
        ram.mem = memory;
        ram.mask = mask;
    } else {
        ram.first[0] = ram.first[1] = memory ? memory[0] : 0;
        ram.mem = ram.first;
        ram.mask = 1;
    }
    ram.pair_mask = ram.mask & ~1u;
}

// The output frame at a position: its sample twice in mono, the pair at the even byte below
// it in stereo.
template <bool MONO> mw_pair_t pair_at(const dma_ram_t &ram, uint64_t counter)
{
    const uint32_t a = uint32_t(counter >> MW_FRAC_BITS);
    mw_pair_t p;
    if (MONO) {
        p.left = p.right = int8_t(ram.mem[a & ram.mask]);
    } else {
        std::memcpy(&p, ram.mem + (a & ram.pair_mask), sizeof p);   // left at the even byte
    }
    return p;
}

mw_pair_t pair_at(const dma_ram_t &ram, uint64_t counter, bool mono)
{
    return mono ? pair_at<true>(ram, counter) : pair_at<false>(ram, counter);
}

// After a run of `frames` frames that each moved one step: the position and time base at
// the last of them.
void end_run(mw_dma_t &d, uint64_t counter, int64_t frames)
{
    d.counter = counter;
    d.next += frames * MW_CPU_HZ;
    d.base = d.next - MW_CPU_HZ;
    d.done += int(frames);
}

// The output frame at tick `d.next`.
[[gnu::always_inline]] inline void render_one(mw_t &mw, const dma_ram_t &ram)
{
    mw_dma_t &d = mw.dma;
    const int64_t t = d.next;
    d.next += MW_CPU_HZ;
    frame_ends_to(mw, t);
    if (!playing(mw)) {
        d.pairs[d.done++] = {0, 0};
        return;
    }
    d.counter += moved(d, t);
    d.base = t;
    if (!d.heard) {
        std::memset(d.pairs, 0, size_t(d.done) * sizeof d.pairs[0]);   // the silence before
        d.heard = true;
    }
    d.pairs[d.done++] = pair_at(ram, d.counter, mw.image[MW_MODE] & MW_MONO);
}

// Frames k = 1..n at counter + k x step (mono or stereo as a parameter, out of the loop).
template <bool MONO>
uint64_t steady_frames(const dma_ram_t &ram, uint64_t counter, uint64_t step, mw_pair_t *out, int64_t n)
{
#pragma GCC unroll 4   // a handful of instructions per frame: the loop's own count matters
    for (int64_t k = 0; k < n; ++k) {
        counter += step;
        out[k] = pair_at<MONO>(ram, counter);
    }
    return counter;
}

// Up to `frames` frames (at least 2) that each move the position by exactly one step and
// meet no frame end: the usual stretch between two frame ends, made without render_one's
// checks, to the same bytes. 0 when a frame end lies within two frames (a short looping
// frame).
int64_t render_steady(mw_t &mw, const dma_ram_t &ram, int64_t frames)
{
    mw_dma_t &d = mw.dma;
    if (frames < 2 || d.step == 0 || d.counter >= d.end || d.end - d.counter <= 2 * d.step)
        return 0;
    // Frame k (from 1) lies at counter + k x step, below the end while k x step < end - counter.
    if (uint64_t(frames) * d.step >= d.end - d.counter)
        frames = int64_t((d.end - d.counter - 1) / d.step);
    mw_pair_t *out = d.pairs + d.done;
    const uint64_t counter = (mw.image[MW_MODE] & MW_MONO) ? steady_frames<true>(ram, d.counter, d.step, out, frames)
                                                           : steady_frames<false>(ram, d.counter, d.step, out, frames);
    end_run(d, counter, frames);
    return frames;
}

// A looping frame [start, end) of length len that reloads from itself at each end.
struct loop_frame_t {
    uint64_t start, end, len;
    uint64_t step, step_in;   // the step, and the step modulo len
};

// Frames of a looping frame, each one step on from the one before and taken back by the
// frame's length as often as it passes the end, as frame_ends_from takes it back. Inside
// the frame a step is the step modulo the length with one take-back at most, so no
// division per frame; a position still below the start (an earlier frame end leaves it
// there) first moves on whole steps until it is inside.
template <bool MONO>
[[gnu::always_inline]] inline uint64_t looping_frames(const dma_ram_t &ram, const loop_frame_t &f, uint64_t counter,
                                                      mw_pair_t *out, int64_t n)
{
    int64_t k = 0;
    for (; k < n && counter < f.start; ++k) {
        counter += f.step;
        if (counter >= f.end)
            counter = f.start + (counter - f.end) % f.len;
        out[k] = pair_at<MONO>(ram, counter);
    }
    for (; k < n; ++k) {   // a few frames per run in the usual case: not unrolled
        counter += f.step_in;
        counter -= counter >= f.end ? f.len : 0;
        out[k] = pair_at<MONO>(ram, counter);
    }
    return counter;
}

// Up to `frames` frames of a looping frame that ends within a frame or two (a frame of a
// few bytes), while the MFP does not listen. 0 when a frame end is still to reload from
// other registers (render_one's).
[[gnu::always_inline]] inline int64_t render_looping(mw_t &mw, const dma_ram_t &ram, int64_t frames)
{
    mw_dma_t &d = mw.dma;
    const uint64_t start = start_reg(mw), end = end_reg(mw);
    if (!(mw.image[MW_CONTROL] & MW_LOOP) || end <= start || d.end != end || d.counter >= end ||
        mfp_hears_dma_frame_ends())
        return 0;
    const loop_frame_t f = {start, end, end - start, d.step, d.step % (end - start)};
    mw_pair_t *out = d.pairs + d.done;
    const uint64_t counter = (mw.image[MW_MODE] & MW_MONO) ? looping_frames<true>(ram, f, d.counter, out, frames)
                                                           : looping_frames<false>(ram, f, d.counter, out, frames);
    end_run(d, counter, frames);
    return frames;
}

// Up to `frames` frames by one of the runs above, at most as many as the buffer has room
// for; false when neither applies (the DMA stopped, a time base moved, a frame end with
// work to do): render_one makes the next frame then.
bool render_run(mw_t &mw, const dma_ram_t &ram, int64_t frames)
{
    mw_dma_t &d = mw.dma;
    if (!playing(mw) || !d.heard || d.next - d.base != MW_CPU_HZ)
        return false;
    const int64_t room = MIX_BUFFER_FRAMES - d.done;
    frames = frames < room ? frames : room;
    return render_steady(mw, ram, frames) > 0 || render_looping(mw, ram, frames) > 0;
}

// The run of a replay that lives in a timer's interrupts and writes its samples into a
// looping frame of a few bytes: the MFP brings the DMA up to every interrupt, a few output
// frames each time. All of them as one looping run, then the position at t, whose frame end
// (the frame reloads from itself) is taken here when there is one; false, having done
// nothing, for anything else. Only while a frame end lies within two frames (where the
// steady run does not go): before one, the steady run is cheaper per frame.
bool loop_run_to(mw_t &mw, const dma_ram_t &ram, int64_t t)
{
    mw_dma_t &d = mw.dma;
    if (!playing(mw) || d.counter >= d.end || d.end - d.counter > 2 * d.step || !d.heard || d.next >= t ||
        d.next - d.base != MW_CPU_HZ)
        return false;
    const int64_t frames = (t - d.next + MW_CPU_HZ - 1) / MW_CPU_HZ;
    if (frames > MIX_BUFFER_FRAMES - d.done || !render_looping(mw, ram, frames))
        return false;
    const uint64_t moved_to_t = moved(d, t), len = d.end - start_reg(mw);
    if (d.counter + moved_to_t >= d.end) {
        if (d.counter + moved_to_t - len < d.end)
            d.counter -= len;   // one frame end, as frame_ends_from takes it when the MFP does not listen
        else
            frame_ends_from(mw, moved_to_t);
    }
    return true;
}

// Frames while the DMA is stopped, up to `count` frames of the pass: silence, written
// out only when the pass has DMA sound in it.
void skip_silent(mw_dma_t &d, int count)
{
    if (count <= d.done)
        return;
    if (d.heard)
        std::memset(d.pairs + d.done, 0, size_t(count - d.done) * sizeof d.pairs[0]);
    d.next += int64_t(count - d.done) * MW_CPU_HZ;
    d.done = count;
}

void advance_now(mw_dma_t &d, int64_t t)
{
    if (t > d.now)
        d.now = t;
}

}   // namespace

void mw_dma_reset(void)
{
    mw_t &mw = mw_now();
    mw_dma_t &d = mw.dma;
    d.counter = d.end = 0;
    d.base = d.now = d.next = 0;
    d.done = 0;
    d.heard = false;
    d.step = step_for_mode(mw);
    mw_dma_registers();
}

void mw_dma_registers(void)
{
    mw_t &mw = mw_now();
    mw.dma.start_reg = reg_address(mw, MW_START);
    mw.dma.end_reg = reg_address(mw, MW_END);
}

void mw_dma_run_to(int64_t t, const uint8_t *memory)
{
    mw_t &mw = mw_now();
    mw_dma_t &d = mw.dma;
    if (t <= d.now)
        return;
    dma_ram_t ram;
    dma_ram(ram, memory);
    if (loop_run_to(mw, ram, t)) {
        advance_now(d, t);
        return;
    }
    // A frame that falls on t itself hears what happens at t.
    if (!playing(mw) && d.next < t) {
        const int64_t frames = (t - d.next + MW_CPU_HZ - 1) / MW_CPU_HZ;
        skip_silent(d, int(frames < MIX_BUFFER_FRAMES - d.done ? d.done + frames : MIX_BUFFER_FRAMES));
    }
    // A run longer than any pass (a long init routine on the timed machine): no mix takes
    // these frames, but the DMA must go on, its frame ends counted; the buffer starts again
    // whenever it is full, before each of the steps that fill it.
    while (d.next < t) {
        if (d.done >= MIX_BUFFER_FRAMES)
            d.done = 0;
        if (!render_run(mw, ram, (t - d.next + MW_CPU_HZ - 1) / MW_CPU_HZ))
            render_one(mw, ram);
    }
    frame_ends_to(mw, t);
    advance_now(d, t);
}

void mw_dma_render_frames(int count, const uint8_t *memory)
{
    mw_t &mw = mw_now();
    mw_dma_t &d = mw.dma;
    if (count > MIX_BUFFER_FRAMES)
        count = MIX_BUFFER_FRAMES;
    if (!playing(mw))
        skip_silent(d, count);
    dma_ram_t ram;
    dma_ram(ram, memory);
    while (d.done < count) {
        if (!render_run(mw, ram, count - d.done))
            render_one(mw, ram);
    }
    frame_ends_to(mw, d.next);   // the frames span up to the next one
    advance_now(d, d.next);
}

void mw_dma_consume(int count)
{
    mw_dma_t &d = mw_now().dma;
    const int extra = d.done - count;
    if (extra > 0) {
        std::memmove(d.pairs, d.pairs + count, size_t(extra) * sizeof d.pairs[0]);
        d.done = extra;
    } else {
        d.done = 0;
        d.heard = false;
    }
}

int64_t mw_dma_tick(uint32_t cycle)
{
    const mw_t &mw = mw_now();
    const mw_dma_t &d = mw.dma;
    const int64_t t = int64_t(cycle) * out_rate(mw);
    return t > d.now ? t : d.now;
}

// Only a 0 to 1 change of the play bit starts the frame; a write that leaves the play bit
// clear rests the counter at the start registers.
void mw_dma_control(uint32_t value, int64_t t)
{
    mw_t &mw = mw_now();
    mw_dma_run_to(t, korva_now().mem);
    const bool was = playing(mw);
    mw.image[MW_CONTROL] = uint8_t(value & 3);
    if (was && playing(mw))
        return;
    latch_registers(mw);
    const uint32_t cycle = cycle_of(mw, t);
    if (playing(mw) && mw.dma.end <= mw.dma.counter) {
        stop(mw);   // an empty frame ends at once
        mfp_dma_active(cycle, MFP_LINE_PULSES);
    } else if (playing(mw) != was) {
        mfp_dma_active(cycle, was ? MFP_LINE_FALLS : MFP_LINE_RISES);
    }
}

void mw_dma_rate_changed(void)
{
    mw_t &mw = mw_now();
    mw_dma_t &d = mw.dma;
    if (playing(mw))
        d.counter += moved(d, d.now);
    d.base = d.now;
    d.step = step_for_mode(mw);
}

uint64_t mw_dma_position(void)
{
    const mw_t &mw = mw_now();
    const mw_dma_t &d = mw.dma;
    return playing(mw) ? d.counter + moved(d, d.now) : d.counter;
}

// While stopped the DMA has nothing to make before its next access: the silent frames
// are made then, which keeps the MFP's interrupts cheap for tunes without DMA sound.
void mw_dma_sync(uint32_t cycle)
{
    const mw_t &mw = mw_now();
    if (!playing(mw))
        return;   // the MFP's every interrupt comes here: the stopped DMA leaves at once
    const int64_t t = int64_t(cycle) * out_rate(mw);
    if (mw_on_bus())
        mw_dma_run_to(t, korva_now().mem);
}

bool mw_dma_playing(void) { return mw_on_bus() && playing(mw_now()); }

bool mw_dma_looping(void) { return mw_dma_playing() && reloads(mw_now()); }

int64_t mw_dma_frame_end_cycle(uint32_t n)
{
    const mw_t &mw = mw_now();
    const mw_dma_t &d = mw.dma;
    if (!mw_on_bus() || !playing(mw) || n == 0)
        return -1;
    mw_u128 bytes = d.end > d.counter ? d.end - d.counter : 0;
    if (n > 1) {
        const uint64_t start = start_reg(mw), end = end_reg(mw);
        if (!(mw.image[MW_CONTROL] & MW_LOOP) || end <= start)
            return -1;
        bytes += mw_u128(end - start) * (n - 1);
    }
    const int64_t t = tick_after(d, bytes);
    return t == INT64_MAX ? -1 : int64_t(cycle_of(mw, t));
}

void mw_dma_rebase(uint32_t cycles)
{
    mw_t &mw = mw_now();
    mw_dma_t &d = mw.dma;
    if (cycles == 0) {
        // A run of no length (the init routine) or the first pass after it: time starts
        // afresh; what was rendered meanwhile is not heard.
        if (playing(mw))
            d.counter += moved(d, d.now);
        d.base = d.now = d.next = 0;
        d.done = 0;
        d.heard = false;
        return;
    }
    const int64_t shift = int64_t(cycles) * out_rate(mw);
    d.base -= shift;
    d.now -= shift;
    d.next -= shift;
}

void mw_dma_reset_clock(void)
{
    mw_t &mw = mw_now();
    mw_dma_rebase(0);
    mw.dma.step = step_for_mode(mw);
}

}   // namespace vexa
