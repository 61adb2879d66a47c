// Every opcode reaches a handler and completes on zeroed memory.
#include <cstring>

#include "core_fixture.h"

using namespace vexa;

using DecodeAll = cpu_fixture;

TEST_F(DecodeAll, every_opcode_runs_on_zeroed_memory)
{
    reg68_t start{};
    start.a[7] = 0x7FFFC;
    start.pc = CODE;
    start.sr = 0x2700;
    for (uint32_t w = 0; w < 0x10000; ++w) {
        KORVA_set_registers(&start);
        korva_now().mem[CODE] = uint8_t(w >> 8);
        korva_now().mem[CODE + 1] = uint8_t(w);
        KORVA_step();
        // Operands of one instruction land near 0, near the code or below A7.
        std::memset(korva_now().mem, 0, 0x2000);
        std::memset(korva_now().mem + 0x7F000, 0, 0x1003);
    }
    errors();
}
