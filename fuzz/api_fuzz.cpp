// The C interface: any input opened from memory, then every kind of call a host makes (info,
// tracks, 2 s of frames, seeks in and out of range, track selection in range, 0 and out of
// range, mutes, health), the contract of vexa.h checked after each: results in their ranges,
// a failure says why and leaves the player where it was, the position counts what was given.
#include "fuzz/fuzz_common.h"
#include "vexa/vexa.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t RATE = 22050;       // fewer frames per input than 44100, the same code
constexpr int64_t BLOCK = 4000;        // frames per render call
constexpr int64_t RENDER = 2 * RATE;   // 2 s per track
constexpr int FIRST_TRACKS = 2;        // tracks played: the first ones and the last

bool said_why(const vexa_player *p) { return vexa_last_error(p)[0] != '\0'; }

// Frames left and the position agree with the end, when there is one.
void check_time(vexa_player *p, int64_t end)
{
    const int64_t left = vexa_frames_left(p);
    FUZZ_CHECK(left >= 0, "a track playing has frames left or none");
    if (left != VEXA_FRAMES_ENDLESS && end >= 0)
        FUZZ_CHECK(int64_t(vexa_position(p)) + left == end, "position and frames left meet at the end");
}

// Renders up to `frames` in blocks: the frames given, each call within its count.
int64_t render(vexa_player *p, int64_t frames)
{
    static std::vector<int16_t> buf(size_t(2 * BLOCK));
    int64_t done = 0;
    while (done < frames) {
        const int64_t want = frames - done < BLOCK ? frames - done : BLOCK;
        const uint64_t before = vexa_position(p);
        const int64_t n = vexa_render(p, buf.data(), want);
        if (n < 0) {
            FUZZ_CHECK(said_why(p), "a failed render says why");
            FUZZ_CHECK(vexa_render(p, buf.data(), 1) == -1, "a failed emulation keeps failing");
            return -1;
        }
        FUZZ_CHECK(n <= want, "a render writes at most what was asked");
        FUZZ_CHECK(vexa_position(p) == before + uint64_t(n), "the position counts the frames given");
        done += n;
        if (n < want) {
            // The end, or a failed emulation whose frames before the failure came first.
            if (vexa_frames_left(p) < 0) {
                FUZZ_CHECK(vexa_render(p, buf.data(), want) == -1 && said_why(p), "then the failure");
                return -1;
            }
            FUZZ_CHECK(vexa_frames_left(p) == 0, "a short render is the end");
            FUZZ_CHECK(vexa_render(p, buf.data(), want) == 0, "nothing after the end");
            break;
        }
    }
    return done;
}

void check_track_info(vexa_player *p, int t)
{
    vexa_track_info ti;
    FUZZ_CHECK(vexa_get_track_info(p, t, &ti) == 0, "every track of the count has info");
    FUZZ_CHECK(ti.length_source >= VEXA_LENGTH_DEFAULT && ti.length_source <= VEXA_LENGTH_FOUND, "length source");
    FUZZ_CHECK((ti.hardware & ~7u) == 0, "hardware bits");
    FUZZ_CHECK(ti.replay_hz > 0, "replay rate");
}

void check_seeks(vexa_player *p)
{
    const uint64_t at = vexa_position(p);
    const int64_t left = vexa_frames_left(p);
    // Out of range: refused, the player where it was.
    for (uint64_t ms : {UINT64_MAX, uint64_t(1) << 63, UINT64_MAX / RATE + 1}) {
        FUZZ_CHECK(vexa_seek(p, ms) == -1 && said_why(p), "a seek past any end is refused");
        FUZZ_CHECK(vexa_position(p) == at, "a refused seek leaves the player where it was");
    }
    if (left != VEXA_FRAMES_ENDLESS) {
        const uint64_t end_ms = (at + uint64_t(left)) * 1000 / RATE;
        FUZZ_CHECK(vexa_seek(p, end_ms + 1) == -1, "a seek past the end is refused");
    }
    // In range: back to half way, to the frame.
    const uint64_t ms = vexa_position_ms(p) / 2;
    if (vexa_seek(p, ms) == 0)
        FUZZ_CHECK(vexa_position(p) == (ms * RATE + 999) / 1000, "a seek lands on the first frame at its time");
    else
        FUZZ_CHECK(said_why(p), "a failed seek says why");
}

void check_voices(vexa_player *p)
{
    for (int v = 0; v < VEXA_VOICES; ++v) {
        FUZZ_CHECK(vexa_mute(p, v, v & 1) == 0, "every voice can be muted");
        FUZZ_CHECK(vexa_muted(p, v) == (v & 1), "a mute holds");
    }
    FUZZ_CHECK(vexa_mute(p, VEXA_VOICES, 1) == -1 && said_why(p), "a bad voice is refused");
    FUZZ_CHECK(vexa_muted(p, -1) == -1 && said_why(p), "a bad voice is refused");
    FUZZ_CHECK(vexa_solo(p, VEXA_VOICE_ALL) == 0 && vexa_muted(p, 1) == 0, "solo of all unmutes");
}

void check_health(vexa_player *p)
{
    vexa_health h;
    FUZZ_CHECK(vexa_track_health(p, &h) == 0, "a track playing has a health");
    FUZZ_CHECK(h.state >= VEXA_HEALTH_PLAYS && h.state <= VEXA_HEALTH_PLAY_CUT && h.message, "health state");
}

void play_track(vexa_player *p, int t)
{
    if (vexa_select_track(p, t) != 0) {
        FUZZ_CHECK(said_why(p), "a track that cannot start says why");
        return;
    }
    FUZZ_CHECK(vexa_current_track(p) == t && vexa_position(p) == 0, "a selected track starts at its beginning");
    const int64_t first = vexa_frames_left(p);
    const int64_t end = first == VEXA_FRAMES_ENDLESS ? -1 : first;
    check_time(p, end);
    if (render(p, RENDER) < 0)
        return;
    check_time(p, end);
    check_health(p);
    check_seeks(p);
    check_time(p, end);
    check_voices(p);
    render(p, BLOCK);
}

void play(vexa_player *p)
{
    vexa_info info;
    FUZZ_CHECK(vexa_get_info(p, &info) == 0, "an open player has info");
    FUZZ_CHECK(vexa_get_info(p, nullptr) == -1 && said_why(p), "a NULL record is refused");
    FUZZ_CHECK(info.track_count >= 1 && info.track_count <= 99, "track count");
    FUZZ_CHECK(info.default_track >= 1 && info.default_track <= info.track_count, "default track");
    FUZZ_CHECK(info.rate == RATE, "the player's rate");
    FUZZ_CHECK(vexa_current_track(p) == info.default_track, "an open starts the default track");
    for (int t = 1; t <= info.track_count; ++t)
        check_track_info(p, t);
    vexa_track_info ti;
    FUZZ_CHECK(vexa_get_track_info(p, info.track_count + 1, &ti) == -1 && said_why(p), "no track past the count");
    FUZZ_CHECK(vexa_select_track(p, info.track_count + 1) == -1 && said_why(p), "no track past the count");
    for (int t = 1; t <= info.track_count; ++t)
        if (t <= FIRST_TRACKS || t == info.track_count)
            play_track(p, t);
    if (vexa_select_track(p, 0) == 0)
        FUZZ_CHECK(vexa_current_track(p) == info.default_track, "track 0 is the default");
    FUZZ_CHECK(vexa_set_repeat(p, -2) == -1 && said_why(p), "a bad repeat count is refused");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_begin_input();
    vexa_player *p = vexa_open_memory(data, size, RATE);
    if (!p) {
        FUZZ_CHECK(vexa_last_error(nullptr)[0] != '\0', "a failed open says why");
        return 0;
    }
    play(p);
    vexa_close(p);
    return 0;
}
