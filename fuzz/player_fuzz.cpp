// The player: any input loaded as a disk by a fresh instance, its tracks started one after
// the other and a few passes rendered from each, so the input's 68000 code runs against the
// chips under the emulator's run bound. A failure always leaves a message, and a track that
// started keeps handing out frames whatever its code does.
#include "cpu/machine.h"
#include "files/vexa_msg.h"
#include "fuzz/fuzz_common.h"
#include "player/plyr.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace vexa;

namespace {

constexpr int PASSES = 3;
// Tracks started: the first ones and the last, and none after a track whose code the run
// bound cut short. A disk holds up to 99 musics, which in an SNDH file all run the same code,
// and a run to the bound of an init routine takes most of a second in this build: more
// would only repeat it.
constexpr int FIRST_TRACKS = 4;

void *host_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size) + (size == 0)); }
int32_t host_free(void *p)
{
    std::free(p);
    return 0;
}

plyr_t *start_player()
{
    static std::string user, share;
    if (user.empty()) {
        user = fuzz_temp_dir() + "/user";
        share = fuzz_temp_dir() + "/share";
        std::filesystem::create_directories(user + "/Replay");
        std::filesystem::create_directories(share + "/Replay");
    }
    plyr_init_t init{};
    init.alloc_hook = host_alloc;
    init.free_hook = host_free;
    init.user_path = user.c_str();
    init.shared_path = share.c_str();
    plyr_t *p = plyr_init(&init);
    FUZZ_CHECK(p, "player set-up");
    return p;
}

std::vector<uint32_t> frames(PASSES *MIX_BUFFER_FRAMES);

// Starts the track and renders a few passes; false when its code met the run bound.
bool play_track(plyr_t *p, int track)
{
    VEXAerror_clear();
    FUZZ_CHECK(plyr_play(p, track) == 0, "a track of the disk can be requested");
    // The change is applied by the next request for frames, which returns at once with it;
    // after a track's end, once the rest of that track's last pass has been handed out.
    int status = plyr_process(p, frames.data(), 1);
    for (int calls = 0; status >= 0 && !(status & PLYR_CHANGE) && calls < MIX_BUFFER_FRAMES; ++calls)
        status = plyr_process(p, frames.data(), 1);
    if (status < 0) {
        FUZZ_CHECK(VEXAerror_count() > 0, "a failed change says why");
        if (!p->cur_music)
            return true;
        // The previous music stays current on the rebuilt machine: it goes on making frames.
    } else {
        FUZZ_CHECK((status & PLYR_CHANGE) && p->cur_track == track, "the requested track plays");
    }
    for (int i = 0; i < PASSES; ++i) {
        int n = int(p->pass_frames ? p->pass_frames : 1);
        status = plyr_process(p, frames.data(), n);
        if (status >= 0 && (status & PLYR_CHANGE))
            break;   // the track ended: the next one started, or the player stopped
        FUZZ_CHECK(status >= 0 || VEXAerror_count() > 0, "a failure says why");
    }
    return p->run_faults == 0;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    fuzz_begin_input();
    plyr_t *p = start_player();
    if (plyr_load_mem(p, data, int32_t(size)) < 0) {
        FUZZ_CHECK(VEXAerror_count() > 0, "a refused disk says why");
        plyr_shutdown(p);
        return 0;
    }
    fuzz_touch_disk(p->disk);
    int tracks = p->disk->nb_musics;
    for (int t = 1; t <= tracks; ++t)
        if ((t <= FIRST_TRACKS || t == tracks) && !play_track(p, t))
            break;
    plyr_shutdown(p);
    while (KORVA_error_get()) {}
    return 0;
}
