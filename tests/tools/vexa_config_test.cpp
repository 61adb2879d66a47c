// The configuration file and the commands: reading a music never changes it (nor makes it),
// and `vexa config` shows the settings and writes the ones it is given, in range.
#include "tests/tools/vexa_run.h"

#include <gtest/gtest.h>

namespace {

using vx::run_result;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class VexaConfig : public vx::VexaTest {};

TEST_F(VexaConfig, ReadOnlyCommandsLeaveItByteForByte)
{
    tone_container({1});
    // The comment line and the single spaces differ from the padded form that `vexa config`
    // writes, so even a rewrite with the same value would show.
    const std::string mine = "# mine\ndefault_time = 2\n";
    // The file is there in the first round and removed in the second, which shows that no command
    // creates it.
    for (bool present : {true, false}) {
        if (present)
            vx::spill(path("config.txt"), mine);
        else
            unlink(path("config.txt").c_str());
        // `config` belongs here because without an assignment it only lists the settings.
        for (const char *args : {"info tones.vexa", "info --check tones.vexa", "render tones.vexa -o t.wav",
                                 "render tones.vexa -o -", "pack tones.txt -o again.vexa", "config"}) {
            run_result r = run(args);
            EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
            if (present)
                EXPECT_EQ(vx::slurp(path("config.txt")), mine) << args;
            else
                EXPECT_FALSE(vx::exists(path("config.txt"))) << args << ": made a configuration";
        }
    }
}

TEST_F(VexaConfig, SetsSettingsInRangeAndRefusesTheRest)
{
    // Two assignments go in one call, and the hexadecimal 0x8000 comes back in decimal, 32768.
    run_result r = run("config default_time=75 amiga_blend=0x8000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "default_time = 75\namiga_blend = 32768\n");
    // Taken after the accepted change, this text is what each refused command below must leave
    // untouched.
    const std::string text = vx::slurp(path("config.txt"));
    EXPECT_NE(text.find("default_time  =      75"), std::string::npos) << text;
    r = run("config");
    EXPECT_NE(r.out.find("default_time   = 75     (0 to 86400, default 180)"), std::string::npos) << r.out;
    // 86401 is one past the upper limit, and a name without "=" is refused as an empty value.
    struct {
        const char *args;
        const char *err;
    } bad[] = {
        {"config default_time=86401", "vexa config: default_time: '86401' is not a number from 0 to 86400\n"},
        {"config sampling_rate=fast", "vexa config: sampling_rate: 'fast' is not a number from 6000 to 50000\n"},
        {"config loudness=3", "vexa config: 'loudness' is not a setting (see 'vexa config')\n"},
        {"config total_time=5", "vexa config: 'total_time' is not a setting (see 'vexa config')\n"},
        {"config default_time", "vexa config: default_time: '' is not a number from 0 to 86400\n"},
    };
    for (const auto &c : bad) {
        r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        // Only the first line of the errors is compared, so more may follow it. Without a newline,
        // npos + 1 wraps to 0 and the empty string fails the comparison.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << c.args;
        EXPECT_EQ(vx::slurp(path("config.txt")), text) << c.args << ": nothing written";
    }
}

}   // namespace
