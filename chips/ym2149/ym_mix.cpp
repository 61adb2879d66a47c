// YM-2149 pass rendering: every change up to the end of the pass, then the pass's samples
// into the mix buffer.
#include "chips/ym2149.h"

#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_state.h"

namespace vexa {

int ym_mix(uint32_t cycles)
{
    const int64_t end = ym_now().base + cycles;
    ym_run(end);
    return ym_out_emit(end, reinterpret_cast<int32_t *>(mix_buffer_get()));
}

}   // namespace vexa
