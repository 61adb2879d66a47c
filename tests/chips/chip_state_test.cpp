// One machine's chips per chips_t: sets bound in turn keep their own state, a new set starts
// as the process's default set did, the host's mutes belong to a set, and threads play their
// own sets at the same time. The chips are driven straight through their plug-ins and mix
// functions, as the player drives them (no 68000 program).
#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "chips/chip_state.h"
#include "chips/internal/chip_set.h"
#include "chips/mfp.h"
#include "chips/microwire.h"
#include "chips/mixer.h"
#include "chips/paula.h"
#include "chips/shifter.h"
#include "chips/voice_mute.h"
#include "chips/ym2149.h"
#include "cpu/korva.h"
#include "cpu/machine.h"

using namespace vexa;

namespace {

constexpr uint32_t RATE = 44100;
constexpr uint32_t PASS = PASS_CYCLES_50HZ;
constexpr int PASSES = 40;
constexpr uint32_t YM_SELECT = 0xFFFF8800, YM_DATA = 0xFFFF8802;
constexpr uint32_t MW = 0xFFFF8900, MW_CONTROL = 0x01, MW_START = 0x03, MW_END = 0x0F, MW_MODE = 0x21;
constexpr uint32_t MFP_TACR = 0xFFFFFA19, MFP_TADR = 0xFFFFFA1F;
constexpr uint32_t SHIFTER_SYNC = 0xFFFF820A;
constexpr uint32_t PAULA = 0xDFF000;

// The default set's bytes before any test used it (plain data, zero-initialised before main).
const std::vector<uint8_t> default_at_start = [] {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&chips_now());
    return std::vector<uint8_t>(p, p + sizeof(chips_t));
}();

// What a machine plays: registers written at the start (and again after a reset of every
// chip at pass `reset_at`); a tone period that moves every pass, written within the pass.
struct program_t {
    uint8_t ym[14];
    uint32_t dma_start, dma_end;   // no DMA sound when equal
    uint32_t dma_mode;
    uint32_t paula_period[4];   // 0: the voice stays off
    uint32_t lmc;               // an LMC1992 command (9 bits) sent through the MicroWire, 0: none
    uint8_t sync;               // Shifter sync mode
    int reset_at;               // -1: never
};

// Tones on A and B, noise on A, the envelope on C; looping stereo DMA sound; treble
// at +12 dB; no Paula.
constexpr program_t TONES = {
    {0x1C, 1, 0xFD, 0, 0x77, 2, 7, 0x36, 15, 12, 0x10, 40, 0, 10},
    0x10000,
    0x10800,
    0x01,
    {0, 0, 0, 0},
    2 << 6 | 12,
    0xFC,
    -1,
};
// A silent YM-2149 and no DMA sound; four Paula voices; every chip reset half way.
constexpr program_t VOICES = {
    {0x40, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0}, 0, 0, 0, {428, 214, 339, 170}, 0, 0xFE, PASSES / 2,
};

// What a run hears and reads back, pass after pass.
struct heard_t {
    std::vector<uint32_t> at_power_on;   // Shifter sync and the three rates before any init
    std::vector<uint32_t> ste;           // YM-2149 through the STE mixer, with the DMA sound
    std::vector<uint32_t> paula;
    std::vector<uint32_t> timer_a;   // MFP timer A counting DMA frame ends
    std::vector<uint32_t> sync;
};

void expect_same(const heard_t &a, const heard_t &b)
{
    EXPECT_EQ(a.at_power_on, b.at_power_on);
    EXPECT_TRUE(a.ste == b.ste) << "STE frames differ";
    EXPECT_TRUE(a.paula == b.paula) << "Paula frames differ";
    EXPECT_EQ(a.timer_a, b.timer_a);
    EXPECT_EQ(a.sync, b.sync);
}

bool silent(const std::vector<uint32_t> &v)
{
    for (uint32_t f : v)
        if (f)
            return false;
    return true;
}

void ym_reg(uint32_t reg, uint32_t value, uint32_t cycle)
{
    ym_io.w_byte(YM_SELECT, reg, cycle);
    ym_io.w_byte(YM_DATA, value, cycle);
}

void mw_address(uint32_t offset, uint32_t a)
{
    for (uint32_t i = 0; i < 3; ++i)
        mw_io.w_byte(MW + offset + 2 * i, a >> (16 - 8 * i), 0);
}

void set_up(const program_t &p)
{
    for (uint32_t r = 0; r < 14; ++r)
        ym_reg(r, p.ym[r], 0);
    mfp_io.w_byte(MFP_TADR, 3, 0);
    mfp_io.w_byte(MFP_TACR, 8, 0);   // event count: DMA frame ends
    if (p.dma_start != p.dma_end) {
        mw_address(MW_START, p.dma_start);
        mw_address(MW_END, p.dma_end);
        mw_io.w_byte(MW + MW_MODE, p.dma_mode, 0);
        mw_io.w_byte(MW + MW_CONTROL, 3, 0);   // play, loop
    }
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t b = PAULA + 0xA0 + 16 * k;
        KORVA_io_write_long(&paula_io, b, 0x20000 + k * 0x4000, 0);
        paula_io.w_word(b + 4, 0x1000, 0);
        paula_io.w_word(b + 6, p.paula_period[k], 0);
        paula_io.w_word(b + 8, 40 + 8 * k, 0);
        if (p.paula_period[k])
            paula_io.w_word(PAULA + 0x96, 0x8200 | 1u << k, 0);
    }
    if (p.lmc) {
        mw_io.w_word(MW + 0x24, 0x07FF, 0);            // mask: the 11 bits
        mw_io.w_word(MW + 0x22, 2u << 9 | p.lmc, 0);   // LMC1992 address, then the command
    }
    shifter_io.w_byte(SHIFTER_SYNC, p.sync, 0);
}

// Power-on readings, then the chips started as the player starts them.
void start(const program_t &p, heard_t &h)
{
    h.at_power_on = {shifter_io.r_byte(SHIFTER_SYNC, 0), ym_sampling_rate(0), mw_sampling_rate(0),
                     paula_sampling_rate(0)};
    ym_init();
    mw_init();
    mfp_init();
    paula_init();
    ym_sampling_rate(RATE);
    mw_sampling_rate(RATE);
    paula_sampling_rate(RATE);
    set_up(p);
}

void play_pass(const program_t &p, int pass, const uint8_t *memory, heard_t &h)
{
    if (pass == p.reset_at) {
        ym_reset();
        mw_reset();
        mfp_reset();
        paula_reset();
        shifter_io.reset();
        set_up(p);
    }
    ym_reg(0, uint32_t(p.ym[0] + pass), 20000 * uint32_t(pass % 8));
    const int n = ym_mix(PASS);
    uint32_t *mix = mix_buffer_get();
    mw_mix(mix, memory, n);
    h.ste.insert(h.ste.end(), mix, mix + n);
    std::vector<uint32_t> frames(size_t(n), 0);
    paula_mix(frames.data(), memory, n);
    h.paula.insert(h.paula.end(), frames.begin(), frames.end());
    h.timer_a.push_back(mfp_io.r_byte(MFP_TADR, PASS));
    h.sync.push_back(shifter_io.r_byte(SHIFTER_SYNC, 0));
    ym_io.adjust_cycle(PASS);   // the CPU's rebase before the next pass
    mw_io.adjust_cycle(PASS);
    mfp_io.adjust_cycle(PASS);
}

// A whole program on the bound chips.
heard_t play(const program_t &p, const uint8_t *memory)
{
    heard_t h;
    start(p, h);
    for (int pass = 0; pass < PASSES; ++pass)
        play_pass(p, pass, memory, h);
    return h;
}

// A whole program on a new set of chips, bound for the run only.
heard_t play_alone(const program_t &p, const uint8_t *memory)
{
    chips_t *c = chips_new();
    EXPECT_NE(c, nullptr);
    chips_t *was = chips_bind(c);
    const heard_t h = play(p, memory);
    chips_bind(was);
    chips_free(c);
    return h;
}

class ChipSets : public testing::Test {
protected:
    // The emulator's memory: the DMA reads it for frames made at a register access, and
    // the mixes get it too. Every run only reads it.
    std::vector<uint8_t> memory = std::vector<uint8_t>(MEM68_SIZE + MEM68_GUARD);

    void SetUp() override
    {
        ASSERT_EQ(KORVA_init(memory.data(), MEM68_SIZE), 0);
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = uint8_t((i * 37) ^ (i >> 7));
    }
};

TEST_F(ChipSets, SetsBoundInTurnKeepTheirOwnState)
{
    const heard_t tones = play_alone(TONES, memory.data());
    const heard_t voices = play_alone(VOICES, memory.data());
    // What each program makes, so that a leak from one set into the other would show.
    EXPECT_FALSE(silent(tones.ste));
    EXPECT_TRUE(silent(tones.paula));
    EXPECT_NE(tones.timer_a, std::vector<uint32_t>(PASSES, 3)) << "the DMA's frame ends count";
    EXPECT_TRUE(silent(voices.ste));
    EXPECT_FALSE(silent(voices.paula));
    EXPECT_EQ(voices.timer_a, std::vector<uint32_t>(PASSES, 3));

    chips_t *a = chips_new(), *b = chips_new();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    heard_t ha, hb;
    chips_t *was = chips_bind(a);
    start(TONES, ha);
    chips_bind(b);
    start(VOICES, hb);
    for (int pass = 0; pass < PASSES; ++pass) {
        chips_bind(a);
        play_pass(TONES, pass, memory.data(), ha);
        chips_bind(b);
        play_pass(VOICES, pass, memory.data(), hb);   // resets all of b's chips half way
    }
    chips_bind(was);
    chips_free(a);
    chips_free(b);
    expect_same(ha, tones);
    expect_same(hb, voices);
}

// The default set at start is what every machine starts from: a new set hears the same.
TEST_F(ChipSets, NewSetStartsAsTheDefaultSetDid)
{
    chips_t *was = chips_bind(nullptr);
    std::memcpy(static_cast<void *>(&chips_now()), default_at_start.data(), sizeof(chips_t));
    const heard_t by_default = play(TONES, memory.data());
    chips_bind(was);
    const heard_t by_new = play_alone(TONES, memory.data());
    EXPECT_EQ(by_new.at_power_on, (std::vector<uint32_t>{0xFE, 0, 0, 0}));
    expect_same(by_new, by_default);
}

TEST_F(ChipSets, BindingAndFreeing)
{
    chips_t *def = chips_bind(nullptr);
    EXPECT_EQ(chips_bind(def), def) << "null binds the default set";
    uint32_t *default_mix = mix_buffer_get();
    chips_t *c = chips_new();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(chips_bind(c), def);
    EXPECT_NE(mix_buffer_get(), default_mix) << "each set mixes into its own buffer";
    chips_t *in_thread = nullptr;
    std::thread([&] { in_thread = chips_bind(nullptr); }).join();
    EXPECT_EQ(in_thread, def) << "a new thread starts on the default set";
    chips_free(c);   // the bound set: the thread is back on the default one
    EXPECT_EQ(mix_buffer_get(), default_mix);
    chips_free(def);   // left alone
    chips_free(nullptr);
    EXPECT_EQ(chips_bind(nullptr), def);
}

TEST_F(ChipSets, MutesBelongToTheirSet)
{
    chips_t *a = chips_new(), *b = chips_new();
    ASSERT_TRUE(a && b);
    chips_t *was = chips_bind(a);
    ym_mute_set(7);
    paula_mute_set(0xF);
    mw_dma_mute_set(true);
    chips_bind(b);
    EXPECT_EQ(ym_muted(), 0u);
    EXPECT_EQ(paula_muted(), 0u);
    EXPECT_FALSE(mw_dma_muted());
    const heard_t loud = play(TONES, memory.data());
    chips_bind(a);
    const heard_t tones = play(TONES, memory.data());   // every chip reset and started: mutes kept
    const heard_t voices = play(VOICES, memory.data());
    EXPECT_EQ(ym_muted(), 7u);
    EXPECT_EQ(paula_muted(), 0xFu);
    EXPECT_TRUE(mw_dma_muted());
    chips_bind(was);
    chips_free(a);
    chips_free(b);
    EXPECT_FALSE(silent(loud.ste));
    EXPECT_TRUE(silent(tones.ste));
    EXPECT_TRUE(silent(voices.paula));
}

// Each thread binds its own set and plays it while the others play theirs; every one hears
// what the same program makes alone.
TEST_F(ChipSets, ThreadsPlayTheirOwnSetsAtOnce)
{
    const program_t *programs[] = {&TONES, &VOICES, &TONES, &VOICES};
    constexpr int THREADS = 4;
    const heard_t alone[2] = {play_alone(TONES, memory.data()), play_alone(VOICES, memory.data())};
    std::vector<heard_t> heard(THREADS);
    std::vector<chips_t *> sets(THREADS);
    for (chips_t *&c : sets)
        ASSERT_NE(c = chips_new(), nullptr);
    std::latch ready(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&, i] {
            chips_bind(sets[size_t(i)]);
            ready.arrive_and_wait();   // all of them play at once
            heard[size_t(i)] = play(*programs[i], memory.data());
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < THREADS; ++i) {
        SCOPED_TRACE(i);
        expect_same(heard[size_t(i)], alone[i % 2]);
        chips_free(sets[size_t(i)]);
    }
}

}   // namespace
