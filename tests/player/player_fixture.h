// Fixture for the player's tests: counting allocation hooks, a trace recorder, user and
// shared resource folders in a fresh temporary folder (so no test reads or writes the real
// configuration), the library's and the emulator's error stacks emptied, and builders for
// containers around the 68000 programs of tests/player/asm/.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "chips/mixer.h"
#include "cpu/korva.h"
#include "files/vexa_msg.h"
#include "files/vexafile_write.h"
#include "player/plyr.h"
#include "tests/files/msg_fixture.h"
#include "tests/support/files.h"

namespace pfx {

namespace fs = std::filesystem;

inline int outstanding = 0;        // blocks held
inline int32_t refuse_size = -1;   // a block size the allocation hook refuses
inline std::set<void *> live;      // blocks held
inline int bad_frees = 0;          // releases of blocks not held (a second release)

inline void *counting_alloc(int32_t size)
{
    if (size < 0 || size == refuse_size)
        return nullptr;
    void *p = std::malloc(size_t(size));
    ++outstanding;
    live.insert(p);
    return p;
}

// The zeroed hook of the same count: calloc.
inline int zeroed_taken = 0;   // blocks it gave
inline void *counting_zeroed_alloc(int32_t size)
{
    if (size < 0 || size == refuse_size)
        return nullptr;
    void *p = std::calloc(size_t(size), 1);
    ++outstanding;
    ++zeroed_taken;
    live.insert(p);
    return p;
}

inline int32_t counting_free(void *p)
{
    if (!live.erase(p)) {
        ++bad_frees;
        return -1;
    }
    --outstanding;
    std::free(p);
    return 0;
}

using msgfx::record_trace;
using msgfx::take_errors;

inline void drain_cpu_errors()
{
    while (KORVA_error_get()) {}
}

// A music of a test container: the program, its hardware, rate and length.
struct tune_t {
    const uint8_t *code;
    uint32_t size;
    int32_t hwflags = VEXA_HW_PAULA;
    uint32_t replay_hz = 50;
    uint32_t frames = 0;   // 0: the default length
    int32_t d0 = 0;
    int32_t load_addr = 0;
    const char *replay = nullptr;
    const char *name = "tune";
    uint32_t mem_size = 0;   // 0: the container default, 512 KB
};

struct PlayerTest : ::testing::Test {
    fs::path tmp;
    std::string user, share;
    std::string trace;
    plyr_init_t init{};
    plyr_t *p = nullptr;

    void SetUp() override
    {
        char tmpl[] = "/tmp/talvik_player_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tmp = tmpl;
        user = (tmp / "user").string();
        share = (tmp / "share").string();
        fs::create_directories(user + "/Replay");
        fs::create_directories(share + "/Replay");
        outstanding = 0;
        zeroed_taken = 0;
        refuse_size = -1;
        bad_frees = 0;
        live.clear();
        VEXAerror_clear();
        drain_cpu_errors();
    }

    void TearDown() override
    {
        plyr_shutdown(p);
        p = nullptr;
        vexa::debugmsg_set_handler(nullptr);
        vexa::debugmsg_set_cookie(nullptr);
        refuse_size = -1;
        EXPECT_EQ(outstanding, 0) << "blocks left allocated";
        EXPECT_EQ(bad_frees, 0) << "blocks released twice";
        fs::remove_all(tmp);
    }

    // The init record of these tests: counting hooks, the temporary folders, the trace.
    plyr_init_t init_record(uint32_t rate = 0)
    {
        plyr_init_t r{};
        r.sampling_rate = rate;
        r.alloc_hook = counting_alloc;
        r.free_hook = counting_free;
        r.user_path = user.c_str();
        r.shared_path = share.c_str();
        r.debug_hook = record_trace;
        r.debug_cookie = &trace;
        return r;
    }

    plyr_t *start(uint32_t rate = 0)
    {
        init = init_record(rate);
        p = plyr_init(&init);
        return p;
    }

    // A container of the tunes, loaded into the instance; the result of plyr_load_mem.
    int load(const std::vector<tune_t> &tunes, int32_t default_music = 0)
    {
        disk_desc_t d{};
        d.name = "test disk";
        d.default_music = default_music;
        d.nb_musics = int32_t(tunes.size());
        for (size_t i = 0; i < tunes.size(); ++i) {
            music_desc_t &m = d.musics[i];
            m.name = tunes[i].name;
            m.data = tunes[i].code;
            m.data_size = int32_t(tunes[i].size);
            m.hwflags = tunes[i].hwflags;
            m.replay_hz = tunes[i].replay_hz;
            m.frames = tunes[i].frames;
            m.d0 = tunes[i].d0;
            m.load_addr = tunes[i].load_addr;
            m.replay = tunes[i].replay;
            m.mem_size = tunes[i].mem_size;
        }
        int32_t size = 0;
        void *file = VEXAfile_save_memory(&d, &size);
        EXPECT_NE(file, nullptr);
        int r = plyr_load_mem(p, file, size);
        VEXAfree(file);
        return r;
    }

    // Starts the instance with a disk of `tracks` tracks, each the 68000 program `code` on
    // the hardware `hw`, and starts the first: its init has run.
    void start_program(const uint8_t *code, uint32_t size, int32_t hw, uint32_t hz = 50, int tracks = 1)
    {
        ASSERT_NE(start(), nullptr);
        tune_t t{code, size, hw, hz};
        ASSERT_EQ(load(std::vector<tune_t>(size_t(tracks), t)), 0);
        int status = 0;
        frames(0, &status);
        ASSERT_EQ(status, PLYR_CHANGE) << trace;
    }

    // Frames of `count`, asked for in one call; the call's result in *status.
    std::vector<uint32_t> frames(int count, int *status = nullptr)
    {
        std::vector<uint32_t> out(size_t(count) + 1, 0xDEADBEEF);
        int r = plyr_process(p, out.data(), count);
        if (status)
            *status = r;
        out.pop_back();
        return out;
    }

    uint32_t mem_long(uint32_t addr) const
    {
        const uint8_t *m = vexa::korva_now().mem + addr;
        return uint32_t(m[0]) << 24 | m[1] << 16 | m[2] << 8 | m[3];
    }
    uint32_t mem_word(uint32_t addr) const
    {
        const uint8_t *m = vexa::korva_now().mem + addr;
        return uint32_t(m[0]) << 8 | m[1];
    }
};

// A test name from a fixture's file name: its folder and extension dropped, every
// character that is not a letter or a digit made '_'.
inline std::string fixture_test_name(std::string n)
{
    if (const size_t slash = n.rfind('/'); slash != std::string::npos)
        n = n.substr(slash + 1);
    n = n.substr(0, n.rfind('.'));
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

// A file of ../shared/fixtures/sndh/; empty when absent.
inline std::vector<uint8_t> sndh_fixture(const std::string &name)
{
    return support_read_file(support_fixture("sndh/" + name));
}

}   // namespace pfx
