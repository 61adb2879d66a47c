// The intro's audio path on SDL's "disk" audio driver, which writes what it plays to a file:
// the written PCM is, frame for frame, what the library renders of the tune offline; stops
// at any moment leave nothing running; a missing device runs silent and says so once.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cmake/m68k_blob.h"
#include "files/vexa_msg.h"
#include "files/vexafile_write.h"
#include "intro/audio.h"
#include "intro/audio_render.h"
#include "player/plyr.h"
#include "sound_fixture.h"

using namespace vexa;

M68K_BLOB(audio_tone);

namespace {

using namespace std::chrono_literals;

constexpr int TRACK_PASSES = 12;   // 10596 frames: the first loop falls into the first buffer

void *host_alloc(int32_t size) { return std::malloc(size > 0 ? size_t(size) : 1); }

int32_t host_free(void *block)
{
    std::free(block);
    return 0;
}

// A one-track Paula container around tests/intro/asm/audio_tone.s.
std::vector<uint8_t> tone_container(uint32_t passes)
{
    VEXAset_alloc(host_alloc);
    VEXAset_free(host_free);
    disk_desc_t desc{};
    desc.name = "audio test";
    desc.nb_musics = 1;
    music_desc_t &m = desc.musics[0];
    m.name = "tone";
    m.author = "tests";
    m.load_addr = 0x10000;
    m.frames = passes;
    m.replay_hz = 50;
    m.hwflags = 4;
    m.data = m68k_audio_tone;
    m.data_size = int32_t(m68k_audio_tone_size);
    int32_t size = 0;
    uint8_t *file = static_cast<uint8_t *>(VEXAfile_save_memory(&desc, &size));
    std::vector<uint8_t> out(file, file + (file ? size : 0));
    VEXAfree(file);
    return out;
}

struct render_t {
    std::vector<uint32_t> frames;
};

// The tune through the library on its own, filled the way the refills fill their buffers.
render_t render_offline(const std::vector<uint8_t> &container, size_t count)
{
    render_t r;
    plyr_init_t init{};
    init.sampling_rate = 44100;
    init.alloc_hook = host_alloc;
    init.free_hook = host_free;
    plyr_t *p = plyr_init(&init);
    if (!p)
        return r;
    const int32_t size = int32_t(container.size());
    if (plyr_load_mem(p, container.data(), size) == 0 && plyr_play(p, 1) == 0) {
        r.frames.resize(count);
        audio_render(p, r.frames.data(), int(count));
    }
    plyr_shutdown(p);
    return r;
}

class AudioPath : public testing::Test {
protected:
    void SetUp() override
    {
        path = testing::TempDir() + "talvik_audio_" + std::to_string(getpid()) + ".raw";
        std::remove(path.c_str());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "10", 1);   // a little over twice as fast as real time
        // A user folder that does not exist: the player neither reads nor writes a
        // configuration file of the person running the tests.
        setenv("VEXA_HOME", (path + ".none").c_str(), 1);
        audio_use_message_boxes(false);
        tune = tone_container(TRACK_PASSES);
        ASSERT_FALSE(tune.empty()) << VEXAerror_get();
    }
    void TearDown() override
    {
        stop_audio();
        std::remove(path.c_str());
        SDL_Quit();
    }

    void play_for(std::chrono::milliseconds time)
    {
        start_audio_with(tune.data(), int32_t(tune.size()));
        resume_audio();
        std::this_thread::sleep_for(time);
        stop_audio();
    }

    // The played stream against the offline render of the container: equal frame for frame.
    // The played frames, from the first sound on.
    std::vector<uint32_t> expect_played_as_rendered(const std::vector<uint8_t> &container)
    {
        // The device plays silence while paused and after the reset; the stream lies between.
        const std::vector<uint32_t> played = read_frames(path);
        size_t first = 0, end = played.size();
        while (first < end && played[first] == 0)
            first++;
        while (end > first && played[end - 1] == 0)
            end--;
        EXPECT_GE(end - first, size_t(4 * 11025)) << "less than four buffers were played";
        const render_t want = render_offline(container, end - first + 1);
        EXPECT_FALSE(want.frames.empty()) << "the tune does not render";
        size_t offset = 0;
        while (offset < want.frames.size() && want.frames[offset] == 0)
            offset++;
        for (size_t i = 0; i < end - first && offset + i < want.frames.size(); i++) {
            if (played[first + i] != want.frames[offset + i]) {
                ADD_FAILURE() << "frame " << offset + i << " of the stream: played " << played[first + i]
                              << ", rendered " << want.frames[offset + i];
                break;
            }
        }
        return std::vector<uint32_t>(played.begin() + long(first), played.begin() + long(end));
    }

    std::string path;
    std::vector<uint8_t> tune;
};

TEST_F(AudioPath, TheEmbeddedTunePlaysAsTheLibraryRendersIt)
{
    testing::internal::CaptureStderr();
    start_audio();
    resume_audio();
    std::this_thread::sleep_for(600ms);
    stop_audio();
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 0);
    const audio_tune_t embedded = embedded_tune();
    const uint8_t *bytes = static_cast<const uint8_t *>(embedded.data);
    expect_played_as_rendered(std::vector<uint8_t>(bytes, bytes + embedded.size));
}

// Every loop of the tune is whole, to the frame of its length, and each one sounds the same:
// the stream repeats itself after the track's length (12 Paula passes tagged, each 883
// frames at 44100 Hz: a length in passes ends with its last pass).
TEST_F(AudioPath, AShortTuneLoopsWholeToItsLength)
{
    testing::internal::CaptureStderr();
    play_for(1200ms);
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 0);
    const std::vector<uint32_t> played = expect_played_as_rendered(tune);
    const size_t loop = TRACK_PASSES * 883;
    ASSERT_GE(played.size(), 4 * loop) << "the tune did not loop as often as its length says";
    for (size_t i = 0; i + loop < played.size(); i++)
        if (played[i] != played[i + loop]) {
            ADD_FAILURE() << "frame " << i + loop << " differs from the same frame one loop earlier";
            break;
        }
}

TEST_F(AudioPath, TheDevicesRateHoldsOverTheLibrarysConfiguration)
{
    // A user configuration asking for 22050 Hz must not change what a 44100 Hz device gets.
    const std::string home = path + ".home";
    mkdir(home.c_str(), 0700);
    setenv("VEXA_HOME", home.c_str(), 1);
    std::ofstream(home + "/config.txt") << "sampling_rate = 22050\n";
    play_for(1200ms);
    expect_played_as_rendered(tune);
    std::remove((home + "/config.txt").c_str());
    rmdir(home.c_str());
}

TEST_F(AudioPath, StoppingAtAnyMomentLeavesNothingRunningAndReportsNothing)
{
    testing::internal::CaptureStderr();
    for (auto time : {0ms, 3ms, 40ms, 115ms, 260ms}) {
        play_for(time);
        // The player is gone: a new instance can be made, and nothing writes to the file.
        const auto size = read_frames(path).size();
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(read_frames(path).size(), size) << "sound after a stop at " << time.count() << " ms";
        EXPECT_FALSE(render_offline(tune, 10).frames.empty()) << "a player was left behind";
    }
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 0);
}

TEST_F(AudioPath, WithoutAUsableDeviceTheIntroRunsSilentAndReportsOnce)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    play_for(50ms);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_reports(err), 1) << err;
    EXPECT_NE(err.find("no sound device is open"), std::string::npos) << err;
    testing::internal::CaptureStderr();
    play_for(50ms);
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 1) << "each start says it once";
}

TEST_F(AudioPath, ATuneThatDoesNotLoadOpensNoDeviceAndReportsNothing)
{
    std::vector<uint8_t> broken(tune.begin(), tune.begin() + 60);
    testing::internal::CaptureStderr();
    start_audio_with(broken.data(), int32_t(broken.size()));
    resume_audio();
    stop_audio();
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 0);
    EXPECT_FALSE(std::ifstream(path).good()) << "the device was opened for a tune that failed";
    EXPECT_FALSE(render_offline(tune, 10).frames.empty()) << "the player was not shut down";
}

TEST_F(AudioPath, WithoutAPlayerNothingStartsAndTheStopLeavesOtherInstancesAlone)
{
    plyr_init_t init{};
    init.alloc_hook = host_alloc;
    init.free_hook = host_free;
    plyr_t *other = plyr_init(&init);
    ASSERT_TRUE(other);
    testing::internal::CaptureStderr();
    start_audio_with(tune.data(), int32_t(tune.size()));   // the player refuses a second instance
    resume_audio();
    stop_audio();
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 0);
    EXPECT_FALSE(std::ifstream(path).good()) << "a device was opened without a player";
    EXPECT_EQ(plyr_init(&init), nullptr) << "the stop shut down an instance it did not make";
    plyr_shutdown(other);
}

TEST_F(AudioPath, StopWithoutAStartDoesNothing)
{
    testing::internal::CaptureStderr();
    stop_audio();
    resume_audio();
    stop_audio();
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 0);
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_FALSE(render_offline(tune, 10).frames.empty());
}

}   // namespace
