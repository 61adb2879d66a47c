// Tables of one-instruction cases on registers for the arithmetic, logic and decimal
// tests: D0, D1 and A0 going in and coming out, the condition codes as letters
// ("XNZVC", any order, "" for none). The other registers must come out untouched.
#pragma once
#include <cstdio>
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
inline uint32_t ccr_of(const char *letters) {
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
inline std::string letters_of(uint32_t ccr) {
    static const char names[] = "CVZNX";
    std::string s;
    for (int bit = 4; bit >= 0; --bit)
        if (ccr & (1u << bit)) s.push_back(names[bit]);
    if (ccr & 0xE0) {
        char extra[8];
        std::snprintf(extra, sizeof extra, "+%02x", ccr & 0xE0);
        s.append(extra);
    }
    return s;
}

inline void run_reg_cases(const std::vector<reg_case> &cases) {
    for (const reg_case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int r = 2; r < 8; ++r) korva.d[r] = 0x0D0D0D00u + uint32_t(r);
        for (int r = 1; r < 7; ++r) korva.a[r] = 0x0A0A0A00u + uint32_t(r);
        korva.d[0] = c.in.d0;
        korva.d[1] = c.in.d1;
        korva.a[0] = c.in.a0;
        korva.sr = 0x2700 | ccr_of(c.ccr_in);
        cpu_fixture::words(cpu_fixture::CODE, c.code);
        korva.pc = cpu_fixture::CODE;
        KORVA_step();
        EXPECT_EQ(korva.d[0], c.out.d0);
        EXPECT_EQ(korva.d[1], c.out.d1);
        EXPECT_EQ(korva.a[0], c.out.a0);
        EXPECT_EQ(letters_of(korva.sr & 0xFF), letters_of(ccr_of(c.ccr_out)));
        EXPECT_EQ(korva.sr & 0xFF00, 0x2700u);
        EXPECT_EQ(korva.pc, cpu_fixture::CODE + 2 * uint32_t(c.code.size()));
        for (int r = 2; r < 8; ++r) EXPECT_EQ(korva.d[r], 0x0D0D0D00u + uint32_t(r)) << "D" << r;
        for (int r = 1; r < 7; ++r) EXPECT_EQ(korva.a[r], 0x0A0A0A00u + uint32_t(r)) << "A" << r;
        EXPECT_TRUE(cpu_fixture::errors().empty());
    }
}
