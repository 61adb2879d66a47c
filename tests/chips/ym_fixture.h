// Shared set-up for the YM-2149 tests: a freshly reset chip at 44100 Hz, register writes
// through the plug-in's ports with a cycle stamp, and passes rendered as step values.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "chips/mixer.h"
#include "chips/ym2149.h"
#include "chips/ym_state.h"

constexpr uint32_t YM_SELECT = 0xFFFF8800, YM_DATA = 0xFFFF8802;
constexpr int32_t YM_TOP_ONE = 29862;   // scaled level of one channel at 15
constexpr int32_t YM_TOP_ALL = 53247;   // scaled level of all three at 15

class YmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ym_init();
        ym_reset();
        ym_sampling_rate(44100);
    }

    static void write(uint8_t reg, uint8_t value, uint32_t cycle = 0) {
        ym_io.w_byte(YM_SELECT, reg, cycle);
        ym_io.w_byte(YM_DATA, value, cycle);
    }

    // Step values of one pass. Each pass ends with the rebase that the CPU makes before the
    // next pass's first write.
    static std::vector<int32_t> steps(uint32_t cycles) { return pass(ym_render(cycles), cycles); }

    // Output values of one pass.
    static std::vector<int32_t> mix(uint32_t cycles) { return pass(ym_mix(cycles), cycles); }

private:
    static std::vector<int32_t> pass(int n, uint32_t cycles) {
        ym_io.adjust_cycle(cycles);
        const int32_t *p = reinterpret_cast<const int32_t *>(mix_buffer_get());
        return {p, p + n};
    }
};
