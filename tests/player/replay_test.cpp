// Where a music's external replay comes from: the user folder, else the shared folder,
// else the copy built into the library.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/player/tunes.h"

using namespace vexa;

namespace vexa {
M68K_BLOB(sndh_ice);   // the library's own copy of the replay
}

namespace {

using pfx::PlayerTest;

struct ReplayLookup : PlayerTest {
    // The test replay with its mark (its last four bytes) set, as a file of the folder.
    void put_replay(const std::string &folder, const char mark[5])
    {
        std::vector<uint8_t> r(m68k_tune_replay, m68k_tune_replay + m68k_tune_replay_size);
        std::memcpy(r.data() + r.size() - 4, mark, 4);
        std::ofstream(folder + "/Replay/sndh_ice.bin", std::ios::binary)
            .write(reinterpret_cast<const char *>(r.data()), std::streamsize(r.size()));
    }

    // Starts a music that names the replay; the mark of the copy that ran (0 for none).
    uint32_t start_music()
    {
        EXPECT_NE(start(), nullptr);
        pfx::tune_t t = pfx::paula_tune();
        t.replay = "SNDH_ICE";
        EXPECT_EQ(load({t}), 0);
        int status = 0;
        frames(0, &status);
        EXPECT_EQ(status, PLYR_CHANGE) << trace;
        return mem_long(0x524);
    }
};

TEST_F(ReplayLookup, BuiltInWhenNoFolderHoldsIt)
{
    EXPECT_EQ(start_music(), 0u);
    // Its last long holds the address of the data, stored by its init.
    EXPECT_EQ(std::memcmp(korva_now().mem + 0x8000, m68k_sndh_ice, m68k_sndh_ice_size - 4), 0);
    EXPECT_EQ(mem_long(0x8000 + m68k_sndh_ice_size - 4), 0x8000 + m68k_sndh_ice_size);
    EXPECT_NE(trace.find(" -> external replay 'SNDH_ICE' : built-in copy\n"), std::string::npos);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{}) << "the fallback is no failure";
}

TEST_F(ReplayLookup, FolderCopiesComeFirst)
{
    struct {
        bool in_user, in_share;
        uint32_t mark;
    } cases[] = {
        {false, true, 0x53484152},   // "SHAR"
        {true, true, 0x55534552},    // "USER"
        {true, false, 0x55534552},
    };
    for (auto c : cases) {
        if (c.in_user)
            put_replay(user, "USER");
        if (c.in_share)
            put_replay(share, "SHAR");
        EXPECT_EQ(start_music(), c.mark);
        EXPECT_EQ(trace.find("built-in copy"), std::string::npos);
        plyr_shutdown(p);
        p = nullptr;
        std::filesystem::remove(user + "/Replay/sndh_ice.bin");
        std::filesystem::remove(share + "/Replay/sndh_ice.bin");
        trace.clear();
    }
}

}   // namespace
