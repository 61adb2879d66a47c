// Data-dependent times of DIVU and DIVS. The 68000 divides by 16 shift-and-subtract
// steps whose length depends on the bits of the partial remainder; these functions walk
// the same steps and count them, overflow being found (and ended) before the steps.
#include "cpu/internal/timing.h"

namespace vexa {

uint32_t divu_time(uint32_t dividend, uint32_t divisor)
{
    divisor &= 0xFFFF;
    if ((dividend >> 16) >= divisor)
        return 10;   // overflow: found by the first compare
    uint32_t half_cycles = 38;
    const uint32_t high = divisor << 16;
    for (int i = 0; i < 15; ++i) {
        const uint32_t before = dividend;
        dividend <<= 1;
        if (before & 0x80000000u) {
            dividend -= high;
        } else {
            half_cycles += 2;
            if (dividend >= high) {
                dividend -= high;
                --half_cycles;
            }
        }
    }
    return half_cycles * 2;
}

uint32_t divs_time(uint32_t dividend, uint32_t divisor)
{
    const int32_t n = int32_t(dividend);
    const int32_t d = int16_t(divisor);
    const uint32_t an = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    const uint32_t ad = uint32_t(d < 0 ? -d : d);
    uint32_t half_cycles = n < 0 ? 7 : 6;
    if ((an >> 16) >= ad)
        return (half_cycles + 2) * 2;   // overflow: found before the steps
    half_cycles += 55;
    if (d >= 0)
        half_cycles += n >= 0 ? uint32_t(-1) : 1;
    uint32_t q = an / ad;
    for (int i = 0; i < 15; ++i) {
        if (!(q & 0x8000))
            ++half_cycles;
        q <<= 1;
    }
    return half_cycles * 2;
}

}   // namespace vexa
