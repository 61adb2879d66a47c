// Whether the processor has AVX2 (chips/internal/host_wide.h).
#include "chips/internal/host_wide.h"

namespace vexa {

bool chips_host_avx2(void)
{
#if CHIPS_HAVE_AVX2
    // The processor's features are read first: a static initialiser may ask before the
    // run-time library has read them.
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
#else
    return false;
#endif
}

}   // namespace vexa
