// Recognises the kind of input from its first 56 bytes: container, gzip, ICE, SNDH, LHA
// archive or YM data (these two also from fewer bytes: a YM file can be that short).
#include "files/ice.h"
#include "files/internal/vexafile_scan.h"
#include "files/istream.h"
#include "files/lha.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "files/ym.h"

#include <cstring>

using namespace vexa;

// Tells apart the inputs the loader accepts by reading the start of an open stream. check_header
// compares the magic first and passes anything else to other_kind. A container yields a positive
// size and the other kinds negative codes, so one return value carries both.
const char vexa_magic[VEXA_MAGIC_SIZE] = "VEXA Music-file / chip music for the emulated machine  ";

namespace {

int not_music()
{
    VEXAerror_add("Not VEXA file : Missing ID");
    return VEXAerror_say("not a music file (no SNDH, YM or container header)");
}

int damaged_header(const char *what)
{
    VEXAerror_add("Not VEXA file : %s", what);
    return VEXAerror_say("a damaged container (its header is cut or wrong)");
}

// YM files are LHA archives (of one YM member) or the YM data itself, told apart by content.
int32_t short_kind(const uint8_t *id, int32_t n)
{
    if (lha_is_archive(id, n))
        return VEXA_KIND_LHA;
    if (ym_is_data(id, n))
        return VEXA_KIND_YM;
    return 0;
}

int32_t other_kind(const uint8_t *id)
{
    if (id[0] == 0x1F && id[1] == 0x8B && id[2] == 0x08)
        return VEXA_KIND_GZIP;
    if (ice_depacked_size(id, nullptr) > 0)
        return VEXA_KIND_ICE;
    if (find_sndh_tag(id, VEXA_MAGIC_SIZE))
        return VEXA_KIND_SNDH;
    return not_music();
}

}   // namespace

namespace vexa {
int32_t check_header(istream_t *is)
{
    uint8_t id[VEXA_MAGIC_SIZE];
    const int32_t got = istream_read(is, id, VEXA_MAGIC_SIZE);
    if (int32_t kind = got > 0 ? short_kind(id, got) : 0)
        return kind;
    if (got != VEXA_MAGIC_SIZE)
        return not_music();
    if (std::memcmp(id, vexa_magic, VEXA_MAGIC_SIZE) != 0)
        return other_kind(id);
    uint8_t base[8];
    if (istream_read(is, base, 4) != 4 || std::memcmp(base, "VEXA", 4) != 0)
        return damaged_header("Missing BASE Chunk");
    if (istream_read(is, base + 4, 4) != 4)
        return damaged_header("Weird BASE Chunk size");
    int32_t base_size = int32_t(vexa_le32(base + 4));
    if (base_size <= 8)
        return damaged_header("Weird BASE Chunk size");
    return base_size - 8;
}

// Starting at 6 leaves 0 free to mean absent.
int32_t find_sndh_tag(const void *buf, int32_t n)
{
    const uint8_t *b = static_cast<const uint8_t *>(buf);
    for (int32_t i = 6; i <= n - 4; ++i)
        if (std::memcmp(b + i, "SNDH", 4) == 0)
            return i;
    return 0;
}
}   // namespace vexa
