// The operating system of the emulated STE as drivers meet it: GEMDOS, BIOS and XBIOS calls
// made by small 68000 programs, the cookie jar looked up by one, the system counters over
// passes, and an STE tune (DMA sample and YM-2149 together) played through the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "m68k_blob.h"
#include "player/internal/sysarea.h"
#include "player/internal/sysarea_tos.h"
#include "tests/player/player_fixture.h"

using namespace vexa;

M68K_BLOB(os_calls);
M68K_BLOB(os_ste_tune);
M68K_BLOB(os_counters);
M68K_BLOB(os_memory);
M68K_BLOB(os_wait_hz200);

namespace {

constexpr int32_t ATARI = VEXA_HW_YM | VEXA_HW_STE;   // what every SNDH music runs on

struct OsCalls : pfx::PlayerTest {
    // Runs exactly `n` passes of the music playing.
    void passes(uint32_t n)
    {
        int status = 0;
        frames(int(p->pass_frames * n), &status);
        ASSERT_GE(status, 0);
    }
};

// Results of os_calls.s: D0 after each call, which starts with D0 = 0x12345678.
struct call_case_t {
    const char *call;
    uint32_t d0;
    uint32_t d0_at = 0;   // when not 0: D0 is the long the program left at this address
};

const call_case_t call_cases[] = {
    {"Super(1) in supervisor state", 0xFFFFFFFF},
    {"Super(0): the caller's stack pointer after the trap", 0, 0x1080},
    {"Super(old stack)", 0},
    {"Super(1) in user state", 0},
    {"Setexc(0x4D, handler): the vector before", 0},
    {"Setexc(0x4D, -1): the vector now, the handler", 0, 0x134},
    {"Giaccess write of register 2", 0x5A},
    {"Giaccess read of register 3", 0x0B},
    {"Dosound", 0},
    {"Supexec, served at 0x600: D0 kept", 0x12345678},
    {"Iorec, served at 0x600", 0x726},
    {"XBIOS 99", 0},
    {"Sversion: GEMDOS 0.15, minor number in the high byte", 0x1500},
    {"BIOS 11", 0},
};

TEST_F(OsCalls, EachCallReturnsWhatDriversExpect)
{
    start_program(m68k_os_calls, m68k_os_calls_size, ATARI);
    for (uint32_t i = 0; i < std::size(call_cases); ++i) {
        const call_case_t &c = call_cases[i];
        EXPECT_EQ(mem_long(0x1000 + 4 * i), c.d0_at ? mem_long(c.d0_at) : c.d0) << c.call;
    }
    // Setexc(0x4D) put timer A's vector where the MFP reads it: into the program.
    EXPECT_GE(mem_long(0x134), 0x8000u);
    EXPECT_LT(mem_long(0x134), 0x8000u + m68k_os_calls_size);
    EXPECT_EQ(mem_long(0x1084), 0xCAFEu) << "the Supexec routine ran";

    // Every register but D0 as the program set it.
    const uint32_t kept[14] = {1, 2, 3, 4, 5, 6, 7, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(mem_long(0x1100 + 4 * i), kept[i]) << (i < 7 ? "D" : "A") << (i < 7 ? i + 1 : i - 7);

    // Giaccess wrote the YM-2149 itself.
    bus_write_byte(0xFFFF8800, 2);
    EXPECT_EQ(bus_read_byte(0xFFFF8800), 0x5Au);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
}

TEST_F(OsCalls, HandlerInstalledBySetexcRunsOnTimerA)
{
    start_program(m68k_os_calls, m68k_os_calls_size, ATARI);
    EXPECT_EQ(mem_long(0x1090), 0u) << "no interrupt during init";
    passes(50);   // 50 x 160256 cycles: 0.99897 s of a 256 Hz timer
    EXPECT_GE(mem_long(0x1090), 255u);
    EXPECT_LE(mem_long(0x1090), 256u);
}

// The jar as the STE's system leaves it, and the given XBIOS routine behind the new vector.
TEST_F(OsCalls, CookieJarIsFoundByADriverAtEveryTrackStart)
{
    start_program(m68k_os_ste_tune, m68k_os_ste_tune_size, ATARI, 50, 2);
    const struct {
        const char *cookie;
        uint32_t value;
    } found[] = {{"_SND", 3}, {"_MCH", 0x00010000}, {"_FPU (none)", 0xFFFFFFFF}, {"closing: slots", 8}};
    for (int track = 1; track <= 2; ++track) {
        if (track == 2) {
            std::memset(korva_now().mem + 0x1000, 0, 16);
            ASSERT_EQ(plyr_play(p, 2), 0);
            frames(1);
            ASSERT_EQ(p->cur_track, 2);
        }
        for (uint32_t i = 0; i < std::size(found); ++i)
            EXPECT_EQ(mem_long(0x1000 + 4 * i), found[i].value) << found[i].cookie << ", track " << track;
        EXPECT_EQ(mem_long(P_COOKIES), 0u) << "the tune cleared the jar pointer";
    }
    EXPECT_EQ(mem_long(0xB8), XBIOS_ENTRY);
    EXPECT_EQ(std::memcmp(korva_now().mem + XBIOS_ADDR, xbios_routine, XBIOS_SIZE), 0);
}

// Amplitude of the left channel's sine components between lo and hi Hz: the 1 Hz bins of
// one second of frames.
double band_amplitude(const std::vector<uint32_t> &f, int lo, int hi)
{
    const size_t n = f.size();
    double power = 0;
    for (int hz = lo; hz <= hi; ++hz) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) {
            double a = 2 * std::numbers::pi * hz * double(i) / double(n);
            re += int16_t(f[i] & 0xFFFF) * std::cos(a);
            im -= int16_t(f[i] & 0xFFFF) * std::sin(a);
        }
        power += 2 * (re * re + im * im) / (double(n) * double(n));
    }
    return std::sqrt(2 * power);
}

// The DMA square wave (775 Hz once the 12.5 kHz rate is stepped at 44.1 kHz) and the YM tone
// (488 Hz) both sound, on both sides alike. The DMA square of +-64 at the mixer's reset gain
// is +-4096, whose fundamental is 4/pi of that.
TEST_F(OsCalls, SteTunePlaysItsDmaSampleBesideTheYm)
{
    start_program(m68k_os_ste_tune, m68k_os_ste_tune_size, ATARI);
    std::vector<uint32_t> second = frames(44100);
    int mismatched = 0;
    for (uint32_t v : second)
        mismatched += (v & 0xFFFF) != (v >> 16);
    EXPECT_EQ(mismatched, 0) << "a mono sample and the YM play alike on both sides";
    EXPECT_NEAR(band_amplitude(second, 765, 785), 4 / std::numbers::pi * 4096, 500) << "DMA sample";
    EXPECT_GT(band_amplitude(second, 480, 496), 2000) << "YM-2149 tone";
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
}

// Counters seen by the play routine of the last of `passes` passes at `hz`, each of which
// waited for _hz_200 to move on from the pass before. The counters tick at their own
// positions (a blank every 160000 cycles, a tick every 40000), so the last pass, which
// starts passes - 1 pass lengths in, sees the periods gone by until then; a 200 Hz
// routine waits a whole pass for each tick, which comes as the pass ends, so it returns
// in the next one and the last routine still waits for the tenth tick.
struct counter_case_t {
    uint32_t hz;
    uint32_t passes;
    uint32_t vbclock;   // and _frclock
    uint32_t hz200;
};

const counter_case_t counter_cases[] = {
    {50, 10, 9, 35},    // 9 passes of 160256 cycles in: a blank each, 35.96 ticks
    {200, 10, 2, 10},   // a blank every fourth pass, one tick a pass: the 10th at the 10th pass's
                        // end, taken at once by the call that waited for it
    {70, 7, 4, 17},     // 6 passes of 114589 cycles in
    {100, 3, 1, 4},     // 2 passes of 80212: one blank
};

TEST_F(OsCalls, CountersAdvanceWithThePasses)
{
    for (const counter_case_t &c : counter_cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz");
        start_program(m68k_os_counters, m68k_os_counters_size, ATARI, c.hz);
        EXPECT_EQ(mem_long(0x1000), 0u);
        EXPECT_EQ(mem_long(0x1008), 0u);
        passes(c.passes);
        EXPECT_EQ(mem_long(0x1010), c.vbclock);
        EXPECT_EQ(mem_long(0x1014), c.vbclock);
        EXPECT_EQ(mem_long(0x1018), c.hz200);
        EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{}) << "a wait ran to the bound";
        plyr_shutdown(p);
        p = nullptr;
    }
}

TEST_F(OsCalls, CountersStartAgainWithEachTrackAndLeaveOtherMachinesAlone)
{
    start_program(m68k_os_counters, m68k_os_counters_size, ATARI, 50, 2);
    passes(5);
    ASSERT_EQ(plyr_play(p, 2), 0);
    frames(1);   // starts track 2
    ASSERT_EQ(p->cur_track, 2);
    passes(3);
    EXPECT_EQ(mem_long(0x1010), 2u);   // as the 50 Hz case above: 2 passes in
    EXPECT_EQ(mem_long(0x1018), 7u);   // 7.99 ticks
    plyr_shutdown(p);
    p = nullptr;

    start_program(m68k_os_calls, m68k_os_calls_size, VEXA_HW_PAULA);
    passes(5);
    EXPECT_EQ(mem_long(0x462), 0u);
    EXPECT_EQ(mem_long(0x466), 0u);
    EXPECT_EQ(mem_long(0x4BA), 0u);
}

// What os_memory.s reads back from each call on a machine of `memsize` bytes with the
// program (the music) at 0x8000: blocks from the next 16-byte boundary after it up to the
// stack's last 64 KB.
std::vector<uint32_t> memory_results(uint32_t program_size, uint32_t memsize)
{
    const uint32_t start = (0x8000 + program_size + 15) & ~15u, end = memsize - 0x10000;
    return {0x1500, end - start,         start, start + 112, start + 128, 0, 0, end - (start + 128), start + 128,
            0,      end - (start + 144), 0,     start + 144, 0,           0};
}

struct OsMemory : OsCalls {
    std::vector<uint32_t> results(size_t n)
    {
        std::vector<uint32_t> r;
        for (uint32_t i = 0; i < n; ++i)
            r.push_back(mem_long(0x1000 + 4 * i));
        return r;
    }
};

// Malloc, Mxalloc, Mfree, Mshrink and Sversion as a driver meets them, on the container's
// 512 KB machine and on a 4 MB one that a container asks for; a second track finds every
// block of the first given back.
TEST_F(OsMemory, BlocksAboveTheMusicBelowTheStack)
{
    for (uint32_t memsize : {0x80000u, 0x400000u}) {
        SCOPED_TRACE(memsize);
        ASSERT_NE(start(), nullptr);
        pfx::tune_t t{m68k_os_memory, m68k_os_memory_size, ATARI};
        t.mem_size = memsize == 0x80000u ? 0 : memsize;
        ASSERT_EQ(load({t, t}), 0);
        int status = 0;
        frames(0, &status);
        ASSERT_EQ(status, PLYR_CHANGE) << trace;
        EXPECT_EQ(korva_now().memsize, memsize);
        const std::vector<uint32_t> want = memory_results(m68k_os_memory_size, memsize);
        EXPECT_EQ(results(want.size()), want);
        EXPECT_EQ(mem_long(0x1080), 0x11111111u);
        EXPECT_EQ(mem_long(0x1084), 0x22222222u);
        char line[64];
        std::snprintf(line, sizeof line, " -> GEMDOS Malloc($64) = $%06X\n", want[2]);
        EXPECT_NE(trace.find(line), std::string::npos) << trace;
        EXPECT_NE(trace.find(" -> GEMDOS Sversion() = $1500\n"), std::string::npos);
        EXPECT_NE(trace.find(" -> GEMDOS Mshrink($"), std::string::npos);

        ASSERT_EQ(plyr_play(p, 2), 0);
        frames(1, &status);
        ASSERT_EQ(status, PLYR_CHANGE);
        EXPECT_EQ(results(want.size()), want) << "the second track gets the same blocks";
        EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
        plyr_shutdown(p);
        p = nullptr;
    }
}

// A track start finds the memory zero but for what it writes, whether the machine keeps its
// size (the memory cleared), grows (a new block) or shrinks (the same block set up anew):
// bytes the previous track left, and the guard bytes past the end, are gone. With a zeroed
// hook, the blocks it gives are taken as they are, the reused ones still cleared.
TEST_F(OsMemory, TrackStartFindsTheMemoryZero)
{
    const uint32_t sizes[] = {0x80000u, 0x80000u, 0x100000u, 0x80000u, 0x400000u, 0x400000u};
    const vexa_alloc_hook zeroed_hooks[] = {nullptr, pfx::counting_zeroed_alloc};
    std::vector<pfx::tune_t> tunes;
    for (uint32_t size : sizes) {
        pfx::tune_t t{m68k_os_memory, m68k_os_memory_size, ATARI};
        t.mem_size = size == 0x80000u ? 0 : size;
        tunes.push_back(t);
    }
    constexpr uint8_t LEFT = 0xA5;   // what a track leaves behind, in runs no track writes
    for (vexa_alloc_hook zeroed : zeroed_hooks) {
        SCOPED_TRACE(zeroed ? "zeroed hook" : "no zeroed hook");
        pfx::zeroed_taken = 0;
        init = init_record();
        init.zeroed_alloc_hook = zeroed;
        p = plyr_init(&init);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(load(tunes), 0);
        for (int track = 1; track <= int(std::size(sizes)); ++track) {
            SCOPED_TRACE(track);
            ASSERT_EQ(plyr_play(p, track), 0);
            int status = 0;
            frames(1, &status);
            ASSERT_EQ(status, PLYR_CHANGE) << trace;
            const uint32_t size = korva_now().memsize;
            ASSERT_EQ(size, sizes[track - 1]);
            uint8_t *mem = korva_now().mem;
            size_t run = 0, longest = 0;
            for (uint32_t a = 0; a < size + MEM68_GUARD; ++a) {
                run = mem[a] == LEFT ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            EXPECT_LT(longest, 8u) << "bytes the previous track left";
            for (uint32_t g = 0; g < MEM68_GUARD; ++g)
                EXPECT_EQ(mem[size + g], 0) << "guard byte " << g;
            // Between the music's blocks and the stack, and the guard bytes.
            std::memset(mem + 0x20000, LEFT, size - 0x30000);
            std::memset(mem + size, LEFT, MEM68_GUARD);
        }
        // The first machine, then the two that grew.
        EXPECT_EQ(pfx::zeroed_taken, zeroed ? 3 : 0);
        EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
        plyr_shutdown(p);
        p = nullptr;
    }
}

// A larger machine whose memory the host refuses: the change fails before the machine is
// touched, and the music playing goes on.
TEST_F(OsMemory, HostMemoryRefusedForALargerMachine)
{
    ASSERT_NE(start(), nullptr);
    pfx::tune_t small{m68k_os_memory, m68k_os_memory_size, ATARI};
    pfx::tune_t big = small;
    big.mem_size = 0x400000;
    ASSERT_EQ(load({small, big}), 0);
    int status = 0;
    frames(0, &status);
    ASSERT_EQ(status, PLYR_CHANGE);
    pfx::refuse_size = 0x400000 + 3;
    ASSERT_EQ(plyr_play(p, 2), 0);
    frames(1, &status);
    EXPECT_EQ(status, -1);
    const std::vector<std::string> errors = pfx::take_errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "no host memory for a 68000 memory of 4096 KB");
    EXPECT_EQ(p->cur_track, 1);
    EXPECT_EQ(korva_now().memsize, 0x80000u);
    EXPECT_EQ(mem_long(0x1000), 0x1500u) << "the first track's machine is untouched";
    frames(int(p->pass_frames), &status);
    EXPECT_GE(status, 0);
    pfx::refuse_size = -1;
    ASSERT_EQ(plyr_play(p, 2), 0);
    frames(1, &status);
    EXPECT_EQ(status, PLYR_CHANGE);
    EXPECT_EQ(korva_now().memsize, 0x400000u);
}

// A memory size the machine cannot have: the writer refuses to make such a container, and a
// container that asks for one all the same is refused at its load.
TEST_F(OsMemory, ContainerMemorySizeOutsideTheMachineIsRefused)
{
    ASSERT_NE(start(), nullptr);
    disk_desc_t d{};
    d.nb_musics = 1;
    d.musics[0].data = m68k_os_memory;
    d.musics[0].data_size = int32_t(m68k_os_memory_size);
    d.musics[0].hwflags = ATARI;
    for (uint32_t size : {0x40000u, 0x180000u, 0x1000000u}) {
        SCOPED_TRACE(size);
        d.musics[0].mem_size = size;
        int32_t n = 0;
        EXPECT_EQ(VEXAfile_save_memory(&d, &n), nullptr);
        std::vector<std::string> errors = pfx::take_errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("is not a power of two from 512 KB to 8 MB"), std::string::npos)
            << errors.front();

        // Written with a good size, its chunk then changed.
        d.musics[0].mem_size = 0x100000;
        void *file = VEXAfile_save_memory(&d, &n);
        ASSERT_NE(file, nullptr);
        uint8_t *bytes = static_cast<uint8_t *>(file);
        const uint8_t good[] = {'V', 'X', 'M', 'E'};
        uint8_t *chunk = std::search(bytes, bytes + n, good, good + 4);
        ASSERT_NE(chunk, bytes + n);
        for (int k = 0; k < 4; ++k)   // the value after the code and the size, little-endian
            chunk[8 + k] = uint8_t(size >> (8 * k));
        EXPECT_EQ(plyr_load_mem(p, file, n), -1);
        VEXAfree(file);
        errors = pfx::take_errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("is not a power of two from 512 KB to 8 MB"), std::string::npos)
            << errors.front();
    }
}

// An init that waits for _hz_200 to move on by three ticks sees it move while it runs,
// and returns after them: 120000 cycles, with no bound hit.
TEST_F(OsCalls, Hz200MovesInsideAWaitingInit)
{
    start_program(m68k_os_wait_hz200, m68k_os_wait_hz200_size, ATARI);
    EXPECT_EQ(mem_long(0x1000), 3u);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
    passes(2);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
}

}   // namespace
