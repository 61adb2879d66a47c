// Tests of the C interface: a private user folder per test (no test reads or writes
// ~/.vexa), containers of the player's test tunes made in memory, the SNDH fixtures, and
// whole renders.
#pragma once
#include "tests/support/files.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/vexa_msg.h"
#include "files/vexafile_write.h"
#include "m68k_blob.h"
#include "vexa/vexa.h"

// Test support that turns compiled-in 68000 tunes into container bytes, opens them in a player and
// collects the frames as interleaved 16-bit stereo samples. A test passes tune descriptions
// through the container builder to the fixture's open, then compares or inspects what the render
// helpers return. The fixture owns one player at a time and points VEXA_HOME at a fresh temporary
// folder, so a player should be opened only after SetUp has run.
M68K_BLOB(tune_paula);
M68K_BLOB(tune_ym);
M68K_BLOB(tune_ste);

namespace api {

namespace fs = std::filesystem;

// Asks for at least one byte, since malloc(0) may return null, which would look like a failed
// allocation.
inline void *take(int32_t n) { return std::malloc(n > 0 ? size_t(n) : 1); }
inline int32_t give(void *p)
{
    std::free(p);
    return 0;
}

// A track of a test container.
struct tune_t {
    const uint8_t *code;
    uint32_t size;
    int32_t hwflags;
    // At the default 50 Hz, 10 passes last 200 ms, so a track repeated 3 times ends at 800 ms.
    uint32_t frames = 0;   // passes; 0: the default length
    uint32_t hz = 50;
    const char *name = nullptr;
    const char *author = nullptr;
};

inline tune_t paula(uint32_t frames = 0) { return {m68k_tune_paula, m68k_tune_paula_size, 4, frames}; }
inline tune_t ym(uint32_t frames = 0) { return {m68k_tune_ym, m68k_tune_ym_size, 1, frames}; }
inline tune_t ste(uint32_t frames = 0) { return {m68k_tune_ste, m68k_tune_ste_size, 2, frames}; }

// The bytes of a container of these tracks.
inline std::vector<uint8_t> container(const std::vector<tune_t> &tunes, const char *disk_name = nullptr,
                                      int32_t default_music = 0)
{
    // The hooks go in before the save, so that the buffer it returns can be released through the
    // matching VEXAfree below.
    VEXAset_alloc(take);
    VEXAset_free(give);
    static disk_desc_t d;
    // The descriptor is static, so tracks of an earlier call must be cleared.
    d = {};
    d.name = disk_name;
    d.default_music = default_music;
    d.nb_musics = int32_t(tunes.size());
    for (size_t i = 0; i < tunes.size(); ++i) {
        music_desc_t &m = d.musics[i];
        m.data = tunes[i].code;
        m.data_size = int32_t(tunes[i].size);
        m.hwflags = tunes[i].hwflags;
        m.frames = tunes[i].frames;
        m.replay_hz = tunes[i].hz;
        m.name = tunes[i].name;
        m.author = tunes[i].author;
        m.d0 = 1;
    }
    int32_t size = 0;
    void *bytes = VEXAfile_save_memory(&d, &size);
    std::vector<uint8_t> out;
    // A failed save gives an empty vector.
    if (bytes)
        out.assign(static_cast<uint8_t *>(bytes), static_cast<uint8_t *>(bytes) + size);
    VEXAfree(bytes);
    return out;
}

inline std::string fixture(const char *name) { return support_fixture(std::string("sndh/") + name); }

#define API_NEED_FIXTURE(name)                                                                                         \
    do {                                                                                                               \
        if (!std::filesystem::exists(api::fixture(name)))                                                              \
            GTEST_SKIP() << "no fixture " << name;                                                                     \
    } while (0)

// Everything the player hands out, in calls of `block` frames (the last shorter).
inline std::vector<int16_t> render_all(vexa_player *p, int64_t block = 4096, int64_t limit = 1 << 24)
{
    std::vector<int16_t> all, buf(size_t(2 * block));
    // The limit counts frames and is tested before each call, so an endless track stops, but up to
    // one block late: limit 5000 with blocks of 4096 can return 8192 frames. An error ends the
    // loop just as the track's end does.
    for (int64_t n; int64_t(all.size() / 2) < limit && (n = vexa_render(p, buf.data(), block)) > 0;)
        all.insert(all.end(), buf.begin(), buf.begin() + 2 * n);
    return all;
}

inline std::vector<int16_t> render(vexa_player *p, int64_t frames)
{
    std::vector<int16_t> buf(size_t(2 * frames));
    int64_t n = vexa_render(p, buf.data(), frames);
    // A failed render (-1) comes back empty, like a finished track.
    buf.resize(size_t(2 * (n > 0 ? n : 0)));
    return buf;
}

// `from` counts samples, not frames: frame 100 starts at 200. An empty range counts as silent.
inline bool silent(const std::vector<int16_t> &s, size_t from = 0)
{
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] != 0)
            return false;
    return true;
}

struct Api : ::testing::Test {
    fs::path dir;
    vexa_player *p = nullptr;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char tmpl[] = "/tmp/talvik_api_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setenv("VEXA_HOME", dir.c_str(), 1);
    }
    void TearDown() override
    {
        vexa_close(p);
        p = nullptr;
        unsetenv("VEXA_HOME");
        fs::remove_all(dir);
    }
    vexa_player *open(const std::vector<uint8_t> &bytes, uint32_t rate = 44100)
    {
        // The previous player is closed first, so pointers to it become invalid. The fixture keeps
        // ownership of the new one: a test must not close it itself.
        vexa_close(p);
        p = vexa_open_memory(bytes.data(), bytes.size(), rate);
        return p;
    }
    vexa_player *open_file(const std::string &path, uint32_t rate = 44100)
    {
        vexa_close(p);
        p = vexa_open_file(path.c_str(), rate);
        return p;
    }
};

}   // namespace api
