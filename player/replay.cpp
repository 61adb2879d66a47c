// Replay resources: the file in the user or shared Replay folder, else the copy built into
// the library; and load_replay, which reads one into 68000 memory.
#include <cstring>

#include "cpu/korva.h"
#include "files/istream.h"
#include "files/rsc.h"
#include "files/vexa_msg.h"
#include "m68k_blob.h"
#include "player/internal/plyr_internal.h"

namespace vexa {

M68K_BLOB(sndh_ice);
M68K_BLOB(ym_replay);

namespace {

struct builtin_replay_t {
    const char *name;   // lower case, as the Replay folder holds it
    const uint8_t *bytes;
    const uint32_t *size;
};

const builtin_replay_t builtin_replays[] = {
    {"sndh_ice", m68k_sndh_ice, &m68k_sndh_ice_size},
    {"ym_replay", m68k_ym_replay, &m68k_ym_replay_size},
};

// Resource names are looked up without regard to ASCII case, as the folder lookup does.
bool same_name(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        char ca = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        if (ca != *b)
            return false;
        if (!ca)
            return true;
    }
}

const builtin_replay_t *find_builtin(const char *name)
{
    for (const builtin_replay_t &r : builtin_replays)
        if (same_name(name, r.name))
            return &r;
    return nullptr;
}

}   // namespace

istream_t *replay_open(const char *name)
{
    int errors = VEXAerror_count();
    istream_t *s = share_path(VEXA_RSC_REPLAY, name, ISTREAM_READ);
    const builtin_replay_t *b = s ? nullptr : find_builtin(name);
    if (!b)
        return s;
    // Not in a folder, but built in: the search's "not found" is no failure.
    plyr_drop_errors(errors);
    debugmsg(" -> external replay '%s' : built-in copy\n", name);
    s = istream_mem_create(b->bytes, int32_t(*b->size), ISTREAM_READ);
    if (s && istream_open(s) != 0) {
        istream_destroy(s);
        return nullptr;
    }
    return s;
}

int load_replay(uint32_t addr, istream_t *stream, int32_t length)
{
    if (KORVA_memvalid(addr, uint32_t(length)) != 0) {
        const char *msg = KORVA_error_get();
        return VEXAerror_add("68Kread_stream() : %s", msg ? msg : "");
    }
    return istream_read(stream, korva_now().mem + addr, length) == length ? 0 : -1;
}

}   // namespace vexa
