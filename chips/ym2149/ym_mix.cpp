// YM-2149 pass rendering: every change up to the end of the pass, then the pass's samples
// into the mix buffer.
#include "chips/ym2149.h"

#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_state.h"

namespace vexa {

int ym_mix(uint32_t cycles)
{
    ym_t &ym = ym_now();
    const int64_t end = ym.base + cycles;
    ym_run(ym, ym_chip_time(ym, end));
    return ym_out_emit(ym, end, reinterpret_cast<int32_t *>(mix_buffer_get()));
}

}   // namespace vexa
