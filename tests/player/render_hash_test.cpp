// Every SNDH fixture, its default track rendered for 60 s at 44100 Hz through the player,
// against the hash of the samples it has always made: the emulator's speed work must not
// change a sample. When a change is meant to alter the sound, listen to the new renders and
// put in the hashes that the failure message prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/player/player_fixture.h"

using namespace vexa;

namespace {

constexpr int RATE = 44100;
constexpr int SECONDS = 60;

struct render_hash_t {
    const char *file;   // under ../shared/fixtures/
    uint64_t hash;
};

const render_hash_t render_hashes[] = {
    {"sndh/Lap_27.sndh", 0xa500133a220fd075u},
    {"sndh/Bla.sndh", 0x81b342b87a933fa5u},
    {"sndh/Forever_Ardcore.sndh", 0x806eb0e2b9a978du},
    {"sndh-archive/505__DMA__Saboteaser.sndh", 0x82231283d9d99b36u},
    {"sndh-archive/607__A_Plain_New_Day.sndh", 0xb3f20a8c3ab91fe1u},
    {"sndh-archive/607__Frost_Fright_and_Fairies.sndh", 0x5faa07b39bc45d89u},
    {"sndh-archive/Aceman__DMA__Pumpkin_Hop.sndh", 0xe7e1df8308fbeefdu},
    {"sndh-archive/Axel_F_1.sndh", 0xfd9168d51317ad14u},
    {"sndh-archive/Digit_Tracker__Test2.sndh", 0x17cf786a171eaa1bu},
    {"sndh-archive/Mad_Max__Demos__Best_In_Galaxy__Harvey_Smiths_Show_Jumping.sndh", 0x1233643b2f63c631u},
    {"sndh-archive/Marcer__DMA__2149_Final.sndh", 0x79e13ae0049005a1u},
    {"sndh-archive/Music_Studio__Rest_Life.sndh", 0xfc58f0c15d9b9931u},
    {"sndh-archive/Quartet__Bangkok_Knights.sndh", 0x42d46dd391122458u},
    {"sndh-archive/Rei8bit__Cobalt_Motion.sndh", 0x14e9bbdd9ea9f1c5u},
    {"sndh-archive/Tao__Body_Language_UCM_16.sndh", 0x84e1460942979c29u},
    {"sndh-archive/Tao__TSD_STe__Airwaves.sndh", 0x4f9dab533bbe280cu},
};

// FNV-1a over the frames' bytes, low byte first.
uint64_t frames_hash(uint64_t h, const uint32_t *frames, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 4; ++b) {
            h ^= uint8_t(frames[i] >> (8 * b));
            h *= 0x100000001b3u;
        }
    return h;
}

struct RenderHash : pfx::PlayerTest, ::testing::WithParamInterface<render_hash_t> {};

TEST_P(RenderHash, SixtySecondsAsEver)
{
    const render_hash_t &c = GetParam();
    std::vector<uint8_t> file = support_read_file(support_fixture(c.file));
    if (file.empty())
        GTEST_SKIP() << "no fixture " << c.file;
    ASSERT_NE(start(RATE), nullptr);
    ASSERT_EQ(plyr_load_mem(p, file.data(), int32_t(file.size())), 0) << pfx::take_errors().front();
    int status = 0;
    frames(0, &status);
    ASSERT_EQ(status, PLYR_CHANGE) << trace;
    p->track_passes = 0;   // a tag shorter than the render does not end it
    p->track_frames = p->play_end = PLYR_NO_END;
    std::vector<uint32_t> out(4096);
    uint64_t h = 0xcbf29ce484222325u;
    for (int done = 0; done < RATE * SECONDS;) {
        const int n = std::min(int(out.size()), RATE * SECONDS - done);
        ASSERT_GE(plyr_process(p, out.data(), n), 0);
        h = frames_hash(h, out.data(), size_t(n));
        done += n;
    }
    pfx::take_errors();
    pfx::drain_cpu_errors();
    EXPECT_EQ(h, c.hash) << c.file << ": the sound changed; new hash 0x" << std::hex << h;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RenderHash, ::testing::ValuesIn(render_hashes),
                         [](const ::testing::TestParamInfo<render_hash_t> &i) {
                             return pfx::fixture_test_name(i.param.file);
                         });

}   // namespace
