// JMP, JSR, RTS, RTR and RTE: targets, the frames they push and pop, and calls and
// traps that return inside one run.
#include "core_fixture.h"

using namespace vexa;

namespace {

constexpr uint32_t STACK = 0x8000;

struct FlowCall : cpu_fixture {
    void SetUp() override
    {
        cpu_fixture::SetUp();
        korva_now().a[7] = STACK;
    }
};

}   // namespace

TEST_F(FlowCall, jmp_and_jsr_targets_and_return_addresses)
{
    struct {
        const char *what;
        std::initializer_list<uint16_t> code;
        uint32_t want_pc, want_pushed;   // want_pushed 0: a jump, nothing pushed
    } cases[] = {
        {"jsr (a0)", {0x4E90}, 0x5000, CODE + 2},
        {"jsr 0(a0)", {0x4EA8, 0x0000}, 0x5000, CODE + 4},
        {"jsr -2(a0,d1.w)", {0x4EB0, 0x10FE}, 0x5000 + 0x10 - 2, CODE + 4},
        {"jsr $30000.l", {0x4EB9, 0x0003, 0x0000}, 0x30000, CODE + 6},
        {"jsr *+$102(pc)", {0x4EBA, 0x0100}, CODE + 0x102, CODE + 4},
        {"jmp (a0)", {0x4ED0}, 0x5000, 0},
        {"jmp $4000.w", {0x4EF8, 0x4000}, 0x4000, 0},
        {"jmp *(pc)", {0x4EFA, 0xFFFE}, CODE, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        korva_now().a[0] = 0x5000;
        korva_now().d[1] = 0xFFFF0010;   // .w index: 0x10
        korva_now().a[7] = STACK;
        korva_now().sr = 0x271F;
        step(c.code);
        EXPECT_EQ(korva_now().pc, c.want_pc);
        EXPECT_EQ(korva_now().sr, 0x271Fu);
        if (c.want_pushed) {
            EXPECT_EQ(korva_now().a[7], STACK - 4);
            EXPECT_EQ(peek_long(STACK - 4), c.want_pushed);
        } else {
            EXPECT_EQ(korva_now().a[7], STACK);
        }
    }
}

TEST_F(FlowCall, returns_pop_their_frames)
{
    struct {
        const char *what;
        uint16_t op;
        std::initializer_list<uint16_t> stack;
        uint32_t sr, want_sr, want_a7;
    } cases[] = {
        {"rts", 0x4E75, {0x0000, 0x3000}, 0x2715, 0x2715, STACK + 4},
        {"rtr loads only the ccr", 0x4E77, {0x001F, 0x0000, 0x3000}, 0x2700, 0x271F, STACK + 6},
        {"rtr keeps mask and S", 0x4E77, {0x0800, 0x0000, 0x3000}, 0x231F, 0x2300, STACK + 6},
        {"rte loads the whole sr", 0x4E73, {0x0315, 0x0000, 0x3000}, 0x2700, 0x0315, STACK + 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        words(STACK, c.stack);
        korva_now().a[7] = STACK;
        korva_now().sr = c.sr;
        step({c.op});
        EXPECT_EQ(korva_now().pc, 0x3000u);
        EXPECT_EQ(korva_now().sr, c.want_sr);
        EXPECT_EQ(korva_now().a[7], c.want_a7);
    }
}

TEST_F(FlowCall, subroutines_and_traps_return_inside_one_run)
{
    // jsr sub(pc) ; trap #3 ; bsr.s sub2 ; moveq #1,d0 ; rts
    // sub:  moveq #2,d1 ; rts        sub2: moveq #4,d3 ; rts
    // handler (vector 0x8C): moveq #3,d2 ; rte
    words(CODE, {0x4EBA, 0x000A, 0x4E43, 0x6108, 0x7001, 0x4E75, 0x7202, 0x4E75, 0x7604, 0x4E75});
    words(0x3000, {0x7403, 0x4E73});
    poke_long(0x8C, 0x3000);
    korva_now().sr = 0x2300;
    EXPECT_EQ(call(CODE), 0);
    EXPECT_EQ(korva_now().d[0], 1u);
    EXPECT_EQ(korva_now().d[1], 2u);
    EXPECT_EQ(korva_now().d[2], 3u);
    EXPECT_EQ(korva_now().d[3], 4u);
    EXPECT_EQ(korva_now().sr, 0x2300u);   // the trap's RTE brought the routine's sr back
    EXPECT_EQ(korva_now().a[7], STACK);
    EXPECT_EQ(korva_now().pc, CODE);
}
