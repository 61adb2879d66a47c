// Every playable YM fixture rendered at 44100 Hz through the player for 60 s (or its own
// length when shorter), against the hash of the samples it has always made: the chip's and
// the replay's speed work must not change a sample. When a change is meant to alter the
// sound, listen to the new renders and put in the hashes that the failure message prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/player/player_fixture.h"

using namespace vexa;

namespace {

constexpr uint32_t RATE = 44100;
constexpr uint64_t MOST = uint64_t(RATE) * 60;

struct ym_hash_t {
    const char *file;   // under ../shared/fixtures/ym/
    uint64_t hash;
};

// mix1-Tcb2.ym is a sample remix that the loader refuses: nothing to render.
const ym_hash_t ym_hashes[] = {
    {"ym2-Dragonflight.ym", 0xaeada84a25d8ca93u},          {"ym3-Decade_Reset.ym", 0xf086bfdb15c5cbbu},
    {"ym3b-Jim_Power_3.ym", 0x8b4f533aaed67351u},          {"ym5-Vixen_2.ym", 0x1815c88fb65a45efu},
    {"ym5-sid-Scavenger_3.ym", 0xb519310661eefc83u},       {"ym5-drum-Turrican_World_3_2.ym", 0x92adf08b5c36d6adu},
    {"ym6-sid-Androids.ym", 0x2d3f5337f0482779u},          {"ym6-sinus-Jeugame.ym", 0x7b68f6f45052aca1u},
    {"ym6-buzzer-ND-Loader.ym", 0xa49a96cc7a7ecdfdu},      {"ym6-drum-Turrican_2_W3_3.ym", 0x85035aada71a9221u},
    {"ym6-drum8-Turrican_2_W3_2.ym", 0x9c96ffb941148fdfu}, {"damaged-header-Wonderboy_1.ym", 0x40a67b024f4c6ba7u},
    {"no-end-Butcher_Hill_3.ym", 0x8fcca786a9586e55u},     {"cpc-1mhz-Super_Sprint_Intro.ym", 0x44db6188da2e1113u},
};

// FNV-1a over the left and right samples of each frame, 16 bits at a time.
uint64_t ym_frames_hash(uint64_t h, const std::vector<uint32_t> &frames, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        for (const uint32_t half : {frames[i] & 0xFFFFu, frames[i] >> 16}) {
            h ^= half;
            h *= 0x100000001b3u;
        }
    return h;
}

struct YmRenderHash : pfx::PlayerTest, ::testing::WithParamInterface<ym_hash_t> {};

TEST_P(YmRenderHash, AsEver)
{
    const ym_hash_t &c = GetParam();
    const std::vector<uint8_t> file = support_read_file(support_fixture(std::string("ym/") + c.file));
    if (file.empty())
        GTEST_SKIP() << "no fixture ym/" << c.file;
    ASSERT_NE(start(RATE), nullptr);
    ASSERT_EQ(plyr_load_mem(p, file.data(), int32_t(file.size())), 0) << pfx::take_errors().front();
    int status = 0;
    frames(0, &status);
    ASSERT_EQ(status, PLYR_CHANGE) << trace;
    // The file's own length when it is shorter than a minute; then no end, so that the last
    // call is not cut by the track's end.
    const uint64_t length = std::min(p->track_frames, MOST);
    p->track_passes = 0;
    p->track_frames = p->play_end = PLYR_NO_END;
    std::vector<uint32_t> out(4096);
    uint64_t h = 0xcbf29ce484222325u;
    for (uint64_t done = 0; done < length;) {
        const int n = int(std::min<uint64_t>(out.size(), length - done));
        ASSERT_GE(plyr_process(p, out.data(), n), 0);
        ASSERT_EQ(p->frames_written, n);
        h = ym_frames_hash(h, out, size_t(n));
        done += uint64_t(n);
    }
    EXPECT_EQ(p->run_faults, 0u);
    pfx::take_errors();
    pfx::drain_cpu_errors();
    EXPECT_EQ(h, c.hash) << c.file << " (" << length << " frames): the sound changed; new hash 0x" << std::hex << h;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, YmRenderHash, ::testing::ValuesIn(ym_hashes),
                         [](const ::testing::TestParamInfo<ym_hash_t> &i) {
                             return pfx::fixture_test_name(i.param.file);
                         });

}   // namespace
