// A track's health as a host sees it: a tune that plays, one silent so far, and SNDH files
// whose init or play routine never returns, which the library cuts at the emulator's bound.
#include "tests/api/api_fixture.h"

#include <cstring>

namespace {

using api::Api;

constexpr uint8_t RTS[] = {0x4E, 0x75, 0x4E, 0x71};     // rts; nop
constexpr uint8_t STUCK[] = {0x60, 0xFE, 0x4E, 0x71};   // bra.s * ; nop

// An SNDH file of three entries (init, exit, play) of four bytes each, with its tags.
std::vector<uint8_t> sndh(const uint8_t *init, const uint8_t *play)
{
    const char tags[] = "SNDH"
                        "TITLStuck\0"
                        "##01\0"
                        "TC50\0"
                        "HDNS\0\0\0";
    std::vector<uint8_t> file(12 + sizeof tags + 64, 0);
    std::memcpy(file.data(), init, 4);
    std::memcpy(file.data() + 4, RTS, 4);
    std::memcpy(file.data() + 8, play, 4);
    std::memcpy(file.data() + 12, tags, sizeof tags);
    return file;
}

struct health_case_t {
    const char *what;
    std::vector<uint8_t> (*file)();
    int64_t render;   // frames rendered before the check
    int state;
    const char *message;   // words the message holds
};

const health_case_t health_cases[] = {
    {"a tune that plays", [] { return api::container({api::ym(0)}); }, 4410, VEXA_HEALTH_PLAYS, ""},
    {"nothing rendered yet", [] { return api::container({api::ym(0)}); }, 0, VEXA_HEALTH_SILENT, "no sound so far"},
    {"a tune that returns but stays silent", [] { return sndh(RTS, RTS); }, 44100, VEXA_HEALTH_SILENT, "no sound"},
    {"an init routine that never returns", [] { return sndh(STUCK, RTS); }, 0, VEXA_HEALTH_INIT_CUT,
     "init routine did not return within 16777216 instructions"},
    // A play routine is held for 1 s of emulated time before it is cut.
    {"a play routine that never returns", [] { return sndh(RTS, STUCK); }, 2 * 44100, VEXA_HEALTH_PLAY_CUT,
     "the tune's play routine did not return (KORVA_run_frame"},
};

TEST_F(Api, TrackHealthSaysWhatTheTrackDid)
{
    for (const health_case_t &c : health_cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(open(c.file()), nullptr) << vexa_last_error(nullptr);
        EXPECT_EQ(int64_t(api::render(p, c.render).size() / 2), c.render) << "a cut tune plays on";
        vexa_health h;
        ASSERT_EQ(vexa_track_health(p, &h), 0) << vexa_last_error(p);
        EXPECT_EQ(h.state, c.state);
        ASSERT_NE(h.message, nullptr);
        EXPECT_NE(std::string(h.message).find(c.message), std::string::npos) << h.message;
        // The same after a seek back: the track starts again and is judged again.
        if (c.state >= VEXA_HEALTH_INIT_CUT) {
            ASSERT_EQ(vexa_seek(p, 0), 0);
            api::render(p, c.render);
            ASSERT_EQ(vexa_track_health(p, &h), 0);
            EXPECT_EQ(h.state, c.state) << h.message;
        }
    }
}

}   // namespace
