// Effective addresses: every mode and mode-7 register at each size, through the tables.
#include "core_fixture.h"
#include "cpu/internal/ea.h"

using namespace vexa;

namespace {

// The values are operand sizes in bytes and also serve as indexes into the tables array below.
enum sz { B = 1, W = 2, L = 4 };

// One call through the address tables: the operand to decode, and the address, register and pc it
// must leave behind.
struct ea_case {
    const char *what;
    int size, mode, reg;
    std::vector<uint16_t> ext;   // extension words at CODE
    uint32_t want;               // address
    uint32_t an_after;           // A<reg> afterwards (modes 2-6)
    uint32_t pc_step;            // extension bytes consumed
};

// Registers: A0-A7 = 0x1000 * (n + 1), D1 = 0x0001FFFF, A1 = 0x00008000.
const ea_case ea_cases[] = {
    {"(A3)", L, 2, 3, {}, 0x4000, 0x4000, 0},
    {"(A6)+ byte", B, 3, 6, {}, 0x7000, 0x7001, 0},
    {"(A7)+ byte keeps A7 even", B, 3, 7, {}, 0x8000, 0x8002, 0},
    {"(A0)+ word", W, 3, 0, {}, 0x1000, 0x1002, 0},
    {"(A0)+ long", L, 3, 0, {}, 0x1000, 0x1004, 0},
    {"-(A6) byte", B, 4, 6, {}, 0x6FFF, 0x6FFF, 0},
    {"-(A7) byte keeps A7 even", B, 4, 7, {}, 0x7FFE, 0x7FFE, 0},
    {"-(A0) word", W, 4, 0, {}, 0x0FFE, 0x0FFE, 0},
    {"-(A0) long", L, 4, 0, {}, 0x0FFC, 0x0FFC, 0},
    {"d16(A2) negative", W, 5, 2, {0xFFFE}, 0x2FFE, 0x3000, 2},
    {"d8(A0,D1.W) index -1", W, 6, 0, {0x1004}, 0x1003, 0x1000, 2},
    {"d8(A0,D1.L) whole index", W, 6, 0, {0x1804}, 0x21003, 0x1000, 2},
    {"d8(A0,A1.W) negative disp, A1 word sign-extended", B, 6, 0, {0x90FE}, 0xFFFF8FFE, 0x1000, 2},
    {"d8(A0,A1.L), bits 8-10 ignored", L, 6, 0, {0x9F10}, 0x9010, 0x1000, 2},
    {"abs.W sign-extended", W, 7, 0, {0x8000}, 0xFFFF8000, 0x1000, 2},
    {"abs.L", L, 7, 1, {0x00FF, 0x8800}, 0x00FF8800, 0x2000, 4},
    {"d16(PC) from its extension word", W, 7, 2, {0x0000}, 0x1000, 0x3000, 2},
    {"d16(PC) backwards", W, 7, 2, {0xFF00}, 0x0F00, 0x3000, 2},
    {"d8(PC,D1.W)", W, 7, 3, {0x1010}, 0x100F, 0x4000, 2},
    {"#imm byte is the low byte", B, 7, 4, {0x0012}, 0x1001, 0x5000, 2},
    {"#imm word", W, 7, 4, {0x1234}, 0x1000, 0x5000, 2},
    {"#imm long", L, 7, 4, {0x1234, 0x5678}, 0x1000, 0x5000, 4},
};

// Indexed by size in bytes, so slots 0 and 3 are null and a case must use only 1, 2 or 4.
const ea_fn_t *const tables[] = {nullptr, ea_table_byte, ea_table_word, nullptr, ea_table_long};

}   // namespace

struct Ea : cpu_fixture {
    void SetUp() override
    {
        cpu_fixture::SetUp();
        for (int n = 0; n < 8; ++n)
            korva_now().a[n] = 0x1000u * (n + 1);
        korva_now().d[1] = 0x0001FFFF;
        // Set after the loop, which would otherwise leave 0x2000 here. A1 and D1 both have a
        // negative low word, so word and long indexes differ: with A0 = 0x1000 and displacement 4,
        // D1.W gives 0x1003 and D1.L gives 0x21003.
        korva_now().a[1] = 0x00008000;
        korva_now().pc = CODE;
    }
};

TEST_F(Ea, addresses_by_mode_register_and_size)
{
    for (const ea_case &c : ea_cases) {
        SCOPED_TRACE(c.what);
        // Modes 3 and 4 change their register, so each case starts from fresh registers, before
        // a_before is read.
        SetUp();
        const uint32_t a_before = korva_now().a[c.reg];
        words(CODE, c.ext);
        EXPECT_EQ(tables[c.size][c.mode](korva_now(), c.reg), c.want);
        EXPECT_EQ(korva_now().pc, CODE + c.pc_step);
        // In mode 7 the reg field picks a form, not an address register. The case's an_after is
        // then ignored, and A<reg> must simply be unchanged.
        EXPECT_EQ(korva_now().a[c.reg], c.mode < 7 ? c.an_after : a_before);
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(Ea, modes_without_an_address_report_get_ea)
{
    struct {
        int mode, reg;
    } cases[] = {{0, 3}, {1, 5}, {7, 5}, {7, 6}, {7, 7}};
    // Modes 0 and 1 name registers, and mode 7 defines nothing above register 4. Such a call
    // returns all ones, consumes no extension word and reports the reg field but not the mode.
    for (auto c : cases) {
        for (int size : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << c.mode << "/" << c.reg << " size " << size);
            korva_now().pc = CODE;
            EXPECT_EQ(tables[size][c.mode](korva_now(), c.reg), 0xFFFFFFFFu);
            EXPECT_EQ(korva_now().pc, CODE);
            EXPECT_EQ(errors(), std::vector<std::string>{"get_ea(" + std::to_string(c.reg) + ")"});
        }
    }
}
