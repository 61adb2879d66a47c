// Machines: the record that owns one emulator, one set of chips and one player state, and
// the binding that makes a machine this thread's.
#include "player/plyr_machine.h"

#include <new>

#include "chips/chip_state.h"
#include "cpu/korva.h"
#include "player/internal/machine_state.h"
#include "player/plyr.h"

using namespace vexa;

struct plyr_machine_t {
    korva_t cpu;   // value-initialised: powered off
    chips_t *chips;
    plyr_state_t state;
};

namespace {

// The default machine's player state; its emulator and chips are the cpu's and the chips'
// own defaults.
plyr_state_t default_state;
constinit thread_local plyr_machine_t *bound = nullptr;

}   // namespace

plyr_state_t &vexa::plyr_now() { return bound ? bound->state : default_state; }

plyr_machine_t *plyr_machine_new(void)
{
    auto *m = new (std::nothrow) plyr_machine_t{};
    if (!m)
        return nullptr;
    m->chips = chips_new();
    if (!m->chips) {
        delete m;
        return nullptr;
    }
    return m;
}

void plyr_machine_free(plyr_machine_t *m)
{
    if (!m)
        return;
    plyr_machine_t *was = plyr_machine_bind(m);
    if (m->state.current)
        plyr_shutdown(m->state.current);
    plyr_machine_bind(was == m ? nullptr : was);
    chips_free(m->chips);
    delete m;
}

plyr_machine_t *plyr_machine_bind(plyr_machine_t *m)
{
    plyr_machine_t *was = bound;
    KORVA_bind(m ? &m->cpu : nullptr);
    chips_bind(m ? m->chips : nullptr);
    bound = m;
    return was;
}
