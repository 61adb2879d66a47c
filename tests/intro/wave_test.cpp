// The sound device layer against SDL's "disk" audio driver, which writes what it plays to a
// file: buffers play in order, each is refilled on the notification thread one at a time,
// a disarm waits for the refill in progress, and a missing device is reported, not fatal.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "intro/wave.h"
#include "sound_fixture.h"

namespace {

// A quarter of a second at 44100 Hz. At 4 bytes a frame, BYTES comes to 44100, which is a byte
// count and not the sample rate.
constexpr int FRAMES = 11025;
constexpr uint32_t BYTES = FRAMES * 4;
constexpr wave_format_t STEREO_16 = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

using namespace std::chrono_literals;

template <class Pred> bool wait_until(Pred done, std::chrono::milliseconds limit)
{
    // The steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the deadline, so one that already holds succeeds whatever the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// What the test's refill routines see and do. One per test, reached through `argument`.
struct source_t {
    uint32_t a[FRAMES], b[FRAMES];
    // Not atomic: the main thread numbers both buffers before any is queued, and from then on only
    // the refill routine advances it.
    uint32_t next = 1;   // frames are numbered from 1; 0 is the device's silence
    std::chrono::milliseconds work{0};
    // The notification thread writes these while the main thread polls them, so they are atomic.
    std::atomic<int> refills{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> on_main_thread{false};
    SDL_threadID main_thread = SDL_ThreadID();

    void number(uint32_t *frames)
    {
        for (int i = 0; i < FRAMES; i++)
            frames[i] = next++;
    }
};

// Takes a returned buffer through the whole cycle: unprepare, fill with the next numbers, prepare,
// and queue again with this same routine. That keeps the stream going until the buffer is
// disarmed.
int refill_numbered(wave_out_t *device, wave_header_t *header, uintptr_t argument)
{
    source_t &s = *reinterpret_cast<source_t *>(argument);
    // exchange gives back the old value, so true means that another refill had entered and not yet
    // left.
    if (s.inside.exchange(true))
        s.overlapped = true;
    if (SDL_ThreadID() == s.main_thread)
        s.on_main_thread = true;
    wave_unprepare(device, header);
    s.number(reinterpret_cast<uint32_t *>(header->data));
    std::this_thread::sleep_for(s.work);
    wave_prepare(device, header, header->data, BYTES);
    // The count goes up before `inside` is cleared, so whoever sees `inside` false also sees this
    // refill counted. Both come before the write, because the buffer may come back as soon as it
    // is queued.
    s.refills++;
    s.inside = false;
    wave_write(device, header, refill_numbered, argument);
    return 0;
}

class WaveDevice : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from writing to the same
        // file.
        path = testing::TempDir() + "talvik_wave_" + std::to_string(getpid()) + ".raw";
        // SDL looks at these variables when the audio is started and the device opened, so they
        // have to be set before wave_open.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);   // about 4.6 times faster than real time
        wave_use_message_boxes(false);
    }
    void TearDown() override
    {
        // The tests close the device themselves before this point. A test that allocates only `a`
        // leaves `b` null here.
        wave_header_free(a);
        wave_header_free(b);
        std::remove(path.c_str());
        // Shuts the audio subsystem down, so that the next test's choice of driver is looked at
        // afresh.
        SDL_Quit();
    }

    // Both buffers numbered, queued on the paused device, then played.
    void start(source_t &s)
    {
        ASSERT_EQ(wave_open(&STEREO_16, &device), 0) << SDL_GetError();
        ASSERT_TRUE(device);
        // With the device paused, both buffers are in the queue before the first one plays, so the
        // stream can't run dry between the two writes.
        EXPECT_EQ(wave_pause(device), 1);
        ASSERT_EQ(wave_header_alloc(&a), 0);
        ASSERT_EQ(wave_header_alloc(&b), 0);
        // Numbered in the order they are queued: `a` gets 1 to 11025 and `b` 11026 to 22050. The
        // file can then be checked by counting.
        s.number(s.a);
        s.number(s.b);
        wave_prepare(device, a, s.a, BYTES);
        wave_prepare(device, b, s.b, BYTES);
        // The routine keeps only this number, so the source must outlive the last refill. The
        // tests disarm both buffers before it goes out of scope.
        const auto arg = reinterpret_cast<uintptr_t>(&s);
        EXPECT_EQ(wave_write(device, a, refill_numbered, arg), 0);
        EXPECT_EQ(wave_write(device, b, refill_numbered, arg), 0);
        EXPECT_EQ(wave_restart(device), 1);
    }

    void stop()
    {
        // Disarm comes before close, because close hands queued buffers back as done, and a buffer
        // still armed would be refilled and written to a device that is going away.
        wave_header_disarm(a);
        wave_header_disarm(b);
        wave_close(device);
        device = nullptr;
    }

    std::string path;
    wave_out_t *device = nullptr;
    wave_header_t *a = nullptr, *b = nullptr;
};

TEST_F(WaveDevice, BuffersPlayInOrderEachRefilledOnTheNotificationThreadAlone)
{
    source_t s;
    testing::internal::CaptureStderr();
    start(s);
    // Eight refills mean that eight buffers came back, 2 seconds of sound, which the shortened
    // disk delay brings well inside the limit.
    EXPECT_TRUE(wait_until([&] { return s.refills >= 8; }, 10s)) << "the buffers stopped";
    stop();
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 0);
    EXPECT_FALSE(s.overlapped);
    EXPECT_FALSE(s.on_main_thread);

    // Silence while paused, then every numbered frame once, in order, then silence.
    const std::vector<uint32_t> played = read_frames(path);
    size_t i = 0;
    while (i < played.size() && played[i] == 0)
        i++;
    uint32_t want = 1;
    // The loop ends at the first zero. A gap in mid-stream therefore ends it too early, and the
    // numbered frames after the gap fail the silence check below.
    for (; i < played.size() && played[i] != 0; i++, want++)
        ASSERT_EQ(played[i], want) << "frame " << want << " of the stream";
    // `want` ends one past the last frame played, so eight full buffers leave it at 88201.
    EXPECT_GE(want, uint32_t(8 * FRAMES)) << "fewer buffers were played than were refilled";
    for (; i < played.size(); i++)
        ASSERT_EQ(played[i], 0u) << "sound after the stream ended, at byte " << i * 4;
}

TEST_F(WaveDevice, DisarmWaitsForTheRefillInProgressAndNothingIsQueuedAgain)
{
    source_t s;
    // Long enough for the main thread, which polls every millisecond, to catch a refill in
    // progress and call disarm during it.
    s.work = 60ms;
    testing::internal::CaptureStderr();
    start(s);
    ASSERT_TRUE(wait_until([&] { return s.inside.load(); }, 10s)) << "no refill started";
    wave_header_disarm(a);
    wave_header_disarm(b);
    EXPECT_FALSE(s.inside) << "the disarm returned while a refill was still running";
    const int refills = s.refills;
    wave_close(device);   // returns both buffers as done: their notifications find no routine
    device = nullptr;
    // Longer than the 60 ms a refill works, so one started wrongly by the close would have been
    // counted by now.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(s.refills, refills) << "a buffer was refilled after both were disarmed";
    EXPECT_EQ(count_reports(testing::internal::GetCapturedStderr()), 0);
    EXPECT_FALSE(a->flags & WAVE_HDR_INQUEUE);
    EXPECT_FALSE(b->flags & WAVE_HDR_INQUEUE);
}

// Notes the order in which buffers come back, and does nothing else with them.
struct returns_t {
    // Has no lock: the tests read it only after wave_close, when the notifications have been
    // delivered.
    std::vector<wave_header_t *> order;
};

int note_return(wave_out_t *, wave_header_t *header, uintptr_t argument)
{
    reinterpret_cast<returns_t *>(argument)->order.push_back(header);
    return 0;
}

TEST_F(WaveDevice, ResetReturnsQueuedBuffersAsDoneInOrder)
{
    source_t s;
    returns_t r;
    ASSERT_EQ(wave_open(&STEREO_16, &device), 0) << SDL_GetError();
    // The device is never restarted in this test, so the buffers can only come back through the
    // close.
    wave_pause(device);
    ASSERT_EQ(wave_header_alloc(&a), 0);
    ASSERT_EQ(wave_header_alloc(&b), 0);
    wave_prepare(device, a, s.a, BYTES);
    wave_prepare(device, b, s.b, BYTES);
    wave_write(device, a, note_return, reinterpret_cast<uintptr_t>(&r));
    wave_write(device, b, note_return, reinterpret_cast<uintptr_t>(&r));
    EXPECT_EQ(a->flags, WAVE_HDR_PREPARED | WAVE_HDR_INQUEUE);
    wave_close(device);   // reset, then close once the notifications have been delivered
    device = nullptr;
    ASSERT_EQ(r.order.size(), 2u);
    EXPECT_EQ(r.order[0], a);
    EXPECT_EQ(r.order[1], b);
    // The buffer comes back still prepared, which is why the refill routine unprepares it before
    // preparing it again.
    EXPECT_EQ(a->flags, WAVE_HDR_PREPARED | WAVE_HDR_DONE);
    EXPECT_EQ(b->flags, WAVE_HDR_PREPARED | WAVE_HDR_DONE);
}

TEST_F(WaveDevice, MisusedBuffersAreReportedAndTheDeviceGoesOn)
{
    source_t s;
    returns_t r;
    ASSERT_EQ(wave_open(&STEREO_16, &device), 0) << SDL_GetError();
    wave_pause(device);
    ASSERT_EQ(wave_header_alloc(&a), 0);
    const auto arg = reinterpret_cast<uintptr_t>(&r);

    testing::internal::CaptureStderr();
    EXPECT_EQ(wave_write(device, a, note_return, arg), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not prepared"), std::string::npos);

    testing::internal::CaptureStderr();
    // 44098 bytes are 11024 and a half frames of 4 bytes.
    wave_prepare(device, a, s.a, BYTES - 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("whole number of frames"), std::string::npos);

    wave_prepare(device, a, s.a, BYTES);
    wave_write(device, a, note_return, arg);
    testing::internal::CaptureStderr();
    // Both misuses fall on a buffer that is in the queue: a second write, then an unprepare. Their
    // reports are captured together.
    wave_write(device, a, note_return, arg);
    wave_unprepare(device, a);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("already queued"), std::string::npos) << err;
    EXPECT_NE(err.find("still playing"), std::string::npos) << err;

    wave_close(device);
    device = nullptr;
    // Of the three writes, the unprepared and the repeated one must leave no trace in the queue,
    // so one return is expected and not two or three.
    EXPECT_EQ(r.order.size(), 1u) << "a buffer queued once comes back once";
}

TEST_F(WaveDevice, WithoutADeviceEachPrepareReportsWhyAndNothingIsQueued)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    source_t s;
    EXPECT_EQ(wave_open(&STEREO_16, &device), -1);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(wave_pause(device), 0);
    ASSERT_EQ(wave_header_alloc(&a), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(wave_prepare(device, a, s.a, BYTES), 0);
    // Unlike the write of an unprepared buffer, which returns 0, this one returns an error. The
    // argument is 0, so the refill routine would dereference a null source if it were ever called.
    EXPECT_EQ(wave_write(device, a, refill_numbered, 0), -2);
    EXPECT_EQ(wave_restart(device), 0);
    EXPECT_EQ(wave_close(device), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // Four calls are made without a device, and one report in all is expected, the one from the
    // prepare.
    EXPECT_EQ(count_reports(err), 1) << err;
    EXPECT_NE(err.find("no sound device is open (Audio target 'no-such-driver'"), std::string::npos) << err;
    EXPECT_EQ(a->user->routine.load(), nullptr) << "a write without a device arms nothing";
}

TEST(WaveFormat, OnlyConsistentPcmRecordsOpen)
{
    // The dummy driver needs no sound hardware. This test doesn't use the fixture, so it sets the
    // driver and quits SDL itself.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The block size must be channels * bits / 8 and the byte rate must be samples per second *
    // block size, as in 2 * 16 / 8 = 4 and 44100 * 4 = 176400. The 24-bit record meets both rules
    // (6 and 264600) and is refused for its depth alone.
    const struct {
        wave_format_t format;
        bool opens;
    } cases[] = {
        {STEREO_16, true},
        {{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0}, true},
        {{2, 2, 44100, 176400, 4, 16, 0}, false},                 // not PCM
        {{WAVE_FORMAT_PCM, 2, 44100, 176400, 2, 16, 0}, false},   // block size wrong
        {{WAVE_FORMAT_PCM, 2, 44100, 88200, 4, 16, 0}, false},    // byte rate wrong
        {{WAVE_FORMAT_PCM, 2, 44100, 264600, 6, 24, 0}, false},   // 24 bits
        {{WAVE_FORMAT_PCM, 2, 0, 0, 4, 16, 0}, false},
    };
    for (const auto &c : cases) {
        // Starts as null for each record, so the check below also shows that a refused format
        // leaves no device behind.
        wave_out_t *device = nullptr;
        EXPECT_EQ(wave_open(&c.format, &device) == 0, c.opens)
            << c.format.channels << " x " << c.format.bits_per_sample << " bits at " << c.format.samples_per_sec
            << " Hz: " << SDL_GetError();
        EXPECT_EQ(device != nullptr, c.opens);
        wave_close(device);
    }
    SDL_Quit();
}

}   // namespace
