// Players side by side: each on a machine of its own, so several open at once play as each
// plays alone, rendered in parallel threads or interleaved block by block in one thread.
#include "tests/api/api_fixture.h"

#include <latch>
#include <thread>

#include "tests/support/files.h"

namespace {

// What a player is opened on and how it plays: the bytes, the rate, the voices muted, the
// frames taken and the size of the render calls.
struct job_t {
    std::vector<uint8_t> bytes;
    uint32_t rate = 44100;
    int muted_voice = -1;
    int64_t frames = 0;
    int64_t block = 4096;
};

vexa_player *open_job(const job_t &j)
{
    vexa_player *v = vexa_open_memory(j.bytes.data(), j.bytes.size(), j.rate);
    if (v && j.muted_voice >= 0)
        vexa_mute(v, j.muted_voice, 1);
    return v;
}

// The next block of the job's player: false once it has all its frames or has ended.
bool render_block(vexa_player *v, const job_t &j, std::vector<int16_t> &out)
{
    const int64_t left = j.frames - int64_t(out.size() / 2);
    if (left <= 0)
        return false;
    std::vector<int16_t> b = api::render(v, std::min(left, j.block));
    out.insert(out.end(), b.begin(), b.end());
    return !b.empty();
}

// The job alone: its frames, or nothing when the player does not open.
std::vector<int16_t> alone(const job_t &j)
{
    std::vector<int16_t> out;
    vexa_player *v = open_job(j);
    while (v && render_block(v, j, out)) {}
    vexa_close(v);
    return out;
}

// Every job in a thread of its own, all opened before any renders and closed once all have
// rendered, so that the machines run, and are released, side by side.
std::vector<std::vector<int16_t>> in_threads(const std::vector<job_t> &jobs)
{
    std::vector<std::vector<int16_t>> outs(jobs.size());
    std::latch opened(std::ptrdiff_t(jobs.size())), rendered(std::ptrdiff_t(jobs.size()));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i)
        threads.emplace_back([&, i] {
            vexa_player *v = open_job(jobs[i]);
            opened.arrive_and_wait();
            while (v && render_block(v, jobs[i], outs[i])) {}
            rendered.arrive_and_wait();
            vexa_close(v);
        });
    for (std::thread &t : threads)
        t.join();
    return outs;
}

const char *const sndh_fixtures[] = {"Lap_27.sndh", "Forever_Ardcore.sndh", "Bla.sndh"};

}   // namespace

using ApiThreads = api::Api;

// The three SNDH fixtures, 10 s each, in three threads at once, in calls of different sizes:
// the frames of each are those of its render alone.
TEST_F(ApiThreads, FixturesRenderedInParallelAreThoseRenderedAlone)
{
    std::vector<job_t> jobs;
    const int64_t blocks[] = {4096, 1000, 441};
    for (const char *name : sndh_fixtures) {
        std::vector<uint8_t> bytes = support_read_file(support_fixture(std::string("sndh/") + name));
        if (bytes.empty())
            GTEST_SKIP() << "no fixture " << name;
        jobs.push_back({bytes, 44100, -1, 10 * 44100, blocks[jobs.size()]});
    }
    std::vector<std::vector<int16_t>> serial;
    for (const job_t &j : jobs) {
        serial.push_back(alone(j));
        ASSERT_EQ(serial.back().size(), size_t(2 * j.frames)) << vexa_last_error(nullptr);
        EXPECT_FALSE(api::silent(serial.back()));
    }
    EXPECT_NE(serial[0], serial[1]);
    EXPECT_NE(serial[1], serial[2]);
    const std::vector<std::vector<int16_t>> parallel = in_threads(jobs);
    for (size_t i = 0; i < jobs.size(); ++i)
        EXPECT_TRUE(parallel[i] == serial[i]) << sndh_fixtures[i] << " differs from its render alone";
}

// Players interleaved block by block in one thread, the same tune on two of them with a
// voice muted on one: each gives the frames it gives alone, and a mute stays its player's.
TEST_F(ApiThreads, PlayersInterleavedInOneThreadPlayAsAlone)
{
    const std::vector<uint8_t> ym = api::container({api::ym(100)}), ste = api::container({api::ste(100)});
    const std::vector<job_t> jobs = {
        {ym, 44100, -1, 44100, 1000},
        {ym, 44100, VEXA_VOICE_YM_A, 44100, 700},
        {ste, 22050, -1, 22050, 512},
    };
    std::vector<std::vector<int16_t>> outs(jobs.size());
    std::vector<vexa_player *> players;
    for (const job_t &j : jobs) {
        players.push_back(open_job(j));
        ASSERT_NE(players.back(), nullptr) << vexa_last_error(nullptr);
    }
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < jobs.size(); ++i)
            more |= render_block(players[i], jobs[i], outs[i]);
    }
    for (vexa_player *v : players)
        vexa_close(v);
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(outs[i].size(), size_t(2 * jobs[i].frames)) << i;
        EXPECT_TRUE(outs[i] == alone(jobs[i])) << "player " << i << " differs from its render alone";
    }
    EXPECT_NE(outs[0], outs[1]) << "the mute is heard";
}

// Eight players open at once, on the three test tunes at two rates, all render in threads
// of their own as they render alone.
TEST_F(ApiThreads, EightPlayersOpenAtOnceAllRender)
{
    const std::vector<uint8_t> tunes[] = {api::container({api::ym(60)}), api::container({api::ste(60)}),
                                          api::container({api::paula(60)})};
    std::vector<job_t> jobs;
    for (int i = 0; i < 8; ++i) {
        const uint32_t rate = i % 2 ? 22050 : 44100;
        jobs.push_back({tunes[i % 3], rate, i == 6 ? VEXA_VOICE_YM_B : -1, rate, 333 + 100 * i});
    }
    const std::vector<std::vector<int16_t>> parallel = in_threads(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        const std::vector<int16_t> serial = alone(jobs[i]);
        EXPECT_EQ(serial.size(), size_t(2 * jobs[i].frames)) << i;
        EXPECT_FALSE(api::silent(serial)) << i;
        EXPECT_TRUE(parallel[i] == serial) << "player " << i << " differs from its render alone";
    }
}
