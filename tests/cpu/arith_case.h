// Tables of one-instruction cases for the arithmetic, logic and decimal tests.
// Register cases: D0, D1 and A0 going in and coming out, the condition codes as
// letters ("XNZVC", any order, "" for none); the other registers must come out
// untouched. Memory cases: a set-up and a check around one instruction, with data at
// CASE_DATA.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"

struct regs_t {
    uint32_t d0, d1, a0;
};

struct reg_case {
    const char *what;
    std::vector<uint16_t> code;   // one instruction
    regs_t in;
    const char *ccr_in;
    regs_t out;
    const char *ccr_out;
};

// The condition-code byte of letters X N Z V C.
inline uint32_t ccr_of(const char *letters)
{
    uint32_t c = 0;
    for (const char *p = letters; *p; ++p) {
        switch (*p) {
        case 'X': c |= 0x10; break;
        case 'N': c |= 0x08; break;
        case 'Z': c |= 0x04; break;
        case 'V': c |= 0x02; break;
        case 'C': c |= 0x01; break;
        default: ADD_FAILURE() << "no flag " << *p;
        }
    }
    return c;
}

// Letters of a condition-code byte in the order X N Z V C; other bits as "+%02x".
inline std::string letters_of(uint32_t ccr)
{
    static const char names[] = "CVZNX";
    std::string s;
    for (int bit = 4; bit >= 0; --bit)
        if (ccr & (1u << bit))
            s.push_back(names[bit]);
    if (ccr & 0xE0) {
        char extra[8];
        std::snprintf(extra, sizeof extra, "+%02x", ccr & 0xE0);
        s.append(extra);
    }
    return s;
}

inline void run_reg_cases(const std::vector<reg_case> &cases)
{
    for (const reg_case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int r = 2; r < 8; ++r)
            vexa::korva_now().d[r] = 0x0D0D0D00u + uint32_t(r);
        for (int r = 1; r < 7; ++r)
            vexa::korva_now().a[r] = 0x0A0A0A00u + uint32_t(r);
        vexa::korva_now().d[0] = c.in.d0;
        vexa::korva_now().d[1] = c.in.d1;
        vexa::korva_now().a[0] = c.in.a0;
        vexa::korva_now().sr = 0x2700 | ccr_of(c.ccr_in);
        cpu_fixture::words(cpu_fixture::CODE, c.code);
        vexa::korva_now().pc = cpu_fixture::CODE;
        KORVA_step();
        EXPECT_EQ(vexa::korva_now().d[0], c.out.d0);
        EXPECT_EQ(vexa::korva_now().d[1], c.out.d1);
        EXPECT_EQ(vexa::korva_now().a[0], c.out.a0);
        EXPECT_EQ(letters_of(vexa::korva_now().sr & 0xFF), letters_of(ccr_of(c.ccr_out)));
        EXPECT_EQ(vexa::korva_now().sr & 0xFF00, 0x2700u);
        EXPECT_EQ(vexa::korva_now().pc, cpu_fixture::CODE + 2 * uint32_t(c.code.size()));
        for (int r = 2; r < 8; ++r)
            EXPECT_EQ(vexa::korva_now().d[r], 0x0D0D0D00u + uint32_t(r)) << "D" << r;
        for (int r = 1; r < 7; ++r)
            EXPECT_EQ(vexa::korva_now().a[r], 0x0A0A0A00u + uint32_t(r)) << "A" << r;
        EXPECT_TRUE(cpu_fixture::errors().empty());
    }
}

constexpr uint32_t CASE_DATA = 0x2000;

struct mem_case {
    const char *what;
    std::vector<uint16_t> code;   // one instruction at CODE
    std::function<void()> setup;
    std::function<void()> check;
};

// Each case starts from sr 0x2700; after it the data area is cleared again. The
// instruction must consume exactly its words and leave no error.
inline void run_mem_cases(const std::vector<mem_case> &cases)
{
    for (const mem_case &c : cases) {
        SCOPED_TRACE(c.what);
        vexa::korva_now().sr = 0x2700;
        c.setup();
        cpu_fixture::words(cpu_fixture::CODE, c.code);
        vexa::korva_now().pc = cpu_fixture::CODE;
        KORVA_step();
        c.check();
        EXPECT_EQ(vexa::korva_now().pc, cpu_fixture::CODE + 2 * uint32_t(c.code.size()));
        EXPECT_TRUE(cpu_fixture::errors().empty());
        for (uint32_t a = CASE_DATA; a < CASE_DATA + 0x20; ++a)
            vexa::korva_now().mem[a] = 0;
    }
}

// Short names for the case bodies.
inline uint32_t &D(int n) { return vexa::korva_now().d[n]; }
inline uint32_t &A(int n) { return vexa::korva_now().a[n]; }
inline std::string flags_now() { return letters_of(vexa::korva_now().sr & 0xFF); }
inline uint32_t peek_b(uint32_t a) { return cpu_fixture::peek_byte(a); }
inline uint32_t peek_w(uint32_t a) { return cpu_fixture::peek_word(a); }
inline uint32_t peek_l(uint32_t a) { return cpu_fixture::peek_long(a); }
inline void poke_b(uint32_t a, uint8_t v) { vexa::korva_now().mem[a] = v; }
inline void poke_w(uint32_t a, uint16_t v) { cpu_fixture::words(a, {v}); }
inline void poke_l(uint32_t a, uint32_t v) { cpu_fixture::poke_long(a, v); }
