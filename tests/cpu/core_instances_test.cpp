// Several emulators in one process: each korva_t keeps its own registers, memory, chips
// and timed state, whichever thread runs it and whatever ran in between.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core_fixture.h"
#include "core_mock_chip.h"
#include "cpu/internal/core.h"
#include "cpu/machine.h"
#include "m68k_blob.h"

using namespace vexa;

M68K_BLOB(timed_worker);

namespace {

// A timer with a request every PERIOD cycles of its emulator's time, its phase carried
// across passes by adjust_cycle. The state is per ID: one timer per emulator of a test.
template <int ID> struct ticker {
    static constexpr uint32_t PERIOD = 7919;   // prime: the ticks wander over the routine's steps
    static inline uint32_t base = 0;
    static inline uint32_t ticks = 0;
    static inline int_request_t request{0x100, 4};

    static int32_t next(uint32_t at) { return int32_t(PERIOD - (base + at) % PERIOD); }
    static int_request_t *irq(uint32_t)
    {
        ++ticks;
        return &request;
    }
    static void adjust(uint32_t cycles) { base = (base + cycles) % PERIOD; }
    static void reset() { base = ticks = 0; }

    static inline const io_plugin_t io = {
        "ticker", 0xFFFFFA00, 0xFFFFFAFF, nullptr, nullptr, nullptr, nullptr,
        nullptr,  nullptr,    irq,        next,    adjust,  reset,
    };
};

constexpr uint32_t LOAD = 0x1000;
constexpr uint32_t WORK = 0x10000;   // step count, index sum, calls done, log pointer
constexpr uint32_t LOG = WORK + 0x100;
constexpr uint32_t WORK_BYTES = 0x2000;
constexpr uint32_t LEVEL = 0x8000;
constexpr int PASSES = 16;

// One emulator with its memory, as a host would keep it.
struct machine {
    std::vector<uint8_t> mem = std::vector<uint8_t>(MEM68_SIZE + MEM68_GUARD);
    std::unique_ptr<korva_t> korva_rec = std::make_unique<korva_t>();
};

// What a run leaves: the work area with the handler's samples, the registers, the ticks
// and the status of every pass.
struct outcome {
    std::vector<uint8_t> work;
    std::vector<uint32_t> regs;
    uint32_t ticks = 0;
    std::vector<int> status;
    bool operator==(const outcome &) const = default;
};

void put_long(uint32_t addr, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        korva_now().mem[addr + i] = uint8_t(v >> (24 - 8 * i));
}

// Sets up this thread's emulator on m: the worker loaded, ticker ID as its interrupt
// source, the timed mode on.
template <int ID> void set_up(machine &m, uint16_t steps)
{
    ASSERT_EQ(KORVA_init(m.mem.data(), MEM68_SIZE), 0);
    ASSERT_EQ(KORVA_memput(LOAD, m68k_timed_worker, m68k_timed_worker_size), 0);
    put_long(0x100, LOAD + 4);   // the ticker's vector: the handler
    put_long(WORK + 12, LOG);
    ticker<ID>::reset();
    KORVA_ioplug(&ticker<ID>::io);
    KORVA_set_interrupt_io(&ticker<ID>::io);
    KORVA_set_timed(1);
    korva_now().a[0] = WORK;
    korva_now().d[2] = steps;
    korva_now().sr = 0x2300;
}

int pass()
{
    korva_now().pc = LOAD;
    korva_now().a[7] = LEVEL;
    return KORVA_run_frame(PASS_CYCLES_50HZ);
}

template <int ID> outcome result(const std::vector<int> &status)
{
    outcome o;
    o.work.assign(korva_now().mem + WORK, korva_now().mem + WORK + WORK_BYTES);
    o.regs.assign(korva_now().d, korva_now().d + 8);
    o.regs.insert(o.regs.end(), korva_now().a, korva_now().a + 8);
    o.ticks = ticker<ID>::ticks;
    o.status = status;
    return o;
}

// The whole run on an emulator of its own, nothing else in between.
template <int ID> outcome run_alone(uint16_t steps)
{
    machine m;
    korva_t *before = KORVA_bind(m.korva_rec.get());
    set_up<ID>(m, steps);
    std::vector<int> status;
    for (int i = 0; i < PASSES; ++i)
        status.push_back(pass());
    const outcome o = result<ID>(status);
    KORVA_bind(before);
    return o;
}

// The default emulator is bound again at the end of every test, whatever it failed at.
struct CoreInstances : cpu_fixture {
    void TearDown() override
    {
        KORVA_bind(nullptr);
        cpu_fixture::TearDown();
    }
};

constexpr uint16_t LONG_STEPS = 5000;   // about 1.7 passes a call: suspended every other pass
constexpr uint16_t SHORT_STEPS = 700;   // done inside each pass

}   // namespace

// The serial runs themselves: the long routine is carried across passes and sampled by
// the timer, so that what follows compares runs that depend on both.
TEST_F(CoreInstances, the_long_routine_runs_across_passes_under_the_timer)
{
    const outcome o = run_alone<0>(LONG_STEPS);
    EXPECT_EQ(o.status, std::vector<int>(PASSES, 0));
    const uint32_t calls = uint32_t(o.work[8]) << 24 | o.work[9] << 16 | o.work[10] << 8 | o.work[11];
    EXPECT_GT(calls, 0u);
    EXPECT_LE(calls, uint32_t(PASSES) / 2);
    EXPECT_GT(o.ticks, uint32_t(PASSES) * 15);
    EXPECT_EQ(run_alone<0>(LONG_STEPS), o) << "a run repeats itself";
}

TEST_F(CoreInstances, two_emulators_bound_in_turn_keep_their_own_runs)
{
    const outcome alone_a = run_alone<0>(LONG_STEPS);
    const outcome alone_b = run_alone<1>(SHORT_STEPS);

    machine a, b;
    KORVA_bind(a.korva_rec.get());
    set_up<0>(a, LONG_STEPS);
    KORVA_bind(b.korva_rec.get());
    set_up<1>(b, SHORT_STEPS);
    std::vector<int> status_a, status_b;
    for (int i = 0; i < PASSES; ++i) {
        KORVA_bind(a.korva_rec.get());
        status_a.push_back(pass());
        if (i == 0) {
            EXPECT_TRUE(a.korva_rec->held_run.on) << "the long routine is kept across the pass";
        }
        KORVA_bind(b.korva_rec.get());
        status_b.push_back(pass());   // returns within its pass
        EXPECT_FALSE(b.korva_rec->held_run.on);
    }
    KORVA_bind(a.korva_rec.get());
    EXPECT_EQ(result<0>(status_a), alone_a);
    KORVA_bind(b.korva_rec.get());
    EXPECT_EQ(result<1>(status_b), alone_b);
    EXPECT_EQ(a.korva_rec->nio, 1u);
    EXPECT_EQ(a.korva_rec->plug[0], &ticker<0>::io);
    EXPECT_EQ(b.korva_rec->plug[0], &ticker<1>::io);
}

TEST_F(CoreInstances, two_threads_at_once_give_the_serial_results)
{
    const outcome alone_0 = run_alone<0>(LONG_STEPS);
    const outcome alone_1 = run_alone<1>(LONG_STEPS - 1234);
    for (int round = 0; round < 3; ++round) {
        outcome got_0, got_1;
        std::latch start(2);
        auto run = [&start](auto id, uint16_t steps, outcome &got) {
            constexpr int ID = decltype(id)::value;
            machine m;
            KORVA_bind(m.korva_rec.get());
            set_up<ID>(m, steps);
            start.arrive_and_wait();
            std::vector<int> status;
            for (int i = 0; i < PASSES; ++i)
                status.push_back(pass());
            got = result<ID>(status);
            KORVA_bind(nullptr);
        };
        std::thread t0(run, std::integral_constant<int, 0>{}, LONG_STEPS, std::ref(got_0));
        std::thread t1(run, std::integral_constant<int, 1>{}, uint16_t(LONG_STEPS - 1234), std::ref(got_1));
        t0.join();
        t1.join();
        EXPECT_EQ(got_0, alone_0) << "round " << round;
        EXPECT_EQ(got_1, alone_1) << "round " << round;
    }
}

TEST_F(CoreInstances, one_plugin_record_serves_several_emulators_each_with_its_own_pages)
{
    io_plugin_t &shared = mock_chip<0>::plugin(0xFFFF8800);
    io_plugin_t &only_b = mock_chip<1>::plugin(0xFFFF8A00);
    machine a, b;
    KORVA_bind(a.korva_rec.get());
    ASSERT_EQ(KORVA_init(a.mem.data(), MEM68_SIZE), 0);
    KORVA_ioplug(&shared);
    KORVA_bind(b.korva_rec.get());
    ASSERT_EQ(KORVA_init(b.mem.data(), MEM68_SIZE), 0);
    KORVA_ioplug(&shared);
    KORVA_ioplug(&only_b);

    bus_write_byte(0xFFFF8A01, 7);
    EXPECT_EQ(mock_chip<1>::log.size(), 1u);
    KORVA_bind(a.korva_rec.get());
    bus_write_byte(0xFFFF8A01, 7);
    EXPECT_EQ(mock_chip<1>::log.size(), 1u) << "a has nothing on that page";

    KORVA_bind(b.korva_rec.get());
    EXPECT_EQ(KORVA_ioplug_unplug(&shared), 0);
    EXPECT_EQ(b.korva_rec->nio, 1u);
    KORVA_bind(a.korva_rec.get());
    bus_write_byte(0xFFFF8800, 3);
    ASSERT_EQ(mock_chip<0>::log.size(), 1u) << "a keeps the record b dropped";
    EXPECT_EQ(mock_chip<0>::log[0], (mock_access{"wb", 0xFFFF8800, 3, 0}));
    EXPECT_EQ(a.korva_rec->nio, 1u);
}

TEST(CoreBind, null_binds_the_default_again_and_a_new_thread_starts_there)
{
    korva_t *const fallback = &korva_now();
    EXPECT_EQ(fallback, &korva_default);
    korva_t own{};
    EXPECT_EQ(KORVA_bind(&own), fallback);
    EXPECT_EQ(&korva_now(), &own);
    korva_t *seen = nullptr;
    std::thread([&seen] { seen = &korva_now(); }).join();
    EXPECT_EQ(seen, fallback);
    EXPECT_EQ(KORVA_bind(nullptr), &own);
    EXPECT_EQ(&korva_now(), fallback);
    EXPECT_EQ(KORVA_bind(nullptr), fallback);
}

TEST(CoreBind, a_powered_off_emulator_reads_no_io_and_starts_with_init)
{
    std::vector<uint8_t> mem(MEM68_SIZE + MEM68_GUARD, 0xAA);
    korva_t own{};
    KORVA_bind(&own);
    EXPECT_EQ(bus_read_long(0xFFFF8800), 0u);
    bus_write_word(0xFFFF8800, 1);   // nothing there to take it
    EXPECT_EQ(KORVA_init(mem.data(), MEM68_SIZE), 0);
    EXPECT_EQ(own.mem, mem.data());
    EXPECT_EQ(own.a[7], MEM68_SIZE - 4);
    EXPECT_EQ(mem[100], 0u);
    KORVA_shutdown();
    KORVA_bind(nullptr);
}

TEST(CoreBind, each_thread_has_its_own_error_stack)
{
    while (KORVA_error_get()) {}
    KORVA_error_add("here");
    std::string there_saw, there_own;
    std::thread([&] {
        const char *e = KORVA_error_get();
        there_saw = e ? e : "";
        KORVA_error_add("there");
        there_own = KORVA_error_get();
    }).join();
    EXPECT_EQ(there_saw, "");
    EXPECT_EQ(there_own, "there");
    EXPECT_STREQ(KORVA_error_get(), "here");
    EXPECT_EQ(KORVA_error_get(), nullptr);
}
