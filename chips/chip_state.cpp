// The chips of one machine: the process's default set, new sets, and this thread's binding.
#include "chips/chip_state.h"

#include <cstdlib>

#include "chips/internal/chip_set.h"

namespace vexa {

namespace {

// Zero-initialised like a new set (chips/internal/chip_set.h): the power-on state.
chips_t default_chips;

}   // namespace

thread_local constinit chips_t *chips_current = &default_chips;

// calloc rather than new: a set is plain data whose power-on state is all zero bytes, and
// running out of memory gives null, not an exception.
chips_t *chips_new(void) { return static_cast<chips_t *>(std::calloc(1, sizeof(chips_t))); }

// The default set is never freed; a thread freeing the set it is bound to falls back to it.
void chips_free(chips_t *chips)
{
    if (!chips || chips == &default_chips)
        return;
    if (chips_current == chips)
        chips_current = &default_chips;
    std::free(chips);
}

void chips_voice_start(chips_t *voice, const chips_t *from, uint32_t ym_muted, uint32_t paula_muted, bool dma_muted)
{
    voice->ym = from->ym;
    voice->ym.change_hook = nullptr;
    voice->tone = from->tone;
    voice->muted = {ym_muted & 7, paula_muted & 0xF, dma_muted};
}

void chips_voice_follow(chips_t *voice, const chips_t *from)
{
    voice->mw = from->mw;
    voice->paula = from->paula;
}

chips_t *chips_bind(chips_t *chips)
{
    chips_t *was = chips_current;
    chips_current = chips ? chips : &default_chips;
    return was;
}

}   // namespace vexa
