// Test fixture for the emulator: a fresh 512 KB machine per test, helpers to place
// code and data, run it and read back memory and the error stack.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu/korva.h"
#include "cpu/machine.h"

struct cpu_fixture : ::testing::Test {
    static constexpr uint32_t MEMSIZE = MEM68_SIZE;
    static constexpr uint32_t CODE = 0x1000;   // where code goes by default

    std::vector<uint8_t> buffer = std::vector<uint8_t>(MEMSIZE + MEM68_GUARD);

    void SetUp() override
    {
        ASSERT_EQ(KORVA_init(buffer.data(), MEMSIZE), 0);
        errors();   // start with an empty error stack
    }
    void TearDown() override
    {
        KORVA_ioplug_unplug_all();
        KORVA_set_interrupt_io(nullptr);
        KORVA_io_pages_reset();
        KORVA_shutdown();
        errors();
    }

    // Big-endian words at addr.
    static void words(uint32_t addr, std::initializer_list<uint16_t> ws)
    {
        for (uint16_t w : ws) {
            vexa::korva_now().mem[addr++] = uint8_t(w >> 8);
            vexa::korva_now().mem[addr++] = uint8_t(w);
        }
    }
    static void words(uint32_t addr, const std::vector<uint16_t> &ws)
    {
        for (uint16_t w : ws)
            words(addr, {w}), addr += 2;
    }
    static void poke_long(uint32_t addr, uint32_t v) { words(addr, {uint16_t(v >> 16), uint16_t(v)}); }
    static void bytes(uint32_t addr, const uint8_t *src, uint32_t size) { ASSERT_EQ(KORVA_memput(addr, src, size), 0); }
    static uint32_t peek_byte(uint32_t addr) { return vexa::korva_now().mem[addr]; }
    static uint32_t peek_word(uint32_t addr)
    {
        return uint32_t(vexa::korva_now().mem[addr]) << 8 | vexa::korva_now().mem[addr + 1];
    }
    static uint32_t peek_long(uint32_t addr) { return peek_word(addr) << 16 | peek_word(addr + 2); }

    // Places the instruction words at CODE and executes exactly one instruction.
    static void step(std::initializer_list<uint16_t> code)
    {
        words(CODE, code);
        vexa::korva_now().pc = CODE;
        KORVA_step();
    }

    // Runs the routine at addr as a subroutine (no interrupts: frame length 0).
    static int call(uint32_t addr)
    {
        vexa::korva_now().pc = addr;
        return KORVA_run_frame(0);
    }

    // Pops the whole error stack, newest first.
    static std::vector<std::string> errors()
    {
        std::vector<std::string> out;
        while (const char *e = KORVA_error_get())
            out.emplace_back(e);
        return out;
    }
};
