// Container writer: magic, base chunk, then disk chunks, one group of chunks per music, and
// the end chunk. Sizes are computed first, so the base chunk size is known before writing.
#include "files/vexafile_write.h"
#include "files/internal/vexafile_scan.h"
#include "files/istream.h"
#include "files/vexa_msg.h"

#include <cstring>

using namespace vexa;

namespace {

// Turns a disk description into container bytes by running the same chunk functions twice. The
// first pass has no stream and only counts, the second writes, so the size stored near the front
// agrees with what follows it. A description is checked before it is counted, and
// VEXAfile_save_memory uses both passes to fill a buffer of exactly that size. A chunk header is
// "VX", a two-letter code and a 32-bit size: 8 bytes.
constexpr int64_t CHUNK_HEADER = 8;

// Emits chunks either into a stream or, with no stream, only counts their bytes.
struct writer_t {
    istream_t *os;
    int64_t size;
    // Set by the first short write and not cleared, so the caller tests it once at the end.
    bool failed;
};

void put(writer_t &w, const void *bytes, int64_t n)
{
    // Empty chunks pass a null pointer with n 0, which must not reach the stream. The narrowing is
    // sound because VEXAfile_write has already held the total to INT32_MAX.
    if (w.os && !w.failed && n > 0 && istream_write(w.os, bytes, int32_t(n)) != n)
        w.failed = true;
    w.size += n;
}

void put_le32(writer_t &w, uint32_t v)
{
    // Built by shifts, so the host's byte order does not matter: 0x12345678 gives 78 56 34 12.
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    put(w, b, 4);
}

void chunk_header(writer_t &w, const char *code, int64_t n)
{
    put(w, "VX", 2);
    put(w, code, 2);
    // The size counts the payload only, not these 8 bytes.
    put_le32(w, uint32_t(n));
}

void chunk(writer_t &w, const char *code, const void *data, int64_t n)
{
    chunk_header(w, code, n);
    put(w, data, n);
}

void text_chunk(writer_t &w, const char *code, const char *text)
{
    // The final zero is part of the payload: "Abc" makes a 4-byte payload. An empty but non-null
    // text still writes a chunk, of one byte.
    if (text)
        chunk(w, code, text, int64_t(std::strlen(text)) + 1);
}

// A chunk holding one 32-bit number, written even when it is 0.
void number_chunk_always(writer_t &w, const char *code, uint32_t v)
{
    chunk_header(w, code, 4);
    put_le32(w, v);
}

void number_chunk(writer_t &w, const char *code, uint32_t v)
{
    if (v != 0)
        number_chunk_always(w, code, v);
}

void music_chunks(writer_t &w, const music_desc_t &m)
{
    // Written for every music, so one with all its values left at 0 still shows up in the file.
    chunk(w, "MU", nullptr, 0);
    text_chunk(w, "MN", m.name);
    text_chunk(w, "AN", m.author);
    text_chunk(w, "CN", m.composer);
    text_chunk(w, "RE", m.replay);
    number_chunk(w, "D0", uint32_t(m.d0));
    number_chunk(w, "AT", uint32_t(m.load_addr));
    number_chunk(w, "TI", m.seconds);
    number_chunk(w, "FR", m.frames);
    number_chunk(w, "FQ", m.replay_hz);
    number_chunk(w, "TY", uint32_t(m.hwflags));
    number_chunk(w, "ME", m.mem_size);
    number_chunk(w, "CK", m.ym_clock);
    for (int i = 0; i < m.nb_extra; ++i)
        number_chunk_always(w, m.extra[i].code, m.extra[i].value);
    // Tests the pointer, not the size: non-null data of size 0 writes an empty chunk.
    if (m.data)
        chunk(w, "DA", m.data, m.data_size);
}

// The chunk area: everything after the base chunk's header.
void chunk_area(writer_t &w, const disk_desc_t &d)
{
    text_chunk(w, "FN", d.name);
    number_chunk(w, "DF", uint32_t(d.default_music));
    for (int i = 0; i < d.nb_musics; ++i)
        music_chunks(w, d.musics[i]);
    chunk(w, "EF", nullptr, 0);
}

int check_music(const music_desc_t &m, int i)
{
    if (m.data_size < 0 || (!m.data && m.data_size != 0))
        return VEXAerror_add("VEXAfile_write : music #%d : bad data size %d", i, int(m.data_size));
    // The loader refuses any other size: a container written with it would not load.
    if (m.mem_size != 0 && !vexa_mem_size_ok(m.mem_size))
        return VEXAerror_add("VEXAfile_write : music #%d : memory size $%X is not a power of two from 512 KB to 8 MB",
                             i, m.mem_size);
    if (!vexa_ym_clock_ok(m.ym_clock))
        return VEXAerror_add("VEXAfile_write : music #%d : YM-2149 clock %u Hz is not from %u to %u Hz", i, m.ym_clock,
                             VEXA_YM_CLOCK_MIN, VEXA_YM_CLOCK_MAX);
    // Must come before the loop below, which indexes extra[] up to this count.
    if (m.nb_extra < 0 || m.nb_extra > VEXA_DESC_EXTRA)
        return VEXAerror_add("VEXAfile_write : music #%d : bad chunk count %d", i, m.nb_extra);
    for (int k = 0; k < m.nb_extra; ++k)
        // The loader would read a known code as that chunk, not pass it over.
        if (vexafile_known_chunk(m.extra[k].code))
            return VEXAerror_add("VEXAfile_write : music #%d : VX%c%c is not an extra chunk", i, m.extra[k].code[0],
                                 m.extra[k].code[1]);
    return 0;
}

int check_disk(const disk_desc_t *d)
{
    if (!d)
        return VEXAerror_add("VEXAfile_write : no disk");
    if (d->nb_musics < 1 || d->nb_musics > VEXA_MAX_MUSICS)
        return VEXAerror_add("VEXAfile_write : %d musics (1 to %d)", int(d->nb_musics), VEXA_MAX_MUSICS);
    if (d->default_music < 0 || d->default_music >= d->nb_musics)
        return VEXAerror_add("VEXAfile_write : default music %d out of range", int(d->default_music));
    for (int i = 0; i < d->nb_musics; ++i)
        if (check_music(d->musics[i], i) < 0)
            return -1;
    // The first music has none before it to inherit data from, and disk_validate would refuse the
    // disk. Later ones may leave it null.
    if (!d->musics[0].data)
        return VEXAerror_add("VEXAfile_write : music #0 has no data");
    return 0;
}

}   // namespace

int32_t VEXAfile_write_size(const disk_desc_t *disk)
{
    if (check_disk(disk) < 0)
        return -1;
    writer_t w = {nullptr, 0, false};
    chunk_area(w, *disk);
    // Summed in 64 bits so that the limit test sees the true total. One music with only 100 bytes
    // of data counts 8 + 108 + 8 = 124, plus the base header and the magic.
    int64_t total = VEXA_MAGIC_SIZE + CHUNK_HEADER + w.size;
    if (total > INT32_MAX)
        return VEXAerror_add("VEXAfile_write : container too large");
    return int32_t(total);
}

int32_t VEXAfile_write(const disk_desc_t *disk, istream_t *os)
{
    int32_t total = VEXAfile_write_size(disk);
    if (total < 0)
        return -1;
    writer_t w = {os, 0, false};
    put(w, vexa_magic, VEXA_MAGIC_SIZE);
    put(w, "VEXA", 4);
    // Unlike the other chunks, the base chunk's size includes its own 8-byte header: 132 for an
    // area of 124 bytes.
    put_le32(w, uint32_t(total - VEXA_MAGIC_SIZE));
    chunk_area(w, *disk);
    // With a null stream put() only counts and sets no failure, so that case needs its own test.
    if (w.failed || !os)
        return VEXAerror_add("VEXAfile_write(%s) : write failed", istream_name(os) ? istream_name(os) : "<nil>");
    return total;
}

void *VEXAfile_save_memory(const disk_desc_t *disk, int32_t *size)
{
    // Cleared first, so every failure leaves 0 there.
    if (size)
        *size = 0;
    int32_t total = VEXAfile_write_size(disk);
    if (total < 0)
        return nullptr;
    void *buf = VEXAalloc(total);
    istream_t *os = buf ? istream_mem_create(buf, total, ISTREAM_WRITE) : nullptr;
    if (!os || istream_open(os) == -1 || VEXAfile_write(disk, os) < 0) {
        VEXAerror_add("VEXAfile_save_memory : Failed");
        istream_destroy(os);
        VEXAfree(buf);
        return nullptr;
    }
    // Only the stream goes; the buffer passes to the caller, who releases it with VEXAfree.
    istream_destroy(os);
    if (size)
        *size = total;
    return buf;
}
