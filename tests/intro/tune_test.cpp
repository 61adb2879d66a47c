// The intro's own tune, played through the library the way the intro plays it: the embedded
// container loads as one endless Paula music at 50 Hz, and 100 seconds of it at 44100 Hz are
// music without gaps, on both channels, below full scale, that repeats itself exactly once
// the song comes round again. A hash of the first 10 seconds guards against accidental
// changes of the score, the replay or the chips.
//
// To listen: TALVIK_TUNE_WAV=/tmp/tune.wav build/release/tests/intro/tests_intro
// --gtest_filter='IntroTune.*' writes the 100-second render as a WAV file
// (`sox /tmp/tune.wav -n spectrogram -o tune.png` draws it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "intro/data/tune.h"
#include "player/plyr.h"
#include "tests/files/msg_fixture.h"

using namespace vexa;

namespace {

namespace fs = std::filesystem;

constexpr int RATE = 44100;
constexpr int PASS_FRAMES = 883;   // one 50 Hz pass at 44100 Hz
constexpr int RENDER_FRAMES = 100 * RATE;
constexpr uint32_t LOAD_ADDR = 0x33760;

void *host_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size) + 1); }
int32_t host_free(void *p)
{
    std::free(p);
    return 0;
}

// What the player made of the tune: the music record, the traces and the frames.
struct render_t {
    bool loaded = false;
    int nb_musics = 0;
    music_t music{};        // its pointers are cleared: the disk is gone after the render
    int start_status = 0;   // plyr_process for 0 frames after the load: the track start
    std::string trace;
    std::vector<uint32_t> frames;
    std::string failure;   // why the render stopped early
};

render_t make_render()
{
    render_t r;
    char tmpl[] = "/tmp/talvik_tune_XXXXXX";
    if (!mkdtemp(tmpl)) {
        r.failure = "no temporary folder";
        return r;
    }
    const fs::path tmp = tmpl;
    const std::string user = (tmp / "user").string(), share = (tmp / "share").string();
    fs::create_directories(user);
    fs::create_directories(share);

    plyr_init_t init{};
    init.alloc_hook = host_alloc;
    init.free_hook = host_free;
    init.user_path = user.c_str();   // no real configuration is read or written
    init.shared_path = share.c_str();
    init.debug_hook = msgfx::record_trace;
    init.debug_cookie = &r.trace;
    plyr_t *p = plyr_init(&init);
    if (p && plyr_load_mem(p, intro_tune, int32_t(intro_tune_size)) == 0) {
        r.loaded = true;
        r.nb_musics = p->disk->nb_musics;
        r.music = p->disk->musics[0];
        r.music.name = r.music.author = r.music.composer = nullptr;
        r.music.data = nullptr;
        r.start_status = plyr_process(p, nullptr, 0);
        r.frames.resize(RENDER_FRAMES);
        for (int n = 0; n < RENDER_FRAMES && r.failure.empty(); n += RATE) {
            int s = plyr_process(p, r.frames.data() + n, RATE);
            if (s < 0 || (s & (PLYR_END | PLYR_CHANGE)))
                r.failure = "plyr_process returned " + std::to_string(s) + " at " + std::to_string(n / RATE) + " s";
        }
    }
    while (const char *m = VEXAerror_get())
        r.failure += std::string(" [") + m + "]";
    plyr_shutdown(p);
    debugmsg_set_handler(nullptr);
    debugmsg_set_cookie(nullptr);
    fs::remove_all(tmp);
    return r;
}

void write_wav(const char *path, const std::vector<uint32_t> &frames)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return;
    auto le = [f](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            std::fputc(int(v >> (8 * i)) & 0xFF, f);
    };
    const uint32_t data = uint32_t(frames.size() * 4);
    std::fputs("RIFF", f);
    le(36 + data, 4);
    std::fputs("WAVEfmt ", f);
    le(16, 4), le(1, 2), le(2, 2), le(RATE, 4), le(RATE * 4, 4), le(4, 2), le(16, 2);
    std::fputs("data", f);
    le(data, 4);
    for (uint32_t v : frames)
        le(v, 4);   // a mix frame stored little-endian is 16-bit stereo PCM, left first
    std::fclose(f);
}

// One render for the whole suite: the player is a process-wide singleton.
const render_t &tune()
{
    static const render_t r = [] {
        render_t made = make_render();
        if (const char *wav = std::getenv("TALVIK_TUNE_WAV"))
            write_wav(wav, made.frames);
        return made;
    }();
    return r;
}

int left(uint32_t f) { return int16_t(f & 0xFFFF); }
int right(uint32_t f) { return int16_t(f >> 16); }

class IntroTune : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tune().loaded) << tune().failure;
        ASSERT_EQ(tune().failure, "");
        ASSERT_EQ(tune().frames.size(), size_t(RENDER_FRAMES));
    }
    const std::vector<uint32_t> &frames() const { return tune().frames; }
};

TEST_F(IntroTune, LoadsAsOneEndlessPaulaMusicAt50Hz)
{
    const render_t &r = tune();
    EXPECT_EQ(r.nb_musics, 1);
    EXPECT_EQ(r.music.hwflags, VEXA_HW_PAULA);
    EXPECT_EQ(r.music.replay_hz, 50u);
    EXPECT_EQ(uint32_t(r.music.load_addr), LOAD_ADDR);
    EXPECT_EQ(r.music.time_ms, 4294966296u);   // 0xFFFFFFFF seconds, times 1000 modulo 2^32
    EXPECT_EQ(r.music.frames, 214748314u);
    EXPECT_EQ(r.music.replay, nullptr);   // the replay is in the data
    EXPECT_EQ(r.start_status, PLYR_CHANGE);
    for (const char *line : {" -> Add Paula hardware\n", " -> play address 033760\n", " -> frames :  214748314\n",
                             " -> cycle/frame :  142102\n", " -> buffer length : 883\n", " -> OK\n"})
        EXPECT_NE(r.trace.find(line), std::string::npos) << "no trace '" << line << "' in\n" << r.trace;
}

TEST_F(IntroTune, PlaysWithoutGapsOnBothChannelsBelowFullScale)
{
    constexpr int QUIET = 32;   // about -60 dB
    int run = 0, longest = 0, longest_end = 0, peak = 0;
    double sum_l = 0, sum_r = 0;
    for (int i = 0; i < RENDER_FRAMES; ++i) {
        const int l = left(frames()[i]), r = right(frames()[i]);
        sum_l += double(l) * l;
        sum_r += double(r) * r;
        peak = std::max({peak, std::abs(l), std::abs(r)});
        run = (std::abs(l) <= QUIET && std::abs(r) <= QUIET) ? run + 1 : 0;
        if (i >= RATE && run > longest)
            longest = run, longest_end = i;
    }
    EXPECT_LT(longest, RATE) << "silence of " << longest << " frames ending at frame " << longest_end;
    EXPECT_GT(std::sqrt(sum_l / RENDER_FRAMES), 1000.0) << "the left channel is (nearly) silent";
    EXPECT_GT(std::sqrt(sum_r / RENDER_FRAMES), 1000.0) << "the right channel is (nearly) silent";
    EXPECT_LT(peak, 32767) << "samples reach full scale";
}

// The song comes round again after at least 90 seconds, and from its second bar on (the
// first restarts every voice) the audio of the second round is that of the first, frame for
// frame. The period is found, not assumed: the smallest whole number of passes after which a
// pass of audio comes back.
TEST_F(IntroTune, RepeatsExactlyWhenTheSongComesRound)
{
    constexpr int FROM = 2 * RATE;   // inside the song's second bar (it starts at 1.92 s)
    auto same = [this](int a, int b, int n) {
        return std::equal(frames().begin() + a, frames().begin() + a + n, frames().begin() + b);
    };
    int period = 0;
    for (int passes = 1; FROM + (passes + 1) * PASS_FRAMES <= RENDER_FRAMES; ++passes)
        if (same(FROM, FROM + passes * PASS_FRAMES, PASS_FRAMES)) {
            period = passes * PASS_FRAMES;
            break;
        }
    ASSERT_GT(period, 0) << "the song does not come round within 100 seconds";
    EXPECT_GE(period, 90 * RATE) << "the song repeats after " << period / double(RATE) << " s";
    ASSERT_GT(RENDER_FRAMES - period - FROM, 4 * RATE) << "too little of the second round to compare";
    EXPECT_TRUE(same(FROM, FROM + period, RENDER_FRAMES - period - FROM))
        << "the second round differs from the first after " << period / double(RATE) << " s";
}

// FNV-1a over the first 10 seconds of mix frames (4 bytes each, little-endian). A change of
// the score, the replay, the player's blend or the Paula emulation changes it; when such a
// change is meant, listen to the new render (see the top of this file) and put the value
// this test prints here.
TEST_F(IntroTune, FirstTenSecondsAreUnchanged)
{
    constexpr uint64_t GOLDEN = 0x6009721E27BA6948ULL;
    uint64_t h = 0xCBF29CE484222325ULL;
    for (int i = 0; i < 10 * RATE; ++i)
        for (int b = 0; b < 4; ++b) {
            h ^= (frames()[i] >> (8 * b)) & 0xFF;
            h *= 0x100000001B3ULL;
        }
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%016llXULL", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, GOLDEN) << "the first 10 seconds hash to " << hex;
}

}   // namespace
