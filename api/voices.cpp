// Muting and soloing voices: the player keeps the mask, the chips get it whenever it changes
// and whenever a track starts.
#include "api/api_internal.h"
#include "chips/voice_mute.h"

using namespace vexa;

using namespace vexa_impl;

namespace {

constexpr uint32_t ALL_VOICES = (1u << VEXA_VOICES) - 1;
// With YM_A at bit 0 and PAULA_0 at bit 4, the two masks are 0x07 and 0xF0.
constexpr uint32_t YM_VOICES = 7u << VEXA_VOICE_YM_A;
constexpr uint32_t PAULA_VOICES = 15u << VEXA_VOICE_PAULA_0;

const char *const voice_names[VEXA_VOICES] = {"ym-a",    "ym-b",    "ym-c",    "dma",
                                              "paula-0", "paula-1", "paula-2", "paula-3"};

bool bad_voice(int voice) { return voice < 0 || voice >= VEXA_VOICES; }

int set_mutes(vexa_player *v, uint32_t muted)
{
    // The argument is the whole new mask, not a change to it. It is kept in the player so that
    // api_start_track can put it on the chips again.
    v->muted = muted & ALL_VOICES;
    machine_scope_t on(v);
    api_apply_mutes(v);
    return 0;
}

}   // namespace

// On the chips of the machine bound (the player's).
void vexa_impl::api_apply_mutes(const vexa_player *v)
{
    static_assert(VEXA_VOICE_YM_A == 0 && VEXA_VOICE_PAULA_0 == 4, "voice bits as the chips count them");
    // Each chip's mask starts at bit 0, hence the shifts: a muted of 0x21 gives the YM 1 (ym-a)
    // and the Paula 2 (paula-1).
    ym_mute_set((v->muted & YM_VOICES) >> VEXA_VOICE_YM_A);
    paula_mute_set((v->muted & PAULA_VOICES) >> VEXA_VOICE_PAULA_0);
    mw_dma_mute_set(v->muted >> VEXA_VOICE_DMA & 1);
}

extern "C" {

int vexa_mute(vexa_player *v, int voice, int muted)
{
    API_OPEN_OR(v, -1);
    if (bad_voice(voice))
        return api_fail(v, "voice %d: out of range 0..%d", voice, VEXA_VOICES - 1);
    uint32_t bit = 1u << voice;
    return set_mutes(v, muted ? v->muted | bit : v->muted & ~bit);
}

int vexa_solo(vexa_player *v, int voice)
{
    API_OPEN_OR(v, -1);
    if (voice == VEXA_VOICE_ALL)
        return set_mutes(v, 0);
    if (bad_voice(voice))
        return api_fail(v, "voice %d: out of range 0..%d", voice, VEXA_VOICES - 1);
    return set_mutes(v, ALL_VOICES & ~(1u << voice));
}

int vexa_muted(const vexa_player *v, int voice)
{
    API_OPEN_OR(v, -1);
    if (bad_voice(voice))   // only the error text of the player changes
        return api_fail(const_cast<vexa_player *>(v), "voice %d: out of range 0..%d", voice, VEXA_VOICES - 1);
    return int(v->muted >> voice & 1);
}

const char *vexa_voice_name(int voice) { return bad_voice(voice) ? nullptr : voice_names[voice]; }

}   // extern "C"
