// The player instance: plyr_init's paths, the output rate, the configuration bridge and
// shutdown.
#include <gtest/gtest.h>

#include "chips/microwire.h"
#include "chips/paula.h"
#include "chips/ym2149.h"
#include "files/config.h"
#include "tests/player/player_fixture.h"

using namespace vexa;

namespace {

using pfx::PlayerTest;
namespace fs = std::filesystem;

using Init = PlayerTest;

// No configuration file is written here and the rate passed is 0, so every field must come from
// the built-in defaults. The default time is held in milliseconds: 180000 is three minutes.
TEST_F(Init, ZeroRateWithoutConfigurationGivesTheDefaults)
{
    ASSERT_NE(start(0), nullptr);
    EXPECT_EQ(init.sampling_rate, 44100u);
    EXPECT_EQ(p->sampling_rate, 44100u);
    EXPECT_EQ(p->amiga_blend, 20480);
    EXPECT_EQ(p->force_track, 1);
    EXPECT_EQ(p->default_time_ms, 180000u);
    EXPECT_STREQ(init.user_path, user.c_str());
    EXPECT_STREQ(init.shared_path, share.c_str());
    EXPECT_EQ(p->mem68, korva_now().mem);
    // The stack starts on the last long word of the 512 KB: 0x80000 - 4 = 0x7FFFC. The status
    // register 0x2000 has the supervisor bit set and an interrupt mask of 0.
    EXPECT_EQ(p->regs.a[7], 0x80000u - 4);
    EXPECT_EQ(p->regs.sr, 0x2000u);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{}) << "a missing file is no failure";
    // Each trace line is searched for on its own, so other lines may stand between them and their
    // order is not checked.
    for (const char *line :
         {"plyr_init(): enter\n", "init_68k() : alloc 68 memory (512kb)\n", "init_68k() : chipset init\n",
          "init_68k() : Success\n", "plyr_sampling_rate() : 44100 hz\n", "plyr_init(): Success\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
}

// The rate is held between 6000 and 50000 Hz: 100000 becomes 50000, 1000 becomes 6000, and 22050
// passes unchanged. The value that was set is also written back into the caller's record. Passing
// 0 to a rate function reads the current rate.
TEST_F(Init, RateIsClampedOnAllThreeChips)
{
    struct {
        uint32_t asked, set;
    } cases[] = {{100000, 50000}, {1000, 6000}, {22050, 22050}};
    for (auto c : cases) {
        ASSERT_NE(start(c.asked), nullptr);
        EXPECT_EQ(init.sampling_rate, c.set);
        EXPECT_EQ(ym_sampling_rate(0), c.set);
        EXPECT_EQ(uint32_t(paula_sampling_rate(0)), c.set);
        EXPECT_EQ(mw_sampling_rate(0), c.set);
        EXPECT_EQ(plyr_sampling_rate(p, 0), c.set);
        // A machine takes one player at a time, so this one must be shut down before the next
        // round starts another.
        plyr_shutdown(p);
        p = nullptr;
    }
}

TEST_F(Init, RefusesMissingRecordAndHooks)
{
    struct {
        bool record, alloc, free;
        const char *msg;
    } cases[] = {
        {false, true, true, "plyr_init() : missing init struct"},
        {true, false, true, "plyr_init() : missing dynamic memory handler(s)"},
        {true, true, false, "plyr_init() : missing dynamic memory handler(s)"},
        {true, false, false, "plyr_init() : missing dynamic memory handler(s)"},
    };
    for (auto c : cases) {
        // The record is rebuilt each round, because the round before may have cleared one of its
        // hooks.
        init = init_record();
        if (!c.alloc)
            init.alloc_hook = nullptr;
        if (!c.free)
            init.free_hook = nullptr;
        EXPECT_EQ(plyr_init(c.record ? &init : nullptr), nullptr);
        // The whole list is compared, so a refusal must leave exactly one message, also when both
        // hooks are missing.
        EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{c.msg});
        EXPECT_EQ(pfx::outstanding, 0);
    }
    EXPECT_NE(start(), nullptr) << "a later init with both hooks succeeds";
}

TEST_F(Init, SecondInitLeavesTheFirstAlone)
{
    ASSERT_NE(start(), nullptr);
    uint8_t *mem = korva_now().mem;
    plyr_init_t again = init_record(22050);
    // Emptied so that the exact comparison below sees the second call's lines alone. Those two
    // lines also show that the call stops before it reaches the 68000 memory.
    trace.clear();
    EXPECT_EQ(plyr_init(&again), nullptr);
    EXPECT_EQ(trace, "plyr_init(): enter\nplyr_init(): already initialized\n");
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{"plyr_init() : this machine has a player already"});
    EXPECT_EQ(korva_now().mem, mem);
    EXPECT_EQ(p->sampling_rate, 44100u);
    plyr_shutdown(nullptr);   // not the current instance: nothing happens
    EXPECT_EQ(korva_now().mem, mem);
}

// A refused block at the instance or at the 68000 memory: no instance, every block back,
// and a later init works.
TEST_F(Init, FailedAllocationLeavesNothing)
{
    // The hook refuses a request by its size. The first row hits the instance itself; the second
    // hits the 68000 memory, whose request is 0x80003 bytes, three more than 512 KB. In the second
    // case both failure lines must appear, as init_68k fails first and plyr_init after it.
    struct {
        int32_t refused;
        const char *trace;
    } cases[] = {
        {int32_t(sizeof(plyr_t)), "plyr_init(): Failed\n"},
        {0x80003, "init_68k() : Failed\n"},
    };
    for (auto c : cases) {
        pfx::refuse_size = c.refused;
        trace.clear();
        EXPECT_EQ(start(), nullptr);
        EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        EXPECT_NE(trace.find("plyr_init(): Failed\n"), std::string::npos);
        EXPECT_EQ(pfx::outstanding, 0);
        EXPECT_EQ(korva_now().mem, nullptr);
        std::vector<std::string> errors = pfx::take_errors();
        // Searched for rather than compared whole, since other messages may lie on the stack with
        // it.
        EXPECT_NE(std::find(errors.begin(), errors.end(), "dynamic memory allocation error."), errors.end());
        // No request has this size, so allocation works again for the next round and for the start
        // after the loop.
        pfx::refuse_size = -1;
    }
    ASSERT_NE(start(), nullptr);
    EXPECT_NE(korva_now().mem, nullptr);
}

// The emulator refuses the memory: its message moves onto the library's stack, and the
// memory goes back exactly once, also when the shutdown that follows a failed init runs.
TEST_F(Init, RefusedMemoryIsReleasedOnce)
{
    // init_68k is called directly, without plyr_init, so the counting hooks and the trace handler
    // have to be installed by hand first.
    VEXAset_alloc(pfx::counting_alloc);
    VEXAset_free(pfx::counting_free);
    debugmsg_set_handler(pfx::record_trace);
    debugmsg_set_cookie(&trace);
    plyr_t bare{};
    // 0x40000 is 256 KB, half of the least the emulator accepts.
    EXPECT_EQ(init_68k(&bare, 0x40000), -1);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{"KORVA_init : memory amount must be >= 512Kb"});
    EXPECT_NE(trace.find("init_68k() : alloc 68 memory (256kb)\n"), std::string::npos);
    EXPECT_NE(trace.find("init_68k() : Failed\n"), std::string::npos);
    EXPECT_EQ(korva_now().mem, nullptr);
    EXPECT_EQ(bare.mem68, nullptr);
    plyr_shutdown(nullptr);
    EXPECT_EQ(pfx::outstanding, 0);
    EXPECT_EQ(pfx::bad_frees, 0);
    ASSERT_NE(start(), nullptr);
}

TEST_F(Init, ShutdownClearsFoldersAndReleasesAll)
{
    ASSERT_NE(start(), nullptr);
    // Start-up lines are dropped, so what is found below comes from the shutdown.
    trace.clear();
    plyr_shutdown(p);
    p = nullptr;
    EXPECT_EQ(pfx::outstanding, 0);
    EXPECT_EQ(korva_now().mem, nullptr);
    EXPECT_NE(trace.find("plyr_shutdown(): enter\n"), std::string::npos);
    EXPECT_NE(trace.find("plyr_shutdown(): leave\n"), std::string::npos);
    ASSERT_NE(start(), nullptr) << "a new init after shutdown";
}

using ConfigBridge = PlayerTest;

TEST_F(ConfigBridge, LoadsAndSavesTheFields)
{
    // The file must exist before start, because plyr_init reads it.
    std::ofstream(user + "/config.txt") << "version = 100\ndefault_time = 180\namiga_blend = 1000\n"
                                           "force_track = 3\nsampling_rate = 22050\nskip_time = 9\n";
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(p->default_time_ms, 180000u);
    EXPECT_EQ(p->amiga_blend, 1000);
    EXPECT_EQ(p->force_track, 3);
    EXPECT_EQ(p->sampling_rate, 22050u) << "a zero rate takes the configured one";
    EXPECT_EQ(p->config[VEXA_CONFIG_SKIP_TIME], 9);

    // Milliseconds are saved as whole seconds, rounded up: 1001 gives 2, and 1 gives 1 rather than
    // 0, while 0 stays 0.
    struct {
        uint32_t ms;
        int32_t saved;
    } cases[] = {{180000, 180}, {1, 1}, {1001, 2}, {0, 0}};
    for (auto c : cases) {
        p->default_time_ms = c.ms;
        ASSERT_EQ(plyr_config_save(p), 0);
        EXPECT_EQ(p->config[VEXA_CONFIG_DEFAULT_TIME], c.saved) << c.ms;
        // Saving replaces the version 100 that was loaded.
        EXPECT_EQ(p->config[VEXA_CONFIG_VERSION], 221);
    }
    // The last case left the time at 0; it is set back so that the file read below holds 180.
    p->default_time_ms = 180000;
    ASSERT_EQ(plyr_config_save(p), 0);
    plyr_shutdown(p);
    p = nullptr;
    std::ifstream in(user + "/config.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // A saved line pads the key to 13 characters and right-aligns the value in 8 columns after the
    // equals sign.
    for (const char *key : {"version       =     221", "default_time  =     180", "amiga_blend   =    1000",
                            "force_track   =       3", "skip_time     =       9", "sampling_rate =   22050"})
        EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
}

// A host gets the configuration's values, and the file stays byte for byte whatever the
// instance changed, unless the host asks for it to be written (and not kept as well).
TEST_F(ConfigBridge, OnlyAHostThatAsksWritesTheConfiguration)
{
    // The comment line and the uneven spacing differ from the saved layout, so a rewrite would
    // show in the byte comparison.
    const std::string text = "# the user's own\nsampling_rate=22050\ntotal_time = 7\n";
    std::ofstream(user + "/config.txt") << text;
    init = init_record(44100);
    init.flags = PLYR_INIT_KEEP_CONFIG;
    p = plyr_init(&init);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->config[VEXA_CONFIG_SAMPLING_RATE], 22050);
    // A rate given by the host wins over the configured 22050, which stays in the config array.
    EXPECT_EQ(p->sampling_rate, 44100u);
    // Changes a field that a save would write, so an unwanted save could not go unseen.
    p->default_time_ms = 5000;
    plyr_shutdown(p);
    p = nullptr;
    auto slurp = [&] {
        std::ifstream in(user + "/config.txt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(slurp(), text);
    // With neither flag nothing is written, and with both the keep flag wins.
    for (uint32_t flags : {0u, PLYR_INIT_KEEP_CONFIG | PLYR_INIT_SAVE_CONFIG}) {
        init = init_record(44100);
        init.flags = flags;
        ASSERT_NE(p = plyr_init(&init), nullptr);
        plyr_shutdown(p);
        p = nullptr;
        EXPECT_EQ(slurp(), text) << "flags " << flags;
    }
    init = init_record(44100);
    init.flags = PLYR_INIT_SAVE_CONFIG;
    ASSERT_NE(p = plyr_init(&init), nullptr);
    plyr_shutdown(p);
    p = nullptr;
    // The rate written is the instance's 44100, not the 22050 read from the file.
    EXPECT_NE(slurp().find("sampling_rate =   44100"), std::string::npos) << "asked to write: written";
    // The save above changed the file, so the text is put back before the last check.
    std::ofstream(user + "/config.txt") << text;
    ASSERT_NE(start(44100), nullptr);
    plyr_shutdown(p);
    p = nullptr;
    EXPECT_EQ(slurp(), text) << "the flag is not kept for the next host";
}

TEST_F(ConfigBridge, NullInstance)
{
    EXPECT_EQ(plyr_config_load(nullptr), -1);
    EXPECT_EQ(plyr_config_save(nullptr), -1);
}

}   // namespace
