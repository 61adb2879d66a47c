// Container loader: recognises containers, SNDH files, ICE-packed and gzip input and builds
// one disk block from them.
#include "files/ice.h"
#include "files/internal/vexafile_scan.h"
#include "files/istream.h"
#include "files/lha.h"
#include "files/sndh.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "files/ym.h"

#include <cstdint>
#include <cstring>

using namespace vexa;

namespace {

constexpr int32_t SNDH_MIN_SIZE = 33;
constexpr int32_t CHUNK_AREA_SPARE = 3;   // zero bytes after a chunk area
constexpr int32_t SNDH_AREA_SPARE = 4;    // zero bytes after an SNDH file
// Packed data may hold packed data again; real files nest once or twice. The bound keeps
// data that depacks to itself from recursing without end.
constexpr int ICE_MAX_NESTING = 8;
thread_local int ice_nesting = 0;

struct load_t {
    istream_t *is;
    const char *name;
    disk_t *disk;       // the block being built, or null
    bool from_memory;   // a memory stream, which cannot be opened again by its name
};

// What a failure means to a person, by the loader's reason; the trace keeps the reason.
struct fail_sentence_t {
    const char *reason;
    const char *sentence;
};
constexpr fail_sentence_t fail_sentences[] = {
    {"open failure", "cannot be opened"},
    {"memory allocation", "not enough memory to load it"},
    {"read data", "truncated container data"},
    {"prematured end of file", "truncated container data"},
    {"validation test", "a damaged container (its musics do not add up)"},
    {"read header", "a damaged or cut file header"},
};

void say_failure(const char *reason)
{
    for (const fail_sentence_t &f : fail_sentences)
        if (!std::strcmp(f.reason, reason)) {
            VEXAerror_say("%s", f.sentence);
            return;
        }
    // The scan's other reason: the code of a music's chunk met before any music.
    if (std::strlen(reason) == 2)
        VEXAerror_say("a damaged container (its %s chunk comes before any music)", reason);
    else
        VEXAerror_say("a damaged music file (%s)", reason);
}

// A zero-filled disk block with `area` bytes after the record; null when it cannot exist.
disk_t *disk_alloc(int32_t area)
{
    constexpr int32_t record = int32_t(sizeof(disk_t));
    if (area < 0 || area > INT32_MAX - record)
        return nullptr;
    void *block = VEXAalloc(record + area);
    if (block)
        std::memset(block, 0, size_t(record) + size_t(area));
    return static_cast<disk_t *>(block);
}

// `sentence` tells a person what went wrong when the reason alone does not.
disk_t *load_fail(load_t &ld, const char *reason, const char *sentence = nullptr)
{
    istream_close(ld.is);
    VEXAfree(ld.disk);
    VEXAerror_add("VEXAfile_load(%s) : Failed (%s)", ld.name, reason);
    if (sentence)
        VEXAerror_say("%s", sentence);
    say_failure(reason);
    return nullptr;
}

disk_t *load_sndh(load_t &ld)
{
    debugmsg("loading an SNDH file\n");
    if (istream_seek_to(ld.is, 0) == -1)
        return load_fail(ld, "read header");
    int32_t size = istream_length(ld.is);
    if (size < SNDH_MIN_SIZE || size > INT32_MAX - SNDH_AREA_SPARE)
        return load_fail(ld, "read header");
    ld.disk = disk_alloc(size + SNDH_AREA_SPARE);
    if (!ld.disk || istream_read(ld.is, disk_area(ld.disk), size) != size)
        return load_fail(ld, "read header");
    if (sndh_import(ld.disk, size) < 0)
        return load_fail(ld, "read header");
    if (disk_validate(ld.disk) < 0)
        return load_fail(ld, "validation test");
    return ld.disk;
}

disk_t *load_ice(load_t &ld)
{
    debugmsg("unpacking ICE data [%s]\n", ld.name);
    if (istream_seek_to(ld.is, 0) == -1)
        return load_fail(ld, "read header");
    if (ice_nesting >= ICE_MAX_NESTING) {
        VEXAerror_add("VEXAfile_load(%s) : packed data nested too deep", ld.name);
        VEXAerror_say("ICE data packed within itself more than %d times", ICE_MAX_NESTING);
        return load_fail(ld, "read header");
    }
    int32_t size = 0;
    void *unpacked = ice_load(ld.is, &size);
    debugmsg(" -> %d bytes unpacked\n", int(size));
    if (!unpacked)
        return load_fail(ld, "read header");
    ++ice_nesting;
    disk_t *disk = VEXAfile_load_memory(unpacked, size, ld.name);
    --ice_nesting;
    VEXAfree(unpacked);
    if (!disk)
        return load_fail(ld, "read header");
    return disk;
}

// The whole input in a new VEXAalloc block; null when it cannot be read (or is larger than
// any music can be: an archive or a YM file holds at most the largest machine's memory).
uint8_t *read_whole(load_t &ld, int32_t *size)
{
    *size = istream_seek_to(ld.is, 0) == -1 ? -1 : istream_length(ld.is);
    if (*size <= 0 || uint32_t(*size) > VEXA_MEM_MAX) {
        if (*size > 0)
            VEXAerror_add("VEXAfile_load(%s) : %d bytes, larger than a music can be (8 MB)", ld.name, int(*size));
        return nullptr;
    }
    uint8_t *bytes = static_cast<uint8_t *>(VEXAalloc(*size));
    if (bytes && istream_read(ld.is, bytes, *size) != *size) {
        VEXAfree(bytes);
        return nullptr;
    }
    return bytes;
}

disk_t *load_ym_disk(load_t &ld, disk_t *disk)
{
    if (!disk)
        return load_fail(ld, "read header");
    ld.disk = disk;
    if (disk_validate(ld.disk) < 0)
        return load_fail(ld, "validation test");
    return ld.disk;
}

disk_t *load_ym(load_t &ld)
{
    int32_t size = 0;
    uint8_t *bytes = read_whole(ld, &size);
    if (!bytes)
        return load_fail(ld, "read data");
    disk_t *disk = ym_import(bytes, size, false);
    VEXAfree(bytes);
    return load_ym_disk(ld, disk);
}

// The member of an archive that is no YM data, loaded by its content.
disk_t *load_member(load_t &ld, const uint8_t *member, int32_t size)
{
    if (ice_nesting >= ICE_MAX_NESTING) {
        VEXAerror_add("VEXAfile_load(%s) : packed data nested too deep", ld.name);
        return nullptr;
    }
    ++ice_nesting;
    disk_t *disk = VEXAfile_load_memory(member, size);
    --ice_nesting;
    return disk;
}

// An archive's member is YM data as a rule.
disk_t *load_lha(load_t &ld)
{
    int32_t size = 0;
    uint8_t *bytes = read_whole(ld, &size);
    if (!bytes)
        return load_fail(ld, "read data");
    int32_t member_size = 0;
    uint8_t *member = lha_unpack(bytes, size, &member_size);
    VEXAfree(bytes);
    if (!member)
        return load_fail(ld, "read data", "a damaged or truncated LHA archive");
    const bool ym = ym_is_data(member, member_size);
    disk_t *disk = ym ? ym_import(member, member_size, true) : load_member(ld, member, member_size);
    VEXAfree(member);
    if (ym)
        return load_ym_disk(ld, disk);
    return disk ? disk : load_fail(ld, "read header");
}

disk_t *load_gzip(load_t &ld)
{
    // A memory stream cannot be opened again by its name.
    if (!ld.from_memory)
        gzip_load(ld.name, nullptr);
    return load_fail(ld, "read header", "gzip-packed files are not supported (unpack it with gunzip first)");
}

disk_t *load_container(load_t &ld, int32_t size)
{
    if (size > INT32_MAX - CHUNK_AREA_SPARE)
        return load_fail(ld, "memory allocation");
    // An area longer than the stream would arrive short anyway: refused before a block of
    // up to 2 GB is allocated and cleared.
    int32_t left = istream_left(ld.is);
    if (left >= 0 && size > left)
        return load_fail(ld, "read data");
    ld.disk = disk_alloc(size + CHUNK_AREA_SPARE);
    if (!ld.disk)
        return load_fail(ld, "memory allocation");
    if (istream_read(ld.is, disk_area(ld.disk), size) != size)
        return load_fail(ld, "read data");
    char reason[VEXA_REASON_LEN];
    if (vexafile_scan(ld.disk, size, reason) < 0)
        return load_fail(ld, reason);
    if (disk_validate(ld.disk) < 0)
        return load_fail(ld, "validation test");
    return ld.disk;
}

}   // namespace

disk_t *VEXAfile_load(istream_t *is)
{
    load_t ld = {is, istream_name(is), nullptr, istream_is_mem(is)};
    if (!ld.name)
        ld.name = "<nil>";
    if (istream_open(is) == -1)
        return load_fail(ld, "open failure");
    int32_t kind = check_header(is);
    if (kind >= 0)
        return load_container(ld, kind);
    switch (kind) {
    case VEXA_KIND_SNDH: return load_sndh(ld);
    case VEXA_KIND_ICE: return load_ice(ld);
    case VEXA_KIND_GZIP: return load_gzip(ld);
    case VEXA_KIND_LHA: return load_lha(ld);
    case VEXA_KIND_YM: return load_ym(ld);
    default: return load_fail(ld, "read header");
    }
}

disk_t *VEXAfile_load_memory(const void *addr, int32_t size, const char *name)
{
    istream_t *is = istream_mem_create(addr, size, ISTREAM_READ);
    istream_mem_name(is, name);
    disk_t *disk = VEXAfile_load(is);
    istream_destroy(is);
    return disk;
}

namespace vexa {
void *gzip_load(const char *name, int32_t *size)
{
    if (size)
        *size = 0;
    VEXAerror_add("gzip_load(%s) : no zlib support", name ? name : "<nil>");
    return nullptr;
}
}   // namespace vexa
