// Files of the SNDH archive (../shared/fixtures/sndh-archive/) on the emulated STE: each
// loads, its init routine returns, 10 seconds of it play without a run cut short, its GEMDOS
// memory blocks lie above it and below the stack, and the files that need only the machine
// (one tune without "##", memory past 512 KB, the caller's status register after the play
// routine, a fast replay) make sound from their first seconds. What the STE DMA sound adds
// to these files is checked where that sound is.
#include "tests/support/files.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cpu/machine.h"
#include "player/plyr_song.h"
#include "tests/player/player_fixture.h"

using namespace vexa;

namespace {

constexpr int RATE = 44100;
constexpr int SECONDS = 10;
constexpr int SOUND_WITHIN = 3;   // seconds in which a file that plays here must sound

struct archive_case_t {
    const char *file;
    bool sounds;       // makes sound here, without more of the STE
    bool allocates;    // asks GEMDOS for memory blocks (before anything else of the STE)
    bool past_512k;    // loads past 512 KB
    bool shift_wait;   // its init waits for the MicroWire shift: it returns only with that
};

const archive_case_t archive_cases[] = {
    {"Mad_Max__Demos__Best_In_Galaxy__Harvey_Smiths_Show_Jumping.sndh", true, false, false, false},
    {"Tao__Body_Language_UCM_16.sndh", true, false, false, false},
    {"505__DMA__Saboteaser.sndh", true, false, true, false},
    {"Music_Studio__Rest_Life.sndh", true, false, false, false},
    {"Marcer__DMA__2149_Final.sndh", false, true, false, true},
    {"Aceman__DMA__Pumpkin_Hop.sndh", false, true, false, true},
    {"Rei8bit__Cobalt_Motion.sndh", false, false, false, true},
    {"607__Frost_Fright_and_Fairies.sndh", false, true, false, true},
    {"607__A_Plain_New_Day.sndh", false, true, false, true},
    {"Tao__TSD_STe__Airwaves.sndh", false, false, false, false},
    {"Digit_Tracker__Test2.sndh", false, false, false, false},
    {"Quartet__Bangkok_Knights.sndh", false, false, false, false},
    {"Axel_F_1.sndh", false, false, false, false},
};

std::string archive_file(const char *name) { return support_fixture(std::string("sndh-archive/") + name); }

// The blocks of the traced Malloc and Mxalloc calls that were served.
std::vector<uint32_t> malloc_blocks(const std::string &trace)
{
    std::vector<uint32_t> out;
    for (size_t at = trace.find(" -> GEMDOS M"); at != std::string::npos; at = trace.find(" -> GEMDOS M", at + 1)) {
        std::string line = trace.substr(at, trace.find('\n', at) - at);
        unsigned amount = 0, block = 0, mode = 0;
        if (std::sscanf(line.c_str(), " -> GEMDOS Malloc($%X) = $%X", &amount, &block) == 2 ||
            std::sscanf(line.c_str(), " -> GEMDOS Mxalloc($%X, %u) = $%X", &amount, &mode, &block) == 3)
            if (block && amount != 0xFFFFFFFFu)
                out.push_back(block);
    }
    return out;
}

// The first frame that is not silent, or -1.
long first_sound(const std::vector<uint32_t> &frames)
{
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] != 0)
            return long(i);
    return -1;
}

struct Archive : pfx::PlayerTest, ::testing::WithParamInterface<archive_case_t> {};

TEST_P(Archive, PlaysOnTheMachineItWasWrittenFor)
{
    const archive_case_t &c = GetParam();
    std::vector<uint8_t> file = support_read_file(archive_file(c.file));
    if (file.empty())
        GTEST_SKIP() << "no archive fixtures";
    ASSERT_NE(start(RATE), nullptr);
    ASSERT_EQ(plyr_load_mem(p, file.data(), int32_t(file.size())), 0) << pfx::take_errors().front();
    int status = 0;
    frames(0, &status);
    ASSERT_EQ(status, PLYR_CHANGE) << trace;
    EXPECT_EQ(korva_now().memsize, 0x400000u) << "a 4 MB STE";
    if (!c.shift_wait) {
        EXPECT_EQ(p->init_cut, 0) << "the init routine returns";
    }
    const uint32_t file_end = 0x10000 + uint32_t(file.size());
    // A pass lasts exactly 1/rate s of the 8 MHz clock; 50 Hz is the PAL frame.
    const uint32_t hz = p->cur_music->replay_hz;
    if (hz == 50) {
        EXPECT_EQ(p->pass_cycles, PASS_CYCLES_50HZ);
    } else {
        EXPECT_EQ(uint64_t(p->pass_cycles) * hz + p->pass_rem, CPU_HZ) << hz << " Hz";
    }
    // Some files give a length that is no length (Saboteaser: one pass); the machine is
    // what is looked at here, so every file plays on for the whole time.
    ASSERT_EQ(plyr_track_length(p, PLYR_NO_END), 0);

    std::vector<uint32_t> out(size_t(RATE) * SECONDS);
    for (size_t done = 0; done < out.size();) {
        const int n = int(std::min<size_t>(4096, out.size() - done));
        ASSERT_GE(plyr_process(p, out.data() + done, n), 0);
        done += size_t(n);
    }
    if (!c.shift_wait) {
        EXPECT_EQ(p->run_faults, 0u) << "no run cut short";
        EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
    }
    pfx::take_errors();
    pfx::drain_cpu_errors();

    const std::vector<uint32_t> blocks = malloc_blocks(trace);
    if (c.allocates) {
        EXPECT_FALSE(blocks.empty()) << "GEMDOS Malloc served";
    }
    for (uint32_t b : blocks) {
        EXPECT_EQ(b % 16, 0u) << std::hex << b;
        EXPECT_GE(b, file_end) << std::hex << b << ": above the file and its replay";
        EXPECT_LT(b, korva_now().memsize - 0x10000) << std::hex << b << ": below the stack's 64 KB";
    }
    if (c.past_512k) {
        EXPECT_GT(file_end, 0x80000u);
    }
    if (c.sounds) {
        const long at = first_sound(out);
        EXPECT_GE(at, 0) << "silent for " << SECONDS << " s";
        EXPECT_LT(at, long(RATE) * SOUND_WITHIN) << "sound only after " << at << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(SndhArchive, Archive, ::testing::ValuesIn(archive_cases),
                         [](const ::testing::TestParamInfo<archive_case_t> &i) {
                             return pfx::fixture_test_name(i.param.file);
                         });

}   // namespace
