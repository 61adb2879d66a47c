// The chips of one machine (for now every machine shares the process's one set).
#include "chips/chip_state.h"

#include <new>

namespace vexa {

struct chips_t {
    int unused;
};

chips_t *chips_new(void) { return new (std::nothrow) chips_t{}; }
void chips_free(chips_t *chips) { delete chips; }
chips_t *chips_bind(chips_t *) { return nullptr; }

}   // namespace vexa
