// Machines: an instance on each, the thread's binding, and the player state each keeps.
#include <gtest/gtest.h>

#include "player/plyr_machine.h"
#include "tests/player/player_fixture.h"
#include "tests/player/tunes.h"

namespace {

using Machine = pfx::PlayerTest;

// The default machine and a bound one hold an instance each; a second on the same machine
// is refused with a message, a shutdown of the other machine's instance is ignored, and
// freeing a machine shuts its instance down with every block given back.
TEST_F(Machine, OneInstanceOnEachMachine)
{
    ASSERT_NE(start(), nullptr);
    plyr_machine_t *m = plyr_machine_new();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(plyr_machine_bind(m), nullptr) << "the default machine was bound";
    const int before = pfx::outstanding;
    plyr_init_t on_m = init_record();
    plyr_t *q = plyr_init(&on_m);
    ASSERT_NE(q, nullptr) << "a machine of its own takes an instance";
    EXPECT_NE(q, p);
    plyr_init_t third = init_record();
    EXPECT_EQ(plyr_init(&third), nullptr);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{"plyr_init() : this machine has a player already"});
    plyr_shutdown(p);   // the default machine's: left alone from here
    EXPECT_EQ(plyr_machine_bind(nullptr), m);
    plyr_machine_free(m);
    EXPECT_EQ(pfx::outstanding, before) << "the machine's instance gave its blocks back";
    EXPECT_EQ(p->sampling_rate, 44100u) << "the default machine's instance is still there";
    plyr_machine_free(nullptr);
}

// The same timed YM-2149 tune on two machines, one pass apart and taken in turns: each plays
// as the default machine plays it alone (the counters, the chips and the memory are each
// machine's own).
TEST_F(Machine, TwoMachinesInTurnPlayAsOneAlone)
{
    auto play = [&](std::vector<uint32_t> &out, int passes) {
        for (int i = 0; i < passes; ++i) {
            std::vector<uint32_t> f = frames(882);
            out.insert(out.end(), f.begin(), f.end());
        }
    };
    start_program(m68k_tune_ym, m68k_tune_ym_size, VEXA_HW_YM);
    std::vector<uint32_t> alone;
    play(alone, 40);
    plyr_shutdown(p);
    p = nullptr;

    plyr_machine_t *machines[2] = {plyr_machine_new(), plyr_machine_new()};
    plyr_t *players[2] = {};
    std::vector<uint32_t> outs[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(machines[i], nullptr);
        plyr_machine_bind(machines[i]);
        start_program(m68k_tune_ym, m68k_tune_ym_size, VEXA_HW_YM);
        players[i] = p;
        play(outs[i], i);   // the second one pass behind
    }
    for (int pass = 0; pass < 40; ++pass)
        for (int i = 0; i < 2; ++i) {
            plyr_machine_bind(machines[i]);
            p = players[i];
            if (outs[i].size() < alone.size())
                play(outs[i], 1);
        }
    plyr_machine_bind(nullptr);
    p = nullptr;
    for (plyr_machine_t *m : machines)
        plyr_machine_free(m);
    for (const std::vector<uint32_t> &out : outs)
        EXPECT_TRUE(out == alone) << "a machine played otherwise than alone";
}

}   // namespace
